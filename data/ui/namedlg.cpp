/*
 * Implements the person-data dialog: a header of name, sex and six partner buttons above eight
 * tabbed pages for birth data, coordinates, address, picture, notes, groups, a network text and a
 * chart summary. Each partner slot has a working chart owned by the dialog, copied from the
 * program's charts at construction and in Prepare. Field edits go only into the working chart of
 * the current partner, and only OkClick copies them back and links two partners. Records move from
 * the person store into the fields through FillFromRecord and back through RecordFromFields and
 * SavePerson, as the edit state directs. Leaving a field runs checks through the event filter, and
 * the place fields use atlas completion and AutoCorrect, which fills in the zone and summer
 * offsets.
 */
#include "data/ui/namedlg.h"

#include "calc/errors.h"
#include "data/textfold.h"
#include "data/timecheck.h"
#include "data/ui/atlasdlg.h"
#include "data/ui/nowdlg.h"
#include "data/ui/recordtext.h"
#include "data/ui/searchdlg.h"
#include "settings/qt/settings_qt.h"
#include "shell/appstate.h"
#include "shell/helpcontexts.h"
#include "shell/helpwin.h"
#include "shell/messages.h"
#include "shell/windowregistry.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace zyn {
namespace {

// Conversions between QString and std::string, which QString::fromStdString and toStdString do as
// UTF-8; every store and atlas call below goes through them.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Language token for each of the eight tab captions, in page order; Translate reads it by index,
// so it must match the eight tabs and pages built in BuildControls.
constexpr int kTabTokens[8] = {377, 376, 375, 373, 372, 374, 380, 381};
// Largest width or height, in pixels, that PictureInsertClick accepts from the clipboard.
constexpr int kMaxPicturePixels = 300;
// Names of the dynamic properties holding a number field's allowed range; eventFilter also treats
// a field that has kLow as a number field.
constexpr const char* kLow = "zynLow";
constexpr const char* kHigh = "zynHigh";

// Zero-pads a base-10 number to the width, e.g. Padded(5, 2) gives "05"; longer numbers are not
// cut, so Padded(123, 2) gives "123".
QString Padded(std::int64_t v, int width) {
    return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0'));
}

// A chart counts as holding a person when it is active or carries either name; RebuildSlotsInUse
// applies this to the program's charts.
bool HoldsData(const THoroscope& chart) {
    return chart.Active() || !chart.FirstName().empty() || !chart.LastName().empty();
}

} // namespace

// The order matters: the controls must exist before Translate and ClearFields use them, the
// working charts are copied before RebuildSlotsInUse, and the correction boxes are set before
// their toggled handlers are connected, so loading them from the settings runs no AutoCorrect.
TNameDlg::TNameDlg(TAppState& state, QWidget* parent)
    : QDialog(parent)
    , state_(state)
    , data_([&state]() -> TDataCollection& {
        // Evaluated in the initializer list so that the reference member is bound once; without an
        // open database the exception leaves the constructor and no dialog is built.
        TDataCollection* collection = state.Data() ? state.Data()->Collection() : nullptr;
        if (!collection) throw EZynError("The database is not open");
        return *collection;
    }())
    , search_(TSearchDlg::Of(state))
    , atlas_(search_.Atlas())
    , persons_(search_.Persons()) {
    setObjectName(QStringLiteral("NameDlg"));
    // The partner selected when the dialog was built, or 1 if none; CancelClick restores it.
    partnerAtOpen_ = state_.CurrentPartner() > 0 ? state_.CurrentPartner() : 1;
    BuildControls();
    Translate();
    ClearFields();
    for (int slot = 1; slot <= 6; ++slot) {
        // Working charts start as copies of the program's six charts and are edited in place; the
        // program's charts change only in OkClick.
        work_[static_cast<std::size_t>(slot - 1)] = std::make_unique<THoroscope>();
        try {
            CopyPerson(state_.Chart(slot), WorkChart(slot));
        } catch (const std::exception&) {
            // A chart the program could not compute stays empty here.
        }
    }
    RebuildSlotsInUse();
    autoZone_->setChecked(state_.Setup().chkZoneTime);
    autoSummer_->setChecked(state_.Setup().chkSummerTime);
    // Toggling also writes the setting; switching on corrects the offsets at once, switching off
    // leaves the values shown.
    connect(autoZone_, &QCheckBox::toggled, this, [this](bool on) {
        state_.Setup().chkZoneTime = on;
        if (on) AutoCorrect();
    });
    connect(autoSummer_, &QCheckBox::toggled, this, [this](bool on) {
        state_.Setup().chkSummerTime = on;
        if (on) AutoCorrect();
    });
    SetEditState(esNameFound); // so that the next line takes effect
    SetEditState(esInit);
}

TNameDlg::~TNameDlg() = default;

// ---- Controls -------------------------------------------------------------------

QLineEdit* TNameDlg::NumberField(const char* name, int digits) {
    // Width fits the digits plus two more zero-widths plus 8 pixels, so a two-digit field is sized
    // for four '0' characters; the event filter checks its keys and its focus loss.
    auto* f = new QLineEdit(this);
    f->setObjectName(QString::fromLatin1(name));
    f->setMaxLength(digits);
    f->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * (digits + 2) + 8);
    f->installEventFilter(this);
    return f;
}

// A maxLength of zero or less keeps Qt's default limit; plain text fields get no event filter
// here, and the state and town fields add it later.
QLineEdit* TNameDlg::TextField(const char* name, int maxLength) {
    auto* f = new QLineEdit(this);
    f->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0) f->setMaxLength(maxLength);
    return f;
}

void TNameDlg::BuildControls() {
    auto label = [this](const char* key) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(key));
        return l;
    };
    auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        // No button becomes default on focus, so Return in a field presses only OK, the single
        // default button.
        b->setAutoDefault(false);
        return b;
    };
    // LeaveNumberField clamps to this range, and the presence of kLow makes eventFilter treat the
    // field as numeric.
    auto range = [](QLineEdit* f, int low, int high) {
        f->setProperty(kLow, low);
        f->setProperty(kHigh, high);
    };

    // Header.
    first_ = TextField("FirstName", 48);
    last_ = TextField("LastName", 48);
    firstLookup_ = button("FirstNameLookup");
    lastLookup_ = button("LastNameLookup");
    firstLookup_->setText(QStringLiteral("..."));
    lastLookup_->setText(QStringLiteral("..."));
    sexLabel_ = label("Sex");
    male_ = new QRadioButton(this);
    male_->setObjectName(QStringLiteral("Male"));
    male_->setProperty(kTokenProperty, 1290);
    female_ = new QRadioButton(this);
    female_->setObjectName(QStringLiteral("Female"));
    female_->setProperty(kTokenProperty, 1291);
    partnerGroup_ = new QButtonGroup(this);
    auto* partnerBox = new QHBoxLayout;
    auto* partnerLabel = label("Partner");
    partnerLabel->setProperty(kTokenProperty, 1292);
    partnerBox->addWidget(partnerLabel);
    // Six partner buttons with ids 1 to 6 in an exclusive group; only the first two are visible.
    for (int n = 1; n <= 6; ++n) {
        QPushButton* b = button(("Partner" + std::to_string(n)).c_str());
        b->setText(QString::number(n));
        b->setCheckable(true);
        b->setVisible(n <= 2);
        b->setFixedWidth(32);
        partnerGroup_->addButton(b, n);
        partnerBox->addWidget(b);
        partners_[static_cast<std::size_t>(n - 1)] = b;
        // Each button passes its own slot number; an exception becomes a message instead of
        // escaping the signal dispatch.
        connect(b, &QPushButton::clicked, this, [this, n] {
            try {
                PartnerClick(n);
            } catch (const std::exception& e) {
                Inform(Q(e.what()));
            }
        });
    }
    partnerBox->addStretch();
    ok_ = button("OK");
    ok_->setDefault(true);
    cancel_ = button("Cancel");
    help_ = button("Help");
    setProperty(help::kContextProperty, help::kNameDialog);
    ConnectHelpButton(*help_, state_);
    clear_ = button("Clear");

    auto* header = new QGridLayout;
    header->addWidget(label("FirstName"), 0, 0);
    header->addWidget(first_, 0, 1);
    header->addWidget(firstLookup_, 0, 2);
    header->addWidget(label("LastName"), 1, 0);
    header->addWidget(last_, 1, 1);
    header->addWidget(lastLookup_, 1, 2);
    auto* sexBox = new QHBoxLayout;
    sexBox->addWidget(sexLabel_);
    sexBox->addWidget(male_);
    sexBox->addWidget(female_);
    sexBox->addStretch();
    header->addLayout(sexBox, 2, 0, 1, 3);
    header->addLayout(partnerBox, 3, 0, 1, 3);
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {ok_, cancel_, help_, clear_}) side->addWidget(b);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(header, 1);
    top->addLayout(side);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("Tabs"));
    // Tab captions come later from Translate; the tab bar and the stacked pages are separate
    // widgets, so TabChange switches the page itself.
    for (int i = 0; i < 8; ++i) tabs_->addTab(QString());
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("Pages"));
    // Pages are added in order, so the blocks below must stay in tab order 0 to 7.
    auto page = [this]() {
        auto* w = new QWidget(pages_);
        pages_->addWidget(w);
        return w;
    };

    // 0 Basics.
    {
        QWidget* w = page();
        stateField_ = TextField("State", 48);
        town_ = TextField("Town", 150);
        stateLookup_ = button("StateLookup");
        townLookup_ = button("TownLookup");
        stateLookup_->setText(QStringLiteral("..."));
        townLookup_->setText(QStringLiteral("..."));
        // The state and town fields need the filter for focus loss, and the town also for the
        // candidate-list keys.
        for (QLineEdit* f : {stateField_, town_}) f->installEventFilter(this);
        day_ = NumberField("Day", 2);
        month_ = NumberField("Month", 2);
        year_ = NumberField("Year", 4);
        hour_ = NumberField("Hour", 2);
        minute_ = NumberField("Minute", 2);
        second_ = NumberField("Second", 2);
        // Ranges for clamping on focus loss: a year outside 1500 to 2099 is set to the nearer end.
        range(day_, 1, 31);
        range(month_, 1, 12);
        range(year_, 1500, 2099);
        range(hour_, 0, 23);
        range(minute_, 0, 59);
        range(second_, 0, 59);
        unknownTime_ = new QCheckBox(w);
        unknownTime_->setObjectName(QStringLiteral("UnknownTime"));
        hereNow_ = button("HereAndNow");
        warning_ = label("Warning");
        warning_->setWordWrap(true);
        warning_->setStyleSheet(QStringLiteral("color: #a04000"));
        auto* g = new QGridLayout(w);
        g->addWidget(label("State"), 0, 0);
        g->addWidget(stateField_, 0, 1, 1, 6);
        g->addWidget(stateLookup_, 0, 7);
        g->addWidget(label("Town"), 1, 0);
        g->addWidget(town_, 1, 1, 1, 6);
        g->addWidget(townLookup_, 1, 7);
        g->addWidget(label("Day"), 2, 0);
        g->addWidget(day_, 2, 1);
        g->addWidget(label("Month"), 2, 2);
        g->addWidget(month_, 2, 3);
        g->addWidget(label("Year"), 2, 4);
        g->addWidget(year_, 2, 5);
        g->addWidget(label("Hour"), 3, 0);
        g->addWidget(hour_, 3, 1);
        g->addWidget(label("Min"), 3, 2);
        g->addWidget(minute_, 3, 3);
        g->addWidget(label("Sec"), 3, 4);
        g->addWidget(second_, 3, 5);
        g->addWidget(unknownTime_, 4, 0, 1, 4);
        g->addWidget(hereNow_, 4, 4, 1, 4);
        g->addWidget(warning_, 5, 0, 1, 8);
        g->setRowStretch(6, 1);
    }
    // 1 Details.
    {
        QWidget* w = page();
        latDeg_ = NumberField("LatDeg", 2);
        latMin_ = NumberField("LatMin", 2);
        latDir_ = NumberField("LatDir", 1);
        lonDeg_ = NumberField("LonDeg", 3);
        lonMin_ = NumberField("LonMin", 2);
        lonDir_ = NumberField("LonDir", 1);
        zoneH_ = NumberField("ZoneHours", 2);
        zoneM_ = NumberField("ZoneMinutes", 2);
        zoneDir_ = NumberField("ZoneDir", 1);
        summerH_ = NumberField("SummerHours", 2);
        summerM_ = NumberField("SummerMinutes", 2);
        // Latitude degrees stop at 89 and longitude at 180; minute fields share 0 to 59 and offset
        // hours 0 to 23. Direction fields get no range and are handled as letters in eventFilter.
        range(latDeg_, 0, 89);
        range(lonDeg_, 0, 180);
        for (QLineEdit* f : {latMin_, lonMin_, zoneM_, summerM_}) range(f, 0, 59);
        for (QLineEdit* f : {zoneH_, summerH_}) range(f, 0, 23);
        autoZone_ = new QCheckBox(w);
        autoZone_->setObjectName(QStringLiteral("AutoZone"));
        autoSummer_ = new QCheckBox(w);
        autoSummer_->setObjectName(QStringLiteral("AutoSummer"));
        auto* g = new QGridLayout(w);
        // A label in column 0, then the given fields from column 1 on in order.
        auto row = [&](int r, const char* key, std::initializer_list<QWidget*> fields) {
            g->addWidget(label(key), r, 0);
            int c = 1;
            for (QWidget* f : fields) g->addWidget(f, r, c++);
        };
        row(0, "Latitude", {latDeg_, latMin_, latDir_});
        row(1, "Longitude", {lonDeg_, lonMin_, lonDir_});
        row(2, "Zone", {zoneH_, zoneM_, zoneDir_});
        row(3, "Summer", {summerH_, summerM_});
        g->addWidget(autoZone_, 4, 0, 1, 5);
        g->addWidget(autoSummer_, 5, 0, 1, 5);
        g->setColumnStretch(4, 1);
        g->setRowStretch(6, 1);
    }
    // 2 Address.
    {
        QWidget* w = page();
        address1_ = TextField("Address1", 24);
        address2_ = TextField("Address2", 24);
        postal_ = TextField("PostalCode", 12);
        city_ = TextField("City", 24);
        country_ = TextField("Country", 24);
        homePhone_ = TextField("HomePhone", 24);
        workPhone_ = TextField("WorkPhone", 24);
        fax_ = TextField("Fax", 24);
        auto* g = new QGridLayout(w);
        // The empty key marks the second address line, which gets no label of its own.
        const std::pair<const char*, QLineEdit*> rows[] = {
            {"Address", address1_},    {"", address2_},       {"PostalCode", postal_},
            {"City", city_},           {"Country", country_}, {"HomePhone", homePhone_},
            {"WorkPhone", workPhone_}, {"Fax", fax_}};
        int r = 0;
        for (const auto& [key, field] : rows) {
            if (*key) g->addWidget(label(key), r, 0);
            g->addWidget(field, r++, 1);
        }
        g->setRowStretch(r, 1);
    }
    // 3 Picture.
    {
        QWidget* w = page();
        pictureFrame_ = label("Picture");
        // ShowPicture scales into this frame less 4 pixels, so an image is shown at most 156 by
        // 156 with its aspect kept.
        pictureFrame_->setFixedSize(160, 160);
        pictureFrame_->setFrameShape(QFrame::Box);
        pictureFrame_->setAlignment(Qt::AlignCenter);
        pictureInsert_ = button("PictureInsert");
        pictureClear_ = button("PictureClear");
        auto* l = new QHBoxLayout(w);
        l->addWidget(pictureFrame_);
        auto* b = new QVBoxLayout;
        b->addWidget(pictureInsert_);
        b->addWidget(pictureClear_);
        b->addStretch();
        l->addLayout(b);
        l->addStretch();
    }
    // 4 Notes.
    {
        QWidget* w = page();
        notes_ = new QPlainTextEdit(w);
        notes_->setObjectName(QStringLiteral("Notes"));
        (new QVBoxLayout(w))->addWidget(notes_);
    }
    // 5 Groups.
    {
        QWidget* w = page();
        groups_ = new QListWidget(w);
        groups_->setObjectName(QStringLiteral("Groups"));
        groupAdd_ = button("GroupAdd");
        groupRemove_ = button("GroupRemove");
        auto* l = new QHBoxLayout(w);
        l->addWidget(groups_, 1);
        auto* b = new QVBoxLayout;
        b->addWidget(groupAdd_);
        b->addWidget(groupRemove_);
        b->addStretch();
        l->addLayout(b);
    }
    // 6 Network.
    {
        QWidget* w = page();
        auto* text = label("Network");
        text->setProperty(kTokenProperty, 696);
        text->setWordWrap(true);
        auto* l = new QVBoxLayout(w);
        l->addWidget(text);
        l->addStretch();
    }
    // 7 Horoscope: the chart's key figures until the wheel joins the program.
    {
        QWidget* w = page();
        chartSummary_ = label("ChartSummary");
        chartSummary_->setWordWrap(true);
        auto* l = new QVBoxLayout(w);
        l->addWidget(chartSummary_);
        l->addStretch();
    }

    // The list of places a typed town may mean; it never takes the focus
    // from the town field.
    candidates_ = new QListWidget(this);
    candidates_->setObjectName(QStringLiteral("TownCandidates"));
    candidates_->setFocusPolicy(Qt::NoFocus);
    candidates_->hide();
    // A click takes a place the same way as Return in the town field.
    connect(candidates_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        try {
            ChooseCandidate(item);
        } catch (const std::exception& e) {
            Inform(Q(e.what()));
        }
    });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tabs_);
    layout->addWidget(pages_, 1);
    resize(720, 480);

    // Signals.
    auto guarded = [this](std::function<void()> f) {
        // Wraps a handler so that an exception becomes a message; the handler is moved into the
        // returned lambda, which the connection keeps alive.
        return [this, f = std::move(f)] {
            try {
                f();
            } catch (const std::exception& e) {
                Inform(Q(e.what()));
            }
        };
    };
    connect(ok_, &QPushButton::clicked, this, guarded([this] { OkClick(); }));
    connect(cancel_, &QPushButton::clicked, this, guarded([this] { CancelClick(); }));
    connect(clear_, &QPushButton::clicked, this, guarded([this] { ClearClick(); }));
    connect(firstLookup_, &QPushButton::clicked, this, guarded([this] { NameLookupClick(); }));
    connect(lastLookup_, &QPushButton::clicked, this, guarded([this] { NameLookupClick(); }));
    connect(stateLookup_, &QPushButton::clicked, this, guarded([this] { StateLookupClick(); }));
    connect(townLookup_, &QPushButton::clicked, this, guarded([this] { TownLookupClick(); }));
    connect(hereNow_, &QPushButton::clicked, this, guarded([this] { HereAndNowClick(); }));
    connect(unknownTime_, &QCheckBox::clicked, this, guarded([this] { UnknownTimeClick(); }));
    connect(groupAdd_, &QPushButton::clicked, this, guarded([this] { GroupAddClick(); }));
    connect(groupRemove_, &QPushButton::clicked, this, guarded([this] { GroupRemoveClick(); }));
    connect(pictureInsert_, &QPushButton::clicked, this, guarded([this] { PictureInsertClick(); }));
    connect(pictureClear_, &QPushButton::clicked, this, guarded([this] { PictureClearClick(); }));
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        try {
            TabChange(index);
        } catch (const std::exception& e) {
            Inform(Q(e.what()));
        }
    });
    // Typing in a name marks the person as changed, which SaveIfNeeded saves; setText emits no
    // textEdited, so filling from a record does not trigger this.
    for (QLineEdit* f : {first_, last_})
        connect(f, &QLineEdit::textEdited, this, [this] { SetEditState(esNameChanged); });
    // Only typed changes to date, time and zone fields mark the offsets stale; ZoneValue and
    // SummerValue then run AutoCorrect before answering.
    for (QLineEdit* f : {day_, month_, year_, hour_, minute_, second_, zoneH_, zoneM_, zoneDir_})
        connect(f, &QLineEdit::textEdited, this, [this] { dirty_ = true; });
    // The keyboard walks the birth data in reading order; the lookup and
    // partner buttons are for the mouse.
    for (QPushButton* b : {firstLookup_, lastLookup_, stateLookup_, townLookup_}) {
        b->setFocusPolicy(Qt::ClickFocus);
        b->setFixedWidth(32);
    }
    sexLabel_->setBuddy(male_);
    for (QPushButton* b : partners_) b->setFocusPolicy(Qt::ClickFocus);
    // Keyboard order of the header and the Basics page; the coordinate fields on other pages keep
    // Qt's default order.
    const QWidget* chain[] = {first_,       last_,    male_, female_, stateField_, town_,
                              day_,         month_,   year_, hour_,   minute_,     second_,
                              unknownTime_, hereNow_, ok_,   cancel_, clear_};
    // Links each entry to the next; the loop stops one short, so the last entry gets no successor.
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i)
        setTabOrder(const_cast<QWidget*>(chain[i]), const_cast<QWidget*>(chain[i + 1]));
    // Completion runs only on user typing, since textEdited is not emitted by setText.
    connect(stateField_, &QLineEdit::textEdited, this, &TNameDlg::StateEdited);
    connect(town_, &QLineEdit::textEdited, this, &TNameDlg::TownEdited);
}

// Sets every visible text from the language; labels are found by object name, "lbl" plus the key,
// so a label whose key is missing from the table gets no text here.
void TNameDlg::Translate() {
    ApplyTokens(this, state_.Language());
    const bool debug = state_.Setup().debugDatabase;
    (void)debug;
    auto named = [this](const char* key, const char* def) {
        return Q(state_.Texts().NamedText("NameDlg", key, def));
    };
    setWindowTitle(named("Caption", "Name Data"));
    sexLabel_->setText(Q(state_.Texts().KeyText("SexMF", "&Sex M/F")));
    struct LabelText {
        const char* key;
        const char* def;
    };
    constexpr LabelText labels[] = {
        {"FirstName", "First name:"},
        {"LastName", "Last name:"},
        {"State", "Country or state:"},
        {"Town", "Town:"},
        {"Day", "Day:"},
        {"Month", "Month:"},
        {"Year", "Year:"},
        {"Hour", "Hour:"},
        {"Min", "Min.:"},
        {"Sec", "Sec.:"},
        {"Latitude", "Latitude:"},
        {"Longitude", "Longitude:"},
        {"Zone", "Time zone:"},
        {"Summer", "Summer time:"},
        {"Address", "Address:"},
        {"PostalCode", "Postal code:"},
        {"City", "City:"},
        {"Country", "Country or state:"},
        {"HomePhone", "Home phone:"},
        {"WorkPhone", "Work phone:"},
        {"Fax", "Fax:"},
    };
    for (const auto& l : labels)
        if (auto* w = findChild<QLabel*>(QStringLiteral("lbl") + QString::fromLatin1(l.key)))
            w->setText(named(l.key, l.def));
    unknownTime_->setText(named("UnknownTime", "Unknown Time "));
    hereNow_->setText(named("HereAndNow", "Here And Now"));
    autoZone_->setText(named("AutoZone", "Automatic Time Correction"));
    autoSummer_->setText(named("AutoSummer", "Automatic Summer Time Correction"));
    ok_->setText(named("OK", "&OK"));
    cancel_->setText(named("Cancel", "Cancel"));
    help_->setText(named("Help", "Help"));
    clear_->setText(named("Clear", "&Clear"));
    pictureInsert_->setText(named("Insert", "Insert"));
    pictureInsert_->setToolTip(Token(517));
    pictureClear_->setText(named("PictureClear", "Clear"));
    groupAdd_->setText(named("Add", "Add"));
    groupRemove_->setText(named("Remove", "Remove"));
    // Tab captions by index from kTabTokens.
    for (int i = 0; i < 8; ++i) tabs_->setTabText(i, Token(kTabTokens[i]));
}

// Empty when the language has no text for the number; Dir and the picture commands rely on that.
QString TNameDlg::Token(int n) const { return Q(state_.Language().Token(n)); }

// The direction letters and the zone's east/west text are language texts.
QString TNameDlg::Dir(int token) const {
    // Without language text 168 gives S, 169 N, 170 W and any other number E; latitude uses 169
    // and 168, longitude and zone use 170 for west and 171 for east.
    const QString t = Token(token);
    if (!t.isEmpty()) return t;
    switch (token) {
    case 168:
        return QStringLiteral("S");
    case 169:
        return QStringLiteral("N");
    case 170:
        return QStringLiteral("W");
    default:
        return QStringLiteral("E");
    }
}

// Counts each refusal in beeps_ besides sounding the system bell.
void TNameDlg::Beep() {
    ++beeps_;
    QApplication::beep();
}

void TNameDlg::Inform(int token) { Inform(Token(token)); }

void TNameDlg::Inform(const QString& text) { ShowInformation(state_, text); }

// Defers the focus change by a zero timer until the current event, such as a focus-out still
// moving the focus, is done; the timer is tied to w and is dropped if w is destroyed first.
void TNameDlg::FocusLater(QWidget* w) {
    QTimer::singleShot(0, w, [w] { w->setFocus(); });
}

// The lookup requested by Prepare runs once, after the dialog is on screen, as a zero-timer click
// on the first-name lookup button.
void TNameDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (lookupOnOpen_) {
        lookupOnOpen_ = false;
        QTimer::singleShot(0, this, [this] { firstLookup_->click(); });
    }
}

// ---- Opening ----------------------------------------------------------------------

void TNameDlg::Prepare(bool lookupOnOpen) {
    // Resets for a new opening: partner 1 becomes current and the working charts are copied again
    // from the program's charts.
    lookupOnOpen_ = lookupOnOpen;
    state_.SetCurrentPartner(1);
    for (int slot = 1; slot <= 6; ++slot) CopyPerson(state_.Chart(slot), WorkChart(slot));
    THoroscope& first = WorkChart(1);
    // Partner 1's record is loaded only when its chart is active; if the store has no such person
    // the fields keep what they held.
    if (first.Active()) LoadPersonByName(Q(first.FirstName()), Q(first.LastName()));
    ShowChartOnWheel(1);
    partners_[0]->setChecked(true);
    first_->setFocus();
}

// Modal opening; exec returns Accepted only after OkClick.
int TNameDlg::Open(bool lookupOnOpen) {
    Prepare(lookupOnOpen);
    return exec();
}

// ---- Fields and records -------------------------------------------------------------

void TNameDlg::ClearFields() {
    // filling_ marks the changes as the program's own while the fields are reset.
    filling_ = true;
    // Every line edit of the dialog is emptied, including the direction fields, which are then
    // reset to the north text and, for longitude and zone, to the east text.
    for (QLineEdit* f : findChildren<QLineEdit*>()) f->clear();
    male_->setChecked(true);
    unknownTime_->setChecked(false);
    notes_->clear();
    groups_->clear();
    picture_.clear();
    ShowPicture();
    latDir_->setText(Dir(169));
    lonDir_->setText(Dir(171));
    zoneDir_->setText(Dir(171));
    zoneName_.clear();
    summerName_.clear();
    clockWarning_.clear();
    warning_->clear();
    chartSummary_->clear();
    filling_ = false;
}

// Trims the text and parses it with recordtext::Lenient, cast to int.
int TNameDlg::Num(const QLineEdit* f) const {
    return static_cast<int>(recordtext::Lenient(S(f->text().trimmed())));
}

// Loads the person with exactly these names; on success the fields show the record, the edit state
// becomes esNewName and dirty_ is cleared because the fields now match the store.
bool TNameDlg::LoadPersonByName(const QString& firstName, const QString& lastName) {
    const auto p = persons_.Load(S(firstName), S(lastName));
    if (!p) return false;
    FillFromRecord(*p);
    SetEditState(esNewName);
    dirty_ = false;
    return true;
}

// Date and time are read by position: a birthDate of "19800315" gives year 1980, month 03 and day
// 15, and a birthTime of "143000" gives 14, 30 and 00.
void TNameDlg::FillFromRecord(const TPersonRecord& p) {
    filling_ = true;
    first_->setText(Q(p.firstName));
    last_->setText(Q(p.lastName));
    (p.sex == "M" ? male_ : female_)->setChecked(true);
    stateField_->setText(Q(p.birthCountry));
    town_->setText(Q(p.birthTown));
    const QString date = Q(p.birthDate), time = Q(p.birthTime);
    day_->setText(date.mid(6, 2));
    month_->setText(date.mid(4, 2));
    year_->setText(date.mid(0, 4));
    hour_->setText(time.mid(0, 2));
    minute_->setText(time.mid(2, 2));
    second_->setText(time.mid(4, 2));
    unknownTime_->setChecked(p.timeUnknown);
    // Angles are stored as degrees times 100 plus minutes, with the sign for the direction: -5130
    // shows 51 and "30".
    auto angle = [](std::int64_t number, QLineEdit* deg, QLineEdit* min) {
        const std::int64_t a = number < 0 ? -number : number;
        deg->setText(QString::number(a / 100));
        min->setText(Padded(a % 100, 2));
    };
    angle(p.latitude, latDeg_, latMin_);
    // Negative latitude takes the 168 text and negative longitude the 171 text, so west longitudes
    // are stored positive.
    latDir_->setText(Dir(p.latitude < 0 ? 168 : 169));
    angle(p.longitude, lonDeg_, lonMin_);
    lonDir_->setText(Dir(p.longitude < 0 ? 171 : 170));
    // The zone text holds hours in characters 0 to 1, minutes in 2 to 3 and a direction letter in
    // 4, where only "W" chooses the 170 text; the summer text's hours and minutes start at
    // character 1.
    const QString zone = Q(p.timeZone), summer = Q(p.summerTime);
    zoneH_->setText(zone.mid(0, 2));
    zoneM_->setText(zone.mid(2, 2));
    zoneDir_->setText(Dir(zone.mid(4, 1) == QLatin1String("W") ? 170 : 171));
    summerH_->setText(summer.mid(1, 2));
    summerM_->setText(summer.mid(3, 2));
    address1_->setText(Q(recordtext::FirstLine(p.address1)));
    address2_->setText(Q(recordtext::FirstLine(p.address2)));
    postal_->setText(Q(p.postalCode));
    city_->setText(Q(p.town));
    country_->setText(Q(p.country));
    homePhone_->setText(Q(p.homePhone));
    workPhone_->setText(Q(p.workPhone));
    fax_->setText(Q(p.fax));
    // Picture bytes are kept as stored; ShowPicture decodes them.
    picture_ = QByteArray(reinterpret_cast<const char*>(p.picture.data()),
                          static_cast<qsizetype>(p.picture.size()));
    ShowPicture();
    notes_->setPlainText(Q(p.notes));
    groups_->clear();
    for (const std::string& g : persons_.GroupsOf(p.firstName, p.lastName)) groups_->addItem(Q(g));
    filling_ = false;
    // The regions of the birth place, for the warnings about the moment.
    if (const auto place = data_.FindPlace(p.birthCountry, p.birthTown)) {
        // A found birth place replaces the region names; when it is not found the previous names
        // stay.
        zoneName_ = place->zoneName;
        summerName_ = place->summerName;
    }
    // The current partner's chart follows the record.
    THoroscope& chart = WorkChart(state_.CurrentPartner() > 0 ? state_.CurrentPartner() : 1);
    // The chart is inactive while its data change and becomes active again only if the Horoscope
    // page, index 7, is showing; house system 2 is replaced by 0.
    chart.SetActive(false);
    if (chart.HouseSystem() == 2) chart.SetHouseSystem(0);
    chart.SetBirthDate(recordtext::DateOf(p.birthDate));
    chart.SetBirthTime(recordtext::TimeOf(p.birthTime));
    chart.SetLatitude(recordtext::AngleOf(p.latitude));
    chart.SetLongitude(recordtext::AngleOf(p.longitude));
    chart.SetZoneTime(recordtext::ZoneOf(p.timeZone));
    chart.SetSummerTime(recordtext::SummerOf(p.summerTime));
    chart.SetTimeUnknown(p.timeUnknown);
    if (tabs_->currentIndex() == 7) chart.SetActive(true);
}

// Builds a record with the signs FillFromRecord reads: latitude 51, 30 with the 168 text gives
// -5130. Groups are not part of it; GroupAddClick and GroupRemoveClick store them at once.
TPersonRecord TNameDlg::RecordFromFields() const {
    TPersonRecord p;
    p.firstName = S(first_->text());
    p.lastName = S(last_->text());
    p.sex = male_->isChecked() ? "M" : "F";
    p.birthCountry = S(stateField_->text());
    p.birthTown = S(town_->text());
    p.birthDate = recordtext::Date(Num(year_), Num(month_), Num(day_));
    p.birthTime = recordtext::Time(Num(hour_), Num(minute_), Num(second_));
    p.timeUnknown = unknownTime_->isChecked();
    p.latitude = Num(latDeg_) * 100 + Num(latMin_);
    if (latDir_->text() == Dir(168)) p.latitude = -p.latitude;
    p.longitude = Num(lonDeg_) * 100 + Num(lonMin_);
    if (lonDir_->text() == Dir(171)) p.longitude = -p.longitude;
    // Zone hours and minutes are taken as absolute values; the last argument is true unless the
    // direction shows the 170 text.
    p.timeZone = recordtext::Zone(std::abs(Num(zoneH_)), std::abs(Num(zoneM_)),
                                  zoneDir_->text() != Dir(170));
    p.summerTime = recordtext::Summer(std::abs(Num(summerH_)), std::abs(Num(summerM_)));
    p.address1 = S(address1_->text());
    p.address2 = S(address2_->text());
    p.postalCode = S(postal_->text());
    p.town = S(city_->text());
    p.country = S(country_->text());
    p.homePhone = S(homePhone_->text());
    p.workPhone = S(workPhone_->text());
    p.fax = S(fax_->text());
    p.picture.assign(picture_.begin(), picture_.end());
    p.notes = S(notes_->toPlainText());
    return p;
}

// Packs the date as year.mmdd: 1980, 3 and 15 give 19800315 / 10000 = 1980.0315.
PackedDate TNameDlg::DateValue() const {
    return static_cast<Extended>(Num(year_) * 10000LL + Num(month_) * 100LL + Num(day_)) / 10000;
}

// Packs the time as hours.mmss: 14:30:05 gives 143005 / 10000 = 14.3005.
PackedHM TNameDlg::TimeValue() const {
    return static_cast<Extended>(Num(hour_) * 10000LL + Num(minute_) * 100LL + Num(second_)) /
           10000;
}

// Degrees.minutes, negative with the 168 text: 51 and 30 give 51.30, or -51.30.
PackedDM TNameDlg::LatitudeValue() const {
    const Extended v = static_cast<Extended>(Num(latDeg_) * 100 + Num(latMin_)) / 100;
    return latDir_->text() == Dir(168) ? -v : v;
}

PackedDM TNameDlg::LongitudeValue() const {
    const Extended v = static_cast<Extended>(Num(lonDeg_) * 100 + Num(lonMin_)) / 100;
    return lonDir_->text() == Dir(171) ? -v : v;
}

// Typed date, time or zone fields recompute the offsets first, which may overwrite the fields.
// East zones, the 171 text, are returned negative: 5 and 30 east give -5.30.
PackedHM TNameDlg::ZoneValue() {
    if (dirty_) AutoCorrect();
    const Extended v = std::abs(Num(zoneH_)) + static_cast<Extended>(std::abs(Num(zoneM_))) / 100;
    return zoneDir_->text() == Dir(171) ? -v : v;
}

// Never negative, as both parts are taken as absolute values.
PackedHM TNameDlg::SummerValue() {
    if (dirty_) AutoCorrect();
    return std::abs(Num(summerH_)) + static_cast<Extended>(std::abs(Num(summerM_))) / 100;
}

// A zero in any part fails before QDate checks the calendar, so a 31 April or a 29 February 1900
// is refused as well.
bool TNameDlg::DateValid() const {
    const int d = Num(day_), m = Num(month_), y = Num(year_);
    if (d == 0 || m == 0 || y == 0) return false;
    return QDate(y, m, d).isValid();
}

// Shows the magnitude of an offset in two padded fields; the caller sets the direction.
void TNameDlg::ShowOffset(QLineEdit* hours, QLineEdit* minutes, PackedHM value) {
    // Rounded to whole minutes: 5.30 is held as 5.2999... in binary.
    const long long total = std::llround(std::fabs(static_cast<double>(value)) * 100);
    // filling_ marks the change as the program's own, not the user's.
    filling_ = true;
    hours->setText(Padded(total / 100, 2));
    minutes->setText(Padded(total % 100, 2));
    filling_ = false;
}

// Fills the coordinates and the region names from an atlas place; the offsets are left to
// AutoCorrect.
void TNameDlg::ShowPlace(const TPlace& place) {
    auto angle = [](PackedDM v, QLineEdit* deg, QLineEdit* min) {
        const long long n = std::llround(std::fabs(static_cast<double>(v)) * 100);
        deg->setText(QString::number(n / 100));
        min->setText(Padded(n % 100, 2));
    };
    filling_ = true;
    angle(place.latitude, latDeg_, latMin_);
    latDir_->setText(Dir(place.latitude < 0 ? 168 : 169));
    angle(place.longitude, lonDeg_, lonMin_);
    lonDir_->setText(Dir(place.longitude < 0 ? 171 : 170));
    filling_ = false;
    zoneName_ = place.zoneName;
    summerName_ = place.summerName;
}

// Recomputes the zone and summer offsets and the birth warning from state, town, date and time. If
// either name is empty both offsets stay 0 and are shown in the checked boxes' fields; only the
// fields of checked boxes are overwritten.
void TNameDlg::AutoCorrect() {
    PackedHM zone = 0, summer = 0;
    const std::string stateName = S(stateField_->text().trimmed());
    const std::string townName = S(town_->text().trimmed());
    QString warning;
    try {
        if (!stateName.empty() && !townName.empty()) {
            const auto place = data_.FindPlace(stateName, townName);
            if (!place) {
                // An unknown place keeps what the user typed and clears dirty_, so the lookup is
                // not repeated on each read of the offsets.
                dirty_ = false;
                return;
            }
            zoneName_ = place->zoneName;
            summerName_ = place->summerName;
            // The offsets and the checks that zyn-cli's --place and the import
            // of persons take as well.
            const TPlaceMoment moment = PlaceMomentAt(data_, *place, DateValue(), TimeValue());
            if (autoZone_->isChecked()) zone = moment.zoneTime;
            if (autoSummer_->isChecked()) summer = moment.summerTime;
            // BirthWarnings is asked only for a real calendar date, and only its first warning is
            // kept.
            if (DateValid()) {
                // A skipped calendar day says more than the clock of that day.
                const auto warnings =
                    BirthWarnings(DateValue(), TimeValue(), moment.gregorianStart, &data_, &*place);
                if (!warnings.empty()) warning = Q(warnings.front());
            }
        }
    } catch (const std::exception& e) {
        // Without the offsets nothing is filled in: a guessed 0 would give a
        // wrong chart without anyone noticing.
        Inform(Q(e.what()));
        return;
    }
    if (autoZone_->isChecked()) {
        ShowOffset(zoneH_, zoneM_, zone);
        // A positive zone shows the west text; zero also counts as west unless the language's
        // country is "JP", where a zero offset shows east.
        const bool west = zone > 0 || (zone == 0 && state_.Language().Country() != "JP");
        zoneDir_->setText(Dir(west ? 170 : 171));
    }
    if (autoSummer_->isChecked()) ShowOffset(summerH_, summerM_, summer);
    // Kept for Warning() and shown under the fields; an empty string clears both.
    clockWarning_ = warning;
    warning_->setText(warning);
    dirty_ = false;
}

QString TNameDlg::Warning() const { return clockWarning_; }

// Returns at once when the state is unchanged. esInit disables OK and the group and picture
// buttons, any other state enables them; esInit and esNewName clear the group list, and esNewName
// refills it from the store for the names in the fields.
void TNameDlg::SetEditState(int s) {
    if (s == editState_) return;
    editState_ = s;
    ok_->setEnabled(s != esInit);
    // Groups and pictures need a name to belong to.
    const bool named = s != esInit;
    for (QPushButton* b : {groupAdd_, groupRemove_, pictureInsert_, pictureClear_})
        b->setEnabled(named);
    if (s == esInit || s == esNewName) groups_->clear();
    if (s == esNewName) {
        for (const std::string& g : persons_.GroupsOf(S(first_->text()), S(last_->text())))
            groups_->addItem(Q(g));
    }
    // With database debugging on, the title shows the state; names is indexed by the state value,
    // so the four edit states must stay 0 to 3.
    if (state_.Setup().debugDatabase) {
        static const char* const names[] = {"Init/Clear", "Name Found", "Name Changed", "New Name"};
        setWindowTitle(QStringLiteral("Edit State = [%1]").arg(QString::fromLatin1(names[s])));
    }
}

// Stores the fields' record and marks the name as found.
void TNameDlg::SavePerson() {
    persons_.Save(RecordFromFields());
    SetEditState(esNameFound);
}

// A changed name always saves, a new name saves when either name is filled, a found name only with
// reloadWhenFound, esInit never. After saving the record is reloaded, so the fields show what the
// store holds and the state ends as esNewName.
void TNameDlg::SaveIfNeeded(bool reloadWhenFound) {
    bool save = false;
    switch (editState_) {
    case esNameFound:
        save = reloadWhenFound;
        break;
    case esNameChanged:
        save = true;
        break;
    case esNewName:
        save = !first_->text().isEmpty() || !last_->text().isEmpty();
        break;
    default:
        break;
    }
    if (!save) return;
    SavePerson();
    LoadPersonByName(first_->text(), last_->text());
}

// Copies the fields into a chart. With runCorrection false dirty_ is cleared first, so ZoneValue
// and SummerValue take the offset fields as they stand; with true, stale offsets are recomputed
// before they are read.
void TNameDlg::FillChartFromFields(THoroscope& chart, bool runCorrection) {
    chart.SetFirstName(S(first_->text()));
    chart.SetLastName(S(last_->text()));
    chart.SetSex(male_->isChecked() ? "M" : "F");
    chart.SetPlaceName(S(town_->text()));
    chart.SetStateName(S(stateField_->text()));
    chart.SetLongitude(LongitudeValue());
    chart.SetLatitude(LatitudeValue());
    chart.SetBirthTime(TimeValue());
    chart.SetBirthDate(DateValue());
    if (!runCorrection) dirty_ = false;
    chart.SetSummerTime(SummerValue());
    chart.SetZoneTime(ZoneValue());
    chart.SetGregorianStart(
        data_.GregorianStartAt(S(stateField_->text()), S(town_->text()), DateValue()));
    chart.SetTimeUnknown(unknownTime_->isChecked());
}

// Marks the current slot in use and refills its working chart, which is inactive while its data
// change.
void TNameDlg::ApplyToCurrentChart() {
    const int slot = state_.CurrentPartner();
    state_.SetSlotInUse(slot, true);
    THoroscope& chart = WorkChart(slot);
    chart.SetActive(false);
    FillChartFromFields(chart, true);
    chart.SetActive(true);
}

// Shows the names and place of an active working chart as text; an inactive chart clears the
// summary.
void TNameDlg::ShowChartOnWheel(int slot) {
    const THoroscope& c = WorkChart(slot);
    if (!c.Active()) {
        chartSummary_->clear();
        return;
    }
    chartSummary_->setText(
        QStringLiteral("%1 %2\n%3, %4")
            .arg(Q(c.FirstName()), Q(c.LastName()), Q(c.PlaceName()), Q(c.StateName())));
}

// Derives the in-use flags from the program's charts, not the working ones; CancelClick uses this
// to undo slot changes made in the dialog.
void TNameDlg::RebuildSlotsInUse() {
    for (int slot = 1; slot <= 6; ++slot) state_.SetSlotInUse(slot, HoldsData(state_.Chart(slot)));
}

// ---- Field checks -------------------------------------------------------------------

bool TNameDlg::eventFilter(QObject* watched, QEvent* e) {
    // Only line edits are handled: keys of number and direction fields, list keys in the town
    // field while candidates show, and focus loss of number, direction, state and town fields.
    auto* f = qobject_cast<QLineEdit*>(watched);
    if (!f) return QDialog::eventFilter(watched, e);
    const bool direction = f == latDir_ || f == lonDir_ || f == zoneDir_;
    const bool number = f->property(kLow).isValid();
    if (e->type() == QEvent::KeyPress && (number || direction)) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString text = k->text();
        // Printable keys only, so Tab, Backspace and other control keys pass through; any
        // printable key toggles the field between its two texts and is consumed.
        if (direction && !text.isEmpty() && text.at(0).unicode() >= 32) {
            // One of the two letters: any key flips to the other.
            const QString a = f == latDir_ ? Dir(169) : (f == zoneDir_ ? Dir(170) : Dir(170));
            const QString b = f == latDir_ ? Dir(168) : Dir(171);
            f->setText(f->text() == a ? b : a);
            if (f == zoneDir_) dirty_ = false; // a choice of the user, not of the place
            return true;
        }
        // Any printable character with a code above 64, which covers all letters, and the space
        // are refused with a beep; digits and signs such as '-', '+' and '.' reach the field.
        if (number && !text.isEmpty() && text.at(0).unicode() >= 32) {
            const char16_t c = text.at(0).unicode();
            if (c > 64 || c == u' ') {
                Beep();
                return true;
            }
        }
    }
    // While the candidate list shows, Up and Down move its selection within bounds, Return or
    // Enter takes the chosen place and Escape hides the list; all are consumed, so Return does not
    // reach OK.
    if (f == town_ && e->type() == QEvent::KeyPress && candidates_->isVisible()) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            const int row = candidates_->currentRow() + (key == Qt::Key_Down ? 1 : -1);
            if (row >= 0 && row < candidates_->count()) candidates_->setCurrentRow(row);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ChooseCandidate(candidates_->currentItem());
            return true;
        }
        if (key == Qt::Key_Escape) {
            candidates_->hide();
            return true;
        }
    }
    // The list takes no focus, so clicking it does not make the town lose focus and its click
    // still arrives.
    if (e->type() == QEvent::FocusOut && f == town_) candidates_->hide();
    if (e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // A message window or another program taking the focus is no leaving.
        // Neither is the program moving the focus back to a field it refused.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
            reason == Qt::OtherFocusReason)
            return QDialog::eventFilter(watched, e);
        // Exceptions from the checks become a message; the event still goes on to QDialog.
        try {
            if (number)
                LeaveNumberField(f);
            else if (direction)
                LeaveDirectionField(f);
            else if (f == stateField_)
                LeaveState();
            else if (f == town_)
                LeaveTown();
        } catch (const std::exception& ex) {
            Inform(Q(ex.what()));
        }
    }
    return QDialog::eventFilter(watched, e);
}

// True only for a value inside the field's range. An empty field is accepted silently, except the
// year, which beeps and informs. An out-of-range value becomes the nearer bound, e.g. month 13
// gives "12", minute 75 gives "59" and year 1400 gives "1500", and the focus returns to the field.
bool TNameDlg::LeaveNumberField(QLineEdit* f) {
    const QString text = f->text().trimmed();
    if (text.isEmpty()) {
        if (f == year_) {
            Beep();
            Inform(443);
        }
        return false;
    }
    const int low = f->property(kLow).toInt(), high = f->property(kHigh).toInt();
    const int v = Num(f);
    if (v < low || v > high) {
        const int clamped = v < low ? low : high;
        filling_ = true;
        f->setText(f == year_ || f == latDeg_ || f == lonDeg_ ? QString::number(clamped)
                                                              : Padded(clamped, 2));
        filling_ = false;
        // A clamped date or time part makes the offsets stale as typing would.
        if (f == day_ || f == month_ || f == year_ || f == hour_ || f == minute_ || f == second_)
            dirty_ = true;
        Beep();
        if (f == year_) Inform(443);
        FocusLater(f);
        return false;
    }
    const bool dateOrTime =
        f == day_ || f == month_ || f == year_ || f == hour_ || f == minute_ || f == second_;
    // A valid date with parts typed since the last correction recomputes the offsets on leaving.
    if (dateOrTime && dirty_ && DateValid()) AutoCorrect();
    return true;
}

// Anything but the field's two texts is replaced, in latitude by the 169 text and elsewhere by the
// 171 text, with a beep.
bool TNameDlg::LeaveDirectionField(QLineEdit* f) {
    const QString a = f == latDir_ ? Dir(169) : Dir(170);
    const QString b = f == latDir_ ? Dir(168) : Dir(171);
    if (f->text() == a || f->text() == b) return true;
    f->setText(f == latDir_ ? Dir(169) : Dir(171));
    Beep();
    return false;
}

// Puts the full spelling into the field and selects what follows the typed part, so typing on
// replaces it. k is the first prefix length of the spelling whose folded size reaches that of the
// folded typed text, so the selection starts after the typed part even when folding changes the
// length.
void TNameDlg::Complete(QLineEdit* f, const QString& typed, const TNameMatch& m) {
    const QString spelled = Q(m.spelled);
    // The characters of the name that the typed text stands for.
    const std::size_t typedLength = FoldText(S(typed)).size();
    int k = 0;
    while (k < spelled.size() && FoldText(S(spelled.left(k))).size() < typedLength) ++k;
    f->setText(spelled);
    f->setSelection(k, static_cast<int>(spelled.size()) - k);
}

// zynTyped holds the text last typed, to tell typing on at the end from deleting or editing in the
// middle.
void TNameDlg::StateEdited(const QString& text) {
    if (filling_) return;
    const QString before = stateField_->property("zynTyped").toString();
    stateField_->setProperty("zynTyped", text);
    // Only typing on at the end completes; deleting leaves the text alone.
    if (text.isEmpty() || text.size() <= before.size() ||
        stateField_->cursorPosition() != text.size())
        return;
    // The current state id follows the completion, or "0000" when nothing matches, which LeaveTown
    // treats as no state.
    const auto m = atlas_.CompleteState(S(text));
    search_.SetCurrentStateId(m ? atlas_.StateIdOf(m->name) : "0000");
    if (m) Complete(stateField_, text, *m);
}

void TNameDlg::TownEdited(const QString& text) {
    if (filling_) return;
    const QString before = town_->property("zynTyped").toString();
    town_->setProperty("zynTyped", text);
    if (text.isEmpty() || text.size() <= before.size() || town_->cursorPosition() != text.size())
        return;
    // The state as it stands now: it may have come from a recalled person.
    const std::string id = atlas_.StateIdOf(S(stateField_->text()));
    // Completion uses the state id of the state field's present text, then the candidate list is
    // offered.
    if (const auto m = atlas_.CompletePlace(id, S(text))) Complete(town_, text, *m);
    ShowCandidates(id, text);
}

// At most 12 places are asked for; with fewer than two the list stays hidden.
void TNameDlg::ShowCandidates(const std::string& stateId, const QString& typed) {
    constexpr std::size_t kShown = 12;
    const auto found = atlas_.PlaceCandidates(stateId, S(typed), kShown);
    candidates_->clear();
    if (found.size() < 2) {
        candidates_->hide();
        return;
    }
    // Each place once, with the spelling that matched when it is not the
    // atlas' own name; places of one name carry their region in the name.
    for (const TNameMatch& m : found) {
        auto* item = new QListWidgetItem(m.IsAlternate() ? Q(m.name) + QStringLiteral("  (") +
                                                               Q(m.spelled) + QLatin1Char(')')
                                                         : Q(m.name),
                                         candidates_);
        // UserRole keeps the atlas name; ChooseCandidate puts that, not the shown text with its
        // alternate spelling, into the field.
        item->setData(Qt::UserRole, Q(m.name));
    }
    // Places the list just under the town field in dialog coordinates, as wide as the field and
    // tall enough for every row, and raises it above the pages.
    const QRect field = town_->geometry();
    const QPoint below = town_->parentWidget()->mapTo(this, field.bottomLeft());
    const int rows = candidates_->count();
    candidates_->setGeometry(below.x(), below.y() + 1, field.width(),
                             candidates_->sizeHintForRow(0) * rows + 2 * candidates_->frameWidth());
    candidates_->setCurrentRow(0);
    candidates_->raise();
    candidates_->show();
}

// Sets the chosen name with filling_ set, then runs the same checks as leaving the town.
void TNameDlg::ChooseCandidate(QListWidgetItem* item) {
    if (!item) return;
    candidates_->hide();
    filling_ = true;
    town_->setText(item->data(Qt::UserRole).toString());
    filling_ = false;
    LeaveTown();
}

// Resolves the state in three steps: an exact atlas name, then a completion, then an offer to add
// it with the atlas dialog. Trailing spaces are dropped first, and a field of spaces only is
// cleared.
void TNameDlg::LeaveState() {
    QString text = stateField_->text();
    if (text.isEmpty()) return;
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    if (text.trimmed().isEmpty()) {
        stateField_->clear();
        return;
    }
    if (const auto exact = atlas_.ResolveState(S(text))) {
        stateField_->setText(Q(exact->name));
        search_.SetCurrentStateId(atlas_.StateIdOf(exact->name));
        return;
    }
    if (const auto m = atlas_.CompleteState(S(text))) {
        const bool changed = Q(m->name) != stateField_->text();
        stateField_->setText(Q(m->name));
        search_.SetCurrentStateId(atlas_.StateIdOf(m->name));
        // A completion that changed the text clears the town, which belonged to the old text.
        if (changed) town_->clear();
        return;
    }
    // The question is the typed state in capitals and quotes, followed by language text 454.
    if (AskConfirmation(state_, QLatin1Char('"') + text.toUpper() + Token(454))) {
        try {
            TAtlasDlg atlas(state_, this);
            atlas.Prepare(text.trimmed());
            atlas.exec();
            // A state just added is taken at once.
            if (const auto added = atlas_.ResolveState(S(text))) {
                stateField_->setText(Q(added->name));
                search_.SetCurrentStateId(atlas_.StateIdOf(added->name));
                town_->clear();
                return;
            }
        } catch (const std::exception& e) {
            Inform(Q(e.what()));
        }
    }
    // When nothing resolved, the focus goes back to the state field.
    FocusLater(stateField_);
}

// Needs a known state: an empty state or the id "0000" informs, clears the town and moves the
// focus to the state. A town is matched exactly first, then by completion; an unknown one may be
// stored through TSavePlaceDlg with the coordinates shown.
void TNameDlg::LeaveTown() {
    const QString text = town_->text().trimmed();
    if (text.isEmpty()) return;
    const std::string id = atlas_.StateIdOf(S(stateField_->text()));
    if (stateField_->text().trimmed().isEmpty() || id == "0000") {
        Inform(456);
        town_->clear();
        FocusLater(stateField_);
        return;
    }
    auto m = atlas_.ResolvePlace(id, S(text));
    if (!m) m = atlas_.CompletePlace(id, S(text));
    if (!m) {
        bool stored = false;
        if (AskConfirmation(state_, text.toUpper() + QLatin1Char(' ') + Token(454))) {
            try {
                TSavePlaceDlg save(state_, stateField_->text(), text, LatitudeValue(),
                                   LongitudeValue(), this);
                stored = save.exec() == QDialog::Accepted;
            } catch (const std::exception& e) {
                Inform(Q(e.what()));
            }
        }
        // After a store, LeaveTown runs again only if the place now resolves, so the second call
        // takes the matched path and the repetition ends there.
        if (pages_->currentIndex() == 0) FocusLater(town_);
        // The place just stored fills in its coordinates and offsets.
        if (stored && atlas_.ResolvePlace(id, S(text))) LeaveTown();
        return;
    }
    filling_ = true;
    town_->setText(Q(m->name));
    filling_ = false;
    // The atlas name may differ from the typed text; FindPlace then supplies coordinates and
    // region names before the offsets are recomputed. An unfound place leaves the fields as they
    // are.
    const auto place = data_.FindPlace(S(stateField_->text()), m->name);
    if (!place) return;
    ShowPlace(*place);
    AutoCorrect();
}

// ---- Commands -------------------------------------------------------------------------

void TNameDlg::StateLookupClick() {
    // A cancelled search or the same state changes nothing; a different state clears the town and
    // the region names of the old one.
    if (!search_.SearchState()) return;
    if (search_.Result() == stateField_->text()) return;
    stateField_->setText(search_.Result());
    town_->clear();
    zoneName_.clear();
    summerName_.clear();
}

// With no state there is nothing to search in. A chosen atlas place fills the coordinates; any
// other result sets them to 0 and forgets the region names. The offsets are recomputed either way.
void TNameDlg::TownLookupClick() {
    if (stateField_->text().trimmed().isEmpty()) {
        Inform(456);
        return;
    }
    if (!search_.SearchPlace(stateField_->text())) return;
    town_->setText(search_.Result());
    if (const auto& place = search_.ChosenPlace()) {
        ShowPlace(*place);
    } else {
        zoneName_.clear();
        summerName_.clear();
        for (QLineEdit* f : {latDeg_, latMin_, lonDeg_, lonMin_}) f->setText(QStringLiteral("0"));
    }
    AutoCorrect();
}

// A cancelled search leaves the fields as they are.
void TNameDlg::NameLookupClick() {
    if (!search_.SearchPerson(true)) return;
    LoadPersonByName(search_.FirstName(), search_.LastName());
}

// Checking the box sets the time to 12:00:00 and recomputes the offsets, except while the dialog
// was opened for a lookup; unchecking keeps the time.
void TNameDlg::UnknownTimeClick() {
    if (!unknownTime_->isChecked() || lookupOnOpen_) return;
    hour_->setText(QStringLiteral("12"));
    minute_->setText(QStringLiteral("00"));
    second_->setText(QStringLiteral("00"));
    AutoCorrect();
}

// The place setting "state|town" splits at the first bar; without a bar the whole text is the
// state. The town is cut to 150 characters, the field's limit.
void TNameDlg::HereAndNowClick() {
    const QString here = Q(state_.Setup().Place());
    const qsizetype bar = here.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        stateField_->setText(here);
    } else {
        stateField_->setText(here.left(bar));
        town_->setText(here.mid(bar + 1).left(150));
    }
    const QDateTime now = HereAndNowMoment(state_);
    day_->setText(Padded(now.date().day(), 2));
    month_->setText(Padded(now.date().month(), 2));
    year_->setText(QString::number(now.date().year()));
    hour_->setText(Padded(now.time().hour(), 2));
    minute_->setText(Padded(now.time().minute(), 2));
    second_->setText(Padded(now.time().second(), 2));
    first_->setText(Token(1202));
    last_->clear();
    // setText emits no textEdited, so the changed state is set here as typing would set it; the
    // first name becomes language text 1202.
    SetEditState(esNameChanged);
    if (const auto place = data_.FindPlace(S(stateField_->text()), S(town_->text())))
        ShowPlace(*place);
    AutoCorrect();
}

// Saves and applies the current partner before switching, but only when a first name is given; an
// invalid date informs and checks the previous button again, keeping the slot.
void TNameDlg::PartnerClick(int n) {
    const int previous = state_.CurrentPartner();
    if (!first_->text().isEmpty()) {
        if (!DateValid()) {
            Inform(444);
            partners_[static_cast<std::size_t>(previous - 1)]->setChecked(true);
            return;
        }
        SaveIfNeeded(true);
        ApplyToCurrentChart();
    }
    state_.SetCurrentPartner(n);
    THoroscope& chart = WorkChart(n);
    // A named slot in use reloads its person; if the store has none, slots 1 and 2 fall back to
    // the store's current names at the same position.
    if (state_.SlotInUse(n) && (!chart.FirstName().empty() || !chart.LastName().empty())) {
        auto load = [&](const std::string& firstName, const std::string& lastName) {
            const auto p = persons_.Load(firstName, lastName);
            if (!p) return false;
            FillFromRecord(*p);
            SetEditState(esNameFound);
            dirty_ = false;
            ShowChartOnWheel(n);
            return true;
        };
        if (!load(chart.FirstName(), chart.LastName()) && n <= 2) {
            const auto names = persons_.CurrentNames();
            if (static_cast<int>(names.size()) >= n) {
                const auto& [firstName, lastName] = names[static_cast<std::size_t>(n - 1)];
                chart.SetLastName(lastName);
                load(firstName, lastName);
            }
        }
    } else if (state_.SlotInUse(n)) {
        // A slot in use without names is emptied and made inactive, and the Basics tab is shown
        // without TabChange's date check.
        ClearFields();
        suppressTab_ = true;
        tabs_->setCurrentIndex(0);
        suppressTab_ = false;
        chart.SetActive(false);
        SetEditState(esInit);
    } else {
        // A slot not in use just shows empty fields.
        ClearFields();
        SetEditState(esInit);
    }
}

// suppressTab_ marks tab changes made by the code, which switch pages without checks. A user
// change with an invalid date is undone by selecting shownTab_ again; otherwise the working chart
// is refilled from the fields, with stale offsets recomputed, before the page changes.
void TNameDlg::TabChange(int index) {
    if (suppressTab_) {
        pages_->setCurrentIndex(index);
        shownTab_ = index;
        return;
    }
    if (!DateValid()) {
        Inform(444);
        suppressTab_ = true;
        tabs_->setCurrentIndex(shownTab_);
        suppressTab_ = false;
        return;
    }
    // The chart on the Horoscope page follows the fields; the program's own
    // charts change only on OK.
    const int slot = state_.CurrentPartner() > 0 ? state_.CurrentPartner() : 1;
    THoroscope& chart = WorkChart(slot);
    chart.SetActive(false);
    if (chart.HouseSystem() == 2) chart.SetHouseSystem(0);
    FillChartFromFields(chart, true);
    chart.SetActive(true);
    ShowChartOnWheel(slot);
    pages_->setCurrentIndex(index);
    shownTab_ = index;
}

// MatchFixedString compares without case, so a group differing only in case is not added again;
// the list shows the group only if the store accepted it.
void TNameDlg::GroupAddClick() {
    if (!search_.SearchGroup()) return;
    const QString group = search_.Result();
    if (!groups_->findItems(group, Qt::MatchFixedString).isEmpty()) return;
    if (persons_.AddToGroup(S(first_->text()), S(last_->text()), S(group))) groups_->addItem(group);
}

// Removes the selected group in the store, rebuilds the list from the store and keeps a selection
// at the same row or at the last one.
void TNameDlg::GroupRemoveClick() {
    const int row = groups_->currentRow();
    if (row < 0) return;
    persons_.RemoveFromGroup(S(first_->text()), S(last_->text()), S(groups_->item(row)->text()));
    groups_->clear();
    for (const std::string& g : persons_.GroupsOf(S(first_->text()), S(last_->text())))
        groups_->addItem(Q(g));
    if (groups_->count() > 0) groups_->setCurrentRow(std::min(row, groups_->count() - 1));
}

// A found or changed name becomes changed, anything else a new name, so that SaveIfNeeded stores
// the picture.
void TNameDlg::PictureChanged() {
    SetEditState(editState_ == esNameFound || editState_ == esNameChanged ? esNameChanged
                                                                          : esNewName);
}

// An empty or undecodable picture clears the frame. Clear is enabled only with a name and an image
// wider or taller than 4 pixels.
void TNameDlg::ShowPicture() {
    QImage image;
    if (!picture_.isEmpty()) image.loadFromData(picture_);
    if (image.isNull()) {
        pictureFrame_->clear();
    } else {
        pictureFrame_->setPixmap(QPixmap::fromImage(image.scaled(
            pictureFrame_->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    pictureClear_->setEnabled(editState_ != esInit && (image.width() > 4 || image.height() > 4));
}

// A clipboard image up to 300 by 300 is stored as PNG bytes. With no image it beeps and informs
// only when language text 1073 exists; an oversized image informs with text 1081, or beeps when
// that text is empty.
void TNameDlg::PictureInsertClick() {
    const QImage image = QApplication::clipboard()->image();
    if (image.isNull()) {
        Beep();
        if (!Token(1073).isEmpty()) Inform(1073);
        return;
    }
    if (image.width() > kMaxPicturePixels || image.height() > kMaxPicturePixels) {
        if (Token(1081).isEmpty())
            Beep();
        else
            Inform(1081);
        return;
    }
    // The buffer writes into picture_ itself; it is cleared first so the new PNG replaces the old
    // bytes.
    QBuffer buffer(&picture_);
    picture_.clear();
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    PictureChanged();
    ShowPicture();
}

// The removed picture goes to the clipboard first, so it can be inserted again.
void TNameDlg::PictureClearClick() {
    QImage image;
    if (!picture_.isEmpty() && image.loadFromData(picture_))
        QApplication::clipboard()->setImage(image);
    picture_.clear();
    PictureChanged();
    ShowPicture();
}

// Commits the dialog: saves and applies the current partner as PartnerClick does, refuses exactly
// one slot in use, copies each in-use working chart to the program's chart with its partner link
// dropped, and clears the charts of unused slots.
void TNameDlg::OkClick() {
    const int current = state_.CurrentPartner();
    if (!first_->text().isEmpty()) {
        if (!DateValid()) {
            Inform(444);
            partners_[static_cast<std::size_t>(current - 1)]->setChecked(true);
            return;
        }
        SaveIfNeeded(true);
        ApplyToCurrentChart();
    }
    int inUse = 0;
    for (int slot = 1; slot <= 6; ++slot) inUse += state_.SlotInUse(slot) ? 1 : 0;
    // Checked before the program's charts change, so that staying open
    // leaves them as they were.
    if (inUse == 1) {
        Inform(1201);
        return;
    }
    // Names of the in-use slots in slot order, stored as the current names that PartnerClick falls
    // back on.
    std::vector<TPersonName> current_names;
    for (int slot = 1; slot <= 6; ++slot) {
        THoroscope& main = state_.Chart(slot);
        if (state_.SlotInUse(slot)) {
            const THoroscope& work = WorkChart(slot);
            CopyPerson(work, main);
            main.SetActive(false);
            main.SetPartner(nullptr);
            // The program's chart is active only when its working chart was.
            if (work.Active()) main.SetActive(true);
            current_names.emplace_back(work.FirstName(), work.LastName());
        } else {
            main.SetActive(false);
            main.SetFirstName("");
            main.SetLastName("");
        }
    }
    // With two slots in use, charts 1 and 2 point at each other; both are inactive while the links
    // change.
    if (inUse == 2) {
        THoroscope& a = state_.Chart(1);
        THoroscope& b = state_.Chart(2);
        a.SetActive(false);
        b.SetActive(false);
        a.SetPartner(&b);
        b.SetPartner(&a);
        a.SetActive(true);
        b.SetActive(true);
    }
    persons_.SetCurrentNames(current_names);
    state_.NotifyPartnersChanged();
    accept();
}

// Rederives the in-use flags from the program's charts and restores the partner of the opening;
// the working charts are not copied back.
void TNameDlg::CancelClick() {
    RebuildSlotsInUse();
    state_.SetCurrentPartner(partnerAtOpen_);
    reject();
}

// Saves a changed or new person first, then empties the fields and frees the current slot and
// every slot after it; earlier slots keep their persons.
void TNameDlg::ClearClick() {
    SaveIfNeeded(false);
    ClearFields();
    const int n = state_.CurrentPartner() > 0 ? state_.CurrentPartner() : 1;
    for (int slot = n; slot <= 6; ++slot) {
        state_.SetSlotInUse(slot, false);
        THoroscope& chart = WorkChart(slot);
        chart.SetActive(false);
        chart.SetFirstName("");
        chart.SetLastName("");
    }
    suppressTab_ = true;
    tabs_->setCurrentIndex(0);
    suppressTab_ = false;
    SetEditState(esInit);
}

// The factory builds the dialog, prepares it with Prepare's default and hands the released pointer
// to the registry's caller, which owns it from then on.
void RegisterNameDialog(TWindowRegistry& registry) {
    registry.Register(QString::fromLatin1(kNameDialog), [](TAppState& state) -> QWidget* {
        auto dialog = std::make_unique<TNameDlg>(state);
        dialog->Prepare();
        return dialog.release();
    });
}

} // namespace zyn
