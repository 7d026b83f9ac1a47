/*
 * Shows the persons in chart slots 1 and 2 on TWheel widgets in one of three layouts. In single,
 * one wheel shows slot 1. In double, wheel 1 draws both charts as outer and inner rings. In twin,
 * two wheels are arranged by ArrangeTwin. TWheelWin adds name panels, an optional background
 * picture or colour, and a popup menu. Wheel clicks arrive through OnHit, which updates the app
 * state's current point, sign, house and partner and highlights aspect contacts. Persons dropped
 * on a wheel are loaded into a slot and linked as partners. TWheelView puts the wheel window, the
 * compatibility graph and the element graph behind bottom tabs.
 */
#include "wheel/ui/wheelwin.h"

#include "analysis/orblevels.h"
#include "analysis/ui/balancecontrol.h"
#include "analysis/ui/compatibilitycontrol.h"
#include "analysis/ui/compgraph.h"
#include "analysis/ui/emgraph.h"
#include "settings/qt/settings_qt.h"
#include "shell/messages.h"
#include "shell/persondrag.h"
#include "shell/texts.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

namespace zyn {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The chart point of a position slot 1..12.
TPlanet PlanetOfSlot(int slot) { return static_cast<TPlanet>(slot - 1); }

// The point an axis stands for: 1 Ascendant, 2 Imum Coeli, 3 Descendant,
// 4 Midheaven; and the cusp it shows.
TPlanet AxisPoint(int axis) {
    // Out-of-range axes are clamped, so 0 behaves as 1 (Ascendant) and 7 as 4 (Midheaven).
    constexpr TPlanet points[] = {TPlanet::plAsc, TPlanet::plIc, TPlanet::plDsc, TPlanet::plMc};
    return points[std::clamp(axis, 1, 4) - 1];
}
// Axes 1..4 map to cusps 1, 4, 7 and 10.
int AxisCusp(int axis) { return 1 + 3 * (std::clamp(axis, 1, 4) - 1); }

} // namespace

TTwinArrangement ArrangeTwin(int w, int h, int topOffset) {
    TTwinArrangement a;
    // The diagonal arrangement is used when the longer side is under 1.5 times the shorter one.
    // Example: 500x400 is diagonal, 600x400 is side by side, and 400x600 is stacked.
    if ((w <= h && h < 1.5 * w) || (h < w && w < 1.5 * h)) {
        a.kind = TTwinArrangement::Kind::Diagonal;
        // Example for 500x400: g = 100/90 ≈ 1.11, q = int(5*32.31) = 161, p = int(4*32.31) = 129,
        // so side = 290.
        const double g = std::abs(w - h) / 90.0;
        const int q = static_cast<int>(w / 100.0 * (g + 31.2));
        const int p = static_cast<int>(h / 100.0 * (g + 31.2));
        const int side = q + p;
        // Wheel 1 starts side/21 px (13 for side 290) above and left of the window, so part of it
        // is cut off. Wheel 2 ends the same amount past the bottom-right corner, at (210,110) with
        // size 303 in the example.
        a.wheel1 = QRect(-side / 21, -side / 21, side, side);
        a.wheel2 = QRect(w - side, h - side, side + side / 21, side + side / 21);
        // Only this panel uses topOffset, which moves it below a maximised frame.
        a.panel1 = QPoint(w - 130, topOffset + 10);
        a.panel2 = QPoint(0, h - 60);
    } else if (w < h) {
        a.kind = TTwinArrangement::Kind::Stacked;
        a.wheel1 = QRect(0, 0, w, h / 2);
        a.wheel2 = QRect(0, h / 2, w, h / 2);
        a.panel1 = QPoint(w - 130, h / 2 - 12);
        a.panel2 = QPoint(w - 130, h - 50);
    } else {
        a.kind = TTwinArrangement::Kind::SideBySide;
        a.wheel1 = QRect(0, 0, w / 2, h);
        a.wheel2 = QRect(w / 2, 0, w / 2, h);
        a.panel1 = QPoint(w / 2 - 40, h - 50);
        a.panel2 = QPoint(w - 130, h - 50);
    }
    return a;
}

// ---- TWheelWin ---------------------------------------------------------------

TWheelWin::TWheelWin(TAppState& state, QWidget* parent)
    : QWidget(parent)
    , state_(state) {
    setObjectName(QStringLiteral("WheelWin"));
    EnsureWheelFonts();
    setAutoFillBackground(false);
    // Only the first two wheels start visible; the others stay hidden.
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        auto* wheel = new TWheel(this);
        wheel->setObjectName(QStringLiteral("Wheel%1").arg(i + 1));
        wheel->setAcceptDrops(true);
        // The filter lets this window take drags, drops and double clicks on the wheel before the
        // wheel itself sees them.
        wheel->installEventFilter(this);
        // Exceptions from hit handling are shown in a message box instead of leaving the Qt event
        // handler.
        wheel->OnMouseHit = [this](TWheel& w, TWheelHitType type, int ref) {
            try {
                OnHit(w, type, ref);
            } catch (const std::exception& e) {
                Report(Q(e.what()));
            }
        };
        wheel->setVisible(i < 2);
        wheels_[i] = wheel;
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        // Transparent: in the stacked and diagonal layouts a panel lies on a wheel.
        panel->setAutoFillBackground(false);
        panel->setMargin(2);
        panel->setVisible(false);
        panels_[i] = panel;
    }

    // Menu items are found again by object name through MenuItem, so each name used later must
    // match one given here.
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("WheelPopupMenu"));
    auto item = [this](const char* name, std::function<void()> action) {
        QAction* a = popup_->addAction(QString::fromLatin1(name));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, action = std::move(action)] {
            try {
                action();
            } catch (const std::exception& e) {
                Report(Q(e.what()));
            }
        });
        return a;
    };
    // This item switches between twin and double layouts. It does nothing in the single layout.
    item("miBiWheel", [this] {
        if (layout_ != kSingle) SetLayout(layout_ == kTwin ? kDouble : kTwin);
    });
    item("miSwitchNames", [this] { SwitchNames(); });
    item("miInsertPicture", [this] { ChoosePicture(); });
    item("miRemovePicture", [this] { SetBackgroundPicture({}); });
    item("miBackColor", [this] { ChooseColour(); });
    // Hidden. It flips the black-and-white setting for both wheels and renames itself through
    // ApplyTexts.
    item("miColorMode", [this] {
        state_.Setup().wheelBW = !state_.Setup().wheelBW;
        for (int n : {1, 2}) Wheel(n)->SetBW(state_.Setup().wheelBW);
        ApplyTexts();
    })->setVisible(false);
    // Hidden. It switches off-screen drawing for both wheels from the item's check state and
    // stores the choice in the setup.
    QAction* memory = item("miUseMemory", [this] {
        const bool offScreen = MenuItem("miUseMemory")->isChecked();
        for (int n : {1, 2}) Wheel(n)->SetOffScreen(offScreen);
        state_.Setup().useMemory = offScreen;
        MenuItem("miUseMemory")->setChecked(!offScreen);
    });
    memory->setCheckable(true);
    memory->setVisible(false);

    connect(&state_, &TAppState::chartChanged, this, [this](int slot) {
        // Only slots up to 2 have name panels here.
        if (slot <= 2) ShowNames();
    });
    connect(&state_, &TAppState::partnersChanged, this, [this] { ShowNames(); });
    connect(&state_, &TAppState::highlightRequested, this, &TWheelWin::ShowMarks);
    connect(&state_, &TAppState::languageChanged, this, [this] { ApplyTexts(); });
    connect(&state_, &TAppState::settingsChanged, this, [this] {
        // The wheels show aspects unless the setup hides them.
        for (TWheel* w : wheels_) w->SetShowAspects(!state_.Setup().hideAspects);
    });
    resize(600, 400);
    // Initialize must come after the menu is built, because it looks up items through MenuItem.
    Initialize();
}

// The charts belong to the app state, so each wheel drops its callback and its chart pointer
// before the window goes.
TWheelWin::~TWheelWin() {
    // The charts outlive this window: let them go first.
    for (TWheel* w : wheels_) {
        w->OnMouseHit = nullptr;
        w->SetHoroscope(nullptr);
    }
}

// This is a linear search by object name that returns null when nothing matches. Callers
// dereference the result directly.
QAction* TWheelWin::MenuItem(const char* name) const {
    for (QAction* a : popup_->actions())
        if (a->objectName() == QLatin1String(name)) return a;
    return nullptr;
}

void TWheelWin::Report(const QString& text) { MessageOk(state_, text, kProductTitle); }

// Looks up a text under the "WheelWin" section and uses the fallback when the section has no entry
// for the key.
QString TWheelWin::Prefix(const char* key, const char* fallback) const {
    return Q(state_.Texts().NamedText("WheelWin", key, fallback));
}

// Resets to the twin layout and sets the last hit to planet slot 1. It binds wheel i to chart slot
// i+1 and loads the picture and background colour from the setup.
void TWheelWin::Initialize() {
    layout_ = kTwin;
    lastHitType_ = static_cast<int>(TWheelHitType::htPlanet);
    lastHitRef_ = 1;
    const TZynSetup& setup = state_.Setup();
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        TWheel* w = wheels_[i];
        w->SetDualMode(false);
        w->SetHoroscope(&state_.Chart(static_cast<int>(i) + 1));
        w->SetBW(setup.wheelBW);
        w->SetOffScreen(setup.useMemory);
        w->SetShowAspects(!setup.hideAspects);
        // Wheels use the alternative aspect colours when the language's country is "JP".
        w->SetAltAspectColors(state_.Language().Country() == "JP");
    }
    MenuItem("miUseMemory")->setChecked(!Wheel(1)->OffScreen());
    picture_ = QPixmap();
    // A picture file that fails to load leaves picture_ null, and ShowPicture then refuses to show
    // it.
    if (!setup.PictureFile().empty()) picture_.load(PathText(setup.PictureFile()));
    MenuItem("miRemovePicture")->setVisible(!setup.PictureFile().empty());
    // kColorNone leaves the widget's palette colour unchanged.
    if (setup.wheelBackgroundColor != kColorNone) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, ToQColor(setup.wheelBackgroundColor, QPalette()));
        setPalette(pal);
    }
    // The wheels point at each other before SetLayout, because HighlightContacts and OnHit rely on
    // RelationWheel.
    Wheel(1)->SetRelationWheel(Wheel(2));
    Wheel(2)->SetRelationWheel(Wheel(1));
    SetLayout(kTwin);
    ApplyTexts();
}

// Any layout value other than kSingle or kDouble becomes kTwin. Each case sets the wheels' modes
// and visibility, and the end repositions everything and updates the menu texts.
void TWheelWin::SetLayout(int layout) {
    TWheel* w1 = Wheel(1);
    TWheel* w2 = Wheel(2);
    layout_ = layout;
    switch (layout) {
    case kSingle:
        w1->SetDualMode(false);
        w2->hide();
        break;
    case kDouble: {
        THoroscope& c1 = state_.Chart(1);
        THoroscope& c2 = state_.Chart(2);
        // Each partner link is set only when it differs, which leaves existing links alone.
        if (c1.Partner() != &c2) c1.SetPartner(&c2);
        if (c2.Partner() != &c1) c2.SetPartner(&c1);
        w1->SetRelationWheel(w2);
        w2->hide();
        // In double, wheel 1 draws both charts, so wheel 2 is hidden.
        w1->SetDualMode(true);
        break;
    }
    default:
        layout_ = kTwin;
        w1->SetDualMode(false);
        w2->SetHoroscope(&state_.Chart(2));
        w1->SetRelationWheel(w2);
        w2->SetRelationWheel(w1);
        // Wheel 2 stays hidden while the background picture is shown.
        w2->setVisible(!pictureShown_);
        break;
    }
    ArrangeWheels();
    ApplyTexts();
}

void TWheelWin::ArrangeWheels() {
    const int w = width(), h = height();
    // The frame of a maximised child window covers the top of the client area.
    bool maximised = false;
    // Climbs through the parents, because the maximised widget may be the enclosing child window
    // rather than this one.
    for (const QWidget* p = this; p && !maximised; p = p->parentWidget())
        maximised = p->isMaximized();
    const int top = maximised ? 20 : 0;
    QLabel* p1 = NamePanel(1);
    QLabel* p2 = NamePanel(2);
    // ShowNames runs first so the panels have their adjusted sizes before they are clamped into
    // place.
    ShowNames();
    // A panel keeps to the window even when the name is long.
    auto place = [w, h](QLabel* panel, QPoint at) {
        panel->move(std::clamp(at.x(), 0, std::max(0, w - panel->width())),
                    std::clamp(at.y(), 0, std::max(0, h - panel->height())));
        // raise keeps the panel above a wheel it overlaps.
        panel->raise();
    };
    switch (layout_) {
    case kSingle:
        Wheel(1)->setGeometry(0, 0, w, h);
        place(p1, {w - 130, h - 30});
        break;
    case kDouble:
        Wheel(1)->setGeometry(0, 0, w, h - 5);
        place(p1, {w - 125, 5});
        place(p2, {5, h - 35});
        break;
    default: {
        const TTwinArrangement a = ArrangeTwin(w, h, top);
        Wheel(1)->setGeometry(a.wheel1);
        Wheel(2)->setGeometry(a.wheel2);
        place(p1, a.panel1);
        place(p2, a.panel2);
        break;
    }
    }
}

void TWheelWin::ShowNames() {
    auto first = [this](int slot) { return Q(state_.Chart(slot).FirstName()); };
    QLabel* p1 = NamePanel(1);
    QLabel* p2 = NamePanel(2);
    // In double, both names sit beside one wheel, so they are marked as outer (slot 1) and inner
    // (slot 2).
    if (layout_ == kDouble) {
        p1->setText(Prefix("Outer", "Outer: ") + first(1));
        p2->setText(Prefix("Inner", "Inner: ") + first(2));
    } else {
        p1->setText(first(1));
        p2->setText(first(2));
    }
    for (QLabel* p : {p1, p2}) p->adjustSize();
    // A panel is hidden while the picture is shown or when its name is empty. Panel 2 is also
    // hidden in the single layout.
    p1->setVisible(!pictureShown_ && !p1->text().isEmpty());
    p2->setVisible(!pictureShown_ && layout_ != kSingle && !p2->text().isEmpty());
}

void TWheelWin::ApplyTexts() {
    const TLanguage& lang = state_.Language();
    // The item is labelled with the layout it switches to, so in double it reads "Twin Wheel".
    MenuItem("miBiWheel")
        ->setText(layout_ == kDouble ? TokenOr(lang, 970, QStringLiteral("Twin Wheel"))
                                     : TokenOr(lang, 971, QStringLiteral("Double Wheel")));
    MenuItem("miSwitchNames")->setText(Prefix("SwitchNames", "Switch Names"));
    MenuItem("miInsertPicture")->setText(Prefix("InsertPicture", "Insert Picture..."));
    MenuItem("miRemovePicture")->setText(Prefix("RemovePicture", "Remove Picture"));
    MenuItem("miBackColor")->setText(Prefix("BackgroundColor", "Background Color..."));
    MenuItem("miUseMemory")->setText(Prefix("MemoryEconomic", "Memory Economic"));
    // This item is likewise labelled with the mode it switches to.
    MenuItem("miColorMode")
        ->setText(state_.Setup().wheelBW ? TokenOr(lang, 257, QStringLiteral("Color"))
                                         : TokenOr(lang, 258, QStringLiteral("Black and White")));
    for (TWheel* w : wheels_) w->SetAltAspectColors(lang.Country() == "JP");
    ShowNames();
}

void TWheelWin::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ArrangeWheels();
}

void TWheelWin::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    // The picture is stretched over the whole window, on top of the background colour.
    if (!picture_.isNull()) p.drawPixmap(rect(), picture_);
}

void TWheelWin::mousePressEvent(QMouseEvent* event) {
    // A click on the picture brings the wheels back.
    if (pictureShown_) ShowPicture(false);
    QWidget::mousePressEvent(event);
}

void TWheelWin::ShowPicture(bool on) {
    // The picture is only shown if one is loaded; otherwise the wheels stay visible.
    pictureShown_ = on && !picture_.isNull();
    if (pictureShown_) Wheel(1)->SetHighlight(false);
    Wheel(1)->setVisible(!pictureShown_);
    // Wheel 2 comes back only in the twin layout.
    Wheel(2)->setVisible(!pictureShown_ && layout_ == kTwin);
    ShowNames();
    update();
}

bool TWheelWin::eventFilter(QObject* watched, QEvent* event) {
    auto* wheel = dynamic_cast<TWheel*>(watched);
    if (!wheel) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDropEvent*>(event);
        // A drag is accepted only when its data holds a person. Returning false lets the wheel
        // handle other drags itself.
        if (PersonFromMimeData(e->mimeData())) {
            e->acceptProposedAction();
            return true;
        }
        return false;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        const auto person = PersonFromMimeData(e->mimeData());
        if (!person) return false;
        e->acceptProposedAction();
        try {
            // A person that cannot be placed gives a beep. The drop is still consumed.
            if (!DropPerson(*wheel, e->position().toPoint(), person->first, person->second))
                QApplication::beep();
        } catch (const std::exception& ex) {
            Report(Q(ex.what()));
        }
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // A double click on either wheel shows the background picture, and the click is kept from
        // the wheel.
        if (wheel == Wheel(1) || wheel == Wheel(2)) ShowPicture(true);
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// ---- Commands ------------------------------------------------------------------

void TWheelWin::SwitchNames() {
    // Swaps the persons of slots 1 and 2 through a temporary chart, stores the new name order when
    // data is available, and tells listeners the partners changed.
    THoroscope& c1 = state_.Chart(1);
    THoroscope& c2 = state_.Chart(2);
    THoroscope temp;
    CopyPerson(c1, temp);
    CopyPerson(c2, c1);
    CopyPerson(temp, c2);
    if (ProgramData* db = state_.Data())
        db->StoreCurrentNames({{c1.FirstName(), c1.LastName()}, {c2.FirstName(), c2.LastName()}});
    ShowNames();
    state_.NotifyPartnersChanged();
    show();
}

bool TWheelWin::DropPerson(TWheel& wheel, QPoint at, const QString& firstName,
                           const QString& lastName) {
    ProgramData* db = state_.Data();
    if (!db) return false;
    // A drop on wheel 2 goes to slot 2. Any other drop goes to slot 1 unless it lands on the inner
    // ring of the double wheel.
    int slot = &wheel == Wheel(2) ? 2 : 1;
    // The wheel lays itself out when painted: a drop can come first.
    if (wheel.Layout().rect != QRectF(wheel.rect())) wheel.ComputeLayout(QRectF(wheel.rect()));
    if (&wheel == Wheel(1) && layout_ == kDouble && wheel.InnerRingAt(at.x(), at.y()) == 2)
        slot = 2;
    THoroscope& chart = state_.Chart(slot);
    // The chart is inactive while it loads. After a failed load it becomes active again only if it
    // still holds a named person.
    chart.SetActive(false);
    if (!db->LoadPersonIntoChart(firstName.toStdString(), lastName.toStdString(), chart)) {
        chart.SetActive(!chart.FirstName().empty());
        return false;
    }
    state_.SetSlotInUse(slot, true);
    THoroscope& other = state_.Chart(3 - slot);
    // The two charts become partners only when the other slot holds a named person.
    if (!other.FirstName().empty()) {
        if (chart.Partner() != &other) chart.SetPartner(&other);
        if (other.Partner() != &chart) other.SetPartner(&chart);
    }
    chart.SetActive(true);
    THoroscope& c1 = state_.Chart(1);
    THoroscope& c2 = state_.Chart(2);
    // Stores both slots' names in slot order after each successful drop.
    db->StoreCurrentNames({{c1.FirstName(), c1.LastName()}, {c2.FirstName(), c2.LastName()}});
    ShowNames();
    state_.NotifyPartnersChanged();
    return true;
}

void TWheelWin::SetBackgroundPicture(const QString& file) {
    // An empty file name removes the picture and brings the wheels back. A file that cannot be
    // read is reported and leaves both the picture and the setting unchanged.
    if (file.isEmpty()) {
        picture_ = QPixmap();
        ShowPicture(false);
    } else {
        QPixmap pm;
        if (!pm.load(file)) {
            Report(tr("The picture \"%1\" cannot be read.").arg(file));
            return;
        }
        picture_ = pm;
    }
    state_.Setup().SetPictureFile(PathFromText(file).string());
    MenuItem("miRemovePicture")->setVisible(!file.isEmpty());
    update();
}

void TWheelWin::SetBackgroundColour(const QColor& colour) {
    // An invalid colour, such as the one a cancelled colour dialog returns, changes nothing.
    if (!colour.isValid()) return;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colour);
    setPalette(pal);
    state_.Setup().wheelBackgroundColor = FromQColor(colour);
    update();
}

void TWheelWin::ChoosePicture() {
    QStringList patterns;
    // The filter lists every image format the reader supports, such as "*.png".
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    const QString file = QFileDialog::getOpenFileName(
        this, MenuItem("miInsertPicture")->text().remove(QLatin1Char('&')), {},
        tr("Pictures (%1)").arg(patterns.join(QLatin1Char(' '))));
    if (!file.isEmpty()) SetBackgroundPicture(file);
}

void TWheelWin::ChooseColour() {
    SetBackgroundColour(QColorDialog::getColor(palette().color(QPalette::Window), this));
}

// ---- Hits ----------------------------------------------------------------------

void TWheelWin::OnHit(TWheel& wheel, TWheelHitType type, int reference) {
    using H = TWheelHitType;
    // Only planet, sign, house and axis hits are remembered as the last hit.
    if (type == H::htPlanet || type == H::htSign || type == H::htHouse || type == H::htAxis) {
        lastHitType_ = static_cast<int>(type);
        lastHitRef_ = reference;
    }
    // In the single layout the hit is recorded but not acted on.
    if (layout_ == kSingle) return;
    const bool second = &wheel == Wheel(2);
    // A hit on the inner ring of the double wheel belongs to person 2.
    const bool innerHit = !second && layout_ == kDouble && wheel.InnerHit();
    const int person = second || innerHit ? 2 : 1;
    state_.SetCurrentPartner(person);
    TWheel* relation = wheel.RelationWheel();
    // A new hit clears the twin partner wheel's highlights; a right click does not.
    if (type != H::htRMouse && relation && layout_ == kTwin) relation->SetHighlight(false);
    THoroscope& chart = state_.Chart(person);
    switch (type) {
    case H::htPlanet: {
        const TPlanet planet = PlanetOfSlot(reference);
        state_.SetPlanet(planet);
        state_.SetSign(chart.SignOfPoint(planet));
        state_.SetHouse(chart.HouseOfPlanet(planet));
        // The click's degree comes from the clicked position slot of that person's chart.
        state_.SetFromPos(chart.PositionDeg(PositionSlot{reference}));
        HighlightContacts(wheel, reference, innerHit);
        break;
    }
    case H::htSign:
        state_.SetSign(SignFromOrdinal(reference - 1));
        break;
    case H::htHouse:
        state_.SetHouse(reference);
        break;
    case H::htCusp:
        state_.SetHouseCusp(reference);
        break;
    case H::htAxis:
        state_.SetPlanet(AxisPoint(reference));
        // Only the Ascendant and the Midheaven take part in aspects.
        if (!second && (reference == 1 || reference == 4))
            HighlightContacts(wheel, -reference, innerHit);
        // Example: a hit on axis 2 selects the Imum Coeli and house cusp 4.
        state_.SetHouseCusp(AxisCusp(reference));
        break;
    case H::htZeroAries:
        wheel.SetZeroAriesLeft(!wheel.ZeroAriesLeft());
        break;
    case H::htRMouse:
        // The menu opens at the wheel's last mouse position, mapped to the screen.
        popup_->popup(wheel.mapToGlobal(QPoint(wheel.MouseX(), wheel.MouseY())));
        break;
    default:
        break;
    }
    // The docked button bar of the main window follows the click.
    switch (type) {
    // Axis hits are reported as cusp clicks, because the axes are shown as cusps.
    case H::htPlanet:
        state_.ReportWheelClick(TWheelClick::Planet, person);
        break;
    case H::htSign:
        state_.ReportWheelClick(TWheelClick::Sign, person);
        break;
    case H::htHouse:
        state_.ReportWheelClick(TWheelClick::House, person);
        break;
    case H::htCusp:
    case H::htAxis:
        state_.ReportWheelClick(TWheelClick::Cusp, person);
        break;
    default:
        break;
    }
}

// What another window points at (the interpretation window's entry), marked
// on each person's wheel: points, sign and house, the previous marks cleared.
void TWheelWin::ShowMarks(const TWheelMarks& person1, const TWheelMarks& person2) {
    // In double, both persons' marks go to wheel 1 with an inner flag for person 2. The two
    // persons share fresh[0] there, so person 2's marks do not clear person 1's.
    const bool dual = layout_ == kDouble;
    std::array<bool, 2> fresh{true, true}; // the next mark on that wheel clears the old ones
    const auto mark = [&](int person, int type, int reference) {
        if (dual) {
            wheels_[0]->HighlightIn(fresh[0], type, person == 2, reference);
            fresh[0] = false;
        } else {
            Wheel(person)->Highlight(fresh[static_cast<std::size_t>(person - 1)], type, reference);
            fresh[static_cast<std::size_t>(person - 1)] = false;
        }
    };
    constexpr TPlanet kAxes[] = {TPlanet::plAsc, TPlanet::plIc, TPlanet::plDsc, TPlanet::plMc};
    for (int person = 1; person <= 2; ++person) {
        const TWheelMarks& m = person == 1 ? person1 : person2;
        // Mark types used here: 0 for a position slot, 5 for an axis, 1 for a sign (its ordinal +
        // 1) and 2 for a house. A house of 0 means no house.
        for (int slot = 1; slot <= 12; ++slot)
            if (m.points.Contains(PlanetOfSlot(slot))) mark(person, 0, slot);
        for (int axis = 1; axis <= 4; ++axis)
            if (m.points.Contains(kAxes[axis - 1])) mark(person, 5, axis);
        if (m.sign) mark(person, 1, Ordinal(*m.sign) + 1);
        if (m.house > 0) mark(person, 2, m.house);
    }
}

// `point`: a position slot 1..12, or minus an axis 1..4.
void TWheelWin::HighlightContacts(TWheel& wheel, int point, bool innerHit) {
    // Highlights every planet slot of the other person that forms a known aspect harmony with the
    // clicked point. In double, the charts come from the slots and marks go on the other ring of
    // the same wheel. In twin, the charts come from the two wheels and marks go on the partner
    // wheel.
    TWheel* relation = wheel.RelationWheel();
    if (!relation) return;
    const bool dual = layout_ == kDouble;
    THoroscope* own = dual ? &state_.Chart(innerHit ? 2 : 1) : wheel.Horoscope();
    THoroscope* other = dual ? &state_.Chart(innerHit ? 1 : 2) : relation->Horoscope();
    if (!own || !other || !own->Active() || !other->Active()) return;
    const std::string_view code =
        point > 0 ? PointCode(PlanetOfSlot(point)) : PointCode(AxisPoint(-point));
    for (int i = 1; i <= 12; ++i) {
        const std::string_view otherCode = PointCode(PlanetOfSlot(i));
        // The pair is looked up in the clicked chart first, then in the other chart with its order
        // reversed; Unknown from both means no contact.
        Harmony h = own->InterAspectHarmony(code, otherCode);
        if (h == Harmony::Unknown) h = other->InterAspectHarmony(otherCode, code);
        if (h == Harmony::Unknown) continue;
        if (dual)
            wheel.HighlightIn(false, 0, !innerHit, i);
        else
            relation->Highlight(false, 0, i);
    }
    // In double, the clicked planet is also marked on its own ring. Axes are not marked
    // themselves.
    if (dual && point > 0) wheel.HighlightIn(false, 0, innerHit, point);
}

// ---- TWheelView ------------------------------------------------------------------

TWheelView::TWheelView(TAppState& state, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , tabs_(new QTabBar(this))
    , pages_(new QStackedWidget(this)) {
    setObjectName(QString::fromLatin1(kWheelViewSection));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tabs_->setObjectName(QStringLiteral("TabSet1"));
    // The tabs sit under the pages. Tab i shows page i, so the two are added in the same order.
    tabs_->setShape(QTabBar::RoundedSouth);
    tabs_->setDrawBase(false);
    wheelWin_ = new TWheelWin(state_, pages_);
    pages_->addWidget(wheelWin_);

    // The page's help context is read again in the tab handler to set the help context of the
    // whole view.
    wheelWin_->setProperty("zynHelpContext", kHoroscopeHelpContext);
    compGraph_ = new TCompGraph(state_, pages_);
    pages_->addWidget(compGraph_);
    emGraph_ = new TEMGraph(state_, pages_);
    pages_->addWidget(emGraph_);
    setProperty("zynHelpContext", kHoroscopeHelpContext);

    // The three tabs start empty; ApplyTexts gives them their names.
    for (int i = 0; i < 3; ++i) tabs_->addTab(QString());
    layout->addWidget(pages_, 1);
    layout->addWidget(tabs_);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        pages_->setCurrentIndex(index);
        setWindowTitle(tabs_->tabText(index));
        // F1 opens the help of the page shown.
        setProperty("zynHelpContext", pages_->currentWidget()->property("zynHelpContext"));
    });
    // The graph pages follow the charts themselves.
    const auto refreshComp = [this] { compGraph_->RefreshGraph(); };
    // A language change also redraws both graphs, since they contain text.
    connect(&state_, &TAppState::languageChanged, this, [this] {
        ApplyTexts();
        compGraph_->RefreshGraph();
        emGraph_->RefreshGraph();
    });
    connect(&state_, &TAppState::partnersChanged, this, [this] {
        compGraph_->RefreshGraph();
        emGraph_->RefreshGraph();
    });
    // Settings changes and changes to slots 1 and 2 refresh only the compatibility graph.
    connect(&state_, &TAppState::settingsChanged, this, refreshComp);
    connect(&state_, &TAppState::chartChanged, this, [this](int slot) {
        if (slot == 1 || slot == 2) compGraph_->RefreshGraph();
    });
    ApplyTexts();
    resize(sizeHint());
}

// Changing the tab index switches the page and title through the currentChanged handler. Setting
// the index already shown does not call it.
void TWheelView::ShowPage(int index) { tabs_->setCurrentIndex(index); }

void TWheelView::ApplyTexts() {
    const TLanguage& lang = state_.Language();
    tabs_->setTabText(0, TokenOr(lang, 381, QStringLiteral("Horoscope")));
    tabs_->setTabText(1, TokenOr(lang, 1270, QStringLiteral("Compatibility")));
    tabs_->setTabText(2, TokenOr(lang, 1250, QStringLiteral("Element")));
    // The window title follows the tab shown.
    setWindowTitle(tabs_->tabText(tabs_->currentIndex()));
}

TCompatibility* TWheelView::CompatibilityGraph() const { return compGraph_->Graph(); }

} // namespace zyn
