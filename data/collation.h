// Text comparison without regard to case, for the ordering and matching of
// names (persons, states, places, regions, groups, orb sets). Letters of the
// Latin, Greek and Cyrillic alphabets fold to lower case one to one; other
// characters compare by code point. Bytes that are not valid UTF-8 compare as
// single characters of their own value, so the order stays total.
#pragma once

#include <string>
#include <string_view>

struct sqlite3;

namespace zyn {

// The collation's name in SQL text; every text column of the schema uses it.
inline constexpr std::string_view kCaseCollation = "ZYNCASE";

// < 0, 0 or > 0.
int CompareIgnoringCase(std::string_view a, std::string_view b);
bool EqualIgnoringCase(std::string_view a, std::string_view b);
bool IsValidUtf8(std::string_view text);
// Code point folded to its lower-case partner (itself when it has none).
char32_t FoldCase(char32_t c);

// Makes the collation available on a connection; every connection that reads
// the program's tables needs it.
void RegisterCaseCollation(sqlite3* db);

} // namespace zyn
