// Personalisation of interpretation texts: names, pronouns by sex and
// sentence position, possessives per language, and paragraph marks.
#pragma once

#include "interp/chartfacts.h"
#include "settings/language.h"

#include <string>
#include <string_view>

namespace zyn::interp {

// Token numbers the personalisation and the entry list use.
namespace tok {
inline constexpr int kMutualContact = 946;
inline constexpr int kPronouns = 953;   // .. 968: four forms, male and not male, each start/plain
inline constexpr int kPossessive = 969; // the possessive ending ("'s")
inline constexpr int kPossessiveBR = 1101; // .. 1104
inline constexpr int kSections = 1229;     // .. 1232
} // namespace tok

// The language of the texts: its code (which decides the possessive rule)
// and its tokens.
struct TPersonalWords {
    std::string language;
    TokenTable tokens;

    static TPersonalWords FromLanguage(const TLanguage& language) {
        return {language.Country(), language.Tokens()};
    }
    const std::string& Token(int n) const { return tokens.Get(n); }
};

// The paragraph mark of stored texts.
inline constexpr char kParagraphMark = '`';

// Replaces the placeholders of `text` for the subject X and, when given, the
// partner Z: "%X", "%X1".."%X6", "%Z", "%Z1".."%Z5" (also written "% Z",
// "% Z1" ...). Pronouns "1".."4" (he, him, his, himself) take their
// sentence-start form at the start of the text or when one of the two
// characters before is a full stop. For a person whose sex is not given
// (empty) no pronoun is guessed: the name, its possessive, and a reflexive
// that does not name a sex. Stored line breaks are removed; with
// `paragraphMarks` every paragraph mark becomes a line break. Without a
// partner the partner's placeholders stay. Replacements are not searched
// again, so names holding "%" or "`" come through as written.
std::string Personalise(std::string_view text, const TPerson& subject, const TPerson* partner,
                        const TPersonalWords& words, bool paragraphMarks = true);

// The possessive form of a person's first name ("%X5"): name + token 969; in
// "SW" the bare name when it ends in "s"; in "DK" name + "'" when it ends in
// "s", "x" or "z"; in "BR" tokens 1101..1104.
std::string Possessive(const TPerson& person, const TPersonalWords& words, bool sentenceStart);

} // namespace zyn::interp
