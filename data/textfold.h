// Place names compared the way people type them: without regard to case and
// to the accents of Latin letters, so that "sao paulo" finds "São Paulo" and
// "Kobenhavn" finds "København".
#pragma once

#include <string>
#include <string_view>

namespace zyn {

// ASCII lower-cased; the Latin letters with accents or strokes replaced by
// their plain lower-case ASCII form ("É" -> "e", "ø" -> "o", "ß" -> "ss");
// every other character (Greek, Cyrillic, CJK, invalid bytes) kept as it is.
std::string FoldText(std::string_view utf8);

// Whether the folded text begins with the folded prefix.
bool FoldedStartsWith(std::string_view foldedText, std::string_view foldedPrefix);

} // namespace zyn
