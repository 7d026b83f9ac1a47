/*
 * Compares UTF-8 names without regard to case, one code point at a time after folding each to
 * lower case. Malformed bytes decode to values from a reserved range so that every byte string
 * still has a place in the order. SQLite uses the same comparison through a registered collation,
 * so sorting in SQL and sorting in C++ agree.
 */
#include "data/collation.h"

#include <sqlite3.h>

namespace zyn {
namespace {

// Invalid bytes map into the low-surrogate range, which valid UTF-8 never
// yields, so they neither match nor fold onto real letters.
constexpr char32_t kInvalidByteBase = 0xDC00;

// Decodes one character at `pos` and advances it.
char32_t NextCodePoint(std::string_view s, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    // ASCII is one byte. A lead byte that is a continuation byte (0x80..0xBF) or 0xF8 and above
    // leaves length at 0, so it is treated as invalid.
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1Fu;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0Fu;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07u;
        minimum = 0x10000;
    }
    // Example: "\xC3\xA9" gives lead bits 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    bool valid = length > 0 && pos + static_cast<std::size_t>(length) <= s.size();
    for (int i = 1; valid && i < length; ++i) {
        const unsigned char next = byte(pos + static_cast<std::size_t>(i));
        valid = (next & 0xC0) == 0x80;
        c = (c << 6) | (next & 0x3Fu);
    }
    // This rejects overlong forms (for example "\xC0\x80" gives 0, which is below 0x80), values
    // above U+10FFFF and encoded surrogates.
    valid = valid && c >= minimum && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    // Only the lead byte is consumed, so each following byte is decoded again, mapping into
    // 0xDC80..0xDCFF.
    if (!valid) {
        ++pos;
        return kInvalidByteBase + lead;
    }
    pos += static_cast<std::size_t>(length);
    return c;
}

int CollationCallback(void*, int lengthA, const void* a, int lengthB, const void* b) {
    return CompareIgnoringCase(
        std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(lengthA)),
        std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(lengthB)));
}

} // namespace

char32_t FoldCase(char32_t c) {
    // In these ranges capitals sit at even (or odd) code points with the small letter one above,
    // for example U+0100 folds to U+0101 and U+0139 folds to U+013A.
    const auto evenUpper = [c] { return (c % 2 == 0) ? c + 1 : c; };
    const auto oddUpper = [c] { return (c % 2 == 1) ? c + 1 : c; };
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    // Latin-1 Supplement (À..Þ without ×).
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    // Latin Extended-A; İ (U+0130) and ı (U+0131) have no one-to-one partner.
    if (c >= 0x100 && c <= 0x12F) return evenUpper();
    if (c >= 0x132 && c <= 0x137) return evenUpper();
    if (c >= 0x139 && c <= 0x148) return oddUpper();
    if (c >= 0x14A && c <= 0x177) return evenUpper();
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E) return oddUpper();
    // Romanian comma-below letters.
    if (c >= 0x218 && c <= 0x21B) return evenUpper();
    // Greek, with the tonos capitals and the final sigma.
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 0x25;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 0x3F;
    if ((c >= 0x391 && c <= 0x3A1) || (c >= 0x3A3 && c <= 0x3AB)) return c + 0x20;
    if (c == 0x3C2) return 0x3C3;
    // Cyrillic.
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x460 && c <= 0x481) return evenUpper();
    if (c >= 0x48A && c <= 0x4BF) return evenUpper();
    return c;
}

int CompareIgnoringCase(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = FoldCase(NextCodePoint(a, i));
        const char32_t y = FoldCase(NextCodePoint(b, j));
        // Order is by folded code point, not by alphabetical rules for any language.
        if (x != y) return x < y ? -1 : 1;
    }
    // When one name is a prefix of the other, the shorter name sorts first.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = NextCodePoint(text, pos);
        // Only the invalid-byte mapping produces this range, because valid decoding rejects
        // surrogates.
        if (c >= kInvalidByteBase + 0x80 && c <= kInvalidByteBase + 0xFF) return false;
    }
    return true;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return CompareIgnoringCase(a, b) == 0;
}

void RegisterCaseCollation(sqlite3* db) {
    const std::string name(kCaseCollation);
    // SQLite passes the bytes with their lengths and without a terminator, which CollationCallback
    // wraps in string_views.
    sqlite3_create_collation_v2(db, name.c_str(), SQLITE_UTF8, nullptr, CollationCallback, nullptr);
}

} // namespace zyn
