/*
 * Reads the two tab-separated expectation lists, one of token numbers or ranges and one of
 * texts-file keys, and checks one language against them. Both readers share the line walker and
 * field splitter, count every line from 1 including skipped ones, and throw SettingsError through
 * Malformed on a bad line. CheckLanguage first asks the TokenTable for each number of every entry
 * that applies to the language code. It then reads the texts file twice, as an IniDocument to test
 * each key's presence and through LanguageTexts to compare the key-list text with the section's
 * own text.
 */
#include "settings/languagecheck.h"

#include "settings/ini.h"
#include "settings/languagetexts.h"

namespace zyn {

namespace {

// Always yields at least one field, and consecutive tabs give empty fields: "a\t\tb" gives "a",
// "", "b", each trimmed of blanks. On the last field tab is npos, so the length passed to substr
// reaches past the end and takes the rest.
std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        parts.push_back(TrimBlanks(line.substr(start, tab - start)));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return parts;
}

template <class Fn>
void ForEachDataLine(std::string_view text, Fn fn) {
    // Skipped lines are counted as well, so the number passed on is the line's place in the whole
    // text.
    int number = 0;
    for (const std::string_view line : SplitLines(text)) {
        ++number;
        // A "#" counts as a comment even after leading blanks.
        if (TrimBlanks(line).empty() || TrimBlanks(line).front() == '#') continue;
        fn(number, line);
    }
}

[[noreturn]] void Malformed(std::string_view list, int number, std::string_view why) {
    throw SettingsError(std::string(list) + ", line " + std::to_string(number) + ": " +
                        std::string(why));
}

} // namespace

bool ExpectedToken::AppliesTo(std::string_view code) const {
    // An empty list matches every code; otherwise the comparison ignores case, so "jp" matches
    // "JP".
    if (languages.empty()) return true;
    for (const auto& l : languages)
        if (EqualsIgnoringCase(l, code)) return true;
    return false;
}

std::vector<ExpectedToken> ReadExpectedTokens(std::string_view text) {
    std::vector<ExpectedToken> list;
    ForEachDataLine(text, [&](int number, std::string_view line) {
        const auto parts = SplitTabs(line);
        if (parts.size() != 3)
            Malformed("token list", number, "expected three tab-separated fields");
        ExpectedToken t;
        // "1601-1620" gives first 1601 and last 1620; "46" has no dash, so the whole field is
        // parsed and first = last = 46.
        const std::size_t dash = parts[0].find('-');
        const auto first = ParseInteger(parts[0].substr(0, dash));
        const auto last =
            dash == std::string_view::npos ? first : ParseInteger(parts[0].substr(dash + 1));
        // Keeps 1 <= first <= last <= 1999.
        if (!first || !last || *first < 1 || *last > kMaxToken || *last < *first)
            Malformed("token list", number, "bad token number or range");
        t.first = *first;
        t.last = *last;
        // "*" and an empty field both leave the list empty, which means every language; "DE, FR"
        // gives "DE" and "FR", trimmed.
        if (parts[1] != "*") {
            std::string_view codes = parts[1];
            while (!codes.empty()) {
                const std::size_t comma = codes.find(',');
                t.languages.emplace_back(TrimBlanks(codes.substr(0, comma)));
                codes =
                    comma == std::string_view::npos ? std::string_view{} : codes.substr(comma + 1);
            }
        }
        t.note = parts[2];
        list.push_back(std::move(t));
    });
    return list;
}

std::vector<ExpectedKey> ReadExpectedKeys(std::string_view text) {
    std::vector<ExpectedKey> list;
    ForEachDataLine(text, [&](int number, std::string_view line) {
        const auto parts = SplitTabs(line);
        // Field order: section, key, how it is read, default, note.
        if (parts.size() != 5) Malformed("key list", number, "expected five tab-separated fields");
        if (parts[2] != "named" && parts[2] != "key")
            Malformed("key list", number, "the third field must be \"named\" or \"key\"");
        list.push_back({std::string(parts[0]), std::string(parts[1]), parts[2] == "key",
                        std::string(parts[3]), std::string(parts[4])});
    });
    return list;
}

LanguageProblems CheckLanguage(std::string_view code, const TokenTable& tokens,
                               std::string_view textsFile,
                               const std::vector<ExpectedToken>& expectedTokens,
                               const std::vector<ExpectedKey>& expectedKeys) {
    LanguageProblems problems;
    for (const ExpectedToken& t : expectedTokens) {
        // Entries for other languages are skipped entirely.
        if (!t.AppliesTo(code)) continue;
        // Each number is tested on its own, so a range with three gaps adds three entries.
        for (int n = t.first; n <= t.last; ++n)
            if (!tokens.Has(n))
                problems.missingTokens.push_back(std::to_string(n) + " (" + t.note + ")");
    }
    LanguageTexts texts;
    texts.OpenText(textsFile);
    const IniDocument doc = IniDocument::Parse(textsFile);
    for (const ExpectedKey& k : expectedKeys) {
        const std::string where = "[" + k.section + "] " + k.key + " (" + k.note + ")";
        // A key absent from its section is reported once and not compared further.
        if (!doc.HasKey(k.section, k.key)) {
            problems.missingKeys.push_back(where);
            continue;
        }
        // KeyText returns the value read last for that key in any section; when it differs from
        // this section's value, another section shadows it.
        if (k.keyList && texts.KeyText(k.key, "") != texts.NamedText(k.section, k.key, ""))
            problems.shadowedKeys.push_back(where + " reads \"" + texts.KeyText(k.key, "") + "\"");
    }
    return problems;
}

} // namespace zyn
