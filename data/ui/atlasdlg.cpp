/*
 * Implements the atlas editor and a smaller dialog that stores one place, both working on the
 * atlas store of the open database. TAtlasDlg has four pages (countries, place, time zone, summer
 * times) switched by a tab bar. TabChange fills each page from the others: the state name drives
 * the place lookup, and the place's zone and summer names drive the history pages. SaveClick
 * dispatches to the save for the current page. Angles are entered as degree, minute and direction
 * fields and packed as DDMM integers, negative for south and east. Zone and summer histories are
 * cached with their region ids, rebuilt by LoadZone or LoadSummer after each change, and shown by
 * ListHistory. Every atlas change resets the search dialog's atlas.
 */
#include "data/ui/atlasdlg.h"

#include "calc/errors.h"
#include "data/ui/dialogplace.h"
#include "data/ui/searchdlg.h"
#include "settings/qt/settings_qt.h"
#include "shell/appstate.h"
#include "shell/messages.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace zyn {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
// S trims before converting, so every lookup and every stored name here ignores leading and
// trailing spaces.
std::string S(const QString& s) { return s.trimmed().toStdString(); }

// Both constructors call this, so neither dialog can be built while no database is open.
TDataCollection& CollectionOf(TAppState& state) {
    TDataCollection* collection = state.Data() ? state.Data()->Collection() : nullptr;
    if (!collection) throw EZynError("The database is not open");
    return *collection;
}

// Lenient reading: a text that is not wholly a decimal integer counts as 0.
int Num(const QLineEdit* f) {
    bool ok = false;
    const int n = f->text().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Zero-fills to the given width, e.g. Padded(5, 2) gives "05".
QString Padded(std::int64_t v, int width) {
    return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0'));
}

QLineEdit* NumberField(QWidget* parent, const char* name, int digits) {
    auto* f = new QLineEdit(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setMaxLength(digits);
    // The width holds the allowed digits plus two more zero widths, plus 12 pixels for the frame.
    f->setFixedWidth(f->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (digits + 2) + 12);
    return f;
}

QLineEdit* TextField(QWidget* parent, const char* name, int maxLength) {
    auto* f = new QLineEdit(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setMaxLength(maxLength);
    return f;
}

TAngleFields AngleFields(QWidget* parent, const char* name, int degreeDigits) {
    const QString base = QString::fromLatin1(name);
    // The fields are created without names and named afterwards from the base, e.g. "North" gives
    // NorthDeg, NorthMin and NorthDir.
    TAngleFields a{NumberField(parent, "", degreeDigits), NumberField(parent, "", 2),
                   NumberField(parent, "", 1)};
    a.degrees->setObjectName(base + QStringLiteral("Deg"));
    a.minutes->setObjectName(base + QStringLiteral("Min"));
    a.direction->setObjectName(base + QStringLiteral("Dir"));
    return a;
}

QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets) row->addWidget(w);
    // The trailing stretch keeps the row's widgets packed to the left.
    row->addStretch();
    return row;
}

} // namespace

// ---- Angles and directions --------------------------------------------------------

namespace {

QString DirText(const TLanguage& language, int token) {
    // The language's own letter is preferred; when it has none, English letters are used, and any
    // token other than south, north and west gives "E".
    const QString t = Q(language.Token(token));
    if (!t.isEmpty()) return t;
    switch (token) {
    case tok::kSouth:
        return QStringLiteral("S");
    case tok::kNorth:
        return QStringLiteral("N");
    case tok::kWest:
        return QStringLiteral("W");
    default:
        return QStringLiteral("E");
    }
}

// `positiveToken` is the direction that keeps the number positive (north for
// latitudes, west for longitudes); any other letter negates it.
std::int64_t AngleOf(const TAngleFields& a, const TLanguage& language, int positiveToken,
                     int negativeToken, bool latitude) {
    // Signs typed into the numbers are dropped and only the direction sets the sign, e.g. 51
    // degrees 30 minutes gives 5130. Minutes are not bounded here.
    const std::int64_t n = std::abs(Num(a.degrees)) * 100LL + std::abs(Num(a.minutes));
    const QString dir = a.direction->text().trimmed();
    // Latitudes: anything but north is south. Longitudes: anything but east is west.
    const bool negative =
        latitude ? dir.compare(DirText(language, positiveToken), Qt::CaseInsensitive) != 0
                 : dir.compare(DirText(language, negativeToken), Qt::CaseInsensitive) == 0;
    return negative ? -n : n;
}

void ShowAngle(const TAngleFields& a, std::int64_t value, const QString& positive,
               const QString& negative) {
    // The reverse of AngleOf: -1234 shows "12", "34" and the negative letter.
    const std::int64_t n = std::llabs(value);
    a.degrees->setText(QString::number(n / 100));
    a.minutes->setText(Padded(n % 100, 2));
    a.direction->setText(value < 0 ? negative : positive);
}

std::int64_t LatitudeOf(const TAngleFields& a, const TLanguage& l) {
    // Latitudes are positive north.
    return AngleOf(a, l, tok::kNorth, tok::kSouth, true);
}
std::int64_t LongitudeOf(const TAngleFields& a, const TLanguage& l) {
    // Longitudes are positive west, so an eastern longitude is stored negative.
    return AngleOf(a, l, tok::kWest, tok::kEast, false);
}

// Hours and minutes, "1:00": an offset is no time of day, so neither seconds
// nor AM/PM of a locale's time format belong to it.
QString ClockText(std::int64_t hhmm) {
    // The sign is dropped, e.g. -130 gives "1:30"; callers show the direction separately.
    const std::int64_t n = std::llabs(hhmm);
    return QString::number(n / 100) + QLatin1Char(':') + Padded(n % 100, 2);
}

QString DateText(std::int64_t dateNumber) {
    // The YYYYMMDD number is split into year, month and day; a number that is no real date, e.g.
    // 15820000, is shown as the raw number.
    const QDate d(static_cast<int>(dateNumber / 10000), static_cast<int>(dateNumber / 100 % 100),
                  static_cast<int>(dateNumber % 100));
    return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString::number(dateNumber);
}

} // namespace

// ---- The atlas dialog -------------------------------------------------------------

TAtlasDlg::TAtlasDlg(TAppState& state, QWidget* parent)
    : QDialog(parent)
    , state_(state)
    , search_(TSearchDlg::Of(state))
    , store_(CollectionOf(state)) {
    setObjectName(QStringLiteral("AtlasDlg"));
    setModal(true);
    BuildControls();
    Translate();
    // Texts are set again whenever the language changes, using the token and key lists that
    // BuildControls recorded.
    connect(&state_, &TAppState::languageChanged, this, &TAtlasDlg::Translate);
    KeepDialogPlace(*this, state_, QStringLiteral("AtlasDlg"));
}

QString TAtlasDlg::Token(int n) const { return Q(state_.Language().Token(n)); }

void TAtlasDlg::Beep() {
    // Besides sounding the beep, each refusal is counted in beeps_.
    ++beeps_;
    QApplication::beep();
}

void TAtlasDlg::BuildControls() {
    // Each label is recorded with its token (or below, its key), so Translate can set its text
    // later and again after a language change.
    auto label = [this](int token) {
        auto* l = new QLabel(this);
        tokenLabels_.emplace_back(l, token);
        return l;
    };
    auto keyLabel = [this](const char* key) {
        auto* l = new QLabel(this);
        keyLabels_.emplace_back(l, key);
        return l;
    };
    auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        // Without auto-default, pressing Enter in a field does not click the nearest button.
        b->setAutoDefault(false);
        return b;
    };
    auto searchButton = [&](const char* name) {
        QPushButton* b = button(name);
        searchButtons_.push_back(b);
        return b;
    };

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("Tabs"));
    // Tab i shows page i through TabChange, so the order of the pages added below must match the
    // tab order and the pg constants.
    for (int i = 0; i < 4; ++i) tabs_->addTab(QString());
    pages_ = new QStackedWidget(this);

    // Countries.
    auto* countries = new QWidget;
    stateName_ = TextField(this, "StateName", 48);
    QPushButton* stateSearch = searchButton("StateSearch");
    north_ = AngleFields(this, "North", 2);
    south_ = AngleFields(this, "South", 2);
    east_ = AngleFields(this, "East", 3);
    west_ = AngleFields(this, "West", 3);
    {
        auto* g = new QGridLayout(countries);
        g->addWidget(keyLabel("CountryStateName"), 0, 0);
        g->addLayout(Row({stateName_, stateSearch}), 0, 1);
        // Each bound pairs a key text with its fields: the north field holds the state's maximum
        // latitude, the west field its minimum longitude.
        const std::pair<const char*, TAngleFields*> bounds[] = {{"MostNorthernLatitude", &north_},
                                                                {"MostSouthernLatitude", &south_},
                                                                {"MostEasternLongitude", &east_},
                                                                {"MostWesternLongitude", &west_}};
        int row = 1;
        for (const auto& [key, a] : bounds) {
            g->addWidget(keyLabel(key), row, 0);
            g->addLayout(Row({a->degrees, a->minutes, a->direction}), row++, 1);
        }
        g->setRowStretch(row, 1);
        stateName_->setMinimumWidth(240);
    }
    pages_->addWidget(countries);

    // Place.
    auto* place = new QWidget;
    placeName_ = TextField(this, "PlaceName", 40);
    QPushButton* placeSearch = searchButton("PlaceSearch");
    placeLat_ = AngleFields(this, "PlaceLat", 2);
    placeLon_ = AngleFields(this, "PlaceLon", 3);
    placeZone_ = TextField(this, "PlaceZone", 48);
    placeSummer_ = TextField(this, "PlaceSummer", 48);
    QPushButton* placeZoneSearch = searchButton("PlaceZoneSearch");
    QPushButton* placeSummerSearch = searchButton("PlaceSummerSearch");
    {
        auto* g = new QGridLayout(place);
        g->addWidget(label(1703), 0, 0);
        g->addLayout(Row({placeName_, placeSearch}), 0, 1);
        g->addWidget(label(1729), 1, 0);
        g->addLayout(Row({placeLat_.degrees, placeLat_.minutes, placeLat_.direction}), 1, 1);
        g->addWidget(label(1730), 2, 0);
        g->addLayout(Row({placeLon_.degrees, placeLon_.minutes, placeLon_.direction}), 2, 1);
        g->addWidget(label(1706), 3, 0);
        g->addLayout(Row({placeZone_, placeZoneSearch}), 3, 1);
        g->addWidget(label(1707), 4, 0);
        g->addLayout(Row({placeSummer_, placeSummerSearch}), 4, 1);
        g->setRowStretch(5, 1);
        for (QLineEdit* f : {placeName_, placeZone_, placeSummer_}) f->setMinimumWidth(240);
    }
    pages_->addWidget(place);

    // Each history page gets an add and a delete button; both pages share AddClick and
    // DeleteClick, which act on the current page.
    auto historyButtons = [&](const char* add, const char* del) {
        QPushButton* a = button(add);
        QPushButton* d = button(del);
        addButtons_.push_back(a);
        deleteButtons_.push_back(d);
        connect(a, &QPushButton::clicked, this, &TAtlasDlg::AddClick);
        connect(d, &QPushButton::clicked, this, &TAtlasDlg::DeleteClick);
        return std::pair{a, d};
    };

    // Time zone.
    auto* zone = new QWidget;
    zoneName_ = TextField(this, "ZoneName", 48);
    QPushButton* zoneSearch = searchButton("ZoneSearch");
    gregYear_ = NumberField(this, "GregYear", 4);
    gregMonth_ = NumberField(this, "GregMonth", 2);
    gregDay_ = NumberField(this, "GregDay", 2);
    zoneList_ = new QListWidget(this);
    zoneList_->setObjectName(QStringLiteral("ZoneHistory"));
    zoneYear_ = NumberField(this, "ZoneYear", 4);
    zoneMonth_ = NumberField(this, "ZoneMonth", 2);
    zoneDay_ = NumberField(this, "ZoneDay", 2);
    zoneHours_ = NumberField(this, "ZoneHours", 2);
    zoneMinutes_ = NumberField(this, "ZoneMinutes", 2);
    zoneDir_ = NumberField(this, "ZoneDir", 1);
    {
        auto [add, del] = historyButtons("ZoneAdd", "ZoneDelete");
        auto* g = new QGridLayout(zone);
        g->addWidget(label(1706), 0, 0);
        g->addLayout(Row({zoneName_, zoneSearch}), 0, 1);
        g->addWidget(label(1708), 1, 0);
        g->addLayout(Row({gregYear_, gregMonth_, gregDay_}), 1, 1);
        g->addWidget(label(1709), 2, 0, Qt::AlignTop);
        g->addWidget(zoneList_, 2, 1);
        g->addWidget(label(1712), 3, 0);
        g->addLayout(Row({zoneYear_, zoneMonth_, zoneDay_}), 3, 1);
        g->addWidget(label(1713), 4, 0);
        g->addLayout(Row({zoneHours_, zoneMinutes_, zoneDir_, add, del}), 4, 1);
        zoneName_->setMinimumWidth(240);
    }
    pages_->addWidget(zone);

    // Summer times.
    auto* summer = new QWidget;
    summerName_ = TextField(this, "SummerName", 48);
    QPushButton* summerSearch = searchButton("SummerSearch");
    summerList_ = new QListWidget(this);
    summerList_->setObjectName(QStringLiteral("SummerHistory"));
    summerYear_ = NumberField(this, "SummerYear", 4);
    summerMonth_ = NumberField(this, "SummerMonth", 2);
    summerDay_ = NumberField(this, "SummerDay", 2);
    summerHour_ = NumberField(this, "SummerHour", 2);
    summerMinute_ = NumberField(this, "SummerMinute", 2);
    summerHours_ = NumberField(this, "SummerHours", 2);
    summerMinutes_ = NumberField(this, "SummerMinutes", 2);
    {
        auto [add, del] = historyButtons("SummerAdd", "SummerDelete");
        auto* g = new QGridLayout(summer);
        g->addWidget(label(1707), 0, 0);
        g->addLayout(Row({summerName_, summerSearch}), 0, 1);
        g->addWidget(label(1709), 1, 0, Qt::AlignTop);
        g->addWidget(summerList_, 1, 1);
        g->addWidget(label(1712), 2, 0);
        g->addLayout(Row({summerYear_, summerMonth_, summerDay_}), 2, 1);
        g->addWidget(label(1714), 3, 0);
        g->addLayout(Row({summerHour_, summerMinute_}), 3, 1);
        g->addWidget(label(1715), 4, 0);
        g->addLayout(Row({summerHours_, summerMinutes_, add, del}), 4, 1);
        summerName_->setMinimumWidth(240);
    }
    pages_->addWidget(summer);

    const auto* digits =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), this);
    for (QLineEdit* f : findChildren<QLineEdit*>())
        if (f->maxLength() <= 4) f->setValidator(digits);
    for (const TAngleFields* a : {&north_, &south_, &east_, &west_, &placeLat_, &placeLon_})
        a->direction->setValidator(nullptr);
    zoneDir_->setValidator(nullptr);

    clear_ = button("Clear");
    save_ = button("Save");
    close_ = button("Close");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {clear_, save_, close_}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);
    resize(560, 420);

    connect(tabs_, &QTabBar::currentChanged, this, &TAtlasDlg::TabChange);
    connect(clear_, &QPushButton::clicked, this, &TAtlasDlg::ClearClick);
    connect(save_, &QPushButton::clicked, this, &TAtlasDlg::SaveClick);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(stateSearch, &QPushButton::clicked, this, &TAtlasDlg::SearchState);
    connect(placeSearch, &QPushButton::clicked, this, &TAtlasDlg::SearchPlace);
    // On the place page a search only fills the field; on the history pages it also loads the
    // chosen region's history.
    connect(placeZoneSearch, &QPushButton::clicked, this, [this] { SearchZone(placeZone_); });
    connect(placeSummerSearch, &QPushButton::clicked, this, [this] { SearchSummer(placeSummer_); });
    connect(zoneSearch, &QPushButton::clicked, this, [this] {
        SearchZone(zoneName_);
        LoadZone(zoneName_->text());
    });
    connect(summerSearch, &QPushButton::clicked, this, [this] {
        SearchSummer(summerName_);
        LoadSummer(summerName_->text());
    });
    // Both lists use one slot, which reads the current page to tell which history was clicked.
    connect(zoneList_, &QListWidget::currentRowChanged, this, &TAtlasDlg::HistorySelected);
    connect(summerList_, &QListWidget::currentRowChanged, this, &TAtlasDlg::HistorySelected);
    connect(zoneName_, &QLineEdit::editingFinished, this, [this] { LoadZone(zoneName_->text()); });
    connect(summerName_, &QLineEdit::editingFinished, this,
            [this] { LoadSummer(summerName_->text()); });
    connect(stateName_, &QLineEdit::editingFinished, this, [this] {
        // The state is shown only when it exists, so a new name typed for a new state is not
        // cleared.
        if (store_.State(S(stateName_->text()))) ShowState(stateName_->text());
    });
}

void TAtlasDlg::Translate() {
    ApplyTokens(this, state_.Language());
    auto key = [this](const char* k, const char* def) { return Q(state_.Texts().KeyText(k, def)); };
    // For Hungarian the tab names come from language tokens; other languages use key texts with
    // English defaults carrying & mnemonics.
    const bool hu = state_.Language().Country() == "HU";
    const std::pair<const char*, const char*> tabKeys[] = {{"Countries", "&Countries"},
                                                           {"PlaceName", "&Place Name"},
                                                           {"TimeZone", "&Time Zone"},
                                                           {"SummerTimes", "&Summer Times"}};
    // These are the tokens that Caption uses for the window title of each page.
    const int tabTokens[] = {218, 523, 561, 524};
    for (int i = 0; i < 4; ++i)
        tabs_->setTabText(i, hu ? Token(tabTokens[i]).trimmed()
                                : key(tabKeys[i].first, tabKeys[i].second));
    for (const auto& [l, token] : tokenLabels_) l->setText(Token(token));
    for (const auto& [l, k] : keyLabels_) l->setText(key(k, k));
    for (QPushButton* b : searchButtons_) b->setText(key("Search", "Search"));
    for (QPushButton* b : addButtons_) b->setText(Token(1710));
    for (QPushButton* b : deleteButtons_) b->setText(Token(1711));
    clear_->setText(Token(1700));
    save_->setText(Token(1701));
    close_->setText(Token(1702));
    setWindowTitle(Caption());
}

QString TAtlasDlg::Caption() const {
    switch (pages_->currentIndex()) {
    case pgPlace: {
        // Token 1022 is a format whose %s takes the state name; without %s the title falls back to
        // the place token with the state in brackets.
        const QString format = Token(1022);
        const QString name = stateName_->text().trimmed();
        if (format.contains(QLatin1String("%s")))
            return QString(format).replace(QLatin1String("%s"), name);
        return Token(523).trimmed() + QStringLiteral(" [") + name + QLatin1Char(']');
    }
    case pgZone:
        return Token(561);
    case pgSummer:
        return Token(524);
    default:
        return Token(218);
    }
}

int TAtlasDlg::Page() const { return pages_->currentIndex(); }

void TAtlasDlg::ShowPage(int page) { tabs_->setCurrentIndex(page); }

void TAtlasDlg::Prepare(const QString& stateName) {
    // The blocker stops the tab change from running TabChange, which would load a place and
    // histories; the page is set directly instead.
    const QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(pgCountries);
    pages_->setCurrentIndex(pgCountries);
    for (int page = pgCountries; page <= pgSummer; ++page) ClearPage(page);
    try {
        // An unknown state name is kept in the field so it can be saved as a new state; a known
        // one is shown; with no name, the first state of the store is shown.
        if (!stateName.trimmed().isEmpty() && !store_.State(S(stateName))) {
            stateName_->setText(stateName.trimmed());
        } else if (!stateName.trimmed().isEmpty()) {
            ShowState(stateName);
        } else if (const auto first = store_.FirstState()) {
            ShowState(Q(first->name));
        }
    } catch (const std::exception& e) {
        Fail(e);
    }
    setWindowTitle(Caption());
    // Help context 13 is the one TabChange gives the countries page.
    setProperty("zynHelpContext", 13);
}

void TAtlasDlg::Fail(const std::exception& e) {
    // Every failure shows token 1731 as a heading above the exception's own text.
    MessageOk(state_, Token(1731) + QLatin1Char('\n') + Q(e.what()), windowTitle());
}

void TAtlasDlg::ClearPage(int page) {
    QWidget* w = pages_->widget(page);
    // Besides clearing the fields, the switch below resets what findChildren cannot reach: the
    // cached histories, the region ids and the lists.
    for (QLineEdit* f : w->findChildren<QLineEdit*>()) f->clear();
    // Fields are children of the dialog, laid out on the page: clear by page.
    switch (page) {
    case pgCountries:
        for (const TAngleFields* a : {&north_, &south_, &east_, &west_})
            for (QLineEdit* f : {a->degrees, a->minutes, a->direction}) f->clear();
        stateName_->clear();
        break;
    case pgPlace:
        for (const TAngleFields* a : {&placeLat_, &placeLon_})
            for (QLineEdit* f : {a->degrees, a->minutes, a->direction}) f->clear();
        for (QLineEdit* f : {placeName_, placeZone_, placeSummer_}) f->clear();
        break;
    case pgZone:
        for (QLineEdit* f : {zoneName_, gregYear_, gregMonth_, gregDay_, zoneYear_, zoneMonth_,
                             zoneDay_, zoneHours_, zoneMinutes_, zoneDir_})
            f->clear();
        zoneHistory_.clear();
        // Zero means no region is loaded, which DeleteClick checks before deleting anything.
        zoneId_ = 0;
        zoneList_->clear();
        break;
    case pgSummer:
        for (QLineEdit* f : {summerName_, summerYear_, summerMonth_, summerDay_, summerHour_,
                             summerMinute_, summerHours_, summerMinutes_})
            f->clear();
        summerHistory_.clear();
        summerId_ = 0;
        summerList_->clear();
        break;
    default:
        break;
    }
}

void TAtlasDlg::ShowState(const QString& name) {
    const auto state = store_.State(S(name));
    if (!state) {
        // An unknown name clears the whole page, including the name field.
        ClearPage(pgCountries);
        return;
    }
    const TLanguage& l = state_.Language();
    const QString n = DirText(l, tok::kNorth), s = DirText(l, tok::kSouth);
    const QString e = DirText(l, tok::kEast), w = DirText(l, tok::kWest);
    ShowAngle(north_, state->maxLatitude, n, s);
    ShowAngle(south_, state->minLatitude, n, s);
    ShowAngle(east_, state->maxLongitude, w, e);
    ShowAngle(west_, state->minLongitude, w, e);
    // A different state's place name would be looked up in the wrong state on the place page, so
    // it is cleared.
    if (Q(state->name) != stateName_->text()) placeName_->clear();
    stateName_->setText(Q(state->name));
}

void TAtlasDlg::ShowPlace(const QString& stateName, const QString& placeName) {
    std::optional<TPlaceRecord> place;
    if (const auto state = store_.State(S(stateName))) {
        // An empty place name shows the state's first place instead of nothing.
        place = placeName.trimmed().isEmpty() ? store_.FirstPlace(state->id)
                                              : store_.Place(state->id, S(placeName));
    }
    if (!place) {
        ClearPage(pgPlace);
        // The typed name survives the clearing, so a new place can be entered under it.
        placeName_->setText(placeName);
        return;
    }
    const TLanguage& l = state_.Language();
    placeName_->setText(Q(place->placeName));
    ShowAngle(placeLat_, place->latitude, DirText(l, tok::kNorth), DirText(l, tok::kSouth));
    ShowAngle(placeLon_, place->longitude, DirText(l, tok::kWest), DirText(l, tok::kEast));
    placeZone_->setText(Q(store_.ZoneNameOf(place->zoneRef)));
    placeSummer_->setText(Q(store_.SummerNameOf(place->summerRef)));
}

void TAtlasDlg::TabChange(int index) {
    // Help contexts in tab order; index is always a tab index from 0 to 3.
    static constexpr int kHelp[] = {13, 500, 480, 440};
    // The page is switched before loading so that Caption, called at the end, sees the new page.
    pages_->setCurrentIndex(index);
    setProperty("zynHelpContext", kHelp[index]);
    try {
        switch (index) {
        case pgPlace:
            ShowPlace(stateName_->text(), placeName_->text());
            break;
        case pgZone:
            // The zone page takes its region from the place page; the entry fields are cleared
            // because entries are picked from the list.
            zoneName_->setText(placeZone_->text());
            LoadZone(zoneName_->text());
            for (QLineEdit* f :
                 {zoneYear_, zoneMonth_, zoneDay_, zoneHours_, zoneMinutes_, zoneDir_})
                f->clear();
            break;
        case pgSummer:
            summerName_->setText(placeSummer_->text());
            LoadSummer(summerName_->text());
            for (QLineEdit* f : {summerYear_, summerMonth_, summerDay_, summerHour_, summerMinute_,
                                 summerHours_, summerMinutes_})
                f->clear();
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        Fail(e);
    }
    setWindowTitle(Caption());
}

void TAtlasDlg::LoadZone(const QString& name) {
    zoneHistory_.clear();
    zoneId_ = 0;
    // An unknown or empty name leaves zoneId_ at 0 and the history empty, but keeps the name so a
    // new region can be made.
    const auto region = name.trimmed().isEmpty() ? std::nullopt : store_.ZoneRegion(S(name));
    if (!region) {
        for (QLineEdit* f : {gregYear_, gregMonth_, gregDay_}) f->clear();
    } else {
        zoneId_ = region->id;
        // The calendar start is zero-filled to 8 digits and split, e.g. 15821015 gives 1582, 10
        // and 15.
        const QString date = Padded(region->gregorianStart, 8);
        gregYear_->setText(date.left(4));
        gregMonth_->setText(date.mid(4, 2));
        gregDay_->setText(date.mid(6, 2));
        zoneHistory_ = store_.ZoneHistory(region->id);
    }
    ListHistory();
}

void TAtlasDlg::LoadSummer(const QString& name) {
    summerHistory_.clear();
    summerId_ = 0;
    if (const auto region =
            name.trimmed().isEmpty() ? std::nullopt : store_.SummerRegion(S(name))) {
        summerId_ = region->id;
        summerHistory_ = store_.SummerHistory(region->id);
    }
    ListHistory();
}

void TAtlasDlg::ListHistory() {
    // The blockers stop clearing and refilling the lists from calling HistorySelected with rows of
    // a half-built list.
    const QSignalBlocker zoneBlock(zoneList_), summerBlock(summerList_);
    zoneList_->clear();
    for (const TZoneEntry& e : zoneHistory_) {
        QString line = DateText(e.startDate) + QStringLiteral(" --> ") + ClockText(e.offset);
        // A negative offset is east, as zoneDir_ reads it; a zero offset gets no letter. For
        // example, -100 shows "1:00" followed by the east token.
        if (e.offset != 0) line += QLatin1Char(' ') + Token(e.offset < 0 ? tok::kEast : tok::kWest);
        zoneList_->addItem(line);
    }
    summerList_->clear();
    // Each summer line shows the start date, the clock time of the change and the offset.
    for (const TSummerEntry& e : summerHistory_)
        summerList_->addItem(DateText(e.startDate) + QStringLiteral("   ") +
                             ClockText(e.startTime) + QStringLiteral(" --> ") +
                             ClockText(e.offset));
}

void TAtlasDlg::HistorySelected(int row) {
    // A list reports row -1 when it is emptied, which must not index the history.
    if (row < 0) return;
    const TLanguage& l = state_.Language();
    auto date = [](std::int64_t d, QLineEdit* y, QLineEdit* m, QLineEdit* day) {
        y->setText(QString::number(d / 10000));
        m->setText(Padded(d / 100 % 100, 2));
        day->setText(Padded(d % 100, 2));
    };
    // Rows index the cached history directly, since ListHistory adds one line per entry in history
    // order.
    if (pages_->currentIndex() == pgZone && row < static_cast<int>(zoneHistory_.size())) {
        const TZoneEntry& e = zoneHistory_[static_cast<std::size_t>(row)];
        date(e.startDate, zoneYear_, zoneMonth_, zoneDay_);
        const std::int64_t n = std::llabs(e.offset);
        zoneHours_->setText(QString::number(n / 100));
        zoneMinutes_->setText(Padded(n % 100, 2));
        // The selected entry is copied into the entry fields so it can be changed and added again.
        zoneDir_->setText(DirText(l, e.offset < 0 ? tok::kEast : tok::kWest));
    } else if (pages_->currentIndex() == pgSummer &&
               row < static_cast<int>(summerHistory_.size())) {
        const TSummerEntry& e = summerHistory_[static_cast<std::size_t>(row)];
        date(e.startDate, summerYear_, summerMonth_, summerDay_);
        summerHour_->setText(Padded(e.startTime / 100, 2));
        summerMinute_->setText(Padded(e.startTime % 100, 2));
        summerHours_->setText(QString::number(e.offset / 100));
        summerMinutes_->setText(Padded(e.offset % 100, 2));
    }
}

void TAtlasDlg::ClearClick() {
    // Clears only the current page; the other pages keep their fields and caches.
    ClearPage(pages_->currentIndex());
    setWindowTitle(Caption());
}

void TAtlasDlg::SaveClick() {
    try {
        switch (pages_->currentIndex()) {
        case pgCountries:
            SaveState();
            break;
        case pgPlace:
            SavePlace();
            break;
        case pgZone:
            SaveZone();
            break;
        case pgSummer:
            SaveSummer();
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        Fail(e);
    }
}

// Called after every store change, so the name and search dialogs read the changed atlas names.
void TAtlasDlg::AfterAtlasChange() {
    // The name and search dialogs read the atlas' names again.
    search_.Atlas().Reset();
}

void TAtlasDlg::SaveState() {
    const QString name = stateName_->text().trimmed();
    if (name.isEmpty()) {
        MessageOk(state_, Token(232), windowTitle());
        return;
    }
    const bool exists = store_.State(S(name)).has_value();
    // The question differs for a new and an existing state; nothing is stored unless the user
    // answers yes.
    const QString question = exists ? Token(236) + name + QLatin1Char('?')
                                    : Token(234) + QLatin1Char(' ') + name + QLatin1Char('?');
    if (MessageYesNo(state_, question, windowTitle()) != MsgResult::Yes) return;
    const TLanguage& l = state_.Language();
    TStateRecord record;
    record.name = S(name);
    record.maxLatitude = LatitudeOf(north_, l);
    record.minLatitude = LatitudeOf(south_, l);
    record.maxLongitude = LongitudeOf(east_, l);
    record.minLongitude = LongitudeOf(west_, l);
    // The state is shown again from the stored record's name.
    const TStateRecord stored = store_.SaveState(record);
    AfterAtlasChange();
    ShowState(Q(stored.name));
}

void TAtlasDlg::SavePlace() {
    const QString place = placeName_->text().trimmed();
    const QString stateName = stateName_->text().trimmed();
    if (place.isEmpty()) {
        MessageOk(state_, Token(608), windowTitle());
        return;
    }
    if (stateName.isEmpty()) {
        MessageOk(state_, Token(232), windowTitle());
        return;
    }
    const auto state = store_.State(S(stateName));
    if (!state) {
        MessageOk(state_, Token(610) + QLatin1Char(' ') + stateName + QLatin1Char(' ') + Token(611),
                  windowTitle());
        return;
    }
    // A place that exists asks token 613 and a new one token 609, and either needs OK. The zone
    // and summer regions are passed to the store by name.
    const bool exists = store_.Place(state->id, S(place)).has_value();
    if (MessageOkCancel(state_, Token(exists ? 613 : 609), windowTitle()) != MsgResult::Ok) return;
    const TLanguage& l = state_.Language();
    TPlaceRecord record;
    record.placeName = S(place);
    record.latitude = LatitudeOf(placeLat_, l);
    record.longitude = LongitudeOf(placeLon_, l);
    store_.SavePlace(S(stateName), record, S(placeZone_->text()), S(placeSummer_->text()), true);
    AfterAtlasChange();
    ShowPlace(stateName, place);
}

void TAtlasDlg::SaveZone() {
    const QString name = zoneName_->text().trimmed();
    if (name.isEmpty()) {
        Beep();
        return;
    }
    // The calendar date is not checked here; empty fields give 0.
    const std::int64_t date = Num(gregYear_) * 10000LL + Num(gregMonth_) * 100LL + Num(gregDay_);
    if (const auto region = store_.ZoneRegion(S(name))) {
        // For an existing region only the calendar start changes; its history entries change only
        // through add and delete.
        store_.SetGregorianStart(region->id, date);
    } else {
        if (MessageOkCancel(state_, Token(584), windowTitle()) != MsgResult::Ok) return;
        // A new region is created with the entries cached in zoneHistory_.
        store_.CreateZoneRegion(S(name), date, zoneHistory_);
    }
    LoadZone(name);
}

void TAtlasDlg::SaveSummer() {
    const QString name = summerName_->text().trimmed();
    if (name.isEmpty()) {
        Beep();
        return;
    }
    if (store_.SummerRegion(S(name))) return; // an existing region stays as it is
    if (MessageOkCancel(state_, Token(545), windowTitle()) != MsgResult::Ok) return;
    store_.CreateSummerRegion(S(name), summerHistory_);
    LoadSummer(name);
}

void TAtlasDlg::AddClick() {
    try {
        if (pages_->currentIndex() == pgZone)
            AddZoneEntry();
        else if (pages_->currentIndex() == pgSummer)
            AddSummerEntry();
    } catch (const std::exception& e) {
        Fail(e);
    }
}

namespace {
// 1500 < year < 2500, month 1..12, day 1..31; nothing otherwise.
std::optional<std::int64_t> EntryDate(const QLineEdit* y, const QLineEdit* m, const QLineEdit* d) {
    const int year = Num(y), month = Num(m), day = Num(d);
    if (year <= 1500 || year >= 2500 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    return year * 10000LL + month * 100LL + day;
}
} // namespace

void TAtlasDlg::AddZoneEntry() {
    const QString name = zoneName_->text().trimmed();
    if (name.isEmpty()) {
        Beep();
        return;
    }
    const auto date = EntryDate(zoneYear_, zoneMonth_, zoneDay_);
    // Negative hours or minutes are refused; the direction field alone gives the sign.
    const int hours = Num(zoneHours_), minutes = Num(zoneMinutes_);
    // Offsets within a day, whole minutes.
    if (!date || hours < 0 || hours > 23 || minutes < 0 || minutes > 59) {
        Beep();
        return;
    }
    // A second entry with the same start date is refused before the store is asked.
    for (const TZoneEntry& e : zoneHistory_)
        if (e.startDate == *date) {
            Beep();
            return;
        }
    // Only the east letter negates: 1:30 east gives -130, and any other text, even an empty one,
    // keeps the offset positive (west).
    std::int64_t offset = hours * 100LL + minutes;
    if (zoneDir_->text().trimmed().compare(DirText(state_.Language(), tok::kEast),
                                           Qt::CaseInsensitive) == 0)
        offset = -offset;
    std::int64_t gregorian = Num(gregYear_) * 10000LL + Num(gregMonth_) * 100LL + Num(gregDay_);
    // A new region without a calendar date of its own takes the Roman reform.
    if (gregorian < 15000101) gregorian = 15821015;
    // A refusal by the store is reported only by a beep, with the fields kept.
    if (!store_.AddZoneEntry(S(name), gregorian, {*date, offset})) {
        Beep();
        return;
    }
    LoadZone(name);
}

void TAtlasDlg::AddSummerEntry() {
    const QString name = summerName_->text().trimmed();
    if (name.isEmpty()) {
        Beep();
        return;
    }
    const auto date = EntryDate(summerYear_, summerMonth_, summerDay_);
    // Both values are HHMM: a change at 2:00 by one hour gives a start of 200 and an offset of
    // 100.
    const std::int64_t start = Num(summerHour_) * 100LL + Num(summerMinute_);
    const std::int64_t offset = Num(summerHours_) * 100LL + Num(summerMinutes_);
    if (!date || start < 0 || start > 2399 || offset < 0 || offset > 2399) {
        Beep();
        return;
    }
    for (const TSummerEntry& e : summerHistory_)
        if (e.startDate == *date) {
            Beep();
            return;
        }
    if (!store_.AddSummerEntry(S(name), {*date, start, offset})) {
        Beep();
        return;
    }
    LoadSummer(name);
}

void TAtlasDlg::DeleteClick() {
    try {
        if (pages_->currentIndex() == pgZone) {
            const int row = zoneList_->currentRow();
            if (row < 0 || zoneId_ == 0) return;
            // The entry is first copied into the fields, so after deleting, they still hold it and
            // it can be added back.
            HistorySelected(row);
            // The current row indexes the cached history in the same order that ListHistory built
            // the list in.
            store_.DeleteZoneEntry(zoneId_, zoneHistory_[static_cast<std::size_t>(row)].startDate);
            LoadZone(zoneName_->text());
        } else if (pages_->currentIndex() == pgSummer) {
            const int row = summerList_->currentRow();
            if (row < 0 || summerId_ == 0) return;
            HistorySelected(row);
            store_.DeleteSummerEntry(summerId_,
                                     summerHistory_[static_cast<std::size_t>(row)].startDate);
            LoadSummer(summerName_->text());
        }
    } catch (const std::exception& e) {
        Fail(e);
    }
}

QStringList TAtlasDlg::HistoryLines() const {
    QStringList lines;
    // Any page other than summer times gives the zone history's lines.
    const QListWidget* list = pages_->currentIndex() == pgSummer ? summerList_ : zoneList_;
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
}

void TAtlasDlg::SearchState() {
    // Nothing changes when the search is cancelled or finds nothing.
    if (!search_.SearchState()) return;
    ShowState(search_.Result());
}

void TAtlasDlg::SearchPlace() {
    if (!search_.SearchPlace(stateName_->text())) return;
    ShowPlace(stateName_->text(), search_.Result());
}

void TAtlasDlg::SearchZone(QLineEdit* target) {
    if (search_.SearchZone()) target->setText(search_.Result());
}

void TAtlasDlg::SearchSummer(QLineEdit* target) {
    if (search_.SearchSummer()) target->setText(search_.Result());
}

// ---- The save-place dialog ------------------------------------------------------

TSavePlaceDlg::TSavePlaceDlg(TAppState& state, const QString& stateName, const QString& placeName,
                             PackedDM latitude, PackedDM longitude, QWidget* parent)
    : QDialog(parent)
    , state_(state)
    , store_(CollectionOf(state))
    , stateName_(stateName.trimmed()) {
    setObjectName(QStringLiteral("SavePlaceDlg"));
    setModal(true);
    const TLanguage& l = state_.Language();
    place_ = TextField(this, "PlaceName", 40);
    place_->setText(placeName.trimmed());
    lat_ = AngleFields(this, "Lat", 2);
    lon_ = AngleFields(this, "Lon", 3);
    zone_ = TextField(this, "Zone", 48);
    summer_ = TextField(this, "Summer", 48);
    for (QLineEdit* f : {place_, zone_, summer_}) f->setMinimumWidth(240);
    auto angle = [](PackedDM v) {
        // The chart's D.MM value times 100, rounded: 55.40 is held as
        // 55.3999... and must not become 55°39'.
        return static_cast<std::int64_t>(std::llround(static_cast<double>(v) * 100));
    };
    // For example, a latitude of 51.30 gives 5130 and shows 51, 30 and the north letter.
    ShowAngle(lat_, angle(latitude), DirText(l, tok::kNorth), DirText(l, tok::kSouth));
    ShowAngle(lon_, angle(longitude), DirText(l, tok::kWest), DirText(l, tok::kEast));

    TSearchDlg& search = TSearchDlg::Of(state_);
    auto searchButton = [&](const char* name, QLineEdit* target, bool zone) {
        auto* b = new QPushButton(Q(state_.Texts().KeyText("Search", "Search")), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        // A successful search fills the field and updates the OK button's state at once.
        connect(b, &QPushButton::clicked, this, [this, &search, target, zone] {
            if (zone ? search.SearchZone() : search.SearchSummer()) {
                target->setText(search.Result());
                UpdateOk();
            }
        });
        return b;
    };
    auto label = [this](int token) { return new QLabel(Q(state_.Language().Token(token)), this); };
    auto* g = new QGridLayout;
    g->addWidget(label(1703), 0, 0);
    g->addWidget(place_, 0, 1);
    g->addWidget(label(1729), 1, 0);
    g->addLayout(Row({lat_.degrees, lat_.minutes, lat_.direction}), 1, 1);
    g->addWidget(label(1730), 2, 0);
    g->addLayout(Row({lon_.degrees, lon_.minutes, lon_.direction}), 2, 1);
    g->addWidget(label(1706), 3, 0);
    g->addLayout(Row({zone_, searchButton("ZoneSearch", zone_, true)}), 3, 1);
    g->addWidget(label(1707), 4, 0);
    g->addLayout(Row({summer_, searchButton("SummerSearch", summer_, false)}), 4, 1);
    ok_ = new QPushButton(Q(l.Token(1038)), this);
    ok_->setObjectName(QStringLiteral("OK"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(Q(l.Token(1037)), this);
    cancel_->setObjectName(QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addLayout(buttons);
    const QString title = Q(l.Token(1716));
    // When a state name is given, the title shows it in brackets after the dialog's name.
    setWindowTitle(stateName_.isEmpty()
                       ? title
                       : title + QStringLiteral(" [") + stateName_ + QLatin1Char(']'));
    for (QLineEdit* f : {place_, zone_, summer_})
        connect(f, &QLineEdit::textChanged, this, &TSavePlaceDlg::UpdateOk);
    connect(ok_, &QPushButton::clicked, this, &TSavePlaceDlg::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    UpdateOk();
    KeepDialogPlace(*this, state_, QStringLiteral("SavePlaceDlg"));
}

void TSavePlaceDlg::UpdateOk() {
    // OK needs a place name, a zone name and a summer name.
    ok_->setEnabled(!place_->text().trimmed().isEmpty() && !zone_->text().trimmed().isEmpty() &&
                    !summer_->text().trimmed().isEmpty());
}

void TSavePlaceDlg::accept() {
    // Repeats UpdateOk's rule, so accept does nothing while any of the three names is empty.
    if (!ok_->isEnabled()) return;
    const TLanguage& l = state_.Language();
    try {
        TPlaceRecord record;
        record.placeName = S(place_->text());
        record.latitude = LatitudeOf(lat_, l);
        record.longitude = LongitudeOf(lon_, l);
        const auto result =
            store_.SavePlace(S(stateName_), record, S(zone_->text()), S(summer_->text()), false);
        // An unknown state is reported and an existing place sounds a beep; in both cases the
        // dialog stays open. Only a stored place goes on to close it.
        switch (result) {
        case TAtlasStore::TPlaceSave::UnknownState: {
            // Token 1021 is a format whose %s takes the state name; without %s the message is
            // built from tokens 610 and 611 around the name.
            const QString format = Q(l.Token(1021));
            ShowInformation(state_, format.contains(QLatin1String("%s"))
                                        ? QString(format).replace(QLatin1String("%s"), stateName_)
                                        : Q(l.Token(610)) + QLatin1Char(' ') + stateName_ +
                                              QLatin1Char(' ') + Q(l.Token(611)));
            return;
        }
        case TAtlasStore::TPlaceSave::Exists:
            QApplication::beep();
            return;
        case TAtlasStore::TPlaceSave::Stored:
            break;
        }
    } catch (const std::exception& e) {
        ShowInformation(state_, Q(l.Token(1731)) + QLatin1Char('\n') + Q(e.what()));
        return;
    }
    // The search dialog rereads the atlas, so the new place can be found at once.
    TSearchDlg::Of(state_).Atlas().Reset();
    QDialog::accept();
}

} // namespace zyn
