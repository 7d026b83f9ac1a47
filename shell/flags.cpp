/*
 * Draws small language flags with QPainter: FlagPixmap picks a design by the upper-cased code,
 * paints it onto a transparent 3:2 pixmap with the striped, cross and layered helpers, then frames
 * it with a faint one-pixel border. Several pairs of codes share a design, and an unknown code
 * becomes a grey badge showing the code.
 */
#include "shell/flags.h"

#include <QPainter>
#include <QPainterPath>

namespace zyn {
namespace {

// Splits r into equal stripes, one per colour in order, top to bottom or, when vertical, left to
// right. Each stripe is half a pixel longer than its share so antialiased edges leave no seam, and
// the next stripe paints over the excess. Example: height 20 and three colours give stripes
// starting at 0, 6.67 and 13.33, each 7.17 tall.
void Bands(QPainter& p, const QRectF& r, std::initializer_list<QColor> colors, bool vertical) {
    const qreal n = static_cast<qreal>(colors.size());
    qreal i = 0;
    for (const QColor& c : colors) {
        if (vertical)
            p.fillRect(
                QRectF(r.left() + r.width() * i / n, r.top(), r.width() / n + 0.5, r.height()), c);
        else
            p.fillRect(
                QRectF(r.left(), r.top() + r.height() * i / n, r.width(), r.height() / n + 0.5), c);
        ++i;
    }
}

// A Scandinavian cross; `inner` is drawn inside `outer` when given.
void NordicCross(QPainter& p, const QRectF& r, const QColor& field, const QColor& outer,
                 const QColor* inner) {
    p.fillRect(r, field);
    // The unit is an eighth of the height, so outer bars are a quarter of it thick and inner bars
    // an eighth, with the upright at 36% of the width. Example: height 16 gives 4-pixel outer and
    // 2-pixel inner bars.
    const qreal u = r.height() / 8.0;
    const qreal cx = r.left() + r.width() * 0.36;
    p.fillRect(QRectF(cx - u, r.top(), 2 * u, r.height()), outer);
    p.fillRect(QRectF(r.left(), r.center().y() - u, r.width(), 2 * u), outer);
    if (inner) {
        p.fillRect(QRectF(cx - u / 2, r.top(), u, r.height()), *inner);
        p.fillRect(QRectF(r.left(), r.center().y() - u / 2, r.width(), u), *inner);
    }
}

void UnionFlag(QPainter& p, const QRectF& r) {
    const QColor blue(0x01, 0x21, 0x69), red(0xc8, 0x10, 0x2e);
    p.fillRect(r, blue);
    const qreal h = r.height();
    // Order matters: wide white diagonals, thinner red ones over them, then a white cross a third
    // of the height thick with a red one a fifth thick over it, each layer covering part of the
    // last.
    p.setPen(QPen(Qt::white, h * 0.2));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.topRight());
    p.setPen(QPen(red, h * 0.07));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.topRight());
    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(r.center().x() - h / 6, r.top(), h / 3, h), Qt::white);
    p.fillRect(QRectF(r.left(), r.center().y() - h / 6, r.width(), h / 3), Qt::white);
    p.fillRect(QRectF(r.center().x() - h / 10, r.top(), h / 5, h), red);
    p.fillRect(QRectF(r.left(), r.center().y() - h / 10, r.width(), h / 5), red);
}

void StarsAndStripes(QPainter& p, const QRectF& r) {
    const QColor red(0xb2, 0x22, 0x34), blue(0x3c, 0x3b, 0x6e);
    // Thirteen stripes, red on even indices so red comes first and last; the canton spans 40% of
    // the width and the top seven stripes.
    for (int i = 0; i < 13; ++i)
        p.fillRect(
            QRectF(r.left(), r.top() + r.height() * i / 13.0, r.width(), r.height() / 13.0 + 0.5),
            i % 2 == 0 ? red : QColor(Qt::white));
    p.fillRect(QRectF(r.left(), r.top(), r.width() * 0.4, r.height() * 7 / 13.0), blue);
}

} // namespace

QPixmap FlagPixmap(const QString& code, int height) {
    // Integer division: height 15 gives width 22.
    const int width = height * 3 / 2;
    QPixmap pm(width, height);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, width, height);
    const QString c = code.toUpper();
    const QColor white(Qt::white);
    if (c == "DK") {
        NordicCross(p, r, QColor(0xc8, 0x10, 0x2e), white, nullptr);
    } else if (c == "NR" || c == "NO") {
        const QColor blue(0x00, 0x20, 0x5b);
        NordicCross(p, r, QColor(0xba, 0x0c, 0x2f), white, &blue);
    } else if (c == "SW" || c == "SE") {
        NordicCross(p, r, QColor(0x00, 0x6a, 0xa7), QColor(0xfe, 0xcc, 0x02), nullptr);
    } else if (c == "UK" || c == "EN") {
        UnionFlag(p, r);
    } else if (c == "US") {
        StarsAndStripes(p, r);
    } else if (c == "GE" || c == "DE") {
        Bands(p, r, {Qt::black, QColor(0xdd, 0x00, 0x00), QColor(0xff, 0xce, 0x00)}, false);
    } else if (c == "DU" || c == "NL") {
        Bands(p, r, {QColor(0xae, 0x1c, 0x28), white, QColor(0x21, 0x46, 0x8b)}, false);
    } else if (c == "HU") {
        Bands(p, r, {QColor(0xce, 0x29, 0x39), white, QColor(0x47, 0x70, 0x50)}, false);
    } else if (c == "SP" || c == "ES") {
        const QColor red(0xaa, 0x15, 0x1b), yellow(0xf1, 0xbf, 0x00);
        // Yellow listed twice makes the middle band half the flag, twice each red band.
        Bands(p, r, {red, yellow, yellow, red}, false);
    } else if (c == "FR") {
        Bands(p, r, {QColor(0x00, 0x55, 0xa4), white, QColor(0xef, 0x41, 0x35)}, true);
    } else if (c == "IT") {
        Bands(p, r, {QColor(0x00, 0x92, 0x46), white, QColor(0xce, 0x2b, 0x37)}, true);
    } else if (c == "JP") {
        p.fillRect(r, white);
        p.setBrush(QColor(0xbc, 0x00, 0x2d));
        p.setPen(Qt::NoPen);
        p.drawEllipse(r.center(), height * 0.3, height * 0.3);
    } else if (c == "GR") {
        const QColor blue(0x0d, 0x5e, 0xaf);
        // Nine stripes, blue on even indices; the square canton's side is five ninths of the
        // height, covering the top five stripes, with centred bars a fifth of that side.
        for (int i = 0; i < 9; ++i)
            p.fillRect(QRectF(0, height * i / 9.0, width, height / 9.0 + 0.5),
                       i % 2 ? white : blue);
        const qreal s = height * 5 / 9.0;
        p.fillRect(QRectF(0, 0, s, s), blue);
        p.fillRect(QRectF(s * 0.4, 0, s * 0.2, s), white);
        p.fillRect(QRectF(0, s * 0.4, s, s * 0.2), white);
    } else if (c == "BR") {
        p.fillRect(r, QColor(0x00, 0x9c, 0x3b));
        QPainterPath diamond;
        diamond.moveTo(width * 0.08, height / 2.0);
        diamond.lineTo(width / 2.0, height * 0.1);
        diamond.lineTo(width * 0.92, height / 2.0);
        diamond.lineTo(width / 2.0, height * 0.9);
        diamond.closeSubpath();
        p.fillPath(diamond, QColor(0xff, 0xdf, 0x00));
        p.setBrush(QColor(0x00, 0x27, 0x76));
        p.setPen(Qt::NoPen);
        p.drawEllipse(r.center(), height * 0.22, height * 0.22);
    } else {
        p.fillRect(r, QColor(0xe8, 0xe8, 0xe8));
        QFont f = p.font();
        // 60% of the height, but at least 6 pixels: height 8 gives 4, raised to 6.
        f.setPixelSize(std::max(6, height * 6 / 10));
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.drawText(r, Qt::AlignCenter, c);
    }
    p.setPen(QPen(QColor(0, 0, 0, 90), 1));
    p.setBrush(Qt::NoBrush);
    // Inset by half a pixel so the 1-pixel pen lands on whole pixels inside the pixmap rather than
    // half clipped at its edges.
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    return pm;
}

} // namespace zyn
