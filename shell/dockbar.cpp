/*
 * Drives the docked button bar that reacts to clicks on a chart wheel. On wheelClicked, ShowClick
 * stores the person and the kind of click. It then hides every control and shows only the labels
 * and buttons for that kind, with texts in the current language. partnersChanged puts the bar back
 * to its single hint label. A button either asks for highlights directly or opens a drop-down
 * filled by AspectChoices, ContactChoices or PlanetChoices. Every chosen entry goes through
 * Select, which marks the wheels and offers interpretation codes to the selector until one is
 * shown. Controls are shown and hidden through their toolbar actions.
 */
#include "shell/dockbar.h"

#include "interp/personalise.h"
#include "settings/qt/settings_qt.h"
#include "shell/messages.h"
#include "shell/texts.h"
#include "shell/tokens.h"

#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <cstdio>

namespace zyn {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string Code(TPlanet p) { return std::string(PointCode(p)); }
std::string Code(TSign s) { return std::string(SignCode(s)); }

// The points of the aspect and contact lists, by point number 1..14.
std::optional<TPlanet> PointOfNumber(int n) { return PlanetFromOrdinal(n - 1); }

// "+" for a harmonious aspect, "-" for a tense one, nothing for neither; a
// conjunction takes the nature of the point it is made with.
std::optional<char> AspectSign(AspectKind kind, TPlanet point) {
    // Aspect kinds are compared as plain numbers. Any kind not listed gets no sign, and so
    // AspectChoices gives its entry no interpretation codes. For kind 0 the result depends only on
    // the given point: the six points listed give '-', and every other point gives '+'.
    switch (kind) {
    case 2:
    case 4:
    case 8:
    case 10:
        return '+';
    case 3:
    case 6:
    case 9:
    case 12:
        return '-';
    case 0:
        switch (point) {
        case TPlanet::plMars:
        case TPlanet::plSaturn:
        case TPlanet::plUranus:
        case TPlanet::plNeptune:
        case TPlanet::plPluto:
        case TPlanet::plSouthNode:
            return '-';
        default:
            return '+';
        }
    default:
        return std::nullopt;
    }
}

} // namespace

TDockBar::TDockBar(TAppState& state, QWidget* parent)
    : QToolBar(QStringLiteral("DocPanel1"), parent)
    , state_(state)
    , general_(new QLabel(this))
    , dropDown_(new QMenu(this)) {
    setObjectName(QStringLiteral("DocPanel1"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    general_->setObjectName(QStringLiteral("GeneralLabel"));
    general_->setProperty(kTokenProperty, tok::kBarHint);
    general_->setContentsMargins(6, 0, 12, 0);
    // addWidget returns the action that wraps the label. Reset, ShowClick and ApplyLanguage toggle
    // and test that action's visibility.
    addWidget(general_)->setObjectName(QStringLiteral("GeneralLabelAction"));
    dropDown_->setObjectName(QStringLiteral("FDropDown"));

    AddLabel("PointLabel");
    // Uses the chart of the person last clicked. An empty code does nothing, not even the no-text
    // notice.
    AddButton("PartnerHouseBtn", [this] {
        // PP + "X" + the planet's house in the partner's chart + "Z".
        const THoroscope& chart = state_.Chart(person_);
        const std::string code = chart.PartnerHouseCodeOf(Code(state_.Planet()));
        if (!code.empty()) Select({code}, {{state_.Planet()}, {}, 0});
    });
    // Builds the planet code followed by the sign code. This button marks both the planet and the
    // sign, while SpeedButton9 sends the same code but marks only the sign.
    AddButton("SpeedButton13", [this] {
        Select({Code(state_.Planet()) + Code(state_.Sign())},
               {{state_.Planet()}, state_.Sign(), 0});
    });
    AddButton("SpeedButton15", [this] { OpenDropDown(Button("SpeedButton15")); });
    AddButton("bbInterAspects", [this] { OpenDropDown(Button("bbInterAspects")); });
    AddButton("SpeedButton9", [this] {
        Select({Code(state_.Planet()) + Code(state_.Sign())}, {{}, state_.Sign(), 0});
    });
    AddButton("SpeedButton10", [this] { OpenDropDown(Button("SpeedButton10")); });
    AddButton("SpeedButton17", [this] { OpenDropDown(Button("SpeedButton17")); });
    // Marks the house only on the clicked person's wheel and sends empty marks for the other
    // person. No code is looked up, so the no-interpretation notice always follows.
    AddButton("SpeedButton4", [this] {
        state_.RequestHighlight(person_ == 1 ? TWheelMarks{{}, {}, state_.House()} : TWheelMarks{},
                                person_ == 2 ? TWheelMarks{{}, {}, state_.House()} : TWheelMarks{});
        NoText();
    });
    AddButton("SpeedButton5", [this] { OpenDropDown(Button("SpeedButton5")); });
    AddLabel("HouseLabel1");
    AddLabel("HouseLabel2");
    AddButton("bbSign", [this] {
        state_.RequestHighlight(person_ == 1 ? TWheelMarks{{}, state_.Sign(), 0} : TWheelMarks{},
                                person_ == 2 ? TWheelMarks{{}, state_.Sign(), 0} : TWheelMarks{});
        NoText();
    });
    AddButton("bbContacts", [this] { OpenDropDown(Button("bbContacts")); });

    // The exception is caught here and shown as a message, because receivers must not throw back
    // into the state's change.
    connect(&state_, &TAppState::wheelClicked, this, [this](TWheelClick what, int person) {
        try {
            ShowClick(what, person);
        } catch (const std::exception& e) {
            MessageOk(state_, Q(e.what()), kProductTitle);
        }
    });
    connect(&state_, &TAppState::partnersChanged, this, [this] { Reset(); });
    ApplyTexts();
    Reset();
}

// Every action runs inside a try, so an exception from it becomes a message with the product
// title. Each control is also recorded in controls_ for Reset.
QToolButton* TDockBar::AddButton(const char* name, std::function<void()> action) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    connect(b, &QToolButton::clicked, this, [this, action = std::move(action)] {
        try {
            action();
        } catch (const std::exception& e) {
            MessageOk(state_, Q(e.what()), kProductTitle);
        }
    });
    controls_.push_back(b);
    // Kept by the bar's action so that hiding hides the place too.
    addWidget(b)->setObjectName(QString::fromLatin1(name) + QStringLiteral("Action"));
    return b;
}

QLabel* TDockBar::AddLabel(const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setContentsMargins(4, 0, 4, 0);
    controls_.push_back(l);
    addWidget(l)->setObjectName(QString::fromLatin1(name) + QStringLiteral("Action"));
    return l;
}

// Searches direct children only, by the names given in AddButton and AddLabel; an unknown name
// gives null.
QToolButton* TDockBar::Button(const QString& name) const {
    return findChild<QToolButton*>(name, Qt::FindDirectChildrenOnly);
}

QLabel* TDockBar::Label(const QString& name) const {
    return findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
}

QString TDockBar::Token(int n, const char* fallback) const {
    return TokenOr(state_.Language(), n, QString::fromUtf8(fallback));
}

// The key text comes first. For the name by reference, ordinals 0 to 11 map to references 1 to 12.
// Asc, Mc and Ic have fixed references, and any other point uses 107.
QString TDockBar::PointName(TPlanet p) const {
    // By its code in the key list of the language texts, else the token name.
    const std::string code = Code(p);
    const std::string byKey = state_.Texts().KeyText(code, "");
    if (!byKey.empty()) return Q(byKey);
    const int ordinal = Ordinal(p);
    const int ref = ordinal < 12          ? ordinal + 1
                    : p == TPlanet::plAsc ? 13
                    : p == TPlanet::plMc  ? 14
                    : p == TPlanet::plIc  ? 104
                                          : 107;
    return Q(state_.Language().NameByReference(ref));
}

QString TDockBar::SignName(TSign s) const {
    // The sign tokens are consecutive from kAries in sign order, and the sign's code serves as
    // fallback text.
    const int i = static_cast<int>(s);
    return Token(tok::kAries + i, SignCode(s).data());
}

QString TDockBar::PlaceText(PackedDM position) const {
    // Degrees and minutes within the sign ("%4.2f"), then the sign.
    const int sign = std::clamp(static_cast<int>(position / 30), 0, 11);
    return Q(DegreeText(position - 30 * sign)).trimmed() + QLatin1Char(' ') +
           SignName(SignFromOrdinal(sign));
}

void TDockBar::ApplyLanguage() {
    ApplyTexts();
    // The controls of the last click again, in the new language.
    if (!ActionOf(general_)->isVisible()) ShowClick(what_, person_);
}

void TDockBar::ApplyTexts() {
    ApplyTokens(this, state_.Language());
    // The fallback text is set only when the tokens left the label empty.
    if (general_->text().isEmpty())
        general_->setText(tr("Click a planet, a sign, a house or a house cusp on the wheel."));
}

void TDockBar::Reset() {
    // Hiding the action rather than the widget frees the toolbar slot too. The general label is
    // shown again, and activating the layout re-lays out the bar at once.
    for (QWidget* w : controls_)
        for (QAction* a : actions())
            if (widgetForAction(a) == w) a->setVisible(false);
    ActionOf(general_)->setVisible(true);
    layout()->activate();
}

QAction* TDockBar::ActionOf(const QWidget* w) const {
    for (QAction* a : actions())
        if (widgetForAction(a) == w) return a;
    return nullptr;
}

bool TDockBar::Shown(const QString& name) const {
    const auto* w = findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    const QAction* a = w ? ActionOf(w) : nullptr;
    return a && a->isVisible();
}

void TDockBar::ShowClick(TWheelClick what, int person) {
    // Only persons 1 and 2 are handled, and both early returns leave the bar unchanged. what_ and
    // person_ are stored so that ApplyLanguage can replay the click.
    if (person != 1 && person != 2) return;
    if (what == TWheelClick::Aspect) return; // the interpretation window takes aspects itself
    what_ = what;
    person_ = person;
    Reset();
    const THoroscope& chart = state_.Chart(person);
    // 3 - person picks the other person's slot, so 1 gives 2 and 2 gives 1.
    const THoroscope& partner = state_.Chart(3 - person);
    const QString first = Q(chart.FirstName());
    // Sets the text of a button or a label and makes its action visible; a name with no child is
    // skipped.
    auto show = [this](const QString& name, const QString& text = {}) {
        QWidget* w = findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
        if (!w) return;
        if (auto* b = qobject_cast<QToolButton*>(w)) b->setText(text);
        if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
        for (QAction* a : actions())
            if (widgetForAction(a) == w) a->setVisible(true);
    };
    switch (what) {
    case TWheelClick::Planet: {
        const TPlanet planet = state_.Planet();
        const QString position = PlaceText(state_.FromPos());
        show("PointLabel",
             first + QStringLiteral(": ") + PointName(planet) + QLatin1Char(' ') + position);
        show("PartnerHouseBtn", Token(tok::kBarPartnerHouse, "In the partner's &house") +
                                    (partner.FirstName().empty()
                                         ? QString()
                                         : QStringLiteral(" (%1)").arg(Q(partner.FirstName()))));
        show("SpeedButton13", PointName(planet) + QLatin1Char(' ') +
                                  Token(tok::kIn, " in ").trimmed() + QLatin1Char(' ') +
                                  SignName(state_.Sign()));
        show("SpeedButton15", Token(tok::kBarAspects, "&Aspects"));
        show("bbInterAspects", Token(tok::kBarPartnerContacts, "&Contacts with the partner"));
        break;
    }
    case TWheelClick::Cusp: {
        // The cusp is clamped into 1..12 and then used as the index into CuspsDeg. The cusp's
        // position, sign and house overwrite the state's current values. Cusps 1, 4, 7 and 10 are
        // axes and make Asc, Ic, Dsc or Mc the current planet; any other cusp keeps the previous
        // planet.
        const int cusp = std::clamp(state_.HouseCusp(), 1, 12);
        const bool axis = cusp == 1 || cusp == 4 || cusp == 7 || cusp == 10;
        // The cusp's own point, sign, position and house.
        const PackedDM at = chart.CuspsDeg()[static_cast<std::size_t>(cusp)];
        state_.SetFromPos(at);
        state_.SetSign(SignFromOrdinal(static_cast<int>(at / 30)));
        state_.SetHouse(cusp);
        if (axis)
            state_.SetPlanet(cusp == 1   ? TPlanet::plAsc
                             : cusp == 4 ? TPlanet::plIc
                             : cusp == 7 ? TPlanet::plDsc
                                         : TPlanet::plMc);
        const QString position = PlaceText(at);
        const QString name =
            axis ? PointName(state_.Planet())
                 : QString::number(cusp) + Token(tok::kHouseCuspSuffix, " house cusp");
        show("PointLabel", name + QStringLiteral(" (") + first + QStringLiteral(") ") + position);
        show("SpeedButton9", SignName(state_.Sign()));
        // The aspect and contact buttons appear only for cusps 1 and 10.
        if (cusp == 1 || cusp == 10) {
            show("SpeedButton10", Token(tok::kBarAxisAspects, "A&spects of the axis"));
            show("SpeedButton17", Token(tok::kBarPartnerContacts, "&Contacts with the partner"));
        }
        break;
    }
    case TWheelClick::House: {
        const int house = state_.House();
        // The planets in the house replace the state's set. With fromSign_ false, PlanetChoices
        // uses the house button's text and two-digit house codes. The contacts button is disabled
        // when the house holds no planet.
        state_.SetPlanets(chart.PlanetsInHouse(house));
        fromSign_ = false;
        show("SpeedButton4", Q(state_.Texts().KeyText(TwoDigits(house) + "h")));
        show("SpeedButton5", Token(tok::kContacts, "Contacts"));
        Button("SpeedButton5")->setEnabled(!state_.Planets().Empty());
        const THouseCuspsDeg cusps = chart.CuspsDeg();
        // Wraps around the wheel: house 5 gives 6 and house 12 gives 1.
        const int next = house % 12 + 1;
        auto cuspText = [&](int h) { return PlaceText(cusps[static_cast<std::size_t>(h)]); };
        show("HouseLabel1", cuspText(house));
        show("HouseLabel2", cuspText(next));
        break;
    }
    case TWheelClick::Sign:
        // With fromSign_ true, PlanetChoices uses the sign name and the sign's code. The contacts
        // button is disabled when no planet is in the sign.
        state_.SetPlanets(chart.PlanetsInSign(state_.Sign()));
        fromSign_ = true;
        show("bbSign", SignName(state_.Sign()));
        show("bbContacts", Token(tok::kContacts, "Contacts"));
        Button("bbContacts")->setEnabled(!state_.Planets().Empty());
        break;
    case TWheelClick::Aspect:
        break;
    }
    // The general label is hidden last, after the click's controls are shown; the bar is shown and
    // re-laid out.
    ActionOf(general_)->setVisible(false);
    QToolBar::show();
    layout()->activate();
}

const interp::TTextStore* TDockBar::Texts() const {
    const std::string code = state_.Language().Country();
    // Texts are cached per language code and reloaded when the language changes. Without a
    // database the result is null.
    if (!texts_ || textsLanguage_ != code) {
        texts_.reset();
        if (ProgramData* db = state_.Data()) texts_ = db->InterpretationTexts(code);
        textsLanguage_ = code;
    }
    return texts_ ? &*texts_ : nullptr;
}

std::vector<TDockBar::Choice> TDockBar::AspectChoices() const {
    std::vector<Choice> choices;
    const THoroscope& chart = state_.Chart(person_);
    // own is the clicked planet's 1-based point number, and aspects that do not involve it are
    // skipped. A conjunction takes its sign from the other point. The orb in minutes prints as
    // degrees and minutes: 135 gives "2.15". Both orders of the code are offered, a+sign+b and
    // b+sign+a.
    const int own = Ordinal(state_.Planet()) + 1;
    for (int n = 1; n <= chart.AspectCount(); ++n) {
        const auto record = chart.GetAspect(n);
        if (!record || (record->first != own && record->second != own)) continue;
        const auto a = PointOfNumber(record->first), b = PointOfNumber(record->second);
        if (!a || !b) continue;
        const TPlanet other = record->first == own ? *b : *a;
        const auto sign = AspectSign(record->kind, record->kind == 0 ? other : *a);
        const int minutes = static_cast<int>(record->orb);
        char orb[16];
        std::snprintf(orb, sizeof orb, "%.2f", minutes / 60 + (minutes % 60) / 100.0);
        Choice c;
        c.text = PointName(*a) + QLatin1Char(' ') + Q(state_.Language().AspectName(record->kind)) +
                 QLatin1Char(' ') + PointName(*b) + QLatin1Char(' ') + Token(tok::kOrb, "orb") +
                 QLatin1Char(' ') + QString::fromLatin1(orb);
        if (sign) {
            c.codes = {Code(*a) + *sign + Code(*b), Code(*b) + *sign + Code(*a)};
        }
        c.marks = {{*a, *b}, {}, 0};
        choices.push_back(std::move(c));
    }
    return choices;
}

std::vector<TDockBar::Choice> TDockBar::ContactChoices() const {
    std::vector<Choice> choices;
    const THoroscope& chart = state_.Chart(person_);
    const THoroscope& partner = state_.Chart(3 - person_);
    const interp::TTextStore* texts = Texts();
    const std::string own = Code(state_.Planet());
    const interp::TPerson subject{chart.FirstName(), chart.LastName(), chart.Sex()};
    const interp::TPerson other{partner.FirstName(), partner.LastName(), partner.Sex()};
    const interp::TPersonalWords words = interp::TPersonalWords::FromLanguage(state_.Language());
    // Tries all fourteen point numbers except the clicked planet. The harmony comes from the
    // person's chart first; if unknown, it comes from the partner's chart with the points swapped.
    // Harmony is cast to a char that becomes the sign in the code. An entry is made only when the
    // text store has a record for the code.
    for (int n = 1; n <= 14; ++n) {
        const auto point = PointOfNumber(n);
        if (!point || *point == state_.Planet()) continue;
        const std::string theirs = Code(*point);
        Harmony h = chart.InterAspectHarmony(own, theirs);
        if (h == Harmony::Unknown) h = partner.InterAspectHarmony(theirs, own);
        if (h == Harmony::Unknown) continue;
        const char sign = static_cast<char>(h);
        const std::string code = own + "X" + sign + theirs + "Z";
        const interp::TTextRecord* record = texts ? texts->Find(code) : nullptr;
        if (!record) continue;
        Choice c;
        // For the language code "DK", the entry shows the two point names around the sign
        // character. Every other language shows the record's title, personalised for the two
        // people.
        c.text = state_.Language().Country() == "DK"
                     ? PointName(state_.Planet()) + QLatin1Char(' ') + QLatin1Char(sign) +
                           QLatin1Char(' ') + PointName(*point)
                     : Q(interp::Personalise(record->mtitle, subject, &other, words, false));
        c.codes = {code, theirs + "X" + sign + own + "Z"};
        c.marks = {{state_.Planet()}, {}, 0};
        choices.push_back(std::move(c));
    }
    return choices;
}

std::vector<TDockBar::Choice> TDockBar::PlanetChoices() const {
    std::vector<Choice> choices;
    // An empty format token falls back to plain concatenation.
    const QString format = Token(tok::kPlanetInPlace, "");
    const QString place = fromSign_ ? SignName(state_.Sign()) : Button("SpeedButton4")->text();
    for (int i = 0; i < kPointCount; ++i) {
        const TPlanet p = static_cast<TPlanet>(i);
        if (!state_.Planets().Contains(p)) continue;
        Choice c;
        if (format.isEmpty()) {
            c.text = PointName(p) + Token(tok::kIn, " in ") + place;
        } else {
            // A C format with two "%s": the planet, then the house or sign.
            QString text = format;
            const qsizetype first = text.indexOf(QStringLiteral("%s"));
            if (first >= 0) text.replace(first, 2, PointName(p));
            // The second search starts after the inserted planet name, so a "%s" inside that name
            // is never replaced. For example, "%s in %s" becomes the planet name, " in ", then the
            // place.
            const qsizetype second =
                text.indexOf(QStringLiteral("%s"), first < 0 ? 0 : first + PointName(p).size());
            if (second >= 0) text.replace(second, 2, place);
            c.text = text;
        }
        // The code is the point's code followed by either the sign's code or the two-digit house
        // number.
        c.codes = {Code(p) + (fromSign_ ? Code(state_.Sign()) : TwoDigits(state_.House()))};
        c.marks = {{p}, {}, 0};
        choices.push_back(std::move(c));
    }
    return choices;
}

std::vector<TDockBar::Choice> TDockBar::Choices(const QString& button) const {
    // Button names map to their lists; any other name gives an empty list, which OpenDropDown
    // reports as no text.
    if (button == QLatin1String("SpeedButton15") || button == QLatin1String("SpeedButton10"))
        return AspectChoices();
    if (button == QLatin1String("bbInterAspects") || button == QLatin1String("SpeedButton17"))
        return ContactChoices();
    if (button == QLatin1String("SpeedButton5") || button == QLatin1String("bbContacts"))
        return PlanetChoices();
    return {};
}

void TDockBar::OpenDropDown(QToolButton* button) {
    const std::vector<Choice> choices = Choices(button->objectName());
    if (choices.empty()) {
        NoText();
        return;
    }
    // Clearing removes the entries of the previous opening before the new ones are added.
    dropDown_->clear();
    for (const Choice& c : choices) {
        QAction* a = dropDown_->addAction(c.text);
        // The choice is captured by value because the local vector ends with this call.
        connect(a, &QAction::triggered, this, [this, c] { Choose(c); });
    }
    // The menu opens just below the button's lower left corner.
    dropDown_->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TDockBar::Choose(const Choice& choice) { Select(choice.codes, choice.marks); }

void TDockBar::Select(const std::vector<std::string>& codes, const TWheelMarks& marks) {
    // Marks only the clicked person's wheel. The codes are tried in order. An empty answer from
    // the selector means no interpretation window, and it stops silently. true stops at the first
    // shown text. Only when every code gives false, or there are no codes, does the no-text notice
    // appear. Without a selector, only the marks are sent.
    state_.RequestHighlight(person_ == 1 ? marks : TWheelMarks{},
                            person_ == 2 ? marks : TWheelMarks{});
    if (!selector_) return;
    for (const std::string& code : codes) {
        const std::optional<bool> shown = selector_(code);
        if (!shown) return; // no interpretation window: nothing is selected
        if (*shown) return;
    }
    NoText();
}

void TDockBar::NoText() {
    ShowInformation(state_,
                    Token(tok::kNoInterpretation, "There is no interpretation text for this."));
}

} // namespace zyn
