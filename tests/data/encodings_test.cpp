/*
 * Tests the data layer's text codecs and case-insensitive collation: lenient integer parsing, zone
 * and summer texts turned into packed hours-and-minutes values, zero-padded stored texts and their
 * round trips, truncation by characters, line splitting and UTF-8 checks. Each test runs literal
 * inputs through one function and compares the result with an expected value, quoting the input
 * when a case fails.
 */
#include "data/collation.h"
#include "data/encodings.h"

#include <gtest/gtest.h>

namespace zyn {
namespace {

// The reader accepts only one optional sign followed by digits, and leading zeros are fine. Empty
// text, spaces, a second sign, a fraction, a lone sign or a value too large for 64 bits all give
// 0, so 0 also means unreadable.
TEST(Encodings, LenientIntegerReadsOnlyWholeDecimalIntegers) {
    const struct {
        const char* text;
        std::int64_t value;
    } cases[] = {
        {"12", 12},     {"-530", -530},
        {"+0100", 100}, {"0530", 530},
        {"", 0},        {" 12", 0},
        {"12 ", 0},     {"12a", 0},
        {"1.5", 0},     {"+-1", 0},
        {"--1", 0},     {"-", 0},
        {"+", 0},       {"99999999999999999999", 0},
    };
    // The text is printed inside quotes so that the spaces in a failing case show.
    for (const auto& c : cases) EXPECT_EQ(LenientInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(Encodings, ZoneAndSummerTextsInChartForm) {
    const struct {
        const char* text;
        PackedHM hours;
    } zones[] = {
        {"0530E", -5.30L}, {"0500W", 5.00L}, {"0000W", 0}, {"1200E", -12.00L},
        {"0530", 5.30L},   {"", 0},          {"05x0E", 0}, {"0530e", 5.30L},
    };
    // Hours are packed as hours.minutes, so 5h30 is 5.30 and not 5.5. East of Greenwich is
    // negative, so "0530E" gives -5.30, while a missing or lowercase letter leaves the value
    // positive.
    for (const auto& z : zones) EXPECT_EQ(ZoneTextToHours(z.text), z.hours) << z.text;
    EXPECT_EQ(SummerTextToHours("+0100"), 1.00L);
    EXPECT_EQ(SummerTextToHours("+0030"), 0.30L);
    // A summer text must be a sign and four digits, so "+01:0" reads as 0.
    EXPECT_EQ(SummerTextToHours("+01:0"), 0);
}

TEST(Encodings, StoredTextsArePaddedAndRoundTrip) {
    EXPECT_EQ(DateText(1990, 3, 25), "19900325");
    EXPECT_EQ(DateText(800, 1, 2), "08000102");
    EXPECT_EQ(TimeText(2, 0, 5), "020005");
    EXPECT_EQ(ZoneText(5, 30, true), "0530E");
    EXPECT_EQ(ZoneText(0, 0, false), "0000W");
    EXPECT_EQ(SummerText(1, 0), "+0100");
    EXPECT_EQ(ReferenceText(12), "0012");
    EXPECT_EQ(ReferenceText(1001), "1001");
    EXPECT_EQ(ZoneTextToHours(ZoneText(5, 30, true)), -5.30L);
    // The date text read as an integer and divided by ten thousand gives year.monthday: 19900325
    // becomes 1990.0325, and DateNumberOf turns such a value back into the eight-digit number.
    EXPECT_EQ(FromTenThousandths(LenientInt(DateText(1990, 3, 25))), 1990.0325L);
    EXPECT_EQ(DateNumberOf(1930.0101L), 19300101);
    EXPECT_EQ(DateNumberOf(FromTenThousandths(19300102)), 19300102);
}

TEST(Encodings, TruncationCountsCharactersNotBytes) {
    std::string accented;
    for (int i = 0; i < 50; ++i) accented += "\xC3\xA9"; // é
    const std::string cut = TruncateCharacters(accented, kString48);
    // Cutting fifty two-byte characters to 48 keeps 96 bytes and splits no sequence.
    EXPECT_EQ(cut.size(), 96u);
    EXPECT_TRUE(IsValidUtf8(cut));
    EXPECT_EQ(TruncateCharacters("Ann", kString48), "Ann");
    EXPECT_EQ(TruncateCharacters(std::string(60, 'x'), kString48), std::string(48, 'x'));
}

TEST(Encodings, MemoLinesSplitLikeATextList) {
    using Lines = std::vector<std::string>;
    // CRLF, LF and CR each end one line. A break at the very end adds no empty line, but a break
    // standing alone still gives one empty line.
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd\n"), (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\n\nb"), (Lines{"a", "", "b"}));
    EXPECT_EQ(SplitLines(""), Lines{});
    EXPECT_EQ(SplitLines("\n"), Lines{""});
}

TEST(Collation, FoldsLatinGreekAndCyrillicLetters) {
    const struct {
        const char* a;
        const char* b;
    } equal[] = {
        {"london", "LONDON"},
        {"\xC3\xA5rhus", "\xC3\x85RHUS"}, // århus / ÅRHUS
        {"\xC5\x82\xC3\xB3"
         "d\xC5\xBA",
         "\xC5\x81\xC3\x93"
         "D\xC5\xB9"}, // łódź / ŁÓDŹ
        {"\xCE\xB1\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", "\xCE\x91\xCE\x98\xCE\x89\xCE\x9D\xCE\x91"},
        {"\xD0\xBC\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",
         "\xD0\x9C\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90"}, // москва / МОСКВА
    };
    for (const auto& e : equal) EXPECT_TRUE(EqualIgnoringCase(e.a, e.b)) << e.a << " " << e.b;
    // Letters are folded before comparing, so "Aalborg" sorts before "berlin". When one text is a
    // prefix of the other, the shorter sorts first, as "A" does before "ab" and "LON" before
    // "London".
    EXPECT_LT(CompareIgnoringCase("Aalborg", "berlin"), 0);
    EXPECT_GT(CompareIgnoringCase("ab", "A"), 0);
    EXPECT_LT(CompareIgnoringCase("LON", "London"), 0);
    // A stray byte is a character of its own: neither equal to a letter nor
    // to the valid sequence it starts.
    EXPECT_FALSE(EqualIgnoringCase("\xC3", "\xC3\x83"));
    EXPECT_FALSE(EqualIgnoringCase("\xC0", "\xC3\xA0"));
    EXPECT_FALSE(IsValidUtf8("\xC3"));
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80")); // a surrogate
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));     // overlong
}

} // namespace
} // namespace zyn
