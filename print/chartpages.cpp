/*
 * Lays out and paints the printed chart pages. One object keeps two wheels linked to each other,
 * three dials and two balance graphs, and feeds them all the same one or two horoscopes. Each
 * placed element (wheel, name or birth-data box, planet, house, aspect or symbol table) is drawn
 * into a millimetre box that the printer engine converts to device pixels. Free functions cover
 * the placement arithmetic: the keys in each page group, overlap checks, mapping to and from a
 * miniature preview, and clamping to the page. Callers set the charts with SetCharts and the look
 * through SetLook or LoadPlacements before any Print* method runs; each page printer starts with
 * BeginPage and draws nothing once the engine reports the page out of range.
 */
#include "print/chartpages.h"

#include "analysis/ui/balancecontrol.h"
#include "analysis/ui/dialcontrol.h"
#include "calc/horoscope.h"
#include "calc/houses.h"
#include "calc/relationship.h"
#include "calc/timecalc.h"
#include "settings/language.h"
#include "wheel/ui/relationwin.h"
#include "wheel/wheel.h"
#include "wheel/wheellayout.h"

#include <QDate>
#include <QFontMetrics>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace zyn::print {

namespace {

using PK = PlacementKey;

constexpr int kHousesLabel = 1617; // "Houses:" before the house system

// The keys that make up each page group, in the order PageElements reports them. GroupKeys hands
// these arrays out as spans, so they must keep static storage.
constexpr PK kDoubleKeys[] = {PK::WheelD,       PK::PlanetsD,     PK::PlanetsXD,
                              PK::InformationD, PK::InformationX, PK::AspectsD};
constexpr PK kTwinKeys[] = {PK::WheelT, PK::WheelX, PK::PlanetsT, PK::PlanetsX, PK::InformationT};
constexpr PK kSingleKeys[] = {PK::Wheel,   PK::Planets,      PK::Houses,
                              PK::Aspects, PK::InformationS, PK::Symbol};
constexpr PK kGraphKeys[] = {PK::Mode,    PK::Element,      PK::Contact,      PK::Harmony,
                             PK::Tension, PK::InformationG, PK::InformationXG};

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Glyph(GlyphCode g) { return QString(QChar(SymbolCharacter(g))); }

// The pixel size is floored at 1, so a box too small for its ratio still gets a valid font. For
// example, H / 24 with H under 24 pixels would otherwise give 0.
QFont SymbolFont(int pixels) {
    QFont f(kWheelFontFamily);
    f.setPixelSize(std::max(1, pixels));
    return f;
}

// Only the family of the given face is carried over. Size and boldness are set here, and every
// other attribute of the face falls back to the font's defaults.
QFont FaceFont(const QFont& face, int pixels, bool bold = false) {
    QFont f(face.family());
    f.setPixelSize(std::max(1, pixels));
    f.setBold(bold);
    return f;
}

// Text at the engine's placement of it within edges (top-left of the text).
enum class Align { Centre, Left, Right };
void TextIn(TZynPrinter& e, const QRect& edges, const QString& text, Align a) {
    QPainter& p = e.Painter();
    const QPoint at = a == Align::Centre ? e.TextCentredIn(text, edges)
                      : a == Align::Left ? e.TextLeftIn(text, edges)
                                         : e.TextRightIn(text, edges);
    // The engine returns the top-left corner of the text, while drawText expects the baseline, so
    // the current font's ascent is added. The painter's font must therefore be set before each
    // call.
    p.drawText(at.x(), at.y() + p.fontMetrics().ascent(), text);
}

// Position within its sign (D.MM) and the sign 0..11; truncation keeps
// 29°59' in its own sign.
std::pair<double, int> WithinSign(double longitude) {
    // The clamp keeps a longitude of 360 or above in sign 11 and a negative one in sign 0. For
    // example, 45.5 gives sign 1 with 15.5 inside it.
    const int sign = std::clamp(static_cast<int>(longitude / 30), 0, 11);
    return {longitude - 30.0 * sign, sign};
}

// Turns whole minutes into the D.MM form DegreeText expects: whole degrees plus the leftover
// minutes as hundredths. For example, 135 minutes gives 2 + 15/100 = 2.15. Fractional minutes are
// truncated by the cast.
QString OrbText(Extended minutes) {
    const auto m = static_cast<long long>(minutes);
    return Q(DegreeText(static_cast<Extended>(m / 60) + (m % 60) / 100.0L));
}

// Only the country code DK selects Danish formatting; every other language formats dates and times
// the UK English way.
QLocale LocaleOf(const TLanguage& l) {
    return l.Country() == "DK" ? QLocale(QLocale::Danish, QLocale::Denmark)
                               : QLocale(QLocale::English, QLocale::UnitedKingdom);
}

} // namespace

// ---- Placement arithmetic ------------------------------------------------------

std::span<const PlacementKey> GroupKeys(PrintGroup group) {
    // The switch has no default, so adding a PrintGroup value without a case here falls through to
    // the empty span below.
    switch (group) {
    case PrintGroup::DoubleWheel:
        return kDoubleKeys;
    case PrintGroup::TwinWheel:
        return kTwinKeys;
    case PrintGroup::SingleWheel:
        return kSingleKeys;
    case PrintGroup::Graphs:
        return kGraphKeys;
    }
    // An unlisted group yields an empty span, so callers simply loop over nothing.
    return {};
}

bool InGroup(PrintGroup group, PlacementKey key) {
    const auto keys = GroupKeys(group);
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Keeps the printed elements of a group in group order. The placements span is indexed by each
// key's enum value, so it must hold one entry per key in enum order. Elements that belong to the
// second person are dropped unless a pair of charts is printed.
std::vector<TPlacedElement>
PageElements(PrintGroup group, std::span<const Placement, kPlacementCount> placements, bool pair) {
    std::vector<TPlacedElement> out;
    for (PK k : GroupKeys(group)) {
        const Placement& p = placements[static_cast<std::size_t>(k)];
        if (!p.printed) continue;
        const bool secondPerson = k == PK::InformationX || k == PK::InformationXG ||
                                  k == PK::PlanetsXD || k == PK::WheelX || k == PK::PlanetsX;
        if (secondPerson && !pair) continue;
        out.push_back({k, p});
    }
    return out;
}

// The comparisons are strict, so boxes that only share an edge do not overlap. For example, a at
// x=0 with width 10 and b at x=10: 10 < 10 fails, so there is no overlap.
bool BoxesOverlap(const Placement& a, const Placement& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// Compares every unordered pair once, which is quadratic in the number of elements. Each pair
// lists the earlier element's key first.
std::vector<std::pair<PlacementKey, PlacementKey>>
OverlappingElements(const std::vector<TPlacedElement>& elements) {
    std::vector<std::pair<PlacementKey, PlacementKey>> out;
    for (std::size_t i = 0; i < elements.size(); ++i)
        for (std::size_t j = i + 1; j < elements.size(); ++j)
            if (BoxesOverlap(elements[i].box, elements[j].box))
                out.emplace_back(elements[i].key, elements[j].key);
    return out;
}

// Moves the top down 3 mm and shrinks the height by the same amount, so the bottom edge stays
// where it was placed.
Placement DialBox(Placement p) {
    p.y += 3;
    p.height -= 3;
    return p;
}

// Finds miniature pixels per page millimetre on each axis and the margins' offset in pixels. For
// example, a 210 mm page shown 420 px wide gives sx = 2, and a 10 mm left margin gives ox = 20. A
// page with no positive size returns with only pageMm set.
TMiniature MiniatureFor(QSize miniaturePx, QSizeF pageMm, int leftMarginMm, int topMarginMm) {
    TMiniature m;
    m.pageMm = pageMm;
    if (pageMm.width() <= 0 || pageMm.height() <= 0) return m;
    m.sx = miniaturePx.width() / pageMm.width();
    m.sy = miniaturePx.height() / pageMm.height();
    m.ox = static_cast<int>(leftMarginMm / pageMm.width() * miniaturePx.width());
    m.oy = static_cast<int>(topMarginMm / pageMm.height() * miniaturePx.height());
    return m;
}

// Maps a millimetre box to miniature pixels by scaling and then adding the margin offset. Each
// value is truncated toward zero.
QRect MiniatureRect(const TMiniature& m, const Placement& p) {
    return QRect(static_cast<int>(p.x * m.sx) + m.ox, static_cast<int>(p.y * m.sy) + m.oy,
                 static_cast<int>(p.width * m.sx), static_cast<int>(p.height * m.sy));
}

// The inverse of MiniatureRect for a point. With sx = 2 and ox = 20, a corner at x = 60 px comes
// back as (60 - 20) / 2 = 20 mm.
QPoint MiniatureOffsetMm(const TMiniature& m, QPoint corner) {
    return {static_cast<int>((corner.x() - m.ox) / m.sx),
            static_cast<int>((corner.y() - m.oy) / m.sy)};
}

// Origin and size are bounded independently: the origin lies within the page, and each side is at
// least 10 mm and at most the page's extent. A page smaller than 10 mm still allows 10.
Placement ClampToPage(Placement p, QSizeF pageMm) {
    const int w = static_cast<int>(pageMm.width()), h = static_cast<int>(pageMm.height());
    p.x = std::clamp(p.x, 0, std::max(0, w));
    p.y = std::clamp(p.y, 0, std::max(0, h));
    p.width = std::clamp(p.width, 10, std::max(10, w));
    p.height = std::clamp(p.height, 10, std::max(10, h));
    return p;
}

// ---- Components ------------------------------------------------------------------------

TChartPages::TChartPages(const TLanguage& language)
    : language_(language)
    , wheel1_(std::make_unique<TWheel>())
    , wheel2_(std::make_unique<TWheel>())
    , modality_(std::make_unique<TModality>())
    , element_(std::make_unique<TElement>()) {
    // The symbol font has to be registered before any wheel, dial or SymbolFont text is drawn.
    EnsureWheelFonts();
    // The dials get angles 30, 60 and 90 by index. Dial(kind) later maps kinds 1..3 onto this
    // order.
    for (std::size_t i = 0; i < dials_.size(); ++i) {
        dials_[i] = std::make_unique<TDDial>();
        dials_[i]->SetAngle(30 * static_cast<int>(i + 1));
    }
    // The two wheels refer to each other so that wheel 1 can draw wheel 2's chart in dual mode.
    wheel1_->SetRelationWheel(wheel2_.get());
    wheel2_->SetRelationWheel(wheel1_.get());
    // Every placement starts from its default; LoadPlacements later replaces the whole array.
    for (std::size_t i = 0; i < placements.size(); ++i)
        placements[i] = DefaultPlacement(static_cast<PK>(i));
    // Labels must be set once here; ApplyTokens is also the way to refresh them.
    ApplyTokens();
}

TChartPages::~TChartPages() {
    // The wheels let go of their charts and of each other first.
    wheel1_->SetDualMode(false);
    wheel1_->SetHoroscope(nullptr);
    wheel2_->SetHoroscope(nullptr);
}

// The charts are borrowed, not owned, and must outlive their use here or be replaced. The dials
// only ever see the first chart. Dual mode is switched off when there is no second chart, so wheel
// 1 is never left pointing at a missing partner.
void TChartPages::SetCharts(THoroscope* one, THoroscope* two) {
    one_ = one;
    two_ = two;
    if (two == nullptr) wheel1_->SetDualMode(false);
    wheel1_->SetHoroscope(one);
    wheel2_->SetHoroscope(two);
    for (auto& d : dials_) d->SetHoroscope(one);
    for (TBalanceGraph* g : {modality_.get(), element_.get()}) {
        g->SetHoroscope1(one);
        g->SetHoroscope2(two);
    }
}

// Wheels and dials are made non-opaque so they do not paint a background over the page or over
// neighbouring elements.
void TChartPages::SetLook(const TChartPageLook& look) {
    bw_ = look.bw;
    for (TWheel* w : {wheel1_.get(), wheel2_.get()}) {
        w->SetBW(look.bw);
        w->SetShowAspects(!look.hideAspects);
        w->SetShowPosition(look.showPositions);
        w->SetOpaque(false);
    }
    for (auto& d : dials_) d->SetOpaque(false);
}

// A request for dual mode is ignored without a second chart, so the flag can be passed without
// checking.
void TChartPages::SetDualMode(bool dual) { wheel1_->SetDualMode(dual && two_ != nullptr); }

// The same lookup feeds the three dials and both graphs.
void TChartPages::ApplyTokens() {
    const auto token = [this](int n) { return language_.Token(n); };
    for (auto& d : dials_) d->ApplyTokens(token);
    modality_->ApplyTokens(token);
    element_->ApplyTokens(token);
}

// Any kind other than 2 gives wheel 1. Dial clamps its kind to 1..3, so 0 selects the first dial
// and 7 the third. For Graph, 2 selects the element graph and anything else the modality graph.
TWheel& TChartPages::Wheel(int kind) const { return kind == 2 ? *wheel2_ : *wheel1_; }
TDDial& TChartPages::Dial(int kind) const {
    return *dials_[static_cast<std::size_t>(std::clamp(kind, 1, 3) - 1)];
}
TBalanceGraph& TChartPages::Graph(int kind) const { return kind == 2 ? *element_ : *modality_; }

QString TChartPages::Token(int n) const { return Q(language_.Token(n)); }

// Japanese puts the family name first. The result is cut to 97 characters.
QString TChartPages::FullName(const THoroscope& c) const {
    QString name = language_.IsJapanese() ? Q(c.LastName() + " " + c.FirstName())
                                          : Q(c.FirstName() + " " + c.LastName());
    return name.left(97);
}

QString TChartPages::DateTimeText(const THoroscope& c) const {
    const DateParts d = UnpackDate(c.BirthDate());
    const double t = static_cast<double>(c.BirthTime());
    const int hours = static_cast<int>(t);
    const int minutes = std::clamp(static_cast<int>(std::lround((t - hours) * 100)), 0, 59);
    const QLocale locale = LocaleOf(language_);
    const QDate date(d.year, d.month, d.day);
    return locale.toString(date, QLocale::ShortFormat) + ' ' +
           locale.toString(QTime(hours % 24, minutes), QLocale::ShortFormat);
}

// In Japanese the coordinates follow a leading space with no space between them.
QString TChartPages::CoordinatesText(const THoroscope& c) const {
    const QString lat = Q(language_.CoordinateText(c.Latitude(), false));
    const QString lon = Q(language_.CoordinateText(c.Longitude(), true));
    return language_.IsJapanese() ? ' ' + lat + lon : lat + ' ' + lon;
}

// ---- Element drawers ------------------------------------------------------------------

void TChartPages::DrawWheel(TZynPrinter& e, int kind, const Placement& p) {
    // Only an active chart is drawn, inside save/restore so the wheel's pen and font changes do
    // not leak into later elements. Without one, wheel 1 still leaves an empty frame and wheel 2
    // leaves nothing.
    const QRect r = e.MmBoxToDevice(p.x, p.y, p.width, p.height);
    TWheel& w = Wheel(kind);
    if (w.Horoscope() != nullptr && w.Horoscope()->Active()) {
        e.Painter().save();
        TWheelPicture(w).Draw(e.Painter(), QRectF(r));
        e.Painter().restore();
    } else if (kind == 1) {
        e.Painter().drawRect(r);
    }
}

// The dial's look is copied, so frameBelowTitle applies to this print only and leaves the dial's
// own look unchanged.
void TChartPages::DrawDial(TZynPrinter& e, int kind, const Placement& placed) {
    const Placement p = DialBox(placed);
    const QRect r = e.MmBoxToDevice(p.x, p.y, p.width, p.height);
    const TDDial& d = Dial(kind);
    if (d.Horoscope() != nullptr && d.Horoscope()->Active()) {
        e.Painter().save();
        TDialLook look = d.Look();
        look.frameBelowTitle = true;
        PaintDial(e.Painter(), r, d.Positions(), look);
        e.Painter().restore();
    } else {
        e.Painter().drawRect(r);
    }
}

// The settings made here stay on the shared graph objects: kind 1 is recoloured white on every
// call, and both graphs reverse their names when the language's country is HU.
void TChartPages::DrawBalanceGraph(TZynPrinter& e, int kind, const Placement& p) {
    const QRect r = e.MmBoxToDevice(p.x, p.y, p.width, p.height);
    TBalanceGraph& g = Graph(kind);
    if (kind == 1) g.SetColor(Qt::white);
    g.SetReverseNames(language_.Country() == "HU");
    if (g.Horoscope1() != nullptr && g.Horoscope1()->Active()) {
        e.Painter().save();
        g.Picture().Draw(e.Painter(), r);
        e.Painter().restore();
    } else {
        e.Painter().drawRect(r);
    }
}

// Koch and equal houses have their own tokens; every other system falls back to the third token.
QString TChartPages::HouseSystemText(const THoroscope& c) const {
    const int system = c.HouseSystem();
    return Token(system == kKoch ? 90 : system == kEqualHouses ? 91 : 89);
}

// The summer-time offset is added only when it is not zero.
QString TChartPages::ZoneText(const THoroscope& c) const {
    QString text = Q(language_.TimeText(c.ZoneTime(), true));
    if (static_cast<double>(c.SummerTime()) != 0)
        text += QStringLiteral(" +") + Q(language_.TimeText(c.SummerTime()));
    return text;
}

// Draws five lines, each centred on an odd tenth of the box. With H = 100 the centres are 10, 30,
// 50, 70 and 90. Text starts H/12 in from the left and stops H/24 short of the right edge.
void TChartPages::NameLines(TZynPrinter& e, int chart, const QRect& r) {
    const THoroscope* c = chart == 2 ? two_ : one_;
    if (c == nullptr) return;
    QPainter& painter = e.Painter();
    const int W = r.width(), H = r.height();
    // Who, the name, the birth moment with its zone, the place with its
    // coordinates and the house system: the font shrinks (to two thirds at
    // most) until the widest line fits, longer lines are cut to the box.
    const QString lines[] = {Token(chart == 2 ? 998 : 997), FullName(*c),
                             DateTimeText(*c) + ' ' + ZoneText(*c),
                             (Q(c->PlaceName()) + ' ' + CoordinatesText(*c)).trimmed(),
                             Token(kHousesLabel) + ' ' + HouseSystemText(*c)};
    const int left = r.left() + H / 12, width = r.right() - left - H / 24;
    // The starting size is limited by both width and height. For example, W = 540 and H = 140 give
    // min(30, 20) = 20 px.
    const int largest = std::min(W / 18, H / 7);
    int px = largest;
    // Tries one pixel smaller at a time. If no size fits, the loop ends at largest*2/3; from 30 it
    // tries 30 down to 21 and settles on 20.
    for (; px > largest * 2 / 3; --px) {
        const QFontMetrics fm(FaceFont(e.bodyFont, px, true), e.Device());
        if (std::all_of(std::begin(lines), std::end(lines),
                        [&](const QString& l) { return fm.horizontalAdvance(l) <= width; }))
            break;
    }
    painter.setFont(FaceFont(e.bodyFont, px, true));
    const QFontMetrics m = painter.fontMetrics();
    for (int i = 0; i < 5; ++i) {
        // Line i is centred at (2i+1)H/10; half the font height is taken off to get the line's
        // top.
        const int y = r.top() + (2 * i + 1) * H / 10 - m.height() / 2;
        painter.drawText(left, y + m.ascent(), m.elidedText(lines[i], Qt::ElideRight, width));
    }
}

void TChartPages::DrawNameBox(TZynPrinter& e, int chart, const Placement& p) {
    // Without its chart the box has nothing to say and stays off the page.
    if ((chart == 2 ? two_ : one_) == nullptr) return;
    const QRect r = e.MmBoxToDevice(p.x, p.y, p.width, p.height);
    e.Painter().drawRect(r);
    NameLines(e, chart, r);
}

// Draws nothing without a first chart. With one chart the lines use the full box; with two the box
// is split at its middle by a divider, and each half holds one chart's lines.
void TChartPages::DrawPairNameBox(TZynPrinter& e, const Placement& p) {
    if (one_ == nullptr) return;
    const QRect r = e.MmBoxToDevice(p.x, p.y, p.width, p.height);
    QPainter& painter = e.Painter();
    painter.drawRect(r);
    if (two_ == nullptr) {
        NameLines(e, 1, r);
        return;
    }
    const int middle = r.left() + r.width() / 2;
    painter.drawLine(middle, r.top(), middle, r.bottom());
    NameLines(e, 1, QRect(QPoint(r.left(), r.top()), QPoint(middle, r.bottom())));
    NameLines(e, 2, QRect(QPoint(middle, r.top()), QPoint(r.right(), r.bottom())));
}

// The grid is four columns by three rows. Row lines start at column 1, so column 0 stays one tall
// cell for the name. The grid is drawn even without a chart.
void TChartPages::DrawBirthDataBox(TZynPrinter& e, const Placement& p) {
    const QRect r = e.MmBoxToDevice(p.x, p.y, p.width, p.height);
    QPainter& painter = e.Painter();
    painter.drawRect(r);
    const int W = r.width(), H = r.height();
    const auto x = [&](int i) { return r.left() + i * W / 4; };
    const auto y = [&](int j) { return r.top() + j * H / 3; };
    for (int i = 1; i < 4; ++i) painter.drawLine(x(i), r.top(), x(i), r.bottom());
    for (int j = 1; j < 3; ++j) painter.drawLine(x(1), y(j), r.right(), y(j));
    if (one_ == nullptr) return;
    const THoroscope& c = *one_;
    // The font is set once for all cells, at W/38 pixels and bold.
    painter.setFont(FaceFont(e.bodyFont, W / 38, true));
    const auto cell = [&](int i, int j, const QString& text) {
        TextIn(e, QRect(QPoint(x(i), y(j)), QPoint(x(i + 1), y(j + 1))), text, Align::Centre);
    };
    // Column 0: the name on two lines.
    QString upper = Q(c.FirstName()), lower = Q(c.LastName());
    // Japanese puts the family name on the upper line.
    if (language_.IsJapanese()) std::swap(upper, lower);
    // With no last name the first name stands alone on the upper line, whatever the language
    // order.
    if (Q(c.LastName()).isEmpty()) upper = Q(c.FirstName()), lower.clear();
    const int h = painter.fontMetrics().height();
    // The two name lines are centred at one and two thirds of the box height, not on the grid
    // rows.
    TextIn(e, QRect(x(0), r.top() + H / 3 - h / 2, W / 4, h), upper, Align::Centre);
    TextIn(e, QRect(x(0), r.top() + 2 * H / 3 - h / 2, W / 4, h), lower, Align::Centre);

    const DateParts d = UnpackDate(c.BirthDate());
    const QDate date(d.year, d.month, d.day);
    // Qt numbers weekdays Monday 1 to Sunday 7, so %7+1 turns Sunday 7 into 1 and Monday 1 into 2.
    // An invalid date gives 0 and an empty cell.
    const int weekday = date.isValid() ? date.dayOfWeek() % 7 + 1 : 0; // Sunday = 1
    cell(1, 0, weekday > 0 ? Q(language_.Word(weekday)).trimmed() : QString());
    cell(2, 0, HouseSystemText(c));
    cell(3, 0, Q(orbSetName) + Token(212));
    cell(1, 1, DateTimeText(c));
    cell(2, 1, Token(711) + Q(language_.TimeText(c.ZoneTime(), true)));
    cell(3, 1, Token(712) + Q(language_.TimeText(c.SummerTime())));
    cell(1, 2, Q(c.PlaceName()));
    cell(2, 2, Q(c.StateName()));
    cell(3, 2, CoordinatesText(c));
}

// Draws one row of five cells between six x boundaries: point glyph, degrees within the sign
// (right-aligned, with a trailing space), sign glyph, retrograde mark and house. A house of 0 or
// less leaves the last cell empty, as cusp rows do.
void TChartPages::PositionRow(TZynPrinter& e, const std::array<int, 6>& xs, int top, int bottom,
                              const QString& glyph, double longitude, bool retrograde, int house,
                              int fontPx) {
    e.Painter().setFont(SymbolFont(fontPx));
    const auto cell = [&](std::size_t i) {
        return QRect(QPoint(xs[i], top), QPoint(xs[i + 1], bottom));
    };
    const auto [within, sign] = WithinSign(longitude);
    TextIn(e, cell(0), glyph, Align::Centre);
    TextIn(e, cell(1), Q(DegreeText(within)) + ' ', Align::Right);
    TextIn(e, cell(2), Glyph(SignGlyph(SignFromOrdinal(sign))), Align::Centre);
    if (retrograde) TextIn(e, cell(3), Glyph(kRetrogradeGlyph), Align::Centre);
    if (house > 0) TextIn(e, cell(4), QString::number(house), Align::Centre);
}

namespace {
// The boundaries fall at 0, 6, 17, 23, 30 and 37 thirty-sevenths of the width. A width of 370
// gives offsets 0, 60, 170, 230, 300 and 370.
std::array<int, 6> PositionColumns(int left, int width) {
    std::array<int, 6> xs{};
    const int f[] = {0, 6, 17, 23, 30, 37};
    for (std::size_t i = 0; i < xs.size(); ++i) xs[i] = left + width * f[i] / 37;
    return xs;
}
} // namespace

// Draws a main table two thirds of the box wide with 15 rows of H/15. Row 0 holds the name, rows 1
// and 2 hold cusps 1 and 10, and rows 3 to 14 hold twelve points. A narrow table on the right
// shows which of the partner's houses each longitude falls in.
void TChartPages::DrawPlanetTable(TZynPrinter& e, int chart, const Placement& p) {
    const THoroscope* c = chart == 2 ? two_ : one_;
    const THoroscope* partner = chart == 2 ? one_ : two_;
    const QRect r = e.MmBoxToDevice(p.x, p.y, p.width, p.height);
    QPainter& painter = e.Painter();
    const int W = r.width(), H = r.height(), rh = H / 15;
    const int w = 2 * (W / 3);
    const QRect table(r.left(), r.top(), w, 15 * rh);
    painter.setFont(FaceFont(e.bodyFont, H / 24));
    // For BR and SP the two header tokens of the narrow table swap places.
    const bool partnerFirst = language_.Country() == "BR" || language_.Country() == "SP";
    const QString upper = Token(partnerFirst ? 17 : 1000), lower = Token(partnerFirst ? 1000 : 17);
    // The narrow table starts W/15 to the right of the last third's start. It is as wide as one
    // header token plus 10 px.
    const int narrowX = r.right() - W / 3 + W / 15;
    const QRect narrow(narrowX, r.top(), painter.fontMetrics().horizontalAdvance(Token(1000)) + 10,
                       15 * rh);
    const auto xs = PositionColumns(table.left(), w);
    for (const QRect& t : {table, narrow}) {
        painter.drawRect(t);
        for (int i = 1; i < 15; ++i)
            painter.drawLine(t.left(), t.top() + i * rh, t.right(), t.top() + i * rh);
    }
    // Column lines start one row down, so row 0 stays one wide cell for the name.
    for (std::size_t i = 1; i < 5; ++i)
        painter.drawLine(xs[i], table.top() + rh, xs[i], table.bottom());
    // Both grids are drawn before this check, so an empty frame still prints without a chart.
    if (c == nullptr) return;
    // Row 0: the first name; the narrow table's two halves name its column.
    TextIn(e, QRect(r.left() + 5, r.top(), w - 5, rh), Q(c->FirstName()), Align::Left);
    TextIn(e, QRect(narrow.left(), narrow.top(), narrow.width(), rh / 2), upper, Align::Centre);
    TextIn(e, QRect(narrow.left(), narrow.top() + rh / 2, narrow.width(), rh - rh / 2), lower,
           Align::Centre);
    const int px = H / 24;
    // The house is zero-padded to two digits, so 3 prints as "03". The cell stays blank when there
    // is no active partner or HouseOf gives 0 or less.
    const auto partnerHouse = [&](double longitude) {
        if (partner == nullptr || !partner->Active()) return QString();
        const int h = partner->HouseOf(longitude);
        return h > 0 ? QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')) : QString();
    };
    for (int row = 1; row < 15; ++row) {
        const int top = r.top() + row * rh, bottom = top + rh;
        double longitude = 0;
        // Cusp rows pass no retrograde mark and house 0, which leaves those cells empty.
        if (row <= 2) {
            longitude = static_cast<double>(c->CuspDeg(CuspIndex{row == 1 ? 1 : 10}));
            PositionRow(e, xs, top, bottom, Glyph(language_.GlyphByReference(row == 1 ? 13 : 14)),
                        longitude, false, 0, px);
        } else {
            // Points are counted from 0 as TPlanet, while their position slots are counted from 1.
            const int i = row - 3;
            longitude = static_cast<double>(c->PositionDeg(PositionSlot{i + 1}));
            PositionRow(e, xs, top, bottom, Glyph(PointGlyph(static_cast<TPlanet>(i))), longitude,
                        c->IsRetrograde(PositionSlot{i + 1}),
                        c->HouseOfPlanet(static_cast<TPlanet>(i)), px);
        }
        TextIn(e, QRect(narrow.left(), top, narrow.width(), rh), partnerHouse(longitude),
               Align::Centre);
    }
}

// This single-chart table has twelve rows, no header row, and column lines running the full
// height. Row i shows point i from slot i+1.
void TChartPages::DrawSinglePlanetTable(TZynPrinter& e, const Placement& p) {
    const QRect r = e.MmBoxToDevice(p.x, p.y, p.width, p.height);
    QPainter& painter = e.Painter();
    const int H = r.height(), rh = H / 12;
    const auto xs = PositionColumns(r.left(), r.width());
    painter.drawRect(r);
    for (int i = 1; i < 12; ++i)
        painter.drawLine(r.left(), r.top() + i * rh, r.right(), r.top() + i * rh);
    for (std::size_t i = 1; i < 5; ++i) painter.drawLine(xs[i], r.top(), xs[i], r.bottom());
    if (one_ == nullptr) return;
    for (int i = 0; i < 12; ++i) {
        const int top = r.top() + i * rh;
        PositionRow(e, xs, top, top + rh, Glyph(PointGlyph(static_cast<TPlanet>(i))),
                    static_cast<double>(one_->PositionDeg(PositionSlot{i + 1})),
                    one_->IsRetrograde(PositionSlot{i + 1}),
                    one_->HouseOfPlanet(static_cast<TPlanet>(i)), H / 24);
    }
}

// Three columns split at 7/23 and 16/23: house label, degree within the sign, and sign glyph.
// Houses 1, 4, 7 and 10 are labelled by glyph and the rest by number.
void TChartPages::DrawHouseTable(TZynPrinter& e, const Placement& p) {
    const QRect r = e.MmBoxToDevice(p.x, p.y, p.width, p.height);
    QPainter& painter = e.Painter();
    const int W = r.width(), H = r.height(), rh = H / 12;
    const int xs[] = {r.left(), r.left() + W * 7 / 23, r.left() + W * 16 / 23, r.left() + W};
    painter.drawRect(r);
    for (int i = 1; i < 12; ++i)
        painter.drawLine(r.left(), r.top() + i * rh, r.right(), r.top() + i * rh);
    for (int i = 1; i < 3; ++i) painter.drawLine(xs[i], r.top(), xs[i], r.bottom());
    if (one_ == nullptr) return;
    for (int house = 1; house <= 12; ++house) {
        const int top = r.top() + (house - 1) * rh, bottom = top + rh;
        const auto cell = [&](int i) {
            return QRect(QPoint(xs[i], top), QPoint(xs[i + 1], bottom));
        };
        QString label;
        switch (house) {
        case 1:
            label = Glyph(language_.GlyphByReference(13));
            break;
        case 4:
            label = Glyph(language_.GlyphByReference(104));
            break;
        case 7:
            label = Glyph(language_.GlyphByReference(107));
            break;
        case 10:
            label = Glyph(language_.GlyphByReference(14));
            break;
        default:
            label = QString::number(house);
        }
        const auto [within, sign] =
            WithinSign(static_cast<double>(one_->CuspDeg(CuspIndex{house})));
        // The label and sign use H/18 and the degree uses H/24. The font is set before each TextIn
        // because TextIn measures with the painter's current font.
        painter.setFont(SymbolFont(H / 18));
        TextIn(e, cell(0), label, Align::Centre);
        TextIn(e, cell(2), Glyph(SignGlyph(SignFromOrdinal(sign))), Align::Centre);
        painter.setFont(SymbolFont(H / 24));
        TextIn(e, cell(1), Q(DegreeText(within)), Align::Right);
    }
}

// The aspect glyph fills the top two thirds of the cell and the orb fills the bottom third. A 30
// px cell gives a 20 px glyph and a 10 px orb.
void TChartPages::GridCell(TZynPrinter& e, const QRect& cell, int aspectKind, int orbMinutes) {
    QPainter& painter = e.Painter();
    const int upperH = cell.height() * 2 / 3;
    painter.setFont(SymbolFont(upperH));
    TextIn(e, QRect(cell.left(), cell.top(), cell.width(), upperH),
           Glyph(AspectGlyph(static_cast<AspectKind>(aspectKind))), Align::Centre);
    painter.setFont(SymbolFont(cell.height() - upperH));
    TextIn(e, QRect(cell.left(), cell.top() + upperH, cell.width(), cell.height() - upperH),
           OrbText(orbMinutes), Align::Centre);
}

namespace {
QString PointLabel(const TLanguage& l, int point) { // 1..14
    return Glyph(l.GlyphByReference(point));
}
} // namespace

// Divides the box 16 by 16. Row 0 spans the width for the second person's name, and grid lines
// start at row 1 and column 1, leaving row 0 and column 0 open. Point n's header and cells sit at
// index n+1.
void TChartPages::DrawCrossAspectGrid(TZynPrinter& e, const Placement& p) {
    const QRect r = e.MmBoxToDevice(p.x, p.y, p.width, p.height);
    QPainter& painter = e.Painter();
    const int W = r.width(), H = r.height();
    const auto row = [&](int i) { return r.top() + i * H / 16; }; // top of row i
    const auto col = [&](int i) { return r.left() + i * W / 16; };
    for (int i = 1; i <= 15; ++i) {
        painter.drawLine(col(1), row(i), r.right(), row(i));
        painter.drawLine(col(i), row(1), col(i), r.bottom());
    }
    const auto cell = [&](int rr, int cc) {
        return QRect(QPoint(col(cc), row(rr)), QPoint(col(cc + 1), row(rr + 1)));
    };
    // Headers, title and aspects need both charts; otherwise only the empty grid prints.
    if (one_ == nullptr || two_ == nullptr) return;
    painter.setFont(FaceFont(e.bodyFont, H / 24));
    TextIn(e, QRect(r.left(), r.top(), W, H / 16), Q(two_->FirstName()) + Token(999),
           Align::Centre);
    painter.setFont(SymbolFont(H / 24));
    for (int n = 1; n <= 14; ++n) {
        TextIn(e, cell(1, n + 1), PointLabel(language_, n), Align::Centre);
        TextIn(e, cell(n + 1, 1), PointLabel(language_, n), Align::Centre);
    }
    // Rows are chart 1's points, columns chart 2's.
    for (const THoroscope* c : {one_, two_}) {
        const TAspectList& list = c->InterAspects();
        for (int n = 1; n <= list.Count(); ++n) {
            const auto a = list.Get(n);
            // Empty entries and points outside 1..14 would land outside the grid, so they are
            // skipped.
            if (!a || a->first < 1 || a->first > 14 || a->second < 1 || a->second > 14) continue;
            const int rowPoint = c == one_ ? a->first : a->second;
            const int colPoint = c == one_ ? a->second : a->first;
            // The orb is truncated to whole minutes before OrbText turns it into D.MM.
            GridCell(e, cell(rowPoint + 1, colPoint + 1), a->kind, static_cast<int>(a->orb));
        }
    }
}

// Divides the box 15 by 15, with headers in row 0 and column 0 and point n at index n. The headers
// print even without a chart, and an aspect's first point picks its row.
void TChartPages::DrawAspectGrid(TZynPrinter& e, const Placement& p) {
    const QRect r = e.MmBoxToDevice(p.x, p.y, p.width, p.height);
    QPainter& painter = e.Painter();
    const int W = r.width(), H = r.height();
    const auto row = [&](int i) { return r.top() + i * H / 15; };
    const auto col = [&](int i) { return r.left() + i * W / 15; };
    for (int i = 1; i < 15; ++i) {
        painter.drawLine(r.left(), row(i), r.right(), row(i));
        painter.drawLine(col(i), r.top(), col(i), r.bottom());
    }
    const auto cell = [&](int rr, int cc) {
        return QRect(QPoint(col(cc), row(rr)), QPoint(col(cc + 1), row(rr + 1)));
    };
    painter.setFont(SymbolFont(H / 24));
    for (int n = 1; n <= 14; ++n) {
        TextIn(e, cell(0, n), PointLabel(language_, n), Align::Centre);
        TextIn(e, cell(n, 0), PointLabel(language_, n), Align::Centre);
    }
    if (one_ == nullptr) return;
    const TAspectList& list = one_->Aspects();
    for (int n = 1; n <= list.Count(); ++n) {
        const auto a = list.Get(n);
        if (!a || a->first < 1 || a->first > 14 || a->second < 1 || a->second > 14) continue;
        GridCell(e, cell(a->first, a->second), a->kind, static_cast<int>(a->orb));
    }
}

// Draws 38 rows of H/38, split at 7/22 into a glyph column and a name column. Glyphs use H/57 and
// names H/76, and the font is reset before each cell.
void TChartPages::DrawSymbolTable(TZynPrinter& e, const Placement& p) {
    const QRect r = e.MmBoxToDevice(p.x, p.y, p.width, p.height);
    QPainter& painter = e.Painter();
    const int W = r.width(), H = r.height(), rh = H / 38;
    const int split = r.left() + W * 7 / 22;
    painter.drawRect(r);
    for (int i = 1; i < 38; ++i)
        painter.drawLine(r.left(), r.top() + i * rh, r.right(), r.top() + i * rh);
    painter.drawLine(split, r.top(), split, r.bottom());
    for (int t = 0; t < TLanguage::kSymbolListSize; ++t) {
        const int top = r.top() + t * rh;
        painter.setFont(SymbolFont(H / 57));
        TextIn(e, QRect(QPoint(r.left(), top), QPoint(split, top + rh)),
               Glyph(language_.GlyphBySymbol(t)), Align::Centre);
        painter.setFont(FaceFont(e.bodyFont, H / 76));
        TextIn(e, QRect(QPoint(split, top), QPoint(r.right(), top + rh)),
               ' ' + Q(language_.NameBySymbol(t)), Align::Left);
    }
}

// ---- Pages ---------------------------------------------------------------------------

QString TChartPages::PageTitle() const {
    // Without a first chart the title is empty. With two charts both first names are joined. With
    // one chart the prefix is cut to 80 characters before the full name is added.
    if (one_ == nullptr) return {};
    if (two_ != nullptr)
        return Token(981) + ' ' + Q(one_->FirstName()) + ' ' + Token(1011) + ' ' +
               Q(two_->FirstName());
    return (Token(109) + QStringLiteral(" - ") + ' ' + Token(14) + ' ').left(80) + FullName(*one_);
}

// Runs before the range check in every page printer, so the title and pending state are updated
// even for a page that is then skipped. It leaves a 1 px black pen, no brush and a 12 px symbol
// font as the defaults for drawers that set nothing.
void TChartPages::BeginPage(TZynPrinter& e) {
    if (one_ != nullptr) e.pageTitle = PageTitle();
    e.SetPagePending(false);
    e.Touch();
    QPainter& p = e.Painter();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.setFont(SymbolFont(12));
}

// Dual mode is off here, so each wheel draws its own chart in its own box.
void TChartPages::PrintTwinWheelPage(TZynPrinter& e) {
    BeginPage(e);
    if (!e.PageInRange()) return;
    SetDualMode(false);
    if (At(PK::InformationT).printed) DrawPairNameBox(e, At(PK::InformationT));
    if (At(PK::WheelT).printed) DrawWheel(e, 1, At(PK::WheelT));
    if (At(PK::WheelX).printed) DrawWheel(e, 2, At(PK::WheelX));
    if (At(PK::PlanetsT).printed) DrawPlanetTable(e, 1, At(PK::PlanetsT));
    if (At(PK::PlanetsX).printed) DrawPlanetTable(e, 2, At(PK::PlanetsX));
}

// Without a second chart the planet and aspect elements fall back to the single-chart tables and
// the second planet table is skipped. Dual mode is turned off at the end so later pages start from
// single wheels.
void TChartPages::PrintDoubleWheelPage(TZynPrinter& e) {
    BeginPage(e);
    if (!e.PageInRange()) return;
    SetDualMode(true);
    if (At(PK::WheelD).printed) DrawWheel(e, 1, At(PK::WheelD));
    if (At(PK::InformationD).printed) DrawNameBox(e, 1, At(PK::InformationD));
    if (At(PK::InformationX).printed) DrawNameBox(e, 2, At(PK::InformationX));
    if (At(PK::PlanetsD).printed) {
        if (two_ != nullptr)
            DrawPlanetTable(e, 1, At(PK::PlanetsD));
        else
            DrawSinglePlanetTable(e, At(PK::PlanetsD));
    }
    if (At(PK::AspectsD).printed) {
        if (two_ != nullptr)
            DrawCrossAspectGrid(e, At(PK::AspectsD));
        else
            DrawAspectGrid(e, At(PK::AspectsD));
    }
    if (At(PK::PlanetsXD).printed && two_ != nullptr) DrawPlanetTable(e, 2, At(PK::PlanetsXD));
    SetDualMode(false);
}

void TChartPages::PrintRelationshipPage(TZynPrinter& e, TRelationshipPage kind) {
    BeginPage(e);
    // Both charts must exist and be active before a combined chart can be cast; otherwise the page
    // stays blank apart from BeginPage.
    if (!e.PageInRange() || one_ == nullptr || two_ == nullptr || !one_->Active() ||
        !two_->Active())
        return;
    // The combined chart is created on first use and recast on every page. It takes the first
    // chart's orbs.
    if (!relation_) relation_ = std::make_unique<THoroscope>();
    relation_->SetOrbs(one_->Orbs());
    const bool composite = kind == TRelationshipPage::Composite;
    if (composite)
        CastComposite(*relation_, *one_, *two_);
    else
        CastDavison(*relation_, *one_, *two_);
    // Tokens 1802 and 1803 name the two charts.
    const QString title = Token(composite ? 1802 : 1803) + QStringLiteral(": ") +
                          Q(one_->FirstName()) + ' ' + Token(1011) + ' ' + Q(two_->FirstName());

    QPainter& p = e.Painter();
    const TPageGeometry& g = e.Geometry();
    // Measured against the device, so sizes match the printer's resolution.
    const QFontMetrics m(e.titleFont, e.Device());
    const TRelationshipPageBoxes b = RelationshipPageBoxes(g, m.height());
    // The save covers the translate and scale below as well, so restore puts the painter back for
    // the next page.
    p.save();
    p.setFont(e.titleFont);
    p.fillRect(b.title, e.titleBoxColor);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(b.title);
    // The title is cut with an ellipsis to 8 px less than the box width.
    p.drawText(b.title, Qt::AlignCenter, m.elidedText(title, Qt::ElideRight, b.title.width() - 8));
    // The partners' birth data side by side, then the chart's own: its moment
    // in UT, its place and its house system.
    const QRect& partners = b.partners;
    p.drawRect(partners);
    p.drawLine(partners.center().x(), partners.top(), partners.center().x(), partners.bottom());
    NameLines(e, 1, QRect(partners.topLeft(), QPoint(partners.center().x(), partners.bottom())));
    NameLines(e, 2, QRect(QPoint(partners.center().x(), partners.top()), partners.bottomRight()));
    // The data line's font is two thirds of its box height.
    const QFont dataFont = FaceFont(e.bodyFont, std::max(1, b.data.height() * 2 / 3), true);
    p.setFont(dataFont);
    const QFontMetrics dm(dataFont, e.Device());
    const QString data = DateTimeText(*relation_) + QStringLiteral(" UT, ") +
                         CoordinatesText(*relation_) + QStringLiteral(", ") + Token(kHousesLabel) +
                         ' ' + HouseSystemText(*relation_);
    p.drawText(b.data, Qt::AlignLeft | Qt::AlignVCenter,
               dm.elidedText(data, Qt::ElideRight, b.data.width()));
    // The chart draws in screen-sized units: its box is scaled to 560 units
    // across, so its fonts keep their proportions on any device.
    const QRect& chartArea = b.chart;
    // A chart area with no size is skipped, which also keeps the scale from being zero.
    if (chartArea.width() > 0 && chartArea.height() > 0) {
        // For example, a 2800 px wide area gives a scale of 5, and a 1000 px tall area becomes 200
        // units high.
        const double scale = chartArea.width() / 560.0;
        p.translate(chartArea.topLeft());
        p.scale(scale, scale);
        DrawRelationshipChart(p, QRectF(0, 0, 560, chartArea.height() / scale), relation_.get(),
                              language_, bw_);
    }
    p.restore();
}

// Stacks four boxes down the page. The title is at least 1.5 times the text height, with a gap of
// half the title height after it. The partners box is 26 mm tall (ppmmV pixels per mm), and the
// data line is a fifth of that after half a gap. The chart takes whatever is left.
TRelationshipPageBoxes RelationshipPageBoxes(const TPageGeometry& g, int titleTextHeight) {
    TRelationshipPageBoxes b;
    const int width = g.rightX - g.leftX;
    const int titleHeight = std::max(g.titleBoxHeight, titleTextHeight * 3 / 2);
    const int gap = titleHeight / 2;
    b.title = QRect(g.leftX, g.topY, width, titleHeight);
    b.partners = QRect(g.leftX, b.title.bottom() + 1 + gap, width, static_cast<int>(26 * g.ppmmV));
    const int dataHeight = std::max(1, b.partners.height() / 5);
    b.data = QRect(g.leftX, b.partners.bottom() + 1 + gap / 2, width, dataHeight);
    // The chart ends above the footer's text.
    const int top = b.data.bottom() + 1 + gap;
    // The chart stops at whichever is higher: the bottom margin or the line above the footer.
    const int bottom = std::min(g.bottomY, g.footerY - g.headerLineHeight);
    // A page too short for the chart yields zero height, which PrintRelationshipPage then skips.
    b.chart = QRect(g.leftX, top, width, std::max(0, bottom - top));
    return b;
}

// The name boxes are drawn after the dials and graphs, so they paint over any element they
// overlap.
void TChartPages::PrintDegreeDialsPage(TZynPrinter& e) {
    BeginPage(e);
    if (!e.PageInRange()) return;
    if (At(PK::Contact).printed) DrawDial(e, 1, At(PK::Contact));
    if (At(PK::Harmony).printed) DrawDial(e, 2, At(PK::Harmony));
    if (At(PK::Tension).printed) DrawDial(e, 3, At(PK::Tension));
    if (At(PK::Mode).printed) DrawBalanceGraph(e, 1, At(PK::Mode));
    if (At(PK::Element).printed) DrawBalanceGraph(e, 2, At(PK::Element));
    if (At(PK::InformationG).printed) DrawNameBox(e, 1, At(PK::InformationG));
    if (At(PK::InformationXG).printed) DrawNameBox(e, 2, At(PK::InformationXG));
}

// Draws the printed elements of every group on one page. Planet and aspect tables for a pair
// appear only when there is a second chart; otherwise the single-chart ones do. Later calls paint
// over earlier ones where boxes overlap.
void TChartPages::PrintChartPage(TZynPrinter& e) {
    BeginPage(e);
    if (!e.PageInRange()) return;
    const auto on = [&](PK k) { return At(k).printed; };
    if (on(PK::Contact)) DrawDial(e, 1, At(PK::Contact));
    if (on(PK::Harmony)) DrawDial(e, 2, At(PK::Harmony));
    if (on(PK::Tension)) DrawDial(e, 3, At(PK::Tension));
    if (on(PK::Mode)) DrawBalanceGraph(e, 1, At(PK::Mode));
    if (on(PK::Element)) DrawBalanceGraph(e, 2, At(PK::Element));
    for (PK k : {PK::Wheel, PK::WheelT, PK::WheelD})
        if (on(k)) DrawWheel(e, 1, At(k));
    if (on(PK::WheelX)) DrawWheel(e, 2, At(PK::WheelX));
    for (PK k : {PK::InformationS})
        if (on(k)) DrawBirthDataBox(e, At(k));
    if (on(PK::InformationT)) DrawPairNameBox(e, At(PK::InformationT));
    for (PK k : {PK::InformationD, PK::InformationG})
        if (on(k)) DrawNameBox(e, 1, At(k));
    for (PK k : {PK::InformationX, PK::InformationXG})
        if (on(k)) DrawNameBox(e, 2, At(k));
    if (on(PK::Symbol)) DrawSymbolTable(e, At(PK::Symbol));
    if (on(PK::Houses)) DrawHouseTable(e, At(PK::Houses));
    if (two_ != nullptr) {
        for (PK k : {PK::PlanetsT, PK::PlanetsD})
            if (on(k)) DrawPlanetTable(e, 1, At(k));
        if (on(PK::AspectsD)) DrawCrossAspectGrid(e, At(PK::AspectsD));
        for (PK k : {PK::PlanetsX, PK::PlanetsXD})
            if (on(k)) DrawPlanetTable(e, 2, At(k));
    } else {
        if (on(PK::Planets)) DrawSinglePlanetTable(e, At(PK::Planets));
        if (on(PK::Aspects)) DrawAspectGrid(e, At(PK::Aspects));
    }
}

std::string TChartPages::SymbolExplanationText() const {
    // A loaded help record is used as it is.
    if (!symbolHelpText.empty()) return symbolHelpText;
    // Without the help record the list of the language stands in: the
    // glyph itself as the symbol cell, the name beside it.
    std::string text = language_.Token(1020);
    // An empty token falls back to a fixed English heading. The first line serves as the printed
    // title.
    if (text.empty()) text = "Symbol Explanation";
    for (int t = 0; t < TLanguage::kSymbolListSize; ++t) {
        // Appended piece by piece: GCC 12 misreads "literal" + string at -O3.
        text += '\n';
        // Each symbol becomes one line of glyph text and name separated by a tab, which
        // PrintSymbolExplanation splits into cells.
        text += GlyphText(language_.GlyphBySymbol(t));
        text += '\t';
        text += language_.NameBySymbol(t);
    }
    return text;
}

// Strips trailing CR characters and trailing empty lines, and prints nothing beyond setting the
// title when no lines are left. The engine is switched to one full-width column while printing and
// put back to the saved geometry at the end.
void TChartPages::PrintSymbolExplanation(TZynPrinter& e) {
    QStringList lines = Q(SymbolExplanationText()).split('\n');
    for (QString& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    while (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
    if (one_ != nullptr) e.pageTitle = PageTitle();
    if (lines.isEmpty()) return;
    const TPageGeometry saved = e.Geometry();
    TPageGeometry one = saved;
    one.columns = 1;
    one.columnWidth = saved.rightX - saved.leftX;
    one.columnX = {saved.leftX};
    e.SetGeometry(one);
    e.PrintTitleBox(lines[0]);
    QPainter& p = e.Painter();
    const QFont body = e.bodyFont;
    // The symbol font's pixel size matches the body font's line height, so glyphs and text share a
    // line.
    const QFont symbol = SymbolFont(QFontMetrics(body, e.Device()).height());
    // Each line yields at most ten tab-separated cells, matching the ten widths below.
    const auto cells = [](const QString& line) { return line.split('\t').mid(0, 10); };
    // Cell widths over lines 3 to the last: the widest per cell index.
    std::array<int, 10> widths{};
    const QFontMetrics bodyMetrics(body, e.Device());
    for (int i = 3; i < lines.size(); ++i) {
        const QStringList c = cells(lines[i]);
        for (int k = 0; k < c.size(); ++k)
            widths[static_cast<std::size_t>(k)] =
                std::max(widths[static_cast<std::size_t>(k)],
                         bodyMetrics.horizontalAdvance(c[k] + QStringLiteral("   ")));
    }
    const auto symbolCell = [](const QString& cell) {
        // Two-character codes name a glyph: '$' with a digit gives an aspect, '@' a sign and
        // U+00A7 a point, the last two counted from 1. A digit 0 with '@' or U+00A7 falls through
        // to the character mapping.
        if (cell.size() == 2 && cell[1].isDigit()) {
            const int d = cell[1].digitValue();
            if (cell[0] == '$') return Glyph(AspectGlyph(static_cast<AspectKind>(d)));
            if (cell[0] == '@' && d >= 1) return Glyph(SignGlyph(SignFromOrdinal(d - 1)));
            if (cell[0] == QChar(0xA7) && d >= 1)
                return Glyph(PointGlyph(static_cast<TPlanet>(d - 1)));
        }
        // The symbol font's characters lie at U+F000 plus their code.
        QString mapped;
        // Characters below U+0100 go through SymbolCharacter; anything above is kept as it is.
        for (QChar ch : cell)
            mapped += ch.unicode() < 0x100
                          ? QChar(SymbolCharacter(static_cast<GlyphCode>(ch.unicode())))
                          : ch;
        return mapped;
    };
    // Printing stops as soon as the job is cancelled.
    for (int i = 1; i < lines.size(); ++i) {
        if (e.Cancelled()) break;
        const QStringList c = cells(lines[i]);
        int start = 0;
        for (int k = 0; k < c.size(); ++k) {
            // x comes from the engine's current column each time, so it follows a NextColumn call.
            const int x = e.Geometry().columnX[static_cast<std::size_t>(e.CurrentColumn())] + start;
            // Only a first cell of two characters or fewer is drawn in the symbol font; longer
            // first cells are plain text.
            if (k == 0 && c[k].size() <= 2) {
                p.setFont(symbol);
                e.PrintText(x, e.CurrentY(), symbolCell(c[k]));
            } else {
                p.setFont(body);
                e.PrintText(x, e.CurrentY(), c[k]);
            }
            start += widths[static_cast<std::size_t>(k)];
        }
        e.SetCurrentY(e.CurrentY() + e.Geometry().bodyLineHeight);
        // Moves on when the next line would pass the bottom of the page body.
        if (e.CurrentY() + e.Geometry().bodyLineHeight > e.Geometry().bottomY) e.NextColumn();
    }
    p.setFont(body);
    // The saved geometry is restored so later parts of the job keep their columns.
    TPageGeometry back = saved;
    e.SetGeometry(back);
}

// ---- Jobs ---------------------------------------------------------------------------------

void AddChartPages(TPrintJobParts& parts, TChartPages& pages, const TChartJob& job) {
    // A chart-page-only job uses the twin-wheel slot for the combined page and ignores every other
    // flag.
    if (job.chartPageOnly) {
        // The callbacks capture pages by reference, so the TChartPages must outlive the print job.
        parts.twinWheelPage = [&pages](TZynPrinter& e) { pages.PrintChartPage(e); };
        return;
    }
    if (job.twinWheel)
        parts.twinWheelPage = [&pages](TZynPrinter& e) { pages.PrintTwinWheelPage(e); };
    if (job.doubleWheel)
        parts.doubleWheelPage = [&pages](TZynPrinter& e) { pages.PrintDoubleWheelPage(e); };
    if (job.degreeDials)
        parts.degreeDialsPage = [&pages](TZynPrinter& e) { pages.PrintDegreeDialsPage(e); };
    if (job.compositePage)
        parts.compositePage = [&pages](TZynPrinter& e) {
            pages.PrintRelationshipPage(e, TRelationshipPage::Composite);
        };
    if (job.davisonPage)
        parts.davisonPage = [&pages](TZynPrinter& e) {
            pages.PrintRelationshipPage(e, TRelationshipPage::Davison);
        };
    if (job.symbolExplanation)
        parts.symbolExplanation = [&pages](TZynPrinter& e) { pages.PrintSymbolExplanation(e); };
}

// Replaces the whole placement array and applies the print look from the same setup.
void LoadPlacements(TChartPages& pages, const TZynSetup& setup) {
    pages.placements = setup.placements;
    TChartPageLook look;
    look.bw = setup.printBW;
    look.graphBW = setup.printGraphBW;
    look.hideAspects = setup.hideAspects;
    look.showPositions = setup.printPlanetPos;
    pages.SetLook(look);
}

} // namespace zyn::print
