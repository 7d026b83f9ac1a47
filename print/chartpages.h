// The chart pages: wheels, name and birth-data boxes, planet and house
// tables, aspect grids, the symbol list, degree dials and the element and
// modality graphs, each drawn into a box the user places in millimetres; and
// the symbol explanation pages after them. Wheels, dials and graphs are the
// screen's own controls drawn through their pictures.
#pragma once

#include "print/printer.h"
#include "settings/zynsetup.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizeF>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace zyn {
class THoroscope;
class TLanguage;
class TWheel;
class TDDial;
class TBalanceGraph;
} // namespace zyn

namespace zyn::print {

// ---- Placement arithmetic ------------------------------------------------------

// The slots of one page kind, in the order the layout editor lists them.
std::span<const PlacementKey> GroupKeys(PrintGroup group);
// Whether a slot belongs to a page kind.
bool InGroup(PrintGroup group, PlacementKey key);

// A dial's box: 3 mm lower and 3 mm shorter than its placement.
Placement DialBox(Placement p);

// The miniature page of the layout editor: a page of pageMm drawn into
// miniaturePx, its text area starting at the left and top margins.
struct TMiniature {
    double sx = 1, sy = 1; // pixels per millimetre
    int ox = 0, oy = 0;    // the text area's corner in pixels
    QSizeF pageMm;
};
TMiniature MiniatureFor(QSize miniaturePx, QSizeF pageMm, int leftMarginMm, int topMarginMm);
// An element's rectangle on the miniature (every term truncated).
QRect MiniatureRect(const TMiniature& m, const Placement& p);
// The millimetre offset of a rectangle whose top-left corner is at `corner`.
QPoint MiniatureOffsetMm(const TMiniature& m, QPoint corner);
// Offsets to 0..page size, width and height to 10..page size.
Placement ClampToPage(Placement p, QSizeF pageMm);

// The elements a page kind draws, each with the box its drawing fills (a
// dial's title lies in the 3 mm above its dial box, so the whole placement
// counts). With one person the boxes of the second person are left out.
struct TPlacedElement {
    PlacementKey key;
    Placement box;
};
std::vector<TPlacedElement> PageElements(PrintGroup group,
                                         std::span<const Placement, kPlacementCount> placements,
                                         bool pair = true);
// Whether two boxes share more than an edge.
bool BoxesOverlap(const Placement& a, const Placement& b);
// Every pair of printed elements of a page whose boxes overlap.
std::vector<std::pair<PlacementKey, PlacementKey>>
OverlappingElements(const std::vector<TPlacedElement>& elements);

// The boxes of a relationship-chart page: the title, the partners' name
// boxes, the line of the chart's own birth data and the chart itself, one
// under the other in the text area and above the footer's text.
struct TRelationshipPageBoxes {
    QRect title, partners, data, chart;
};
TRelationshipPageBoxes RelationshipPageBoxes(const TPageGeometry& g, int titleTextHeight);

// ---- The components the pages show ------------------------------------------------

// The relationship charts a job may add as pages of their own.
enum class TRelationshipPage { Composite, Davison };

struct TChartPageLook {
    bool bw = false;          // wheels in black and white
    bool graphBW = false;     // dials and graphs without colour
    bool hideAspects = false; // no aspect lines in the wheels
    bool showPositions = false;
};

// Wheels, dials and graphs bound to two charts (the second may be absent),
// the placements and what the tables read. The controls are never shown;
// they only lend their pictures.
class TChartPages {
public:
    explicit TChartPages(const TLanguage& language);
    ~TChartPages();
    TChartPages(const TChartPages&) = delete;
    TChartPages& operator=(const TChartPages&) = delete;

    // Binds every component; `two` may be null (single-wheel page).
    void SetCharts(THoroscope* one, THoroscope* two);
    THoroscope* One() const { return one_; }
    THoroscope* Two() const { return two_; }
    void SetLook(const TChartPageLook& look);
    // Wheel 1 shows both charts in one wheel (needs chart 2).
    void SetDualMode(bool dual);
    // Captions of dials and graphs again from the language.
    void ApplyTokens();

    std::array<Placement, kPlacementCount> placements{};
    Placement& At(PlacementKey k) { return placements[static_cast<std::size_t>(k)]; }
    const Placement& At(PlacementKey k) const { return placements[static_cast<std::size_t>(k)]; }
    // The name of the current orb set (birth-data box).
    std::string orbSetName;
    // The symbol explanation: lines of tab-separated cells, line 0 the title;
    // empty takes the language's symbol list.
    std::string symbolHelpText;

    // ---- Element drawers (a placement in mm from the text area's corner) ----
    void DrawWheel(TZynPrinter& e, int kind, const Placement& p);
    void DrawDial(TZynPrinter& e, int kind, const Placement& p);
    void DrawBalanceGraph(TZynPrinter& e, int kind, const Placement& p);
    void DrawNameBox(TZynPrinter& e, int chart, const Placement& p);
    // Both persons' name boxes side by side in one box (twin-wheel page).
    void DrawPairNameBox(TZynPrinter& e, const Placement& p);
    void DrawBirthDataBox(TZynPrinter& e, const Placement& p);
    void DrawPlanetTable(TZynPrinter& e, int chart, const Placement& p);
    void DrawSinglePlanetTable(TZynPrinter& e, const Placement& p);
    void DrawHouseTable(TZynPrinter& e, const Placement& p);
    void DrawCrossAspectGrid(TZynPrinter& e, const Placement& p);
    void DrawAspectGrid(TZynPrinter& e, const Placement& p);
    void DrawSymbolTable(TZynPrinter& e, const Placement& p);

    // ---- Pages ----
    void PrintTwinWheelPage(TZynPrinter& e);
    void PrintDoubleWheelPage(TZynPrinter& e);
    void PrintDegreeDialsPage(TZynPrinter& e);
    void PrintChartPage(TZynPrinter& e);
    void PrintSymbolExplanation(TZynPrinter& e);
    // One page of a relationship chart of charts 1 and 2: a title with the
    // pair's names and the chart's kind over the chart's wheel and tables.
    // Without chart 2 the page stays empty.
    void PrintRelationshipPage(TZynPrinter& e, TRelationshipPage kind);

    // The symbol explanation text in use (the help text or the symbol list).
    std::string SymbolExplanationText() const;

    TWheel& Wheel(int kind) const;
    TDDial& Dial(int kind) const;
    TBalanceGraph& Graph(int kind) const;

private:
    void BeginPage(TZynPrinter& e);
    QString Token(int n) const;
    QString FullName(const THoroscope& c) const;
    QString DateTimeText(const THoroscope& c) const;
    QString CoordinatesText(const THoroscope& c) const;
    QString HouseSystemText(const THoroscope& c) const;
    QString ZoneText(const THoroscope& c) const;
    QString PageTitle() const;
    // The lines of one person's name box inside r.
    void NameLines(TZynPrinter& e, int chart, const QRect& r);
    void PositionRow(TZynPrinter& e, const std::array<int, 6>& xs, int top, int bottom,
                     const QString& glyph, double longitude, bool retrograde, int house,
                     int fontPx);
    void GridCell(TZynPrinter& e, const QRect& cell, int aspectKind, int orbMinutes);

    const TLanguage& language_;
    THoroscope* one_ = nullptr;
    THoroscope* two_ = nullptr;
    std::unique_ptr<TWheel> wheel1_, wheel2_;
    std::array<std::unique_ptr<TDDial>, 3> dials_;
    std::unique_ptr<TBalanceGraph> modality_, element_;
    std::unique_ptr<THoroscope> relation_; // the relationship chart being printed
    bool bw_ = false;
};

// Which parts a print job holds.
struct TChartJob {
    bool twinWheel = false, doubleWheel = false, degreeDials = false, symbolExplanation = false;
    bool chartPageOnly = false; // the free-layout page of the layout editor alone
    // The relationship charts, each on a page after the degree dials.
    bool compositePage = false, davisonPage = false;
};
// Fills the chart-page slots of a job from the pages' drawers.
void AddChartPages(TPrintJobParts& parts, TChartPages& pages, const TChartJob& job);

// Copies the placements and the black-and-white choices from the settings.
void LoadPlacements(TChartPages& pages, const TZynSetup& setup);

} // namespace zyn::print
