#include "wheel/wheelexport.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include "wheel/chartview.h"
#include "wheel/wheellayout.h"

namespace zyn {

namespace {

QSize CanvasSize(const THoroscope* second, const TWheelExportOptions& o) {
    const int side = o.sizePx;
    return second != nullptr && !o.dual ? QSize(2 * side, side) : QSize(side, side);
}

void Paint(QPainter& p, const THoroscope& first, const THoroscope* second,
           const TWheelExportOptions& o, bool textAsPaths = false) {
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
    if (second != nullptr && o.dual) {
        ComputeLayout(layout, QRectF(0, 0, side, side), v1, ReadChart(second),
                      {true, o.zeroAriesLeft, false});
        DrawWheel(p, layout, draw);
        return;
    }
    draw.showAspects = o.aspects;
    ComputeLayout(layout, QRectF(0, 0, side, side), v1, {}, {false, o.zeroAriesLeft, false});
    DrawWheel(p, layout, draw);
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
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter p(&image);
    Paint(p, first, second, options);
    return image;
}

QString WriteWheelFile(const QString& path, const THoroscope& first, const THoroscope* second,
                       const TWheelExportOptions& options) {
    const QString ext = QFileInfo(path).suffix().toLower();
    const QSize size = CanvasSize(second, options);
    // Written beside the target and renamed over it, so that a failed export
    // leaves any earlier file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return path + QStringLiteral(": ") + file.errorString();
    if (ext == QLatin1String("png")) {
        if (!RenderWheelImage(first, second, options).save(&file, "PNG"))
            return path + QStringLiteral(": the image could not be written");
    } else if (ext == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(QStringLiteral("Chart wheel"));
        svg.setResolution(96);
        // SVG viewers do not have the symbol fonts: the glyphs go in as outlines.
        QPainter p(&svg);
        Paint(p, first, second, options, true);
    } else if (ext == QLatin1String("pdf")) {
        QPdfWriter pdf(&file);
        pdf.setTitle(QStringLiteral("Chart wheel"));
        // One page the size of the picture at 96 dpi, no margins.
        pdf.setResolution(96);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setPageSize(QPageSize(QSizeF(size) / 96.0 * 25.4, QPageSize::Millimeter));
        QPainter p(&pdf);
        Paint(p, first, second, options);
    } else {
        file.cancelWriting();
        return path + QStringLiteral(": unknown picture type (use .png, .svg or .pdf)");
    }
    if (!file.commit()) return path + QStringLiteral(": ") + file.errorString();
    return {};
}

} // namespace zyn
