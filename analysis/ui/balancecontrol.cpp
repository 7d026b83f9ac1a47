/*
 * Lays out and paints the element or modality balance chart, and hosts it as a Qt widget.
 * LayOutBalance derives every rectangle from the target rectangle alone. PaintBalance paints from
 * that layout, the scores and a TBalanceLook that holds colour, texts and person names.
 * TBalanceGraph keeps two charts, their scores and the look: after the charts are set, CalcBalance
 * must run to refresh the scores. The mouse handlers rebuild the same layout from rect() to find
 * the bar under the pointer. TBalancePicture paints through PaintBalance from a graph's state.
 */
#include "analysis/ui/balancecontrol.h"

#include <QMouseEvent>
#include <QPainter>

#include "analysis/ui/drawing.h"
#include "calc/horoscope.h"

namespace zyn {

namespace {

// Truncates toward zero.
int Trunc(double x) { return static_cast<int>(x); }

bool IsElement(TBalanceKind kind) { return kind == TBalanceKind::Element; }

} // namespace

TBalanceLayout LayOutBalance(TBalanceKind kind, const QRect& rect) {
    TBalanceLayout l;
    const bool element = IsElement(kind);
    const int w = rect.width(), h = rect.height(), x = rect.left(), y = rect.top();
    // u is a twelfth of the width and v a sixteenth (elements) or fifteenth (modalities) of the
    // height; all geometry is in these units. E.g. width 600 gives u = 50, a first panel 12 px in
    // and 200 wide, and a second at 375, 212 wide.
    const double u = w / 12.0, v = h / (element ? 16.0 : 15.0);
    const int top = Trunc(v), height = Trunc((element ? 14 : 13) * v);
    const int left1 = Trunc(u / 4), left2 = Trunc(7.5 * u);
    l.panel[0] = EdgeRect(x + left1, y + top, x + left1 + Trunc(4 * u), y + top + height);
    l.panel[1] = EdgeRect(x + left2, y + top, x + left2 + Trunc(4.25 * u), y + top + height);
    for (size_t person = 0; person < 2; ++person) {
        const QRect& panel = l.panel[person];
        // Each panel opens with a header band 2v tall for the person's name.
        l.header[person] = QRect(panel.left(), panel.top(), panel.width(), Trunc(2 * v));
        const int start = panel.left() + Trunc(u / 8);
        // Bars are inset u/8 from both panel sides.
        const int fullEnd = Trunc(panel.left() + panel.width() - u / 8);
        for (int g = 1; g <= GroupCount(kind); ++g) {
            int barTop = 0, barHeight = 0;
            if (element) {
                // E.g. with v = 20, element bar 1 starts 49 px below the panel top and bar 2
                // starts 108 px below it, each 47 px tall.
                barTop = panel.top() + Trunc(2 * v + g * v / 2 - g + 2.5 * v * (g - 1));
                barHeight = Trunc(2.5 * v) - 3;
            } else {
                barTop = panel.top() + Trunc(2 * v + g * v / 2 + 3 * v * (g - 1));
                // Person 2's modality bars are one pixel taller than person 1's.
                barHeight = Trunc(3 * v) + (person == 0 ? 2 : 3);
            }
            l.bar[person][static_cast<size_t>(g - 1)] =
                QRect(start, barTop, fullEnd - start, barHeight);
        }
    }
    const int right = x + w - Trunc(u / 4);
    // The title runs from the panel top down to half a unit above person 1's first bar.
    l.title = EdgeRect(x, l.panel[0].top(), right, l.bar[0][0].top() - Trunc(v / 2));
    const int inset = element ? Trunc(v / 2) - Trunc(v / 6) : Trunc(v / 2);
    for (int g = 1; g <= GroupCount(kind); ++g) {
        const QRect& b = l.bar[0][static_cast<size_t>(g - 1)];
        // The group labels sit between the panels, level with person 1's bars and inset
        // vertically.
        l.label[static_cast<size_t>(g - 1)] =
            EdgeRect(x, b.top() + inset, right, b.top() + b.height() - inset);
    }
    return l;
}

void PaintBalance(QPainter& p, const QRect& rect, TBalanceKind kind, const TBalanceScores& scores,
                  const TBalanceLook& look) {
    const TBalanceLayout l = LayOutBalance(kind, rect);
    const bool element = IsElement(kind);
    p.save();
    // The whole rectangle is filled, which the opaque-paint attribute set in the constructor
    // relies on.
    p.fillRect(rect, kButtonFace);
    for (size_t person = 0; person < 2; ++person) {
        p.setPen(Qt::black);
        // Element panels take the button face; modality panels take the look's colour.
        p.setBrush(element ? kButtonFace : look.color);
        // The outline is shrunk by one pixel so the pen stays within the panel.
        p.drawRect(l.panel[person].adjusted(0, 0, -1, -1));
        const QRect& hd = l.header[person];
        p.fillRect(hd, kNavy);
        p.setPen(Qt::white);
        const QString& first = look.firstName[person];
        const QString& last = look.lastName[person];
        const QString name =
            (look.reverseNames ? last + " " + first : first + " " + last).toUpper();
        DrawFittedCaption(p, hd, name, 0.9 * (hd.height() - 7), hd.left() + hd.width() / 20);

        for (int g = 1; g <= GroupCount(kind); ++g) {
            const auto i = static_cast<size_t>(g - 1);
            const QRect& bar = l.bar[person][i];
            p.fillRect(bar, kButtonFace);
            const auto& rgb = BalanceGroup(kind, g).colour;
            // The fill width is the bar width times the percentage, e.g. 200 px at 60 % gives 120
            // px.
            p.fillRect(QRect(bar.left(), bar.top(),
                             Trunc(bar.width() / 100.0 * scores.percent[person][i]), bar.height()),
                       QColor(rgb[0], rgb[1], rgb[2]));
            p.setPen(kGridGrey);
            // Gridlines mark each tenth; modality bars also draw the tenth line, at the right end.
            for (int k = 1; k <= (element ? 9 : 10); ++k) {
                const int gx = bar.left() + Trunc(bar.width() * k / 10.0);
                p.drawLine(gx, bar.top() + 1, gx, bar.top() + bar.height() - 2);
            }
            DrawButtonFrame(p, bar);
        }
    }
    p.setPen(Qt::black);
    // The font height is two thirds of the text rectangle, and TextDontClip lets longer text
    // overflow it.
    p.setFont(AnalysisFont(Trunc(l.title.height() / 1.5)));
    p.drawText(l.title, Qt::AlignCenter | Qt::TextDontClip, look.title);
    for (int g = 1; g <= GroupCount(kind); ++g) {
        const QRect& r = l.label[static_cast<size_t>(g - 1)];
        p.setFont(AnalysisFont(Trunc(r.height() / 1.5)));
        p.drawText(r, Qt::AlignCenter | Qt::TextDontClip, look.labels[static_cast<size_t>(g - 1)]);
    }
    p.restore();
}

void TBalancePicture::Draw(QPainter& p, const QRect& rect) const {
    PaintBalance(p, rect, control_.Kind(), control_.Scores(), control_.Look());
}

TBalanceGraph::TBalanceGraph(TBalanceKind kind, QWidget* parent)
    : QWidget(parent)
    , kind_(kind)
    , picture_(*this) {
    // Tracking lets mouseMoveEvent change the cursor without a pressed button.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Modality panels default to the parent's window colour, or white without a parent.
    look_.color = parent != nullptr ? parent->palette().color(QPalette::Window) : Qt::white;
    look_.title = IsElement(kind) ? QStringLiteral("ELEMENTS") : QStringLiteral("MODALITY");
    for (int g = 1; g <= GroupCount(kind); ++g)
        look_.labels[static_cast<size_t>(g - 1)] =
            QString::fromUtf8(BalanceGroup(kind, g).name.data(),
                              static_cast<qsizetype>(BalanceGroup(kind, g).name.size()));
}

// Setting a chart neither recomputes the scores nor repaints; CalcBalance does both.
void TBalanceGraph::SetHoroscope1(THoroscope* chart) { horoscope_.Set(0, chart); }

void TBalanceGraph::SetHoroscope2(THoroscope* chart) { horoscope_.Set(1, chart); }

void TBalanceGraph::CalcBalance() {
    scores_ = zyn::CalcBalance(kind_, horoscope_[0], horoscope_[1]);
    update();
}

void TBalanceGraph::SetTitle(const QString& title) {
    look_.title = title;
    update();
}

void TBalanceGraph::SetLabel(int group, const QString& label) {
    // Groups outside 1..GroupCount are ignored.
    if (group < 1 || group > GroupCount(kind_)) return;
    look_.labels[static_cast<size_t>(group - 1)] = label;
    update();
}

void TBalanceGraph::ApplyTokens(const std::function<std::string(int)>& token) {
    // Tokens 1251 and 1256 give the element and modality titles; the labels come from each group's
    // labelToken.
    SetTitle(QString::fromStdString(token(IsElement(kind_) ? 1251 : 1256)));
    for (int g = 1; g <= GroupCount(kind_); ++g)
        SetLabel(g, QString::fromStdString(token(BalanceGroup(kind_, g).labelToken)));
}

void TBalanceGraph::SetColor(const QColor& c) {
    look_.color = c;
    update();
}

void TBalanceGraph::SetReverseNames(bool v) {
    look_.reverseNames = v;
    update();
}

TBalanceLook TBalanceGraph::Look() const {
    TBalanceLook look = look_;
    for (size_t i = 0; i < 2; ++i) {
        // Names are read afresh from the charts on each call; a missing chart leaves them empty.
        look.firstName[i] = look.lastName[i] = QString();
        if (horoscope_[i] == nullptr) continue;
        look.firstName[i] = QString::fromStdString(horoscope_[i]->FirstName());
        look.lastName[i] = QString::fromStdString(horoscope_[i]->LastName());
    }
    return look;
}

void TBalanceGraph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBalance(p, rect(), kind_, scores_, Look());
}

void TBalanceGraph::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // The general handler sees every press, of any button, before the bar test.
    if (OnMouseHit) OnMouseHit(*this, event->button(), pos);
    if (event->button() != Qt::LeftButton || !onBarClick) return;
    const TBalanceLayout l = LayOutBalance(kind_, rect());
    for (int g = 1; g <= GroupCount(kind_); ++g)
        for (size_t person = 0; person < 2; ++person)
            if (l.bar[person][static_cast<size_t>(g - 1)].contains(pos)) {
                onBarClick(*this, static_cast<int>(person) + 1, g,
                           static_cast<int>(scores_.raw[person][static_cast<size_t>(g - 1)]));
                return;
            }
}

void TBalanceGraph::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const TBalanceLayout l = LayOutBalance(kind_, rect());
    bool over = false;
    for (const auto& person : l.bar)
        for (int g = 1; g <= GroupCount(kind_); ++g)
            over = over || person[static_cast<size_t>(g - 1)].contains(pos);
    setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

} // namespace zyn
