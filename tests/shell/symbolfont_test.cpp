/*
 * Checks the bundled chart symbol fonts. Installing them must register a regular and a bold style
 * under one family. Every planet, sign, aspect and retrograde code must map to its own glyph with
 * a non-empty outline that also leaves visible ink when drawn through QFont. Ordinary letters and
 * digits must stay plain text. AllChartGlyphs gathers the codes and InkOf renders one code to
 * count its dark pixels. Each test installs the fonts first, because the family has to be known to
 * QFontDatabase before a QFont of that name can use it.
 */
#include "shell/symbolfont.h"

#include "calc/resources.h"
#include "tests/shell/qtapp.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zyn {
namespace {

// Order is points, signs, the aspect kinds for which IsAspect holds, then the retrograde mark;
// other kinds are skipped.
std::vector<GlyphCode> AllChartGlyphs() {
    std::vector<GlyphCode> codes;
    for (int i = 0; i < kPointCount; ++i) codes.push_back(PointGlyph(static_cast<TPlanet>(i)));
    for (int i = 0; i < kSignCount; ++i) codes.push_back(SignGlyph(SignFromOrdinal(i)));
    for (int k = 0; k < kAspectKindCount; ++k)
        if (IsAspect(k)) codes.push_back(AspectGlyph(k));
    codes.push_back(kRetrogradeGlyph);
    return codes;
}

// Dark pixels of one glyph drawn large on white.
int InkOf(const QFont& font, const QString& text) {
    QImage image(96, 96, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(image.rect(), Qt::AlignCenter, text);
    p.end();
    // A pixel counts as ink when its grey value is below 128, the midpoint of 0 to 255.
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return ink;
}

class SymbolFont : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }
};

TEST_F(SymbolFont, BothFilesInstallUnderTheFaceName) {
    EXPECT_TRUE(InstallSymbolFonts().isEmpty());
    EXPECT_TRUE(QFontDatabase::families().contains(kSymbolFontFamily));
    const QStringList styles = QFontDatabase::styles(kSymbolFontFamily);
    EXPECT_TRUE(styles.contains("Regular")) << styles.join(",").toStdString();
    EXPECT_TRUE(styles.contains("Bold")) << styles.join(",").toStdString();
}

TEST_F(SymbolFont, EveryChartGlyphHasItsOwnVisibleShape) {
    ASSERT_TRUE(InstallSymbolFonts().isEmpty());
    for (const QString& file : kSymbolFontFiles) {
        const QRawFont raw(QString::fromStdString(ResourcePath(file.toStdString()).string()), 64);
        ASSERT_TRUE(raw.isValid()) << file.toStdString();
        QFont font(kSymbolFontFamily);
        font.setPixelSize(64);
        // The file named ZYNSS.TTF is drawn in the bold style, the other in the regular one.
        font.setBold(file == "ZYNSS.TTF");
        std::vector<quint32> seen;
        for (GlyphCode g : AllChartGlyphs()) {
            SCOPED_TRACE(file.toStdString() + " code " + std::to_string(g));
            const QList<quint32> idx = raw.glyphIndexesForString(SymbolText(g));
            ASSERT_EQ(idx.size(), 1);
            // Glyph index 0 is the font's missing-glyph slot.
            EXPECT_NE(idx[0], 0u) << "missing glyph";
            EXPECT_FALSE(raw.pathForGlyph(idx[0]).isEmpty()) << "empty outline";
            EXPECT_GT(InkOf(font, SymbolText(g)), 20);
            seen.push_back(idx[0]);
        }
        // Each chart glyph is a glyph of its own, never a shared fallback box.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    }
}

TEST_F(SymbolFont, PlainTextStaysText) {
    ASSERT_TRUE(InstallSymbolFonts().isEmpty());
    const QRawFont raw(QString::fromStdString(ResourcePath("ZYNS.TTF").string()), 32);
    for (QChar c : QStringLiteral("AZaz09æøåÆØÅéüß|[]}#ΑΩЖ")) {
        EXPECT_TRUE(raw.supportsCharacter(c)) << int(c.unicode());
    }
    // Letters and digits in the symbol range are the plain ones.
    EXPECT_EQ(raw.glyphIndexesForString(QString(QChar(0xF041))),
              raw.glyphIndexesForString(QStringLiteral("A")));
    EXPECT_EQ(raw.glyphIndexesForString(QString(QChar(0xF023))),
              raw.glyphIndexesForString(QStringLiteral("#")));
}

} // namespace
} // namespace zyn
