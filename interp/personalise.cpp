#include "interp/personalise.h"

namespace zyn::interp {
namespace {

bool AtSentenceStart(const std::string& out) {
    const std::size_t n = out.size();
    return n == 0 || out[n - 1] == '.' || (n >= 2 && out[n - 2] == '.');
}

// The pronoun of form 1..4 (he, him, his, himself) for a person.
const std::string& Pronoun(int form, const TPerson& person, const TPersonalWords& words,
                           bool sentenceStart) {
    const int first = tok::kPronouns + (form - 1) * 4 + (person.IsMale() ? 0 : 2);
    return words.Token(sentenceStart ? first : first + 1);
}

// For a person whose sex is not given no pronoun is guessed: the name stands
// for "he"/"him", its possessive for "his"; the reflexive is the language's
// own when it does not depend on sex (Danish "sig selv"), else English
// "themself", else the name.
std::string NeutralPronoun(int form, const TPerson& person, const TPersonalWords& words,
                           bool sentenceStart) {
    if (form == 3) return Possessive(person, words, sentenceStart);
    if (form == 4) {
        const int male = tok::kPronouns + 12 + (sentenceStart ? 0 : 1);
        if (words.Token(male) == words.Token(male + 2)) return words.Token(male);
        if (words.language == "UK") return sentenceStart ? "Themself" : "themself";
    }
    return person.firstName;
}

} // namespace

std::string Possessive(const TPerson& person, const TPersonalWords& words, bool sentenceStart) {
    if (words.language == "BR") {
        if (person.IsMale()) return words.Token(sentenceStart ? 1103 : 1104);
        return words.Token(sentenceStart ? 1102 : 1101);
    }
    const std::string& name = person.firstName;
    if (words.language == "SW" && !name.empty() && (name.back() == 's' || name.back() == 'S'))
        return name;
    // Danish genitive: "Annas", but after a final s, x or z an apostrophe only
    // ("Hans'", "Max'", "Inez'").
    if (words.language == "DK" && !name.empty() &&
        std::string_view("sSxXzZ").find(name.back()) != std::string_view::npos)
        return name + "'";
    return name + words.Token(tok::kPossessive);
}

std::string Personalise(std::string_view text, const TPerson& subject, const TPerson* partner,
                        const TPersonalWords& words, bool paragraphMarks) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c == kParagraphMark && paragraphMarks) {
            out += '\n';
            ++i;
            continue;
        }
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        // "%X", "%Z" and the partner's spaced form "% Z".
        std::size_t j = i + 1;
        if (j + 1 < text.size() && text[j] == ' ' && text[j + 1] == 'Z') ++j;
        const char who = j < text.size() ? text[j] : '\0';
        const TPerson* person = who == 'X' ? &subject : who == 'Z' ? partner : nullptr;
        if (person == nullptr) {
            out += c;
            ++i;
            continue;
        }
        ++j;
        const int lastForm = who == 'X' ? 6 : 5;
        int form = 0;
        if (j < text.size() && text[j] >= '1' && text[j] <= '0' + lastForm) {
            form = text[j] - '0';
            ++j;
        }
        const bool start = AtSentenceStart(out);
        if (form >= 1 && form <= 4 && !person->SexGiven())
            out += NeutralPronoun(form, *person, words, start);
        else if (form >= 1 && form <= 4)
            out += Pronoun(form, *person, words, start);
        else if (form == 5)
            out += Possessive(*person, words, start);
        else if (form == 6)
            out += person->firstName + " " + person->lastName;
        else
            out += person->firstName;
        i = j;
    }
    return out;
}

} // namespace zyn::interp
