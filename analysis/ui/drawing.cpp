/*
 * Shared text and frame drawing for the analysis controls: every font comes from AnalysisFont, and
 * the caption and mark helpers shrink that font through a fixed series of heights until the text
 * fits, so screen and printer get the same sizes.
 */
#include "analysis/ui/drawing.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>

namespace zyn {

QFont AnalysisFont(int pixelHeight) {
    QFont f(kAnalysisFontFamily);
    // The pixel size is at least 1, so the zero or negative heights of very small boxes still give
    // a valid font.
    f.setPixelSize(std::max(1, pixelHeight));
    return f;
}

namespace {

// The font height that fits `text` into `width` pixels.
int FittedHeight(const QRect& box, int width, const QString& text, double firstHeight) {
    // The first height is measured; while the text is too wide the next factor × (box height − 2)
    // is tried, and the last one, 0.3, is returned without measuring. For firstHeight 18 and a
    // 22-pixel box the series is 18, 16, 12, 8, 6.
    const std::array<double, 4> later = {0.8, 0.6, 0.4, 0.3};
    int height = static_cast<int>(firstHeight);
    for (double factor : later) {
        if (QFontMetrics(AnalysisFont(height)).horizontalAdvance(text) <= width) break;
        height = static_cast<int>(factor * (box.height() - 2));
    }
    return height;
}

} // namespace

void DrawFittedCaption(QPainter& p, const QRect& box, const QString& text, double firstHeight,
                       int textLeft) {
    p.setFont(
        AnalysisFont(FittedHeight(box, box.left() + box.width() - textLeft, text, firstHeight)));
    p.drawText(QRect(textLeft, box.top(), box.right() - textLeft, box.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, text);
}

void DrawRightMark(QPainter& p, const QRect& box, const QString& text) {
    // The first try is 0.9 × (box height − 2), measured against the full box width.
    p.setFont(AnalysisFont(FittedHeight(box, box.width(), text, 0.9 * (box.height() - 2))));
    // The right margin is box width / 30, e.g. 10 pixels for a 300-pixel box.
    const int right = box.left() + box.width() - box.width() / 30;
    p.drawText(QRect(box.left(), box.top(), right - box.left(), box.height()),
               Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, text);
}

void DrawCentredLabel(QPainter& p, const QRect& box, const QString& text, double scale) {
    double height = box.height() / 1.95;
    // The box height / 1.95 font is kept unless the text is more than one pixel wider than the
    // box; `scale` is applied afterwards and is not measured.
    if (QFontMetrics(AnalysisFont(static_cast<int>(height))).horizontalAdvance(text) >
        box.width() + 1)
        height = box.height() / 2.1;
    p.setFont(AnalysisFont(static_cast<int>(height * scale)));
    p.drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
}

void DrawButtonFrame(QPainter& p, const QRect& r) {
    // rt and b are the last pixel column and row inside r.
    const int l = r.left(), t = r.top(), rt = r.left() + r.width() - 1,
              b = r.top() + r.height() - 1;
    // A two-pixel raised edge: white outer top and left, grey inner bottom and right, black outer
    // bottom and right, drawn last so they overlap the corners.
    p.setPen(Qt::white);
    p.drawLine(l, t, rt - 1, t);
    p.drawLine(l, t, l, b - 1);
    p.setPen(QColor(128, 128, 128));
    p.drawLine(l + 1, b - 1, rt - 1, b - 1);
    p.drawLine(rt - 1, t + 1, rt - 1, b - 1);
    p.setPen(Qt::black);
    p.drawLine(l, b, rt, b);
    p.drawLine(rt, t, rt, b);
}

} // namespace zyn
