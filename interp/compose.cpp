/*
 * Turns a listed entry into the texts a reader sees. The entry code is first mapped to its stored
 * form. Its record is then run through placeholder inserts and personalisation, and split into
 * paragraphs. Supplements found under suffixed codes ("/sex", "/lead point") are appended below
 * the main text. For a contact between two points, Compose also adds the mutual-contact texts and
 * the mirror text for the partner's pane. Subtitles either personalise the record's stored
 * subtitle or are built from key-list words.
 */
#include "interp/compose.h"

#include "interp/codes.h"
#include "settings/languagetexts.h"

#include <optional>
#include <utility>

namespace zyn::interp {
namespace {

std::string_view FirstLine(std::string_view text) {
    // When there is no line break, find returns npos, and the min turns it into the whole text.
    return text.substr(0, std::min(text.find('\n'), text.size()));
}

std::string_view Trim(std::string_view s) {
    // Only blanks and tabs are trimmed; other whitespace stays.
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

std::optional<TPerson> PersonOf(const TChartFacts* chart) {
    // Without a partner chart there is no partner person, so Personalise receives a null partner.
    if (chart == nullptr) return std::nullopt;
    return chart->Person();
}

} // namespace

std::string TPane::PlainText() const {
    std::string out;
    for (const TParagraph& p : paragraphs) {
        // Paragraphs are joined by a blank line. A paragraph with an empty heading gets no heading
        // line.
        if (!out.empty()) out += "\n\n";
        if (!p.heading.empty()) out += p.heading + "\n";
        out += p.text;
    }
    return out;
}

void TInterpreter::AppendPersonalised(TPane& pane, std::string_view text,
                                      const TChartFacts& subject, const TChartFacts* partner,
                                      bool supplement) const {
    const TPerson x = subject.Person();
    const std::optional<TPerson> z = PersonOf(partner);
    const TPerson* zp = z ? &*z : nullptr;
    // A supplement's heading stands on its own line: its text opens a sentence.
    std::string heading;
    const std::size_t bar = supplement ? text.find('|') : std::string_view::npos;
    // The bar splits off a heading only in a supplement, and only when no paragraph mark comes
    // before it. A bar after such a mark stays part of the text.
    if (bar != std::string_view::npos && text.substr(0, bar).find(kParagraphMark) == text.npos) {
        heading = Trim(Personalise(text.substr(0, bar), x, zp, words_));
        text.remove_prefix(bar + 1);
    }
    const std::string s = Personalise(text, x, zp, words_);
    std::size_t start = 0;
    // The loop also runs for an empty string. After the last line, start becomes size + 1 and the
    // loop ends. A trailing '\n' yields one more, empty line, which is dropped.
    while (start <= s.size()) {
        const std::size_t end = std::min(s.find('\n', start), s.size());
        const std::string_view line = Trim(std::string_view(s).substr(start, end - start));
        start = end + 1;
        // An empty line is kept only while the heading is still pending. std::exchange then
        // attaches the heading to the first paragraph alone.
        if (line.empty() && heading.empty()) continue;
        pane.paragraphs.push_back({std::exchange(heading, {}), std::string(line)});
    }
    if (!heading.empty()) pane.paragraphs.push_back({heading, {}});
}

std::string TInterpreter::PlaceInserts(std::string_view text, std::string_view point,
                                       const TChartFacts& subject, bool hasPartner) const {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // "%PS" is tested first. A match at one position therefore never also counts as "%DR".
        const bool ps = text.compare(i, 3, "%PS") == 0;
        const bool dr = !ps && text.compare(i, 3, "%DR") == 0;
        if (!ps && !dr) {
            out += text[i++];
            continue;
        }
        const TTextRecord* insert = nullptr;
        if (hasPartner) {
            const std::string_view p = ps ? point : kDescendantRulerCode;
            // The insert's key is the point, its sign in the subject's chart, and "/K". For %PS
            // with point "SU" in "AR", the key is "SUARK"; for %DR it is the Descendant-ruler code
            // with that point's sign.
            insert = texts_.Find(std::string(p) + subject.SignCodeOf(p) + "/K");
        }
        if (insert != nullptr) {
            // The blank (or other single character) before the placeholder gives way.
            if (!out.empty() && static_cast<unsigned char>(out.back()) < 0x80) out.pop_back();
            // An insert at the very start of the text gets no leading paragraph mark.
            if (!out.empty()) out += kParagraphMark;
            out += insert->text;
            if (ps) out += kParagraphMark;
        } else if (!out.empty() && out.back() == ' ') {
            out.pop_back();
        }
        i += 3;
    }
    return out;
}

TPane TInterpreter::ComposeText(std::string_view code, const TChartFacts& subject,
                                const TChartFacts* partner) const {
    TPane pane;
    const TTextRecord* record = texts_.Find(code);
    if (record == nullptr) return pane;
    const TParsedCode parsed = ParseCode(code);
    const std::string main =
        PlaceInserts(record->text, parsed.own, subject, partner != nullptr && subject.HasPartner());
    AppendPersonalised(pane, main, subject, partner, false);

    const std::string sex = subject.Person().sex;
    if (!sex.empty()) {
        // The sex supplement is stored under the code plus "/" and the person's sex value, for
        // example "SUAR/M".
        if (const TTextRecord* s = texts_.Find(std::string(code) + "/" + sex))
            AppendPersonalised(pane, s->text, subject, partner, true);
    }
    if (parsed.PartnerIsPoint() && partner != nullptr) {
        const char order = subject.PositionOrder(parsed.own, parsed.other);
        // An order of 'U', or any other letter, adds no lead supplement.
        if (order == 'X' || order == 'Z') {
            std::string lead = order == 'X' ? parsed.own : parsed.other;
            // When both charts' points are the same, the lead letter tells them apart. "VEX+VEZ"
            // with order 'X' looks up "VEX+VEZ/VEX".
            if (parsed.own == parsed.other) lead += order;
            if (const TTextRecord* l = texts_.Find(std::string(code) + "/" + lead))
                AppendPersonalised(pane, l->text, subject, partner, true);
        }
    }
    return pane;
}

TPane TInterpreter::PlainRecord(std::string_view code, const TChartFacts& subject,
                                const TChartFacts* partner) const {
    TPane pane;
    if (const TTextRecord* r = texts_.Find(code))
        AppendPersonalised(pane, r->text, subject, partner, false);
    return pane;
}

TEntry TInterpreter::Stored(const TEntry& entry) const {
    const std::string& c = entry.code;
    // A sign pair has 9 characters, a '/' at index 4, and the same point code before both halves,
    // as in "VELE/VEAR".
    const bool signPair = c.size() == 9 && c[4] == '/' && c.compare(0, 2, c, 5, 2) == 0;
    if (!signPair || texts_.Has(c)) return entry;
    // The swapped form belongs to the other person: owner 1 becomes 2 and 2 becomes 1. It is used
    // only when the asked code has no text and the swapped code has one.
    TEntry swapped{3 - entry.owner, c.substr(5) + "/" + c.substr(0, 4)};
    return texts_.Has(swapped.code) ? swapped : entry;
}

TComposedEntry TInterpreter::Compose(const TChartPair& pair, const TEntry& asked) const {
    const TEntry entry = Stored(asked);
    TComposedEntry result;
    const TChartFacts* own = pair.Chart(entry.owner);
    const TChartFacts* partner = pair.Partner(entry.owner);
    const TTextRecord* record = own != nullptr ? texts_.Find(entry.code) : nullptr;
    if (record == nullptr) return result;
    result.found = true;
    const TPerson x = own->Person();
    const std::optional<TPerson> z = PersonOf(partner);
    // The keyword line is the first line of the record's personalised title.
    result.keywords = FirstLine(Personalise(record->title, x, z ? &*z : nullptr, words_));
    result.own = ComposeText(entry.code, *own, partner);

    const TParsedCode parsed = ParseCode(entry.code);
    if (!parsed.PartnerIsPoint() || partner == nullptr) return result;
    const std::string& pp = parsed.own;
    const std::string& qq = parsed.other;

    // The partner's pp to the owner's qq: the same two points the other way round.
    Harmony reverse = partner->InterAspectHarmony(pp, qq);
    // If the partner's chart has no answer, the owner's chart is asked with the points reversed,
    // as it holds the same pair from the other side.
    if (reverse == Harmony::Unknown) reverse = own->InterAspectHarmony(qq, pp);
    if (reverse != Harmony::Unknown) {
        const std::string& mark = parsed.mark;
        const bool bothPlus = mark == "+" && reverse == Harmony::Plus;
        const bool bothMinus = mark == "-" && reverse == Harmony::Minus;
        // Q13 always comes first. Q14 follows when both directions are plus, Q16 when both are
        // minus, and Q15 for a mixed pair. The pair text comes last, under "pp/qq" if that exists,
        // otherwise "qq/pp".
        std::vector<std::string> parts = {"Q13", bothPlus ? "Q14" : bothMinus ? "Q16" : "Q15"};
        parts.push_back(texts_.Has(pp + "/" + qq) ? pp + "/" + qq : qq + "/" + pp);
        for (const std::string& code : parts) {
            if (const TTextRecord* r = texts_.Find(code))
                AppendPersonalised(result.mutual, r->text, *own, partner, false);
        }
        // The caption is set only when at least one of these records had text.
        if (!result.mutual.Empty()) result.mutualCaption = words_.Token(tok::kMutualContact);
    }

    // The mirror swaps the two points and keeps the mark: "VEX+MAZ" becomes "MAX+VEZ". It is
    // composed for the partner's chart, with the owner as partner. A contact of a point with
    // itself mirrors to the same code and is skipped.
    const std::string mirror = qq + "X" + parsed.mark + pp + "Z";
    if (mirror != entry.code && texts_.Has(mirror))
        result.partner = ComposeText(mirror, *partner, own);
    return result;
}

std::string TInterpreter::SectionName(int section) const {
    // Section 1 maps to the first section token; the section number is not range-checked.
    return words_.Token(tok::kSections + section - 1);
}

std::string TInterpreter::Word(std::string_view abbreviation, std::string_view form) const {
    if (keyWords_ == nullptr) return std::string(abbreviation);
    if (!form.empty()) {
        std::string key = std::string(abbreviation) + "." + std::string(form);
        // The empty default marks a missing form key. The plain abbreviation's word is then used
        // instead.
        std::string word = keyWords_->KeyText(key, "");
        if (!word.empty()) return word;
    }
    return keyWords_->KeyText(abbreviation);
}

std::string TInterpreter::OwnerName(const TChartPair& pair, int owner) const {
    const TChartFacts* chart = pair.Chart(owner);
    const TChartFacts* other = pair.Partner(owner);
    if (chart == nullptr) return {};
    const TPerson p = chart->Person();
    // The full name is used only when both persons share a first name and a last name is given.
    if (other != nullptr && other->Person().firstName == p.firstName)
        return p.lastName.empty() ? p.firstName : p.firstName + " " + p.lastName;
    return p.firstName;
}

std::string TInterpreter::Subtitle(const TChartPair& pair, const TEntry& asked) const {
    const TEntry entry = Stored(asked);
    const TChartFacts* own = pair.Chart(entry.owner);
    if (own == nullptr) return {};
    const TTextRecord* record = texts_.Find(entry.code);
    // A composed subtitle is used when the record is missing, has no stored subtitle, or when the
    // language is "DK" and every part of the code has a word.
    if (record == nullptr || record->mtitle.empty() ||
        (words_.language == "DK" && Composable(entry.code)))
        return ComposedSubtitle(pair, entry);
    const std::optional<TPerson> z = PersonOf(pair.Partner(entry.owner));
    const std::string line = Personalise(record->mtitle, own->Person(), z ? &*z : nullptr, words_);
    return OwnerName(pair, entry.owner) + ": " + std::string(FirstLine(line));
}

bool TInterpreter::Composable(std::string_view code) const {
    // A sign pair ("SUAR/SULE") or a code of the introductions and graphs
    // ("Q01", "8PB", "XFAZB") has no words to compose a heading from.
    const std::size_t slash = code.find('/');
    // More than two characters after the slash marks a sign pair: "SUAR/SULE" leaves 5 and is
    // rejected. "VE07/D" leaves 2 and passes.
    if (slash != std::string_view::npos && code.size() - slash > 2) return false;
    if (keyWords_ == nullptr) return true;
    const TParsedCode c = ParseCode(code);
    for (const std::string& part : {c.own, c.mark, c.other}) {
        // Empty parts are ignored. Any other part without a key-list word makes the code
        // non-composable.
        if (!part.empty() && keyWords_->KeyText(part, "").empty()) return false;
    }
    return true;
}

std::string TInterpreter::ComposedSubtitle(const TChartPair& pair, const TEntry& entry) const {
    const TParsedCode c = ParseCode(entry.code);
    const std::string name = OwnerName(pair, entry.owner);
    if (c.kind == TCodeKind::Cross) {
        const TChartFacts* own = pair.Chart(entry.owner);
        const TChartFacts* partner = pair.Partner(entry.owner);
        const auto possessive = [&](const TChartFacts* chart, const std::string& shown) {
            if (chart == nullptr) return std::string();
            TPerson p = chart->Person();
            // The possessive is formed from the name as shown in the list, which may be the full
            // name, while keeping the person's other fields.
            p.firstName = shown;
            return Possessive(p, words_, false) + " ";
        };
        // The result reads as owner's possessive, the owner's point in possessive form, the mark's
        // word, the partner's possessive, then the partner's point or house. There is no "name: "
        // prefix here.
        return possessive(own, name) + Word(c.own, "POSS") + Word(c.mark) +
               possessive(partner, OwnerName(pair, 3 - entry.owner)) + Word(c.other, "POSS");
    }
    // Points of the owner's own chart may take their definite form; a sign or
    // house after "in" stays as it is.
    const bool aspect = c.mark != kSignMarkWord;
    return name + ": " + Word(c.own, "DEF") + Word(c.mark) + Word(c.other, aspect ? "DEF" : "");
}

} // namespace zyn::interp
