/*
 * Folds UTF-8 text for comparison. ASCII letters are lower-cased in place. Each decoded multi-byte
 * character is looked up by binary search in kFolds and replaced by its table text when found,
 * otherwise copied unchanged. FoldedStartsWith expects both arguments already folded.
 */
#include "data/textfold.h"

#include <algorithm>
#include <iterator>

namespace zyn {
namespace {

struct FoldEntry {
    char32_t codePoint;
    const char* text;
};

// std::lower_bound needs these entries in ascending codePoint order.
constexpr FoldEntry kFolds[] = {
#include "data/textfold_table.inc"
};

// The code point at `i` and its length in bytes; 0 for a byte that does not
// start a valid sequence.
char32_t Decode(std::string_view s, std::size_t i, std::size_t& length) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    char32_t c = 0;
    // Lead bytes 0xC0, 0xC1 and 0xF5 to 0xFF are rejected as invalid.
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        c = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        c = b & 0x0Fu;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        c = b & 0x07u;
    } else {
        length = 1;
        return 0;
    }
    // A sequence cut short by the end of the text counts as invalid.
    if (i + n > s.size()) {
        length = 1;
        return 0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        const auto cb = static_cast<unsigned char>(s[i + k]);
        if ((cb & 0xC0u) != 0x80u) {
            length = 1;
            return 0;
        }
        c = (c << 6) | (cb & 0x3Fu);
    }
    length = n;
    return c;
}

} // namespace

std::string FoldText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char ch = utf8[i];
        if (static_cast<unsigned char>(ch) < 0x80) {
            out += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
            ++i;
            continue;
        }
        std::size_t length = 1;
        const char32_t c = Decode(utf8, i, length);
        const auto it =
            std::lower_bound(std::begin(kFolds), std::end(kFolds), c,
                             [](const FoldEntry& e, char32_t v) { return e.codePoint < v; });
        // c != 0 keeps an invalid byte from matching an entry; its length is 1, so only that byte
        // is copied.
        if (c != 0 && it != std::end(kFolds) && it->codePoint == c) {
            out += it->text;
        } else {
            out.append(utf8.substr(i, length));
        }
        i += length;
    }
    return out;
}

bool FoldedStartsWith(std::string_view foldedText, std::string_view foldedPrefix) {
    // substr clamps, so a prefix longer than the text yields false and an empty prefix yields
    // true.
    return foldedText.substr(0, foldedPrefix.size()) == foldedPrefix;
}

} // namespace zyn
