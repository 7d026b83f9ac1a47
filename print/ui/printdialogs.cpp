/*
 * Builds the three print dialogs and the helpers they share for sending a job to a printer.
 * TPageDlg edits the margins, four fonts and line spacing of the print layout in the setup.
 * TPWhlDlg lays out the chart pages of each page kind on its own tab, where a TMiniaturePage draws
 * the placements and lets them be dragged. TPrintout picks what the combined job contains and
 * builds copies of the charts, the chart pages and the report. Jobs from TPWhlDlg and TPrintout go
 * through RunJobOnPrinter, which asks the replaceable printer chooser, shows TPrintProgress and
 * runs the engine; RegisterPrintDialogs makes the dialogs and the progress window creatable by
 * name.
 */
#include "print/ui/printdialogs.h"

#include "analysis/orblevels.h"
#include "calc/horoscope.h"
#include "data/datacollection.h"
#include "interp/compose.h"
#include "print/progress.h"
#include "print/report.h"
#include "print/reportjob.h"
#include "settings/qt/settings_qt.h"
#include "shell/appstate.h"
#include "shell/helpcontexts.h"
#include "shell/helpwin.h"
#include "shell/messages.h"
#include "shell/programdata.h"
#include "shell/windowregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zyn::print {

namespace {

using PK = PlacementKey;

// Converts with QString::fromStdString, which reads the bytes as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Reads a named text by section and key, with def passed on as the default.
QString Named(TAppState& s, const char* section, const char* key, const char* def) {
    return Q(s.Texts().NamedText(section, key, def));
}

// A function-local static, so the chooser exists on first use; by default it runs a modal
// QPrintDialog on the given printer and returns whether the dialog was accepted. SetPrinterChooser
// replaces it.
TPrinterChooser& Chooser() {
    static TPrinterChooser chooser = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    return chooser;
}

// Stores a language token number on the widget under kTokenProperty and returns the same widget,
// so creating and tagging fit in one expression.
template <class W>
W* Tagged(W* w, int token) {
    w->setProperty(kTokenProperty, token);
    return w;
}

QFont FontOf(const FontSetting& s, const QFont& fallback) { return ApplyFontSetting(s, fallback); }

// Seven colours shared by the item swatches and the miniature's hatching; both index them by item
// position modulo 7, so item i of a tab has the same colour in both places.
const QColor kSwatchColours[] = {QColor(220, 60, 60),  QColor(60, 140, 220), QColor(60, 170, 90),
                                 QColor(220, 160, 40), QColor(150, 80, 200), QColor(40, 170, 170),
                                 QColor(120, 120, 120)};

// The tab last shown in print mode, for the next print-mode opening.
int lastPrintTab = 0;

// Tooltips of choices that cannot be made.
constexpr int kNoIllustrations = 1614, kNeedsTwoPersons = 1615;
// Warnings of the layout editor.
constexpr int kOverlapWarning = 1616, kBeyondPageWarning = 1618;

} // namespace

// Swaps in a new chooser and returns the previous one so a caller can put it back; the old one is
// moved out before the new one is moved in.
TPrinterChooser SetPrinterChooser(TPrinterChooser chooser) {
    TPrinterChooser old = std::move(Chooser());
    Chooser() = std::move(chooser);
    return old;
}

// Returns language token n as a QString; callers such as RunJobOnPrinter test it for emptiness
// before using it.
QString TokenOrEmpty(TAppState& state, int n) { return Q(state.Language().Token(n)); }

// Gives the engine the stored print layout and the progress texts; RunJobOnPrinter and TestPrint
// both call it just before printing, so it reads printLayout as it stands at that moment.
void PrepareEngine(TZynPrinter& engine, TAppState& state) {
    ApplyPrintLayout(engine, state.Setup().printLayout);
    SetProgressTexts(engine, state.Language());
}

bool RunJobOnPrinter(QWidget* parent, TAppState& state, TZynPrinter& engine,
                     const TPrintJobParts& parts, const QString& documentName, QPrinter* chosen) {
    // The local high-resolution printer is used only when the caller passes none; it lives until
    // the function returns, which covers the whole job.
    QPrinter own(QPrinter::HighResolution);
    QPrinter& printer = chosen != nullptr ? *chosen : own;
    printer.setDocName(documentName);
    printer.setFullPage(true);
    // A declined chooser returns false before any progress window appears or anything is printed.
    if (!Chooser()(printer, parent)) return false;
    TPrintProgress progress(parent);
    // Progress texts come from tokens; an empty cancel token leaves the button's own text.
    progress.setWindowTitle(TokenOrEmpty(state, 102));
    progress.SetCancelledText(TokenOrEmpty(state, 371));
    if (const QString cancel = TokenOrEmpty(state, 507); !cancel.isEmpty())
        progress.CancelButton()->setText(cancel);
    // For PDF output the progress line names the output file, otherwise the printer; an empty name
    // shows a placeholder instead.
    const QString name = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName()
                                                                       : printer.printerName();
    progress.SetPrinterLine(TokenOrEmpty(state, 710) +
                            (name.isEmpty() ? QStringLiteral("<missing printer>") : name));
    PrepareEngine(engine, state);
    // progress.Run is given the job as a callable that returns RunPrintJob's result.
    return progress.Run(engine, [&] { return engine.RunPrintJob(printer, parts); });
}

// ---- Page layout ------------------------------------------------------------------------

TPageDlg::TPageDlg(TAppState& state, QWidget* parent)
    : QDialog(parent)
    , state_(state) {
    setObjectName(QString::fromLatin1(kPageLayoutSection));
    setModal(true);
    setProperty(kTokenProperty, 44);
    setProperty(help::kContextProperty, help::kPageLayout);
    auto* layout = new QVBoxLayout(this);
    auto* marginBox = Tagged(new QGroupBox(this), 1606);
    auto* grid = new QGridLayout(marginBox);
    // Arranged like a page: header and top above, left and right beside,
    // bottom and footer below.
    const int places[6][2] = {{0, 1}, {1, 1}, {2, 0}, {2, 2}, {3, 1}, {4, 1}};
    // Each margin gets a label tagged 1600 + i and a three-digit edit limited to 0..999. i follows
    // the order header, top, left, right, bottom, footer that Load and Store use, and places[i]
    // gives its grid row and column, so header sits on row 0 and footer on row 4.
    for (int i = 0; i < 6; ++i) {
        auto* cell = new QWidget(marginBox);
        auto* row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(Tagged(new QLabel(cell), 1600 + i));
        auto* edit = new QLineEdit(cell);
        edit->setMaxLength(3);
        edit->setValidator(new QIntValidator(0, 999, edit));
        edit->setFixedWidth(48);
        row->addWidget(edit);
        margins_[static_cast<std::size_t>(i)] = edit;
        grid->addWidget(cell, places[i][0], places[i][1]);
    }
    layout->addWidget(marginBox);
    auto* fontBox = Tagged(new QGroupBox(this), 1613);
    auto* fontGrid = new QGridLayout(fontBox);
    // Four font rows for title, subtitle, body and header, in the same order as fonts_, colours_
    // and the settings arrays of Load and Store.
    for (int i = 0; i < 4; ++i) {
        fontGrid->addWidget(Tagged(new QLabel(fontBox), 1607 + i), i, 0);
        auto* b = new QPushButton(fontBox);
        b->setMinimumWidth(220);
        fontButtons_[static_cast<std::size_t>(i)] = b;
        fontGrid->addWidget(b, i, 1);
        // i is captured by value, so each button opens the font dialog on the font ButtonFont(i)
        // gives; a cancelled dialog leaves the font unchanged.
        connect(b, &QPushButton::clicked, this, [this, i] {
            bool ok = false;
            const QFont f = QFontDialog::getFont(&ok, ButtonFont(i), this);
            if (ok) SetButtonFont(i, f);
        });
    }
    fontGrid->addWidget(Tagged(new QLabel(fontBox), 1611), 4, 0);
    // Line spacing uses the same 0..999 three-digit edit as the margins.
    lineSpace_ = new QLineEdit(fontBox);
    lineSpace_->setMaxLength(3);
    lineSpace_->setValidator(new QIntValidator(0, 999, lineSpace_));
    lineSpace_->setFixedWidth(48);
    fontGrid->addWidget(lineSpace_, 4, 1, Qt::AlignLeft);
    layout->addWidget(fontBox);
    auto* buttons = new QHBoxLayout;
    auto* ok = Tagged(new QPushButton(this), 506);
    auto* cancel = Tagged(new QPushButton(this), 507);
    auto* help = Tagged(new QPushButton(this), 472);
    testPrint_ = Tagged(new QPushButton(this), 1612);
    auto* save = Tagged(new QPushButton(this), 476);
    for (QPushButton* b : {ok, cancel, help, testPrint_, save}) buttons->addWidget(b);
    ConnectHelpButton(*help, state_);
    layout->addLayout(buttons);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Save stores the values and writes the layout without closing the dialog; OK only stores them
    // into the setup.
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    connect(testPrint_, &QPushButton::clicked, this, [this] { TestPrint(); });
    // Texts are reapplied whenever the application language changes while the dialog is open.
    connect(&state_, &TAppState::languageChanged, this, [this] { ApplyTexts(); });
    Load();
    ApplyTexts();
}

void TPageDlg::ApplyTexts() { ApplyTokens(this, state_.Language()); }

// fonts_ keeps the full font, but the button shows it at no more than 14 points; the caption still
// gives the real size, so a 24-point font is drawn at 14 points and captioned with its family and
// 24.
void TPageDlg::SetButtonFont(int i, const QFont& f) {
    fonts_[static_cast<std::size_t>(i)] = f;
    QPushButton* b = FontButton(i);
    QFont shown = f;
    shown.setPointSizeF(std::min(f.pointSizeF(), 14.0));
    b->setFont(shown);
    b->setText(QStringLiteral("%1, %2").arg(f.family()).arg(f.pointSize()));
}

// Fills the edits from the stored layout. ApplyFontSetting gets the matching font of a freshly
// constructed TZynPrinter as fallback, and each colour is kept in colours_ because the buttons
// show only the font.
void TPageDlg::Load() {
    const PrintLayout& l = state_.Setup().printLayout;
    const int values[] = {l.headerMargin, l.topMargin,    l.leftMargin,
                          l.rgtMargin,    l.bottomMargin, l.footerMargin};
    for (int i = 0; i < 6; ++i) MarginEdit(i)->setText(QString::number(values[i]));
    lineSpace_->setText(QString::number(l.lineSpace));
    const FontSetting* settings[] = {&l.titleFont, &l.subTitleFont, &l.bodyFont, &l.headerFont};
    const TZynPrinter defaults;
    const QFont fallbacks[] = {defaults.titleFont, defaults.subTitleFont, defaults.bodyFont,
                               defaults.headerFont};
    for (int i = 0; i < 4; ++i) {
        colours_[static_cast<std::size_t>(i)] = FontSettingColor(*settings[i]);
        SetButtonFont(i, FontOf(*settings[i], fallbacks[i]));
    }
}

// Writes the controls into the setup's printLayout; an empty edit gives toInt's 0. Colours come
// back unchanged from colours_, as the dialog has no colour control.
void TPageDlg::Store() {
    PrintLayout& l = state_.Setup().printLayout;
    int* values[] = {&l.headerMargin, &l.topMargin,    &l.leftMargin,
                     &l.rgtMargin,    &l.bottomMargin, &l.footerMargin};
    for (int i = 0; i < 6; ++i) *values[i] = MarginEdit(i)->text().toInt();
    l.lineSpace = lineSpace_->text().toInt();
    FontSetting* settings[] = {&l.titleFont, &l.subTitleFont, &l.bodyFont, &l.headerFont};
    for (std::size_t i = 0; i < 4; ++i) *settings[i] = CaptureFontSetting(fonts_[i], colours_[i]);
}

// The status is shown only when it asks to be told, in a message box titled like the dialog.
void TPageDlg::Save() {
    Store();
    const SaveStatus status = state_.Setup().SavePrintLayout();
    if (status.ShouldTell()) MessageOk(state_, Q(status.message), windowTitle());
}

// OK keeps the values in the setup without calling SavePrintLayout; only Save does that.
void TPageDlg::accept() {
    Store();
    QDialog::accept();
}

void TPageDlg::TestPrint() {
    // The button stays disabled until the chooser and the test page are done.
    testPrint_->setEnabled(false);
    QPrinter& printer = state_.Printer();
    printer.setFullPage(true);
    if (Chooser()(printer, this)) {
        // The dialog's values as they stand, without keeping them.
        const PrintLayout kept = state_.Setup().printLayout;
        Store();
        TZynPrinter engine;
        PrepareEngine(engine, state_);
        engine.layout.columns = kept.columns;
        state_.Setup().printLayout = kept;
        engine.pageTitle = TokenOrEmpty(state_, 996);
        engine.PrintTestPage(printer);
    }
    testPrint_->setEnabled(true);
}

// ---- The miniature page ------------------------------------------------------------------

class TMiniaturePage : public QWidget {
public:
    // Holds only the dialog and its tab index; placements, checked items and the selection are
    // read from the dialog at each paint and mouse event.
    TMiniaturePage(TPWhlDlg& dialog, int tab, QWidget* parent)
        : QWidget(parent)
        , dialog_(dialog)
        , tab_(tab) {
        FitToPage();
    }
    // Upright or across, as the printer's page: the dialog's layout widens or
    // narrows around it.
    void FitToPage() {
        const QSizeF mm = dialog_.PageMm();
        // The widget is 210 x 297 pixels upright, or 297 x 210 when the page is wider than tall,
        // as with a landscape A4 page of 297 x 210 mm.
        setFixedSize(mm.width() > mm.height() ? QSize(297, 210) : QSize(210, 297));
        update();
    }
    // Maps page millimetres to widget pixels from the widget size, the page size and the stored
    // left and top margins.
    TMiniature Scale() const {
        const PrintLayout& l = dialog_.state_.Setup().printLayout;
        return MiniatureFor(size(), dialog_.PageMm(), l.leftMargin, l.topMargin);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        const TMiniature m = Scale();
        const TLayoutTab& t = dialog_.Tab(tab_);
        // Only checked items are drawn, each key in its item's swatch colour; the selected key
        // gets a thicker blue outline. The four wheel keys are drawn as ellipses, all others as
        // rectangles.
        for (std::size_t i = 0; i < t.items.size(); ++i) {
            if (!t.items[i].check->isChecked()) continue;
            for (PK k : t.items[i].keys) {
                const QRect r = MiniatureRect(m, dialog_.placements[static_cast<std::size_t>(k)]);
                const bool selected = k == dialog_.Selected();
                p.setPen(QPen(selected ? Qt::blue : Qt::gray, selected ? 2 : 1));
                p.setBrush(QBrush(kSwatchColours[i % 7], Qt::BDiagPattern));
                if (k == PK::Wheel || k == PK::WheelD || k == PK::WheelT || k == PK::WheelX)
                    p.drawEllipse(r);
                else
                    p.drawRect(r);
            }
        }
        // Where elements overlap, the miniature shows it in red.
        const std::vector<TPlacedElement> shown = dialog_.ShownElements(tab_);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 0, 0, 150));
        // For each overlapping pair among the shown elements, only the intersection of their two
        // rectangles is filled in translucent red.
        for (const auto& [a, b] : OverlappingElements(shown)) {
            const QRect ra = MiniatureRect(m, dialog_.placements[static_cast<std::size_t>(a)]);
            const QRect rb = MiniatureRect(m, dialog_.placements[static_cast<std::size_t>(b)]);
            p.drawRect(ra.intersected(rb));
        }
        // Each repaint also refreshes the tab's warning text, so the words stay in step with the
        // picture.
        dialog_.UpdateWarning(tab_);
    }
    void mousePressEvent(QMouseEvent* e) override {
        const TMiniature m = Scale();
        const TLayoutTab& t = dialog_.Tab(tab_);
        // Searched from the last item back, so where rectangles overlap, the one painted last and
        // lying on top is picked.
        for (auto it = t.items.rbegin(); it != t.items.rend(); ++it) {
            if (!it->check->isChecked()) continue;
            for (PK k : it->keys) {
                const QRect r = MiniatureRect(m, dialog_.placements[static_cast<std::size_t>(k)]);
                if (r.contains(e->pos())) {
                    dialog_.Select(k);
                    // Any button selects, but only the left button starts a drag; grab_ keeps the
                    // press point relative to the rectangle's corner, so the element does not jump
                    // to the cursor.
                    dragging_ = e->button() == Qt::LeftButton;
                    grab_ = e->pos() - r.topLeft();
                    return;
                }
            }
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!dragging_) return;
        // The new top-left corner is turned back into millimetres and kept non-negative; the far
        // edges are clamped only by ClampToPage when an edit is finished or the tab is stored.
        const QPoint mm = MiniatureOffsetMm(Scale(), e->pos() - grab_);
        Placement& p = dialog_.placements[static_cast<std::size_t>(dialog_.Selected())];
        p.x = std::max(0, mm.x());
        p.y = std::max(0, mm.y());
        dialog_.ShowSelected();
    }
    void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }

private:
    TPWhlDlg& dialog_;
    int tab_;
    bool dragging_ = false;
    QPoint grab_;
};

// ---- Print charts --------------------------------------------------------------------------

TPWhlDlg::TPWhlDlg(TAppState& state, QWidget* parent)
    : QDialog(parent)
    , state_(state)
    , printer_(state.Printer()) {
    setObjectName(QString::fromLatin1(kPrintChartsSection));
    setModal(true);
    setProperty(help::kContextProperty, help::kChartPrint);
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);
    // Tab indices are fixed: 0 double wheel, 1 twin wheel, 2 single wheel, 3 graphs, and TPrintout
    // opens tabs 1, 0 and 3 by these numbers. Each item lists the keys its check box turns on
    // together; its first key is the one selected.
    Build(0, PrintGroup::DoubleWheel, 971,
          {{"WheelDrawing", {PK::WheelD}},
           {"PlanetPositions", {PK::PlanetsD, PK::PlanetsXD}},
           {"NameData", {PK::InformationD, PK::InformationX}},
           {"AspectGrid", {PK::AspectsD}}});
    Build(1, PrintGroup::TwinWheel, 970,
          {{"NameData", {PK::InformationT}},
           {"WheelDrawings", {PK::WheelT, PK::WheelX}},
           {"PlanetPositions1", {PK::PlanetsT}},
           {"PlanetPositions2", {PK::PlanetsX}}});
    Build(2, PrintGroup::SingleWheel, 940,
          {{"WheelDrawing", {PK::Wheel}},
           {"PlanetPositions", {PK::Planets}},
           {"HousePositions", {PK::Houses}},
           {"AspectGrid", {PK::Aspects}},
           {"NameData", {PK::InformationS}},
           {"SymbolList", {PK::Symbol}}});
    Build(3, PrintGroup::Graphs, 941,
          {{"ModalityGraph", {PK::Mode}},
           {"ElementGraph", {PK::Element}},
           {"ContactDial", {PK::Contact}},
           {"HarmonyDial", {PK::Harmony}},
           {"TensionDial", {PK::Tension}}});
    auto* buttons = new QHBoxLayout;
    auto* save = Tagged(new QPushButton(this), 379);
    auto* ok = Tagged(new QPushButton(this), 475);
    auto* cancel = Tagged(new QPushButton(this), 474);
    auto* help = Tagged(new QPushButton(this), 472);
    // Buttons named by object name instead of a token get their texts from the PrintCharts section
    // in ApplyTexts.
    auto* options = new QPushButton(this);
    options->setObjectName(QStringLiteral("PrinterOptions"));
    auto* pageLayout = new QPushButton(this);
    pageLayout->setObjectName(QStringLiteral("PageLayout"));
    for (QPushButton* b : {save, ok, cancel, help, options, pageLayout}) buttons->addWidget(b);
    ConnectHelpButton(*help, state_);
    layout->addLayout(buttons);
    ok->setDefault(true);
    connect(save, &QPushButton::clicked, this, [this] { SaveTab(tabs_->currentIndex()); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // After the page setup the printer's page may have turned, so every miniature refits its size.
    connect(options, &QPushButton::clicked, this, [this] {
        QPageSetupDialog dialog(&printer_, this);
        dialog.exec();
        for (auto& t : tabs) t.miniature->FitToPage();
    });
    // Afterwards the placements and check boxes are reloaded from the setup, so edits on the tabs
    // that were not stored are dropped.
    connect(pageLayout, &QPushButton::clicked, this, [this] {
        TPageDlg dialog(state_, this);
        dialog.exec();
        LoadFromSettings();
    });
    // Only print mode remembers the tab; any tab change selects the first key of the tab's first
    // item.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
        if (mode_ == Mode::Print) lastPrintTab = i;
        const TLayoutTab& t = Tab(i);
        if (!t.items.empty()) Select(t.items.front().keys.front());
    });
    connect(&state_, &TAppState::languageChanged, this, [this] { ApplyTexts(); });
    // Placements are loaded before SetMode, because its tab change selects a key and shows that
    // key's values.
    LoadFromSettings();
    SetMode(Mode::Print);
    Select(PK::WheelD);
    ApplyTexts();
}

TPWhlDlg::~TPWhlDlg() = default;

// Fills tabs[index]: the miniature on the left; on the right a swatch and check box per item, four
// edits, two colour radio buttons and a warning label. field = 2 * r + c numbers the edits 0..3 as
// x, y, width, height, the order ShowSelected and EditChanged use.
void TPWhlDlg::Build(int index, PrintGroup group, int token,
                     const std::vector<std::pair<const char*, std::vector<PK>>>& items) {
    TLayoutTab& t = tabs[static_cast<std::size_t>(index)];
    t.group = group;
    t.page = new QWidget(tabs_);
    t.page->setProperty(kTokenProperty, token);
    auto* row = new QHBoxLayout(t.page);
    t.miniature = new TMiniaturePage(*this, index, t.page);
    row->addWidget(t.miniature, 0, Qt::AlignTop);
    auto* side = new QVBoxLayout;
    row->addLayout(side);
    for (std::size_t i = 0; i < items.size(); ++i) {
        TLayoutTab::Item item;
        auto* line = new QHBoxLayout;
        auto* swatch = new QPushButton(t.page);
        swatch->setFixedSize(14, 14);
        swatch->setFlat(true);
        swatch->setAutoFillBackground(true);
        QPalette pal = swatch->palette();
        pal.setColor(QPalette::Button, kSwatchColours[i % 7]);
        swatch->setPalette(pal);
        item.swatch = swatch;
        item.check = new QCheckBox(t.page);
        item.check->setObjectName(QString::fromLatin1(items[i].first));
        item.keys = items[i].second;
        line->addWidget(item.swatch);
        line->addWidget(item.check);
        line->addStretch();
        side->addLayout(line);
        const PK first = item.keys.front();
        // Toggling an item or clicking its swatch selects the item's first key; toggling also
        // repaints, since checked items decide what is drawn.
        connect(item.check, &QCheckBox::toggled, this, [this, index, first] {
            Select(first);
            tabs[static_cast<std::size_t>(index)].miniature->update();
        });
        connect(swatch, &QPushButton::clicked, this, [this, first] { Select(first); });
        t.items.push_back(item);
    }
    auto* grid = new QGridLayout;
    const char* labels[] = {"Offset", "Size"};
    for (int r = 0; r < 2; ++r) {
        auto* label = new QLabel(t.page);
        label->setObjectName(QString::fromLatin1(labels[r]));
        grid->addWidget(label, r, 0);
        for (int c = 0; c < 2; ++c) {
            auto* edit = new QLineEdit(t.page);
            edit->setMaxLength(3);
            edit->setValidator(new QIntValidator(0, 999, edit));
            edit->setFixedWidth(48);
            const int field = 2 * r + c;
            t.edits[static_cast<std::size_t>(field)] = edit;
            grid->addWidget(edit, r, 1 + c);
            // textEdited fires only on typing, not on setText, so values put in by ShowSelected
            // are not fed back; EditChanged also checks updating_.
            connect(edit, &QLineEdit::textEdited, this, [this, field] { EditChanged(field); });
            // When editing ends, the selected placement goes through ClampToPage and is shown
            // again.
            connect(edit, &QLineEdit::editingFinished, this, [this] {
                Placement& p = placements[static_cast<std::size_t>(selected_)];
                p = ClampToPage(p, PageMm());
                ShowSelected();
            });
        }
        auto* mm = new QLabel(t.page);
        mm->setObjectName(QStringLiteral("Millimetres"));
        grid->addWidget(mm, r, 3);
    }
    side->addLayout(grid);
    t.bw = Tagged(new QRadioButton(t.page), 630);
    t.colour = Tagged(new QRadioButton(t.page), 629);
    side->addWidget(t.bw);
    side->addWidget(t.colour);
    // What the layout does wrong on the printer's page, said in words.
    t.warning = new QLabel(t.page);
    t.warning->setObjectName(QStringLiteral("LayoutWarning"));
    t.warning->setStyleSheet(QStringLiteral("color: #c00000;"));
    t.warning->setWordWrap(true);
    side->addWidget(t.warning);
    side->addStretch();
    // The tab title starts empty; ApplyTexts sets it from the token stored on the page.
    tabs_->addTab(t.page, QString());
}

// Size of the printer's full page in millimetres; an empty size falls back to 210 x 297.
QSizeF TPWhlDlg::PageMm() const {
    const QSizeF s = printer_.pageLayout().fullRect(QPageLayout::Millimeter).size();
    return s.isEmpty() ? QSizeF(210, 297) : s;
}

// Copies the stored placements, so the dialog changes only this copy until StoreTab. Each check
// box shows the printed flag of its item's first key; the graphs tab uses printGraphBW, the other
// tabs printBW.
void TPWhlDlg::LoadFromSettings() {
    const TZynSetup& setup = state_.Setup();
    placements = setup.placements;
    updating_ = true;
    for (TLayoutTab& t : tabs) {
        for (auto& item : t.items)
            item.check->setChecked(placements[static_cast<std::size_t>(item.keys.front())].printed);
        const bool bw = t.group == PrintGroup::Graphs ? setup.printGraphBW : setup.printBW;
        t.bw->setChecked(bw);
        t.colour->setChecked(!bw);
        t.miniature->update();
    }
    updating_ = false;
    ShowSelected();
}

// Copies all placements, marks only this tab's keys printed, following the check boxes rather than
// the stored flags, and lets PageElements turn that into the elements of this page kind.
std::vector<TPlacedElement> TPWhlDlg::ShownElements(int i) const {
    const TLayoutTab& t = Tab(i);
    std::array<Placement, kPlacementCount> shown = placements;
    for (Placement& p : shown) p.printed = false;
    for (const auto& item : t.items)
        for (PK k : item.keys) shown[static_cast<std::size_t>(k)].printed = item.check->isChecked();
    return PageElements(t.group, shown);
}

// Builds a heading and one line per overlapping pair, then one line naming the elements outside
// the printable area. Names come from the check box text without '&', or from PlacementKeyName for
// a key of no item. On a 210 mm page with margins of 20 the width is 170, so an element at x 100
// with width 80 ends at 180 and is named.
QString TPWhlDlg::Warning(int i) const {
    const TLayoutTab& t = Tab(i);
    const auto name = [&t](PK k) {
        for (const auto& item : t.items)
            if (std::find(item.keys.begin(), item.keys.end(), k) != item.keys.end())
                return item.check->text().remove('&');
        return QString::fromLatin1(PlacementKeyName(k).data(),
                                   static_cast<qsizetype>(PlacementKeyName(k).size()));
    };
    const std::vector<TPlacedElement> shown = ShownElements(i);
    QStringList lines;
    const auto overlaps = OverlappingElements(shown);
    if (!overlaps.empty()) {
        lines << Q(state_.Language().Token(kOverlapWarning));
        for (const auto& [a, b] : overlaps)
            lines << QStringLiteral("  %1 / %2").arg(name(a), name(b));
    }
    // The printable area: the page within the margins.
    const PrintLayout& l = state_.Setup().printLayout;
    const QSizeF page = PageMm();
    const double width = page.width() - l.leftMargin - l.rgtMargin;
    const double height = page.height() - l.topMargin - l.bottomMargin;
    QStringList outside;
    for (const TPlacedElement& e : shown)
        if (e.box.x < 0 || e.box.y < 0 || e.box.x + e.box.width > width ||
            e.box.y + e.box.height > height)
            outside << name(e.key);
    // Keys of one item share a name, so the name appears once.
    outside.removeDuplicates();
    if (!outside.isEmpty())
        lines << Q(state_.Language().Token(kBeyondPageWarning)) + ' ' + outside.join(", ");
    return lines.join('\n');
}

void TPWhlDlg::UpdateWarning(int i) {
    TLayoutTab& t = tabs[static_cast<std::size_t>(i)];
    // Nothing is done until Build has made this tab's warning label; the label text is set only
    // when it differs, so each paint of the miniature does not reset the label.
    if (t.warning == nullptr) return;
    const QString text = Warning(i);
    if (t.warning->text() != text) t.warning->setText(text);
}

// In print mode a negative tab means the tab last used in print mode; in layout mode a negative
// tab keeps the current one. Token and title switch between two tokens by mode.
void TPWhlDlg::SetMode(Mode mode, int tab) {
    mode_ = mode;
    if (mode == Mode::Print && tab < 0) tab = lastPrintTab;
    setProperty(kTokenProperty, mode == Mode::Print ? 678 : 628);
    setWindowTitle(Q(state_.Language().Token(mode == Mode::Print ? 678 : 628)));
    if (tab >= 0) tabs_->setCurrentIndex(tab);
}

void TPWhlDlg::Select(PK key) {
    selected_ = key;
    ShowSelected();
}

// Shows the selected key's placement in the current tab's edits. They are enabled only when the
// key belongs to a checked item of this tab, so a key of another tab leaves them disabled;
// updating_ keeps setText from counting as editing.
void TPWhlDlg::ShowSelected() {
    const int index = tabs_->currentIndex();
    if (index < 0) return;
    TLayoutTab& t = tabs[static_cast<std::size_t>(index)];
    bool checked = false;
    for (auto& item : t.items) {
        const bool mine =
            std::find(item.keys.begin(), item.keys.end(), selected_) != item.keys.end();
        if (mine) checked = item.check->isChecked();
    }
    const Placement& p = placements[static_cast<std::size_t>(selected_)];
    const int values[] = {p.x, p.y, p.width, p.height};
    updating_ = true;
    for (std::size_t i = 0; i < 4; ++i) {
        t.edits[i]->setText(QString::number(values[i]));
        t.edits[i]->setEnabled(checked);
    }
    updating_ = false;
    t.miniature->update();
}

// Writes the field straight into the selected placement without clamping and repaints; an empty
// edit gives 0.
void TPWhlDlg::EditChanged(int field) {
    if (updating_) return;
    const TLayoutTab& t = Tab(tabs_->currentIndex());
    Placement& p = placements[static_cast<std::size_t>(selected_)];
    const int v = t.edits[static_cast<std::size_t>(field)]->text().toInt();
    int* fields[] = {&p.x, &p.y, &p.width, &p.height};
    *fields[field] = v;
    t.miniature->update();
}

// Copies this tab's keys, clamped and with their printed flags, into both the dialog's placements
// and the setup, along with the black-and-white choice of its page kind; other tabs are not
// stored.
void TPWhlDlg::StoreTab(int i) {
    TZynSetup& setup = state_.Setup();
    const TLayoutTab& t = Tab(i);
    for (const auto& item : t.items)
        for (PK k : item.keys) {
            // Stored values always lie on the page, also when an edit is
            // still being typed in.
            Placement p = ClampToPage(placements[static_cast<std::size_t>(k)], PageMm());
            p.printed = item.check->isChecked();
            placements[static_cast<std::size_t>(k)] = p;
            setup.placement(k) = p;
        }
    (t.group == PrintGroup::Graphs ? setup.printGraphBW : setup.printBW) = t.bw->isChecked();
}

// Stores the tab, then saves only its page kind through SavePrintGroup.
void TPWhlDlg::SaveTab(int i) {
    StoreTab(i);
    const SaveStatus status = state_.Setup().SavePrintGroup(Tab(i).group);
    if (status.ShouldTell()) MessageOk(state_, Q(status.message), windowTitle());
}

// Prints the current page kind for chart 1 and its partner, or chart 2 when there is none. Twin
// wheel and graphs need both active, otherwise a beep and false keep the dialog open; single wheel
// never gets a second chart, and an inactive second chart is dropped.
bool TPWhlDlg::PrintShownTab() {
    const int i = tabs_->currentIndex();
    const TLayoutTab& t = Tab(i);
    THoroscope& one = state_.Chart(1);
    THoroscope* two = one.Partner() != nullptr ? one.Partner() : &state_.Chart(2);
    const bool needsTwo = t.group == PrintGroup::TwinWheel || t.group == PrintGroup::Graphs;
    if (!one.Active() || (needsTwo && !two->Active())) {
        QApplication::beep();
        return false;
    }
    if (!two->Active() || t.group == PrintGroup::SingleWheel) two = nullptr;
    TChartPages pages(state_.Language());
    // The setup's placements were just updated by StoreTab in accept.
    pages.placements = state_.Setup().placements;
    // Every slot of another page kind stays off.
    for (std::size_t k = 0; k < pages.placements.size(); ++k)
        if (!InGroup(t.group, static_cast<PK>(k))) pages.placements[k].printed = false;
    TChartPageLook look;
    look.bw = t.bw->isChecked();
    look.hideAspects = state_.Setup().hideAspects;
    look.showPositions = state_.Setup().printPlanetPos;
    pages.SetLook(look);
    pages.SetCharts(&one, two);
    pages.orbSetName = state_.Setup().OrbisName();
    TZynPrinter engine;
    engine.contentMask = 8; // no header, no footer
    TPrintJobParts parts;
    // The double wheel page takes one or two charts, chosen by SetDualMode; the other kinds print
    // their chart page alone.
    if (t.group == PrintGroup::DoubleWheel) {
        pages.SetDualMode(two != nullptr);
        AddChartPages(parts, pages, {.doubleWheel = true});
    } else {
        AddChartPages(parts, pages, {.chartPageOnly = true});
    }
    const bool ok = RunJobOnPrinter(this, state_, engine, parts, windowTitle(), &printer_);
    // The confirmation is shown only when the job returned true.
    if (ok) MessageOk(state_, Q(state_.Language().Token(694)), windowTitle());
    return ok;
}

// Stores the current tab first, so the print and later openings see its values; in print mode a
// failed or refused print keeps the dialog open.
void TPWhlDlg::accept() {
    const int i = tabs_->currentIndex();
    StoreTab(i);
    if (mode_ == Mode::Print && !PrintShownTab()) return;
    QDialog::accept();
}

void TPWhlDlg::reject() { QDialog::reject(); }

// Applies tagged tokens, the title by mode, each tab's title from its page's token, then the
// PrintCharts text of every named child; an empty text leaves that widget as it was.
void TPWhlDlg::ApplyTexts() {
    ApplyTokens(this, state_.Language());
    setWindowTitle(Q(state_.Language().Token(mode_ == Mode::Print ? 678 : 628)));
    for (int i = 0; i < tabs_->count(); ++i)
        tabs_->setTabText(
            i, Q(state_.Language().Token(tabs_->widget(i)->property(kTokenProperty).toInt())));
    for (auto* w : findChildren<QWidget*>()) {
        const QString key = w->objectName();
        if (key.isEmpty()) continue;
        const QString text = Named(state_, "PrintCharts", key.toLatin1().constData(), "");
        if (text.isEmpty()) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
        if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
    }
}

// ---- Print selection -----------------------------------------------------------------------

TPrintout::TPrintout(TAppState& state, QWidget* parent)
    : QDialog(parent)
    , state_(state)
    , printer_(state.Printer()) {
    setObjectName(QString::fromLatin1(kPrintoutSection));
    setModal(true);
    setProperty(help::kContextProperty, help::kPrinting);
    setProperty(kTokenProperty, 20);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    layout->addLayout(left);
    layout->addLayout(right);

    auto* interp = new QGroupBox(this);
    auto* iv = new QVBoxLayout(interp);
    summary_ = Tagged(new QRadioButton(interp), 1293);
    full_ = Tagged(new QRadioButton(interp), 1294);
    iv->addWidget(summary_);
    iv->addWidget(full_);
    // The four chapter tokens depend on the language's country, one set when Country() is DK and
    // another otherwise; ApplyTexts makes the same choice.
    const bool danish = state_.Language().Country() == "DK";
    const int chapterTokens[] = {danish ? 1229 : 1150, danish ? 1232 : 1151, danish ? 1231 : 1152,
                                 danish ? 1230 : 1153};
    for (std::size_t i = 0; i < 4; ++i) {
        chapters_[i] = Tagged(new QCheckBox(interp), chapterTokens[i]);
        iv->addWidget(chapters_[i]);
    }
    left->addWidget(interp);
    // Summary unchecks and disables the chapters; leaving it only re-enables them, while clicking
    // full also checks all four.
    connect(summary_, &QRadioButton::toggled, this, [this](bool on) {
        for (QCheckBox* c : chapters_) {
            if (on) c->setChecked(false);
            c->setEnabled(!on);
        }
    });
    connect(full_, &QRadioButton::clicked, this, [this] {
        for (QCheckBox* c : chapters_) {
            c->setEnabled(true);
            c->setChecked(true);
        }
    });

    auto* pagesBox = Tagged(new QGroupBox(this), 36);
    auto* pg = new QGridLayout(pagesBox);
    const char* pageKeys[] = {"TwinWheel", "DoubleWheel", "DegreeDials"};
    const int layoutTabs[] = {1, 0, 3};
    // Three optional chart pages; layoutTabs maps each to the TPWhlDlg tab holding its layout,
    // opened in layout mode so that OK there stores without printing.
    for (int i = 0; i < 3; ++i) {
        auto* c = new QCheckBox(pagesBox);
        c->setObjectName(QString::fromLatin1(pageKeys[i]));
        pages_[static_cast<std::size_t>(i)] = c;
        pg->addWidget(c, i, 0);
        auto* b = Tagged(new QPushButton(pagesBox), 39);
        pg->addWidget(b, i, 1);
        const int tab = layoutTabs[i];
        connect(b, &QPushButton::clicked, this, [this, tab] {
            TPWhlDlg dialog(state_, this);
            dialog.SetMode(TPWhlDlg::Mode::Layout, tab);
            dialog.exec();
        });
    }
    // The relationship charts, each an optional page of its own.
    compositePage_ = Tagged(new QCheckBox(pagesBox), 1850);
    davisonPage_ = Tagged(new QCheckBox(pagesBox), 1851);
    pg->addWidget(compositePage_, 3, 0, 1, 2);
    pg->addWidget(davisonPage_, 4, 0, 1, 2);
    left->addWidget(pagesBox);

    auto* extras = new QGroupBox(this);
    auto* ev = new QVBoxLayout(extras);
    auto* relRow = new QHBoxLayout;
    relationship_ = new QCheckBox(extras);
    relationship_->setObjectName(QStringLiteral("RelationshipAnalysis"));
    auto* aspects = new QPushButton(extras);
    aspects->setObjectName(QStringLiteral("Aspects"));
    relRow->addWidget(relationship_);
    relRow->addWidget(aspects);
    ev->addLayout(relRow);
    symbols_ = Tagged(new QCheckBox(extras), 40);
    graph_ = new QCheckBox(extras);
    graph_->setObjectName(QStringLiteral("CompatibilityGraph"));
    colour_ = Tagged(new QCheckBox(extras), 629);
    illustrations_ = new QCheckBox(extras);
    illustrations_->setObjectName(QStringLiteral("Illustrations"));
    for (QCheckBox* c : {symbols_, graph_, colour_, illustrations_}) ev->addWidget(c);
    right->addWidget(extras);
    // Turning colour off clears illustrations; turning it on does not check them.
    connect(colour_, &QCheckBox::toggled, this, [this](bool on) {
        // Without delivered illustrations "Illustrations" stays off either way.
        if (!on) illustrations_->setChecked(false);
    });

    orbMenu_ = new QMenu(this);
    // Orb levels 0..3 are tagged with tokens 1014 to 1017; before level 3 a user-defined entry
    // without token and a separator are inserted, so the menu reads 0, 1, 2, user, separator, 3.
    for (int level = 0; level < 4; ++level) {
        if (level == 3) {
            QAction* user = orbMenu_->addAction(QString());
            user->setObjectName(QStringLiteral("UserDefinedOrbs"));
            user->setCheckable(true);
            connect(user, &QAction::triggered, this, [this] {
                // The orb dialog of the data windows: its OK makes the chosen
                // set current.
                std::unique_ptr<QWidget> w(
                    state_.Windows().Create(QStringLiteral("OrbisDlg"), state_));
                // The registry gives a QWidget; only a QDialog is run, as a child of this dialog,
                // and the unique_ptr deletes it afterwards.
                if (auto* dialog = qobject_cast<QDialog*>(w.get())) {
                    dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
                    dialog->exec();
                }
                // The menu checks are refreshed whether or not the orb dialog was accepted.
                CheckOrbItem();
            });
            orbMenu_->addSeparator();
        }
        QAction* a = Tagged(orbMenu_->addAction(QString()), 1014 + level);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, level] {
            state_.ChooseOrbLevel(level);
            CheckOrbItem();
        });
    }
    // Marks the current orb set before popping the menu up just below the button.
    connect(aspects, &QPushButton::clicked, this, [this, aspects] {
        CheckOrbItem();
        orbMenu_->exec(aspects->mapToGlobal(QPoint(0, aspects->height())));
    });

    auto* pageLayout = Tagged(new QPushButton(this), 44);
    auto* printerOptions = Tagged(new QPushButton(this), 45);
    right->addWidget(pageLayout);
    right->addWidget(printerOptions);
    connect(pageLayout, &QPushButton::clicked, this, [this] {
        TPageDlg dialog(state_, this);
        dialog.exec();
    });
    // Changes the page setup of the shared printer that this dialog's jobs print on.
    connect(printerOptions, &QPushButton::clicked, this, [this] {
        QPageSetupDialog dialog(&printer_, this);
        dialog.exec();
    });
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    auto* ok = Tagged(new QPushButton(this), 506);
    auto* cancel = Tagged(new QPushButton(this), 507);
    auto* save = Tagged(new QPushButton(this), 476);
    auto* help = Tagged(new QPushButton(this), 472);
    for (QPushButton* b : {ok, cancel, save, help}) buttons->addWidget(b);
    ConnectHelpButton(*help, state_);
    right->addLayout(buttons);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    connect(&state_, &TAppState::languageChanged, this, [this] { ApplyTexts(); });
    LoadOptions();
    ApplyTexts();
}

TPrintout::~TPrintout() = default;

// Besides tagged tokens, the object-named buttons read the PRINTOUT section with English defaults;
// menu actions get their token texts, and the user-defined entry has its own named text.
void TPrintout::ApplyTexts() {
    ApplyTokens(this, state_.Language());
    const bool danish = state_.Language().Country() == "DK";
    const int chapterTokens[] = {danish ? 1229 : 1150, danish ? 1232 : 1151, danish ? 1231 : 1152,
                                 danish ? 1230 : 1153};
    for (std::size_t i = 0; i < 4; ++i)
        chapters_[i]->setText(Q(state_.Language().Token(chapterTokens[i])));
    const std::pair<const char*, const char*> named[] = {
        {"TwinWheel", "Twin Wheel"},
        {"DoubleWheel", "Double Wheel"},
        {"DegreeDials", "Degree Dials"},
        {"RelationshipAnalysis", "Relationship Analysis"},
        {"Aspects", "Aspects"},
        {"CompatibilityGraph", "Compatibility Graph"},
        {"Illustrations", "Illustrations"}};
    for (const auto& [key, def] : named) {
        const QString text = Named(state_, "PRINTOUT", key, def);
        if (auto* b = findChild<QAbstractButton*>(QString::fromLatin1(key))) b->setText(text);
    }
    if (auto* user = orbMenu_->findChild<QAction*>(QStringLiteral("UserDefinedOrbs")))
        user->setText(Named(state_, "PRINTOUT", "UserDefinedOrbs", "&User Define Orbs"));
    for (QAction* a : orbMenu_->actions())
        if (const int t = a->property(kTokenProperty).toInt(); t > 0)
            a->setText(Q(state_.Language().Token(t)));
}

// Checks the entry whose token text, without '&', equals the current orb set name. The entry with
// token 0 is the user-defined one, checked exactly when no level matched; separators are skipped
// first so they are not taken for it.
void TPrintout::CheckOrbItem() {
    const QString current = Q(state_.Setup().OrbisName()).remove('&');
    QAction* user = nullptr;
    bool matched = false;
    for (QAction* a : orbMenu_->actions()) {
        if (a->isSeparator()) continue;
        const int t = a->property(kTokenProperty).toInt();
        if (t == 0) {
            user = a;
            continue;
        }
        const bool on = Q(state_.Language().Token(t)).remove('&') == current;
        a->setChecked(on);
        matched = matched || on;
    }
    if (user) user->setChecked(!matched);
}

// A pair needs chart 1 active and its partner, or chart 2 when there is none, active as well.
bool TPrintout::PairLoaded() const {
    const THoroscope& one = state_.Chart(1);
    const THoroscope& two = one.Partner() != nullptr ? *one.Partner() : state_.Chart(2);
    return one.Active() && two.Active();
}

// Each group is loaded through LoadPrintGroup; a group that throws is reported in a message and
// the remaining groups still load.
void ReloadPrintGroups(TAppState& state, std::initializer_list<PrintGroup> groups,
                       const QString& title) {
    TZynSetup& setup = state.Setup();
    for (PrintGroup g : groups) {
        try {
            setup.LoadPrintGroup(g);
        } catch (const std::exception& e) {
            MessageOk(state, Q(e.what()), title);
        }
    }
}

void TPrintout::ReloadLayouts() {
    // The layouts saved in the print charts dialog, as a new run finds them.
    ReloadPrintGroups(state_, {PrintGroup::TwinWheel, PrintGroup::DoubleWheel, PrintGroup::Graphs},
                      windowTitle());
}

// With one person, the choices that need two get the reason as tooltip and are disabled, and the
// page and analysis boxes are unchecked; with a pair the tooltips are cleared, and enabling is
// left to the caller.
void TPrintout::MarkPairChoices() {
    const bool pair = PairLoaded();
    const QString why = pair ? QString() : Q(state_.Language().Token(kNeedsTwoPersons));
    QWidget* const needTwo[] = {pages_[0],    compositePage_, davisonPage_, relationship_,
                                graph_,       summary_,       full_,        chapters_[0],
                                chapters_[1], chapters_[2],   chapters_[3]};
    for (QWidget* w : needTwo) {
        w->setToolTip(why);
        if (!pair) w->setEnabled(false);
    }
    if (!pair)
        for (QCheckBox* c : {pages_[0], compositePage_, davisonPage_, relationship_, graph_})
            c->setChecked(false);
}

// Every showing reloads layouts and options, so a dialog shown again reflects the setup as it now
// stands.
void TPrintout::showEvent(QShowEvent* event) {
    ReloadLayouts();
    LoadOptions();
    QDialog::showEvent(event);
}

// Chapters are checked and enabled only in complete mode. Several controls are re-enabled before
// MarkPairChoices, since an earlier showing with one person may have disabled them.
void TPrintout::LoadOptions() {
    const InterpretationPrintOptions& o = state_.Setup().interpretationPrn;
    full_->setChecked(o.complete);
    summary_->setChecked(!o.complete);
    const bool chapterValues[] = {o.generalBackground, o.otherIssues, o.loveAndSex, o.soulMate};
    for (std::size_t i = 0; i < 4; ++i) {
        chapters_[i]->setChecked(o.complete && chapterValues[i]);
        chapters_[i]->setEnabled(o.complete);
    }
    pages_[0]->setChecked(o.twinWheel);
    pages_[1]->setChecked(o.doubleWheel);
    pages_[2]->setChecked(o.degreeDial);
    relationship_->setChecked(o.relationshipA);
    compositePage_->setChecked(o.compositePage);
    davisonPage_->setChecked(o.davisonPage);
    symbols_->setChecked(o.symbolExplanation);
    graph_->setChecked(o.compElementMode);
    colour_->setChecked(o.illustrations);
    // No illustrations are delivered: the choice stays off, and says why.
    illustrations_->setChecked(false);
    illustrations_->setEnabled(false);
    illustrations_->setToolTip(Q(state_.Language().Token(kNoIllustrations)));
    for (QWidget* w : std::initializer_list<QWidget*>{summary_, full_, pages_[0], compositePage_,
                                                      davisonPage_, relationship_, graph_})
        w->setEnabled(true);
    MarkPairChoices();
}

void TPrintout::StoreOptions() {
    InterpretationPrintOptions& o = state_.Setup().interpretationPrn;
    // With one person the choices that need two are off for this job only;
    // the stored ones stay as they were.
    if (PairLoaded()) {
        o.complete = full_->isChecked();
        o.generalBackground = chapters_[0]->isChecked();
        o.otherIssues = chapters_[1]->isChecked();
        o.loveAndSex = chapters_[2]->isChecked();
        o.soulMate = chapters_[3]->isChecked();
        o.twinWheel = pages_[0]->isChecked();
        o.compositePage = compositePage_->isChecked();
        o.davisonPage = davisonPage_->isChecked();
        o.relationshipA = relationship_->isChecked();
        o.compElementMode = graph_->isChecked();
    }
    // These choices apply to one person too and are always stored.
    o.doubleWheel = pages_[1]->isChecked();
    o.degreeDial = pages_[2]->isChecked();
    o.symbolExplanation = symbols_->isChecked();
    o.illustrations = illustrations_->isChecked();
}

void TPrintout::Save() {
    StoreOptions();
    const SaveStatus status = state_.Setup().SaveInterpretationPrintOptions();
    if (status.ShouldTell()) MessageOk(state_, Q(status.message), windowTitle());
}

// Starts at 2 and adds one value per checked option: double wheel and symbols checked give 2 + 8 +
// 64 = 74.
int TPrintout::ContentMask() const {
    int mask = 2;
    const std::pair<QCheckBox*, int> parts[] = {
        {pages_[0], 4}, {pages_[1], 8}, {pages_[2], 16},      {relationship_, 32},
        {symbols_, 64}, {graph_, 128},  {illustrations_, 256}};
    for (const auto& [box, value] : parts)
        if (box->isChecked()) mask += value;
    return mask;
}

// Options are stored first. Chart 1 must be active, and one person needs at least one of double
// wheel, degree dials or symbols; otherwise a beep leaves the dialog open.
void TPrintout::accept() {
    StoreOptions();
    THoroscope& main1 = state_.Chart(1);
    THoroscope& main2 = main1.Partner() != nullptr ? *main1.Partner() : state_.Chart(2);
    const bool pair = main1.Active() && main2.Active();
    // One person prints the chart pages of that person and the symbols.
    const bool anyPage = pages_[1]->isChecked() || pages_[2]->isChecked() || symbols_->isChecked();
    if (!main1.Active() || (!pair && !anyPage)) {
        QApplication::beep();
        return;
    }
    // The job's own copies of the charts, linked to each other.
    one_ = std::make_unique<THoroscope>();
    // two_ is null without a pair, and the loop below skips null copies.
    two_ = pair ? std::make_unique<THoroscope>() : nullptr;
    // Each copy takes its source's data, house system and orbs and is made active; the copies are
    // members, so they outlive the job.
    for (auto [copy, source] : {std::pair{one_.get(), &main1}, std::pair{two_.get(), &main2}}) {
        if (copy == nullptr) continue;
        copy->Assign(*source);
        copy->SetHouseSystem(source->HouseSystem());
        copy->SetOrbs(source->Orbs());
        copy->SetActive(true);
    }
    // Partners are linked both ways before either is recalculated; the second chart is
    // recalculated before the first.
    if (pair) {
        one_->SetPartner(two_.get());
        two_->SetPartner(one_.get());
        two_->Recalculate();
    }
    one_->Recalculate();

    TChartPages pages(state_.Language());
    LoadPlacements(pages, state_.Setup());
    pages.SetCharts(one_.get(), two_.get());
    pages.orbSetName = state_.Setup().OrbisName();
    // The symbol help text is set only when the data and its collection exist; a missing text
    // gives an empty string.
    if (TDataCollection* tables = state_.Data() ? state_.Data()->Collection() : nullptr)
        pages.symbolHelpText = tables->HelpText(11001).value_or("");

    // The report's texts and orb levels, by the names the language gives the
    // levels in its own orb tables.
    interp::TTextStore texts;
    // Interpretation texts are loaded only for a pair, in the language's country; otherwise the
    // store stays empty.
    if (ProgramData* db = state_.Data(); db && pair)
        texts = db->InterpretationTexts(state_.Language().Country());
    const interp::TPersonalWords words = interp::TPersonalWords::FromLanguage(state_.Language());
    const interp::TInterpreter interpreter(texts, words, &state_.Texts());
    TOrbLevels levels;
    // Orb levels load only when the data collection exists; otherwise they stay
    // default-constructed.
    if (TDataCollection* tables = state_.Data() ? state_.Data()->Collection() : nullptr)
        levels = LoadOrbLevels(*tables, OrbLevelSetNames(state_.Language().OrbLevelNames()));

    TReportOptions options;
    options.generalBackground = chapters_[0]->isChecked();
    options.otherIssues = chapters_[1]->isChecked();
    options.loveAndSex = chapters_[2]->isChecked();
    options.soulMate = chapters_[3]->isChecked();
    options.summary = summary_->isChecked();
    options.cover = full_->isChecked();
    options.relationshipAnalysis = relationship_->isChecked();
    options.compatibilityGraph = graph_->isChecked();
    // sources points at the locals interpreter and levels; the report lambda captures them by
    // reference and runs within RunJobOnPrinter, while they are still in scope.
    const TReportSources sources{one_.get(), two_.get(), &interpreter, levels};

    TZynPrinter engine;
    engine.contentMask = ContentMask();
    TPrintJobParts parts;
    // Pages needing two charts are asked for only with a pair, whatever their check boxes say.
    AddChartPages(parts, pages,
                  {.twinWheel = pair && pages_[0]->isChecked(),
                   .doubleWheel = pages_[1]->isChecked(),
                   .degreeDials = pages_[2]->isChecked(),
                   .symbolExplanation = symbols_->isChecked(),
                   .compositePage = pair && compositePage_->isChecked(),
                   .davisonPage = pair && davisonPage_->isChecked()});
    // Without a pair no report part is added, so only chart pages print.
    if (pair)
        parts.report = [&](TZynPrinter& e) {
            TReport report(e, sources, options);
            return report.Print();
        };
    const std::string name =
        pair ? one_->FirstName() + " & " + two_->FirstName() : one_->FirstName();
    // The dialog closes whether the job printed, failed or was declined in the chooser.
    RunJobOnPrinter(this, state_, engine, parts, Q(name), &printer_);
    QDialog::accept();
}

} // namespace zyn::print

namespace zyn {

// Registers creators for the printout, print charts, page layout and print progress windows under
// their section names.
void RegisterPrintDialogs(TWindowRegistry& registry) {
    using namespace print;
    registry.Register(QString::fromLatin1(kPrintoutSection),
                      [](TAppState& s) -> QWidget* { return new TPrintout(s); });
    // Opened from the main window, the print charts dialog shows every page
    // kind as last saved.
    registry.Register(QString::fromLatin1(kPrintChartsSection), [](TAppState& s) -> QWidget* {
        ReloadPrintGroups(s,
                          {PrintGroup::DoubleWheel, PrintGroup::TwinWheel, PrintGroup::SingleWheel,
                           PrintGroup::Graphs},
                          QString::fromStdString(s.Language().Token(678)));
        return new TPWhlDlg(s);
    });
    registry.Register(QString::fromLatin1(kPageLayoutSection),
                      [](TAppState& s) -> QWidget* { return new TPageDlg(s); });
    // The progress window gets its texts now and again on each language change; with w as context,
    // the connection ends when the window is destroyed.
    registry.Register(QString::fromLatin1(kPrintProgressSection), [](TAppState& s) -> QWidget* {
        auto* w = new TPrintProgress;
        const auto texts = [w, &s] {
            w->setWindowTitle(TokenOrEmpty(s, 102));
            w->SetCancelledText(TokenOrEmpty(s, 371));
            if (const QString cancel = TokenOrEmpty(s, 507); !cancel.isEmpty())
                w->CancelButton()->setText(cancel);
        };
        texts();
        QObject::connect(&s, &TAppState::languageChanged, w, texts);
        return w;
    });
}

} // namespace zyn
