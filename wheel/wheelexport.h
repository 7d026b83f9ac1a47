// Rendering whole wheels into images and files, without any window: the
// export command and the reference images of the tests use the same code.
#pragma once

#include <QByteArray>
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

// The whole file in the format named by `format` ("png", "svg" or "pdf",
// any case), drawn in memory so that the caller can write it completely or
// not at all. Empty, with `error` set, when it cannot be made.
QByteArray EncodeWheelFile(const QString& format, const THoroscope& first, const THoroscope* second,
                           const TWheelExportOptions& options, QString* error);

} // namespace zyn
