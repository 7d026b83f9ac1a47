/*
 * Lays out and paints the two-person compatibility graph, and runs the widget that shows it.
 * LayOutCompatibility turns any rectangle into stripe, button and bar rectangles, and
 * PaintCompatibility draws from that layout, the scores and a TCompatibilityLook, so screen and
 * paper share one path. The widget keeps the look and recomputes scores whenever its watched
 * charts change. Hit testing uses the same layout, so clicks and hover map onto what is drawn.
 * Hover opens a stripe bar or marks a symbol button; a left click opens the bar, repaints at once,
 * then reports the hit through onBarClick.
 */
#include "analysis/ui/compatibilitycontrol.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "analysis/ui/drawing.h"
#include "calc/horoscope.h"

namespace zyn {

namespace {

// Truncates toward zero, so 3.9 gives 3 and -3.9 gives -3; layout coordinates go through this or
// Round.
int Trunc(double x) { return static_cast<int>(x); }
// Rounds halves away from zero, as std::lround does: 60.5 gives 61.
int Round(double x) { return static_cast<int>(std::lround(x)); }

// Fill colours of one row: light for a closed bar and an opened bar's harmony stripe, dark for an
// opened bar's tension stripe.
struct BarColours {
    QColor light, dark;
};
// By row in scoring order: Sun, Moon, Mercury, Venus, Mars, Ascendant, Midheaven.
const std::array<BarColours, kNeedRowCount> kRowColours = {{
    {{255, 123, 0}, {204, 102, 0}},
    {{0, 255, 0}, {0, 168, 0}},
    {{255, 255, 0}, {225, 225, 0}},
    {{255, 0, 255}, {215, 9, 189}},
    {{255, 0, 0}, {204, 0, 0}},
    {{0, 238, 238}, {0, 166, 166}},
    {{119, 0, 251}, {84, 0, 176}},
}};

// Default label lines by row.
const std::array<std::array<const char*, 2>, kNeedRowCount> kDefaultLabels = {{
    {"Warmth", "Respect"},
    {"Support", "Security"},
    {"Mentality", "Ideas"},
    {"Romance", "Riches"},
    {"Eros", "Enterprise"},
    {"Togetherness", ""},
    {"Family", "Career"},
}};

// Fills of the overall harmony and tension bars, dark enough for the white captions drawn over
// them.
const QColor kOverallHarmony(32, 32, 255);
const QColor kOverallTension(0, 0, 160);

// Upper-cased header name; reverseNames puts the last name first. With both names empty the result
// is a single space.
QString PanelName(const TCompatibilityLook& look, size_t person) {
    const QString& first = look.firstName[person];
    const QString& last = look.lastName[person];
    return (look.reverseNames ? last + " " + first : first + " " + last).toUpper();
}

// The length of a stripe filled to `percent`.
int FilledLength(const QRect& full, double percent) {
    // Example: a 200-pixel stripe at 37.9 percent gives 75.8, truncated to 75 pixels.
    return Trunc(full.width() / 100.0 * percent);
}

// The two stripes share one pixel row, so the united block starts at the harmony top and is
// 2·trunc(v) high.
QRect BarBlock(const TCompatibilityLayout& l, size_t person, size_t i) {
    return l.harmonyStripe[person][i].united(l.tensionStripe[person][i]);
}

} // namespace

// Everything is measured in u, a twelfth of the width, and v, a twenty-fourth of the height,
// offset by the rectangle's corner, so any size scales the same way.
TCompatibilityLayout LayOutCompatibility(const QRect& rect) {
    TCompatibilityLayout l;
    const int w = rect.width(), h = rect.height(), x = rect.left(), y = rect.top();
    // Example used below: a 1200×480 rectangle at the origin gives u 100 and v 20.
    const double u = w / 12.0, v = h / 24.0;
    l.unitU = u;
    l.unitV = v;
    // With u 100 and v 20, panel 0 starts at x 25 and panel 1 at 752, both at y 20; they end at x
    // 424 and 1177 and at y 400, so the right panel is a quarter u wider.
    const int left1 = Trunc(u / 4), left2 = Trunc(7.5 * u) + 2, top = Trunc(v);
    const int right1 = left1 + Trunc(4 * u) - 1, right2 = left2 + Trunc(4.25 * u);
    const int bottom = top + Trunc(19 * v);
    l.panel[0] = EdgeRect(x + left1, y + top, x + right1, y + bottom);
    l.panel[1] = EdgeRect(x + left2, y + top, x + right2, y + bottom);
    for (size_t person = 0; person < 2; ++person) {
        const QRect& panel = l.panel[person];
        l.header[person] = QRect(panel.left(), panel.top(), panel.width(), Trunc(v));
        const int x0 = panel.left() + Trunc(u / 8);
        const int fullEnd = Trunc(panel.left() + panel.width() - u / 8);
        // Position p's harmony stripe starts 1.5v + 2.5v·(p − 1) below the panel top, so positions
        // repeat every 2.5v: with v 20, at 30, 80, 130 and so on; each stripe is inset u/8 from
        // both panel sides.
        for (int p = 1; p <= 7; ++p) {
            const int hTop = panel.top() + Trunc(p * v / 2 + v + 2 * v * (p - 1));
            const int hHeight = Trunc(v) + 1;
            const auto i = static_cast<size_t>(p - 1);
            l.harmonyStripe[person][i] = QRect(x0, hTop, fullEnd - x0, hHeight);
            // The tension stripe starts on the harmony stripe's last pixel row, so the two touch
            // with no gap; HitAt tests harmony first, so that shared row counts as harmony.
            l.tensionStripe[person][i] = QRect(x0, hTop + hHeight - 1, fullEnd - x0, Trunc(v));
        }
    }
    // Symbol centres sit u/3 outside each panel's inner edge, toward the middle column.
    l.symbolX[0] = l.panel[0].left() + l.panel[0].width() + Trunc(u / 3);
    l.symbolX[1] = l.panel[1].left() - Trunc(u / 3);
    // Middle-column buttons take each position's rows from person 0's block and their x from fixed
    // fractions of the width: with w 1200, from 429 to 486 for person 1's symbol, 490 to 690 for
    // the label and 694 to 748 for person 2's symbol.
    for (size_t i = 0; i < 7; ++i) {
        const QRect rows = BarBlock(l, 0, i);
        const auto column = [&](double from, double to) {
            return EdgeRect(x + Round(w / from), rows.top(), x + Round(w / to),
                            rows.top() + rows.height());
        };
        l.symbolButton[0][i] = column(2.8, 2.47);
        l.labelButton[i] = column(2.45, 1.74);
        l.symbolButton[1][i] = column(1.73, 1.605);
    }
    // The overall bars are 11u long, start a quarter u from the left and stack one v below panel
    // 0: with u 100 they are 1100 pixels long.
    l.overallFull = Trunc(11 * u);
    const int overallTop = l.panel[0].top() + l.panel[0].height() + Trunc(v);
    l.overallHarmony = QRect(x + Trunc(u / 4), overallTop, l.overallFull, Trunc(v));
    l.overallTension = QRect(x + Trunc(u / 4), overallTop + Trunc(v), l.overallFull, Trunc(v));
    return l;
}

// Draws in a fixed order: background, then per person the panel, header and seven bars, then the
// overall bars, then the middle column of labels and symbols. The painter state is saved here and
// restored at the end, so the caller's pen, brush and font come back unchanged.
void PaintCompatibility(QPainter& p, const QRect& rect, const TCompatibilityScores& scores,
                        const TCompatibilityLook& look) {
    const TCompatibilityLayout l = LayOutCompatibility(rect);
    p.save();
    p.fillRect(rect, kButtonFace);

    for (size_t person = 0; person < 2; ++person) {
        p.setPen(Qt::black);
        p.setBrush(look.color);
        // Shrunk by one pixel because a one-pixel pen draws one pixel past the right and bottom
        // edges.
        p.drawRect(l.panel[person].adjusted(0, 0, -1, -1));
        p.fillRect(l.header[person], kNavy);
        p.setPen(Qt::white);
        const QRect& hd = l.header[person];
        DrawFittedCaption(p, hd, PanelName(look, person), 0.9 * (hd.height() - 2), hd.left() + 5);

        for (int pos = 1; pos <= 7; ++pos) {
            const auto i = static_cast<size_t>(pos - 1);
            // Layout slots follow display position, while scores, colours and points are indexed
            // by scoring row; RowAtDisplayPosition converts between the two.
            const auto row = static_cast<size_t>(RowAtDisplayPosition(pos) - 1);
            const TRowScore& score = scores.rows[person][row];
            const QRect& hs = l.harmonyStripe[person][i];
            const QRect& ts = l.tensionStripe[person][i];
            const QRect block = BarBlock(l, person, i);
            const int hLen = FilledLength(hs, score.harmonyPercent);
            const int tLen = FilledLength(ts, score.tensionPercent);
            // Only the bar named by openedPerson and openedBar (person 1..2, display position
            // 1..7) shows its two stripes separately.
            const bool opened =
                look.openedPerson == static_cast<int>(person) + 1 && look.openedBar == pos;
            if (opened) {
                p.fillRect(QRect(hs.left(), hs.top(), hLen, hs.height()), kRowColours[row].light);
                p.fillRect(QRect(ts.left(), ts.top(), tLen, ts.height()), kRowColours[row].dark);
            } else {
                // A closed bar shows one light fill across the whole block at the rounded mean of
                // both lengths: 80 and 41 pixels give 60.5, drawn as 61.
                p.fillRect(
                    QRect(block.left(), block.top(), Round((hLen + tLen) / 2.0), block.height()),
                    kRowColours[row].light);
            }
            p.setPen(kGridGrey);
            // Nine grey lines split the block into tenths, drawn over the fill.
            for (int k = 1; k <= 9; ++k) {
                const int gx = block.left() + Trunc(block.width() * k / 10.0);
                p.drawLine(gx, block.top(), gx, block.top() + block.height() - 1);
            }
            if (opened) {
                p.setPen(Qt::white);
                DrawRightMark(p, hs, QStringLiteral("+"));
                DrawRightMark(p, ts, QStringLiteral("-"));
            }
            // Button frames are for the screen only; on paper the same bars are drawn without
            // them.
            if (!look.forPrinting) DrawButtonFrame(p, block);
        }
    }

    const std::array<std::tuple<QRect, QColor, QString, double>, 2> overall = {{
        {l.overallHarmony, kOverallHarmony, look.harmonyCaption, scores.overallHarmonyPercent},
        {l.overallTension, kOverallTension, look.tensionCaption, scores.overallTensionPercent},
    }};
    for (const auto& [bar, colour, caption, percent] : overall) {
        p.fillRect(
            QRect(bar.left(), bar.top(), Trunc(l.overallFull / 100.0 * percent), bar.height()),
            colour);
        p.setPen(Qt::white);
        DrawFittedCaption(p, bar, caption, 0.9 * (bar.height() - 2), bar.left() + 5);
        // The label shows the truncated value while the colour test uses the raw one, so 51.5
        // shows 51% in white.
        p.setPen(percent > 51 ? Qt::white : Qt::black);
        DrawCentredLabel(p, bar, QString::number(Trunc(percent)) + "%", 1.0);
    }

    // Printing scales the label text by 1.8 and widens each label box below.
    const double labelScale = look.forPrinting ? 1.8 : 1.0;
    for (int pos = 1; pos <= 7; ++pos) {
        const auto i = static_cast<size_t>(pos - 1);
        const TPlanet point = kNeedRows[static_cast<size_t>(RowAtDisplayPosition(pos) - 1)].point;
        QRect label = l.labelButton[i];
        if (!look.forPrinting) {
            DrawButtonFrame(p, label);
            DrawButtonFrame(p, l.symbolButton[0][i]);
            DrawButtonFrame(p, l.symbolButton[1][i]);
        } else {
            // On paper the label box grows right by 8 percent of its right edge's offset from the
            // rectangle's left: a right edge at 689 in a rectangle at 0 grows by 55 pixels.
            label.setRight(label.right() + Trunc(0.08 * (label.right() + 1 - rect.left())));
        }
        p.setPen(Qt::black);
        const int half = label.height() / 2;
        DrawCentredLabel(p, QRect(label.left(), label.top(), label.width(), half),
                         look.labels[i][0], labelScale);
        DrawCentredLabel(p, QRect(label.left(), label.top() + half, label.width(), half),
                         look.labels[i][1], labelScale);
        for (size_t person = 0; person < 2; ++person) {
            const QRect& button = l.symbolButton[person][i];
            // The marked symbol button gets an inner black outline, inset by about three pixels.
            if (look.markedPerson == static_cast<int>(person) + 1 && look.markedSymbol == pos) {
                p.setPen(Qt::black);
                p.setBrush(Qt::NoBrush);
                p.drawRect(button.adjusted(3, 3, -4, -4));
            }
            // Glyph size is about half the button height, and Ascendant and Midheaven glyphs are
            // shrunk further: a 40-pixel button gives 20, and for those two 7.5/12 of 25,
            // truncated to 15.
            int height = Trunc(button.height() / 1.95);
            if (point == TPlanet::plAsc || point == TPlanet::plMc)
                height = Trunc(7.5 / 12 * (height + 5));
            p.setFont(AnalysisFont(height));
            p.setPen(Qt::black);
            const int cy = button.top() + button.height() / 2;
            // A 200-pixel square centred on the symbol x and the button's middle, with
            // AlignCenter, centres the glyph on that point whatever its size.
            p.drawText(QRect(l.symbolX[person] - 100, cy - 100, 200, 200), Qt::AlignCenter,
                       SymbolString(PointGlyph(point)));
        }
    }
    p.restore();
}

// ---- The control -----------------------------------------------------------------------

void TComPatablePicture::Draw(QPainter& p, const QRect& rect) const {
    // The printed copy keeps the current names and texts but shows no opened bar or marked symbol,
    // whatever the mouse is over.
    TCompatibilityLook look = control_.Look();
    look.openedPerson = look.openedBar = look.markedPerson = look.markedSymbol = 0;
    PaintCompatibility(p, rect, control_.Scores(), look);
}

TCompatibility::TCompatibility(QWidget* parent)
    : QWidget(parent)
    , picture_(*this) {
    // Mouse tracking delivers moves with no button held, which the hover opening in mouseMoveEvent
    // relies on.
    setMouseTracking(true);
    // PaintCompatibility fills the whole rectangle first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Panels take the parent's window colour, or white with no parent.
    look_.color = parent != nullptr ? parent->palette().color(QPalette::Window) : Qt::white;
    // Default labels are listed by scoring row and stored by display position.
    for (int pos = 1; pos <= 7; ++pos) {
        const auto& labels = kDefaultLabels[static_cast<size_t>(RowAtDisplayPosition(pos) - 1)];
        SetLabel(pos, QString::fromUtf8(labels[0]), QString::fromUtf8(labels[1]));
    }
}

// TWatchedPair calls CalcScores back only when the chart differs from the one held.
void TCompatibility::SetHoroscope1(THoroscope* chart) { horoscope_.Set(0, chart); }

void TCompatibility::SetHoroscope2(THoroscope* chart) { horoscope_.Set(1, chart); }

void TCompatibility::CalcScores() {
    // Qualified so the free scoring function runs rather than this member; either chart may be
    // null here.
    scores_ = zyn::CalcScores(horoscope_[0], horoscope_[1], levels_);
    update();
}

void TCompatibility::SetLabel(int displayPos, const QString& line1, const QString& line2) {
    // Positions outside 1..7 are ignored.
    if (displayPos < 1 || displayPos > 7) return;
    look_.labels[static_cast<size_t>(displayPos - 1)] = {line1, line2};
    update();
}

void TCompatibility::SetOverallCaptions(const QString& harmony, const QString& tension) {
    look_.harmonyCaption = harmony;
    look_.tensionCaption = tension;
    update();
}

void TCompatibility::ApplyTokens(const std::function<std::string(int)>& token) {
    for (int pos = 1; pos <= 7; ++pos) {
        const int first = 1371 + 2 * (RowAtDisplayPosition(pos) - 1);
        SetLabel(pos, QString::fromStdString(token(first)),
                 QString::fromStdString(token(first + 1)));
    }
    SetOverallCaptions(QString::fromStdString(token(1278)), QString::fromStdString(token(1279)));
}

void TCompatibility::SetColor(const QColor& c) {
    look_.color = c;
    update();
}

void TCompatibility::SetReverseNames(bool v) {
    look_.reverseNames = v;
    update();
}

void TCompatibility::SetForPrinting(bool v) {
    look_.forPrinting = v;
    update();
}

// Names are cleared first, so a missing chart yields empty names in the headers.
TCompatibilityLook TCompatibility::Look() const {
    TCompatibilityLook look = look_;
    for (size_t i = 0; i < 2; ++i) {
        look.firstName[i] = look.lastName[i] = QString();
        if (horoscope_[i] == nullptr) continue;
        look.firstName[i] = QString::fromStdString(horoscope_[i]->FirstName());
        look.lastName[i] = QString::fromStdString(horoscope_[i]->LastName());
    }
    return look;
}

void TCompatibility::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Lays out for the current size on every paint; nothing is kept between resizes.
    PaintCompatibility(p, rect(), scores_, Look());
}

// Returns the first region containing the point, or user 0 when none does. For each position
// harmony is tested before tension and person 1 before person 2. The overall bars report user 1
// and bar 0, labels report user 1, and symbol buttons report their column's person.
TCompatibility::Hit TCompatibility::HitAt(const QPoint& pos, const TCompatibilityLayout& l) const {
    for (int bar = 1; bar <= 7; ++bar) {
        const auto i = static_cast<size_t>(bar - 1);
        for (size_t person = 0; person < 2; ++person) {
            const int user = static_cast<int>(person) + 1;
            if (l.harmonyStripe[person][i].contains(pos)) return {user, bar, 1, "Graph"};
            if (l.tensionStripe[person][i].contains(pos)) return {user, bar, 2, "Graph"};
        }
        if (l.overallHarmony.contains(pos)) return {1, 0, 0, "Harmony"};
        if (l.overallTension.contains(pos)) return {1, 0, 0, "Tension"};
    }
    for (int bar = 1; bar <= 7; ++bar)
        if (l.labelButton[static_cast<size_t>(bar - 1)].contains(pos))
            return {1, bar, 0, "Center Button"};
    for (size_t person = 0; person < 2; ++person)
        for (int bar = 1; bar <= 7; ++bar)
            if (l.symbolButton[person][static_cast<size_t>(bar - 1)].contains(pos))
                return {static_cast<int>(person) + 1, bar, 0, "Planet Symbol"};
    return {};
}

void TCompatibility::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // OnMouseHit hears every press of any button, before and apart from the bar logic.
    if (OnMouseHit) OnMouseHit(*this, event->button(), pos);
    if (event->button() != Qt::LeftButton || !onBarClick) return;
    // The layout is built for the current size, the same one paintEvent draws.
    const Hit hit = HitAt(pos, LayOutCompatibility(rect()));
    if (hit.user == 0) return;
    if (hit.portion == "Graph") {
        look_.openedPerson = hit.user;
        look_.openedBar = hit.bar;
        look_.markedPerson = look_.markedSymbol = 0;
        // repaint rather than update, so the opened bar is on screen before the handler runs,
        // which may open a menu or a dialog.
        repaint();
    }
    // Every hit with a user reaches the handler; stripe hits arrive after their bar is opened.
    onBarClick(*this, hit.user, hit.bar, hit.sec, hit.portion, pos);
}

void TCompatibility::CloseBar() {
    // Both the opened bar and the marked symbol are cleared and redrawn at once.
    look_.openedPerson = look_.openedBar = 0;
    look_.markedPerson = look_.markedSymbol = 0;
    repaint();
}

void TCompatibility::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const TCompatibilityLayout l = LayOutCompatibility(rect());
    const Hit hit = HitAt(pos, l);
    bool pointing = hit.user != 0;
    if (hit.portion == "Harmony" || hit.portion == "Tension") {
        // Over an overall bar only its filled part points.
        const bool harmony = hit.portion == "Harmony";
        const QRect& bar = harmony ? l.overallHarmony : l.overallTension;
        const double percent =
            harmony ? scores_.overallHarmonyPercent : scores_.overallTensionPercent;
        // Pointing stops where the drawn fill stops: at 40 percent of an 1100-pixel bar, only x
        // below the left edge plus 440 points.
        pointing = pos.x() < bar.left() + Trunc(l.overallFull / 100.0 * percent);
    }
    setCursor(pointing ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const bool stripe = hit.portion == "Graph";
    const bool symbol = hit.portion == "Planet Symbol";
    // Hover opens the stripe bar or marks the symbol under the mouse and clears the other pair, so
    // moving off a bar closes it again.
    look_.openedPerson = stripe ? hit.user : 0;
    look_.openedBar = stripe ? hit.bar : 0;
    look_.markedPerson = symbol ? hit.user : 0;
    look_.markedSymbol = symbol ? hit.bar : 0;
    update();
}

} // namespace zyn
