/*
 * Turns one or two cast charts into a finished picture with no window: a PNG image, an SVG drawing
 * or a one-page PDF. Both entry points size the canvas with CanvasSize and hand a QPainter to
 * Paint. Paint registers the wheel fonts, fills a TWheelLayout with ComputeLayout and draws it
 * with DrawWheel. With a second chart it draws once into a double wheel, or twice side by side on
 * a canvas twice as wide. EncodeWheelFile writes into an in-memory buffer, so a failure returns
 * empty bytes and never a half-made file.
 */
#include "wheel/wheelexport.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "wheel/chartview.h"
#include "wheel/wheellayout.h"

namespace zyn {

namespace {

// Two side-by-side wheels need a canvas twice as wide. For example, sizePx 800 with a second chart
// and dual false gives 1600×800; any other case gives 800×800.
QSize CanvasSize(const THoroscope* second, const TWheelExportOptions& o) {
    const int side = o.sizePx;
    return second != nullptr && !o.dual ? QSize(2 * side, side) : QSize(side, side);
}

// One TWheelLayout is reused: each ComputeLayout call refills it. So the first wheel must be drawn
// before the layout is computed for the second. textAsPaths is set only by the SVG branch.
void Paint(QPainter& p, const THoroscope& first, const THoroscope* second,
           const TWheelExportOptions& o, bool textAsPaths = false) {
    // The fonts must be registered before ComputeLayout measures glyph ink through them.
    EnsureWheelFonts();
    TDrawOptions draw;
    draw.textAsPaths = textAsPaths;
    draw.bw = o.bw;
    draw.pictureMode = true;
    draw.opaque = true;
    draw.color = Qt::white;
    const double side = o.sizePx;
    TWheelLayout layout;
    const TChartView v1 = ReadChart(&first);
    // A double wheel is laid out from both charts in one square. The per-wheel aspect flag is not
    // copied here, so aspect lines appear only in the single-wheel path below.
    if (second != nullptr && o.dual) {
        ComputeLayout(layout, QRectF(0, 0, side, side), v1, ReadChart(second),
                      {true, o.zeroAriesLeft, false});
        DrawWheel(p, layout, draw);
        return;
    }
    draw.showAspects = o.aspects;
    ComputeLayout(layout, QRectF(0, 0, side, side), v1, {}, {false, o.zeroAriesLeft, false});
    DrawWheel(p, layout, draw);
    // The second wheel gets its own square starting at x = side, the right half of the canvas from
    // CanvasSize. It keeps draw.showAspects from the first.
    if (second != nullptr) {
        ComputeLayout(layout, QRectF(side, 0, side, side), ReadChart(second), {},
                      {false, o.zeroAriesLeft, false});
        DrawWheel(p, layout, draw);
    }
}

} // namespace

QImage RenderWheelImage(const THoroscope& first, const THoroscope* second,
                        const TWheelExportOptions& options, qreal ratio) {
    const QSize size = CanvasSize(second, options);
    // The pixel count is scaled by ratio, while the device pixel ratio keeps painter coordinates
    // in logical units. For example, size 800 at ratio 2 gives a 1600×1600 image that Paint still
    // addresses as 0..800.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // Premultiplied ARGB starts undefined, so the image is filled white before drawing.
    image.fill(Qt::white);
    QPainter p(&image);
    Paint(p, first, second, options);
    return image;
}

// The canvas size is computed once here and shared by the SVG size, the SVG view box and the PDF
// page. The PNG path recomputes the same size inside RenderWheelImage.
QByteArray EncodeWheelFile(const QString& format, const THoroscope& first, const THoroscope* second,
                           const TWheelExportOptions& options, QString* error) {
    const QString ext = format.toLower();
    const QSize size = CanvasSize(second, options);
    QByteArray bytes;
    // The buffer writes straight into bytes, which is returned after close.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (ext == QLatin1String("png")) {
        // error is set only when the caller passed a pointer. The same holds for the
        // unknown-format branch.
        if (!RenderWheelImage(first, second, options).save(&buffer, "PNG")) {
            if (error) *error = QStringLiteral("the image could not be made");
            return {};
        }
    } else if (ext == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(QStringLiteral("Chart wheel"));
        // At 96 units per inch the SVG's user units match the pixel canvas one to one.
        svg.setResolution(96);
        // SVG viewers do not have the symbol fonts: the glyphs go in as outlines.
        QPainter p(&svg);
        Paint(p, first, second, options, true);
    } else if (ext == QLatin1String("pdf")) {
        // This QPainter, and the one in the SVG branch, ends when its branch closes. That happens
        // before buffer.close(), so the generator has written everything into bytes by then.
        QPdfWriter pdf(&buffer);
        pdf.setTitle(QStringLiteral("Chart wheel"));
        // One page the size of the picture at 96 dpi, no margins.
        pdf.setResolution(96);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // The page is the canvas at 96 dpi converted to millimetres. For example, 800 px gives 800
        // / 96 × 25.4 ≈ 211.7 mm per side.
        pdf.setPageSize(QPageSize(QSizeF(size) / 96.0 * 25.4, QPageSize::Millimeter));
        QPainter p(&pdf);
        Paint(p, first, second, options);
    } else {
        if (error) *error = QStringLiteral("unknown picture type (use .png, .svg or .pdf)");
        return {};
    }
    buffer.close();
    return bytes;
}

} // namespace zyn
