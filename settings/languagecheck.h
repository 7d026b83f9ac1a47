// Completeness check of a language: every token number and every named text
// the program uses must be present in its token file and its texts file.
// The expected numbers and keys are data (tools/language/expected-*.txt).
#pragma once

#include "settings/language.h"

#include <string>
#include <string_view>
#include <vector>

namespace zyn {

// One line of the token list: "N" or "N-M", the languages it applies to ("*"
// for all, else codes separated by ","), and where the program uses it.
struct ExpectedToken {
    int first = 0, last = 0;
    std::vector<std::string> languages; // empty: every language
    std::string note;
    bool AppliesTo(std::string_view code) const;
};

// One line of the key list: section, key, how it is read ("named": by
// section and key; "key": through the key list, so no later section may give
// the key another text), the built-in default and where it is used.
struct ExpectedKey {
    std::string section, key;
    bool keyList = false;
    std::string def, note;
};

// Tab-separated lines; "#" comments and blank lines are skipped. A malformed
// line throws SettingsError naming it.
std::vector<ExpectedToken> ReadExpectedTokens(std::string_view text);
std::vector<ExpectedKey> ReadExpectedKeys(std::string_view text);

struct LanguageProblems {
    std::vector<std::string> missingTokens; // "N (note)"
    std::vector<std::string> missingKeys;   // "[Section] Key (note)"
    std::vector<std::string> shadowedKeys;  // key-list keys that read another section's text
    bool Empty() const {
        return missingTokens.empty() && missingKeys.empty() && shadowedKeys.empty();
    }
};

LanguageProblems CheckLanguage(std::string_view code, const TokenTable& tokens,
                               std::string_view textsFile,
                               const std::vector<ExpectedToken>& expectedTokens,
                               const std::vector<ExpectedKey>& expectedKeys);

} // namespace zyn
