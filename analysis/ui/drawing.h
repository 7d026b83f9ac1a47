// Drawing helpers shared by the analysis controls: the symbol font, fitted
// captions and push-button frames, the same on screen and on paper.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include "calc/reftypes.h"

class QPainter;

namespace zyn {

// The symbol font "ZYN Sans Serif": text at its usual code points, chart
// symbols at U+F000 + symbol code.
inline const QString kAnalysisFontFamily = QStringLiteral("ZYN Sans Serif");
inline QString SymbolString(GlyphCode g) { return QString(QChar(SymbolCharacter(g))); }

// The light grey of button faces (also the panels of the element graph).
inline const QColor kButtonFace(240, 240, 240);
inline const QColor kNavy(0, 0, 128);
inline const QColor kGridGrey(192, 192, 192);

// A rectangle given by its edges, right and bottom exclusive.
inline QRect EdgeRect(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

QFont AnalysisFont(int pixelHeight);

// A left-aligned caption from box.left + 5, vertically centred: font height
// firstHeight, then 0.8, 0.6, 0.4 and 0.3 × (box height − 2) while it is
// wider than the box.
void DrawFittedCaption(QPainter& p, const QRect& box, const QString& text, double firstHeight,
                       int textLeft);
// A mark that ends at box.right − box width / 30, sized as the caption.
void DrawRightMark(QPainter& p, const QRect& box, const QString& text);
// Text centred in the box at height box height / 1.95 (or / 2.1 when it is
// wider than the box), times `scale`.
void DrawCentredLabel(QPainter& p, const QRect& box, const QString& text, double scale);
// A raised button frame (light top and left, dark bottom and right edges).
void DrawButtonFrame(QPainter& p, const QRect& r);

} // namespace zyn
