/*
 * Paints four chart tables as Qt widgets on a shared base, TChartTableWin: planet positions, house
 * cusps, an aspect grid and a symbol legend. It also registers each window's factory under its
 * section name. The base may keep a tab bar at the bottom. The bar has one tab per chart slot that
 * has a first name, plus a synastry tab for the aspect window; each tab's data is its slot, and 0
 * means synastry. Every chart, partner or language change in TAppState rebuilds the tabs and the
 * caption and repaints. paintEvent fills the background and hands the area above the tabs to the
 * subclass's PaintTable, which lays out cells with Boundaries, DrawGrid and Cell.
 */
#include "wheel/ui/charttables.h"

#include "shell/texts.h"
#include "wheel/ui/wheelwin.h"
#include "wheel/wheellayout.h"

#include <QColorDialog>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QTabBar>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zyn {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
// Gives a one-character string holding the wheel font's character for the glyph code.
QString Glyph(GlyphCode g) { return QString(QChar(SymbolCharacter(g))); }

QFont SymbolFont(int pixels) {
    QFont f(kWheelFontFamily);
    // Clamped to 1 because QFont::setPixelSize ignores values below 1, and in small areas a/2 or
    // a/3 can be zero.
    f.setPixelSize(std::max(1, pixels));
    return f;
}

// Column boundaries as sums of `units` of the area's width.
std::vector<int> Boundaries(const QRect& area, std::initializer_list<int> ends, int units) {
    // For example, left 0, width 370, ends {7,16,23,30,37} and units 37 give
    // {0,70,160,230,300,370}: six boundaries for five columns. The last boundary lies one past
    // area.right().
    std::vector<int> xs{area.left()};
    for (int e : ends) xs.push_back(area.left() + area.width() * e / units);
    return xs;
}

// Grid lines in black, each with a white line 2 pixels to its right or below.
void DrawGrid(QPainter& p, const QRect& area, const std::vector<int>& xs, int rows) {
    // Only interior lines are drawn. Column lines skip the first and last boundary, and row lines
    // run from 1 to rows-1. The row height stays a double so the lines fall where Cell's rows do.
    const double rowHeight = area.height() / double(rows);
    for (int pass = 0; pass < 2; ++pass) {
        p.setPen(pass == 0 ? Qt::black : Qt::white);
        const int shift = pass == 0 ? 0 : 2;
        for (std::size_t i = 1; i + 1 < xs.size(); ++i)
            p.drawLine(xs[i] + shift, area.top(), xs[i] + shift, area.bottom());
        for (int r = 1; r < rows; ++r) {
            const int y = area.top() + static_cast<int>(r * rowHeight) + shift;
            p.drawLine(area.left(), y, area.right(), y);
        }
    }
}

QRect Cell(const QRect& area, const std::vector<int>& xs, int rows, int column, int row) {
    // For example, height 420 with 12 rows gives 35 per row, so row 2 spans y 70..104. Its right
    // edge is one pixel left of the next boundary.
    const double rowHeight = area.height() / double(rows);
    const int top = area.top() + static_cast<int>(row * rowHeight);
    const int bottom = area.top() + static_cast<int>((row + 1) * rowHeight);
    return QRect(QPoint(xs[static_cast<std::size_t>(column)], top),
                 QPoint(xs[static_cast<std::size_t>(column) + 1] - 1, bottom - 1));
}

void CentredText(QPainter& p, const QRect& cell, const QString& text, int pixels) {
    p.setFont(SymbolFont(pixels));
    p.drawText(cell, Qt::AlignCenter, text);
}

// A longitude's degrees within its sign (D.MM) and the sign's ordinal.
std::pair<PackedDM, int> WithinSign(PackedDM longitude) {
    // For example, 125.30 gives floor(4.18) = 4, which returns 5.30 in sign 4. Subtracting whole
    // multiples of 30 keeps the minutes part. The clamp maps 360 to sign 11 with 30.00.
    const int sign = std::clamp(static_cast<int>(std::floor(longitude / 30)), 0, 11);
    return {longitude - 30 * sign, sign};
}

const QColor kNavy(0, 0, 128);

} // namespace

// ---- TChartTableWin --------------------------------------------------------------

TChartTableWin::TChartTableWin(TAppState& state, const char* section, bool withTabs,
                               bool interChartTab, QSize preferredSize, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , interChartTab_(interChartTab)
    , preferredSize_(preferredSize) {
    // The section name becomes the object name, the same string under which each of these table
    // windows is registered at the end of this file.
    setObjectName(QString::fromLatin1(section));
    EnsureWheelFonts();
    if (withTabs) {
        tabs_ = new QTabBar(this);
        tabs_->setObjectName(QStringLiteral("TabSet1"));
        tabs_->setShape(QTabBar::RoundedSouth);
        tabs_->setDrawBase(false);
        // Switching tabs only retitles and repaints; PaintTable reads the new tab's data to find
        // the slot.
        connect(tabs_, &QTabBar::currentChanged, this, [this] {
            setWindowTitle(Caption());
            update();
        });
    }
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    // All three state changes go through Refresh, so tabs, title and picture stay in step.
    connect(&state_, &TAppState::chartChanged, this, [this] { Refresh(); });
    connect(&state_, &TAppState::partnersChanged, this, [this] { Refresh(); });
    connect(&state_, &TAppState::languageChanged, this, [this] { Refresh(); });
    resize(preferredSize_);
}

void TChartTableWin::Refresh() {
    RebuildTabs();
    setWindowTitle(Caption());
    update();
}

void TChartTableWin::RebuildTabs() {
    if (!tabs_) return;
    // The shown slot is kept by tab data, not by index, because tabs of unnamed slots come and go
    // and shift the indices.
    const int oldSlot = tabs_->count() ? tabs_->tabData(tabs_->currentIndex()).toInt() : -1;
    // Blocks currentChanged while tabs are removed and added, so no retitle or repaint runs on a
    // half-built bar.
    const QSignalBlocker quiet(tabs_);
    while (tabs_->count()) tabs_->removeTab(0);
    // The synastry tab comes first, with data 0, which ShownSlot reports as no single chart.
    if (interChartTab_) {
        tabs_->addTab(TokenOr(state_.Language(), 972, QStringLiteral("Synastry")));
        tabs_->setTabData(0, 0);
    }
    for (int slot = 1; slot <= TAppState::kChartSlots; ++slot) {
        const std::string& name = state_.Chart(slot).FirstName();
        if (name.empty()) continue;
        const int index = tabs_->addTab(Q(name));
        tabs_->setTabData(index, slot);
    }
    // Restores the tab of the earlier slot; if that slot has no tab now, the tab the bar made
    // current stays.
    for (int i = 0; i < tabs_->count(); ++i)
        if (tabs_->tabData(i).toInt() == oldSlot) tabs_->setCurrentIndex(i);
    // Called with null so only the tab bar's geometry is redone; its hinted height can change with
    // the new tabs.
    resizeEvent(nullptr);
}

int TChartTableWin::ShownSlot() const {
    // 0 stands for no tab bar, no tabs, or the synastry tab.
    if (!tabs_ || tabs_->count() == 0) return 0;
    return tabs_->tabData(tabs_->currentIndex()).toInt();
}

bool TChartTableWin::InterChartShown() const {
    return interChartTab_ && tabs_ && tabs_->count() > 0 && ShownSlot() == 0;
}

QRect TChartTableWin::PaintArea() const {
    QRect r = rect();
    // Tables are painted only above the tab bar.
    if (tabs_) r.setBottom(tabs_->y() - 1);
    return r;
}

void TChartTableWin::resizeEvent(QResizeEvent* event) {
    if (event) QWidget::resizeEvent(event);
    if (!tabs_) return;
    // Pins the bar to the bottom edge at full width and at its hinted height.
    const int h = tabs_->sizeHint().height();
    tabs_->setGeometry(0, height() - h, width(), h);
}

void TChartTableWin::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Fills with the palette's Window colour: grey by default, or the colour chosen in the aspect
    // window's menu.
    p.fillRect(rect(), palette().color(QPalette::Window));
    const QRect area = PaintArea();
    // Areas under 10 pixels are left blank to keep the cell sizes from reaching zero.
    if (area.width() < 10 || area.height() < 10) return;
    p.setRenderHint(QPainter::TextAntialiasing);
    PaintTable(p, area);
}

// ---- Planet positions ---------------------------------------------------------------

TPlanetsWin::TPlanetsWin(TAppState& state, QWidget* parent)
    : TChartTableWin(state, "PlanetsWin", true, false, {320, 420}, parent) {
    Refresh();
}

QString TPlanetsWin::Caption() const {
    return TokenOr(State().Language(), 1018, QStringLiteral("Planet Positions"));
}

void PaintPlanetTable(QPainter& p, const QRect& area, const THoroscope* chart) {
    // The five columns split 37 units as 7:9:7:7:7: point glyph, degrees, sign glyph, retrograde
    // mark and house number, in twelve rows.
    const auto xs = Boundaries(area, {7, 16, 23, 30, 37}, 37);
    DrawGrid(p, area, xs, 12);
    // The grid is drawn before the check, so a missing or inactive chart still shows an empty
    // table.
    if (chart == nullptr || !chart->Active()) return;
    // a is the smaller of a column's width and a row's height. Glyphs use 2a/3 pixels and text
    // uses a/2.
    const int a = std::min(area.width() / 5, area.height() / 12);
    p.setPen(kNavy);
    for (int i = 1; i <= 12; ++i) {
        // Position slot i is paired with TPlanet i-1, one row per slot.
        const auto planet = static_cast<TPlanet>(i - 1);
        const auto [degree, sign] = WithinSign(chart->PositionDeg(PositionSlot{i}));
        CentredText(p, Cell(area, xs, 12, 0, i - 1), Glyph(PointGlyph(planet)), 2 * a / 3);
        CentredText(p, Cell(area, xs, 12, 1, i - 1), Q(DegreeText(degree)), a / 2);
        CentredText(p, Cell(area, xs, 12, 2, i - 1), Glyph(SignGlyph(SignFromOrdinal(sign))),
                    2 * a / 3);
        if (chart->IsRetrograde(PositionSlot{i}))
            CentredText(p, Cell(area, xs, 12, 3, i - 1), Glyph(kRetrogradeGlyph), 2 * a / 3);
        CentredText(p, Cell(area, xs, 12, 4, i - 1), QString::number(chart->HouseOfPlanet(planet)),
                    a / 2);
    }
}

void TPlanetsWin::PaintTable(QPainter& p, const QRect& area) {
    const int slot = ShownSlot();
    PaintPlanetTable(p, area, slot == 0 ? nullptr : &State().Chart(slot));
}

// ---- House cusps ----------------------------------------------------------------------

TWinCPos::TWinCPos(TAppState& state, QWidget* parent)
    : TChartTableWin(state, "WinCPos", true, false, {260, 420}, parent) {
    Refresh();
}

QString TWinCPos::Caption() const {
    return TokenOr(State().Language(), 1019, QStringLiteral("House Cusps"));
}

void PaintCuspTable(QPainter& p, const QRect& area, const THoroscope* chart,
                    const TLanguage& lang) {
    // Three columns split 23 units as 7:9:7: cusp label, degrees within the sign, sign glyph.
    const auto xs = Boundaries(area, {7, 16, 23}, 23);
    DrawGrid(p, area, xs, 12);
    if (chart == nullptr || !chart->Active()) return;
    const int a = std::min(area.width() / 3, area.height() / 12);
    p.setPen(kNavy);
    for (int cusp = 1; cusp <= 12; ++cusp) {
        const QRect label = Cell(area, xs, 12, 0, cusp - 1);
        // Cusps 1, 4, 7 and 10 take glyphs the language looks up by reference number; the other
        // cusps show their number.
        switch (cusp) {
        case 1:
            CentredText(p, label, Glyph(lang.GlyphByReference(13)), 2 * a / 3);
            break;
        case 4:
            CentredText(p, label, Glyph(lang.GlyphByReference(104)), 2 * a / 3);
            break;
        case 7:
            CentredText(p, label, Glyph(lang.GlyphByReference(107)), 2 * a / 3);
            break;
        case 10:
            CentredText(p, label, Glyph(lang.GlyphByReference(14)), 2 * a / 3);
            break;
        default:
            CentredText(p, label, QString::number(cusp), a / 2);
        }
        const auto [degree, sign] = WithinSign(chart->CuspDeg(CuspIndex{cusp}));
        CentredText(p, Cell(area, xs, 12, 1, cusp - 1), Q(DegreeText(degree)), a / 2);
        CentredText(p, Cell(area, xs, 12, 2, cusp - 1), Glyph(SignGlyph(SignFromOrdinal(sign))),
                    2 * a / 3);
    }
}

void TWinCPos::PaintTable(QPainter& p, const QRect& area) {
    const int slot = ShownSlot();
    PaintCuspTable(p, area, slot == 0 ? nullptr : &State().Chart(slot), State().Language());
}

// ---- Aspect grid ---------------------------------------------------------------------

TWinAspects::TWinAspects(TAppState& state, QWidget* parent)
    : TChartTableWin(state, "WinAspects", true, true, {520, 560}, parent) {
    Refresh();
}

QString TWinAspects::Caption() const {
    const TLanguage& lang = State().Language();
    // With the synastry tab shown, the caption names slot 1's chart for rows and slot 2's for
    // columns. If neither has a name, it falls back to the Synastry token.
    if (!InterChartShown()) return TokenOr(lang, 679, QStringLiteral("Aspect Grid"));
    QStringList parts;
    const std::string& first = State().Chart(1).FirstName();
    const std::string& second = State().Chart(2).FirstName();
    if (!first.empty()) parts << TokenOr(lang, 1265, QStringLiteral("Rows")) + ": " + Q(first);
    if (!second.empty()) parts << TokenOr(lang, 1266, QStringLiteral("Columns")) + ": " + Q(second);
    return parts.isEmpty() ? TokenOr(lang, 972, QStringLiteral("Synastry"))
                           : parts.join(QStringLiteral("  "));
}

void PaintAspectGrid(QPainter& p, const QRect& area, const TAspectList* list, const TLanguage& lang,
                     const QColor& colour) {
    // A 15 by 15 grid: row 0 and column 0 hold the glyphs of points 1..14, and each remaining cell
    // pairs two points.
    constexpr int kCells = 15;
    std::vector<int> xs;
    for (int i = 0; i <= kCells; ++i) xs.push_back(area.left() + area.width() * i / kCells);
    DrawGrid(p, area, xs, kCells);
    const int cellW = area.width() / kCells, cellH = area.height() / kCells;
    const int a = std::min(cellW, cellH);
    p.setPen(kNavy);
    for (int n = 1; n <= 14; ++n) {
        CentredText(p, Cell(area, xs, kCells, n, 0), Glyph(lang.GlyphByReference(n)), 2 * a / 3);
        CentredText(p, Cell(area, xs, kCells, 0, n), Glyph(lang.GlyphByReference(n)), 2 * a / 3);
    }
    // The header glyphs are painted even when there is no aspect list.
    if (list == nullptr) return;
    p.setPen(colour);
    for (int n = 1; n <= list->Count(); ++n) {
        const auto record = list->Get(n);
        // Records that are missing or whose points fall outside 1..14 would index cells past the
        // grid, so they are skipped.
        if (!record || record->first < 1 || record->first > 14 || record->second < 1 ||
            record->second > 14)
            continue;
        // The first point picks the row and the second the column.
        const QRect cell = Cell(area, xs, kCells, record->second, record->first);
        // The top two thirds of the cell hold the aspect glyph and the bottom third the orb.
        const QRect upper(cell.left(), cell.top(), cell.width(), cell.height() * 2 / 3);
        const QRect lower(cell.left(), upper.bottom(), cell.width(),
                          cell.height() - upper.height());
        CentredText(p, upper, Glyph(AspectGlyph(record->kind)), 2 * a / 3);
        // The orb is read as whole minutes and packed into D.MM. For example, 135 minutes gives 2
        // + 15/100 = 2.15.
        const auto minutes = static_cast<long long>(record->orb);
        const PackedDM orb = static_cast<Extended>(minutes / 60) + (minutes % 60) / 100.0L;
        CentredText(p, lower, Q(DegreeText(orb)), a / 3);
    }
}

// Blue for aspects between two charts, navy for aspects within one chart.
QColor AspectGridColour(bool betweenCharts) { return betweenCharts ? QColor(Qt::blue) : kNavy; }

void TWinAspects::PaintTable(QPainter& p, const QRect& area) {
    const bool inter = InterChartShown();
    // The synastry tab shows the inter-aspects held by slot 1's chart.
    const int slot = inter ? 1 : ShownSlot();
    const THoroscope* chart = slot == 0 ? nullptr : &State().Chart(slot);
    // An inactive chart is treated as no chart, so only the grid and its header glyphs are
    // painted.
    if (chart != nullptr && !chart->Active()) chart = nullptr;
    const TAspectList* list =
        chart == nullptr ? nullptr : (inter ? &chart->InterAspects() : &chart->Aspects());
    // Blue is also used when the shown chart has a partner, since then its aspect list may pair it
    // with another chart.
    PaintAspectGrid(p, area, list, State().Language(),
                    AspectGridColour(inter || (chart != nullptr && chart->Partner() != nullptr)));
}

// Only the aspect window offers a background colour; the change lives in this widget's palette
// alone.
void TWinAspects::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(
        Q(State().Texts().NamedText("WheelWin", "BackgroundColor", "Background Color...")), [this] {
            // The dialog returns an invalid colour on cancel, and the early return then keeps the
            // current background.
            const QColor c = QColorDialog::getColor(palette().color(QPalette::Window), this);
            if (!c.isValid()) return;
            QPalette pal = palette();
            pal.setColor(QPalette::Window, c);
            setPalette(pal);
            update();
        });
    menu.exec(event->globalPos());
}

// ---- Symbol explanation ----------------------------------------------------------------

TWinSymbols::TWinSymbols(TAppState& state, QWidget* parent)
    : TChartTableWin(state, "WinSymbols", false, false, {280, 720}, parent) {
    Refresh();
}

QString TWinSymbols::Caption() const {
    return TokenOr(State().Language(), 1020, QStringLiteral("Symbol Explanation"));
}

void TWinSymbols::PaintTable(QPainter& p, const QRect& area) {
    // One row per entry in the language's symbol list. The glyph column is four row heights wide,
    // and the name fills the rest after a 10-pixel gap.
    constexpr int kRows = TLanguage::kSymbolListSize;
    const double rowHeight = area.height() / double(kRows);
    const int glyphColumn = static_cast<int>(4 * rowHeight);
    // The glyph size is capped by half the width as well as the row height, so a narrow window
    // shrinks the glyphs.
    const int glyphPx = static_cast<int>(std::min(area.width() / 2.0, rowHeight));
    const TLanguage& lang = State().Language();
    p.setPen(kNavy);
    for (int t = 0; t < kRows; ++t) {
        const int top = area.top() + static_cast<int>(t * rowHeight);
        const int bottom = area.top() + static_cast<int>((t + 1) * rowHeight);
        const QRect glyph(area.left(), top, glyphColumn, bottom - top);
        CentredText(p, glyph, Glyph(lang.GlyphBySymbol(t)), glyphPx);
        // Names use two thirds of the glyph size, at least 1 pixel.
        p.setFont(SymbolFont(std::max(1, glyphPx * 2 / 3)));
        p.drawText(QRect(glyph.right() + 10, top, area.width() - glyphColumn - 10, bottom - top),
                   Qt::AlignLeft | Qt::AlignVCenter, Q(lang.NameBySymbol(t)));
    }
}

// ---- Registration -----------------------------------------------------------------------

void RegisterWheelWindows(TWindowRegistry& registry) {
    // Each factory builds a new window on the shared state with no parent.
    registry.Register(QString::fromLatin1(kWheelViewSection),
                      [](TAppState& s) -> QWidget* { return new TWheelView(s); });
    registry.Register(QStringLiteral("PlanetsWin"),
                      [](TAppState& s) -> QWidget* { return new TPlanetsWin(s); });
    registry.Register(QStringLiteral("WinCPos"),
                      [](TAppState& s) -> QWidget* { return new TWinCPos(s); });
    registry.Register(QStringLiteral("WinAspects"),
                      [](TAppState& s) -> QWidget* { return new TWinAspects(s); });
    registry.Register(QStringLiteral("WinSymbols"),
                      [](TAppState& s) -> QWidget* { return new TWinSymbols(s); });
}

} // namespace zyn
