// Reference pictures of fixed charts. To renew them after an intended change
// of the drawing, run
//   ZYN_UPDATE_GOLDEN=1 build/bin/wheel_tests --gtest_filter='WheelGolden.*'
// and look at every picture in tests/wheel/golden before committing it.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

#include <memory>

#include "calc/relationship.h"
#include "support.h"
#include "wheel/wheelexport.h"

namespace zyn {
namespace {

constexpr int kSide = 600;

struct GoldenCase {
    const char* file;
    const test::Birth* first;
    const test::Birth* second;
    TWheelExportOptions options;
    bool composite = false; // the composite chart of the two, as one wheel
};

test::Birth UnknownTime() {
    test::Birth b = test::kEinstein;
    b.timeUnknown = true;
    return b;
}
const test::Birth kEinsteinUnknownTime = UnknownTime();

const GoldenCase kCases[] = {
    {"single.png", &test::kEinstein, nullptr, {false, kSide, false, true, false}},
    {"double.png", &test::kEinstein, &test::kMoonLanding, {true, kSide, false, false, false}},
    {"bw.png", &test::kEinstein, nullptr, {false, kSide, true, true, false}},
    {"zero-aries-left.png", &test::kEinstein, nullptr, {false, kSide, false, false, true}},
    {"unknown-time.png", &kEinsteinUnknownTime, nullptr, {false, kSide, false, true, false}},
    {"crowded.png", &test::kCrowded, nullptr, {false, kSide, false, true, false}},
    {"crowded-double.png",
     &test::kMoonLanding,
     &test::kCrowded,
     {true, kSide, false, false, false}},
    {"composite.png",
     &test::kEinstein,
     &test::kMoonLanding,
     {false, kSide, false, true, false},
     true},
};

// Pixels that differ clearly; antialiasing noise stays below the threshold,
// a glyph moved by one pixel does not.
int ClearlyDifferentPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int d = std::max({std::abs(qRed(p[col]) - qRed(q[col])),
                                    std::abs(qGreen(p[col]) - qGreen(q[col])),
                                    std::abs(qBlue(p[col]) - qBlue(q[col]))});
            if (d > 48) ++n;
        }
    }
    return n;
}
constexpr int kAllowedPixels = 6;

QString GoldenPath(const char* file) { return QDir(ZYN_GOLDEN_DIR).filePath(file); }

QImage Render(const GoldenCase& c, qreal ratio = 1) {
    THoroscope first, second;
    test::CastInto(first, *c.first);
    if (c.second) test::CastInto(second, *c.second);
    if (c.composite) {
        THoroscope composite;
        CastComposite(composite, first, second);
        return RenderWheelImage(composite, nullptr, c.options, ratio);
    }
    return RenderWheelImage(first, c.second ? &second : nullptr, c.options, ratio);
}

TEST(WheelGolden, PicturesMatchTheirReferences) {
    test::EnsureApplication();
    const bool update = qEnvironmentVariableIsSet("ZYN_UPDATE_GOLDEN");
    for (const GoldenCase& c : kCases) {
        const QImage image = Render(c);
        ASSERT_EQ(image.size(), QSize(kSide, kSide)) << c.file;
        if (update) {
            ASSERT_TRUE(image.save(GoldenPath(c.file))) << c.file;
            continue;
        }
        const QImage reference(GoldenPath(c.file));
        ASSERT_FALSE(reference.isNull()) << "missing " << GoldenPath(c.file).toStdString();
        EXPECT_LE(ClearlyDifferentPixels(image, reference), kAllowedPixels) << c.file;
    }
}

// The comparison is strict enough to notice one glyph moved by one pixel.
TEST(WheelGolden, OneGlyphMovedOnePixelIsNoticed) {
    test::EnsureApplication();
    THoroscope chart;
    test::CastInto(chart, test::kEinstein);
    const TChartView v = ReadChart(&chart);
    TDrawOptions draw;
    draw.pictureMode = true;
    draw.opaque = true;
    const auto paint = [&](const TWheelLayout& l) {
        QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        DrawWheel(p, l, draw);
        return image;
    };
    TWheelLayout layout;
    ComputeLayout(layout, QRectF(0, 0, kSide, kSide), v, {}, {});
    const QImage original = paint(layout);
    for (int slot : {1, 2, 7, 11}) { // planets and a node, which is smaller
        for (QPointF shift : {QPointF(1, 0), QPointF(0, 1)}) {
            TWheelLayout moved = layout;
            moved.outer.glyphs[slot].origin += shift;
            EXPECT_GT(ClearlyDifferentPixels(original, paint(moved)), kAllowedPixels)
                << "slot " << slot;
        }
    }
}

// At a device pixel ratio of 2 the wheel is drawn with twice the pixels, not
// enlarged from the ratio-1 picture: reduced again it matches that picture,
// while an enlargement of it differs in every edge.
TEST(WheelGolden, DrawnThroughTheDoublePixelRatio) {
    test::EnsureApplication();
    const QImage once = Render(kCases[0]);
    const QImage twice = Render(kCases[0], 2);
    ASSERT_EQ(twice.size(), QSize(2 * kSide, 2 * kSide));
    EXPECT_EQ(twice.devicePixelRatio(), 2);
    QImage reduced = twice.scaled(once.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage enlarged = once.scaled(twice.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    reduced.setDevicePixelRatio(1);
    enlarged.setDevicePixelRatio(2);
    const int pixels = kSide * kSide;
    const int nearRatio1 = ClearlyDifferentPixels(reduced, once);
    const int nearEnlarged = ClearlyDifferentPixels(enlarged, twice);
    EXPECT_LT(nearRatio1, pixels / 50);
    EXPECT_GT(nearEnlarged, pixels / 100);
}

} // namespace
} // namespace zyn
