// Rendering whole wheels into images and files, without any window: the
// export command and the reference images of the tests use the same code.
#pragma once

#include <QImage>
#include <QString>

#include "calc/horoscope.h"

namespace zyn {

struct TWheelExportOptions {
    bool dual = true; // with a second chart: inside the first, else side by side
    int sizePx = 800; // side of one wheel
    bool bw = false;
    bool aspects = false; // in-chart aspect lines of a single wheel
    bool zeroAriesLeft = false;
};

// One wheel (second null), a double wheel, or two wheels side by side.
// `ratio` is the device pixel ratio: the image has ratio times the pixels
// and is drawn through the ratio, never scaled up.
QImage RenderWheelImage(const THoroscope& first, const THoroscope* second,
                        const TWheelExportOptions& options, qreal ratio = 1);

// Writes PNG, SVG or PDF by the file's extension; an empty text on success,
// otherwise what went wrong.
QString WriteWheelFile(const QString& path, const THoroscope& first, const THoroscope* second,
                       const TWheelExportOptions& options);

} // namespace zyn
