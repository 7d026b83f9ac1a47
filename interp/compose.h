// Composing what a user reads for an entry: the subtitle line, the keyword
// line, the owner's text with its supplements and inserts, the mirror text
// in the partner's pane and the mutual-contact text, all personalised. Used
// alike by the interpretation window, the graph windows and the report.
#pragma once

#include "interp/entrylist.h"
#include "interp/personalise.h"
#include "interp/textstore.h"

#include <string>
#include <string_view>
#include <vector>

namespace zyn {
class LanguageTexts;
}

namespace zyn::interp {

// A paragraph; a supplement's first paragraph carries its heading (the part
// of "Heading|text" before the bar).
struct TParagraph {
    std::string heading;
    std::string text;
    bool operator==(const TParagraph&) const = default;
};

struct TPane {
    std::vector<TParagraph> paragraphs;
    bool Empty() const { return paragraphs.empty(); }
    // As a user reads it: paragraphs separated by a blank line, a heading on
    // its own line above its paragraph.
    std::string PlainText() const;
};

struct TComposedEntry {
    bool found = false;        // the entry's code has a text
    std::string keywords;      // the personalised keyword line
    TPane own;                 // the owner's pane
    TPane partner;             // the same contact told from the partner's side
    std::string mutualCaption; // token 946 when the contact is mutual
    TPane mutual;
};

class TInterpreter {
public:
    // `keyWords` (the language texts' key list) turns abbreviations into words
    // for composed subtitles; without it the abbreviations stay. The texts,
    // words and key list are borrowed and must outlive the interpreter.
    TInterpreter(const TTextStore& texts, const TPersonalWords& words,
                 const LanguageTexts* keyWords = nullptr)
        : texts_(texts)
        , words_(words)
        , keyWords_(keyWords) {}

    const TTextStore& Texts() const { return texts_; }
    const TPersonalWords& Words() const { return words_; }

    TEntryList BuildEntries(const TChartPair& pair) const { return BuildEntryList(pair, texts_); }

    // The list line of an entry: the owner's name, ": " and the first line of
    // the personalised subtitle; composed from words in "DK" (when the key
    // list has a word for every part of the code) and for codes without a
    // subtitle. The owner's name is the first name, or first and
    // last name when both persons share the first name.
    std::string Subtitle(const TChartPair& pair, const TEntry& entry) const;
    // Section names, tokens 1229..1232.
    std::string SectionName(int section) const;

    TComposedEntry Compose(const TChartPair& pair, const TEntry& entry) const;

    // The entry as stored: a sign pair ("VELE/VEAR") is stored once per pair
    // of signs, so without its own text it is read the other way round
    // ("VEAR/VELE") about the other person. Any other entry is unchanged.
    TEntry Stored(const TEntry& entry) const;

    // One text with its supplements, for the subject's chart: the text of
    // `code` with "%PS" (insert of `point`) and "%DR" placed, followed by the
    // sex supplement and, for a contact with a partner point, the lead-point
    // supplement; personalised. Empty when `code` has no text.
    TPane ComposeText(std::string_view code, const TChartFacts& subject,
                      const TChartFacts* partner) const;
    // Personalised text of any record without supplements (graph texts,
    // introductions); empty when missing.
    TPane PlainRecord(std::string_view code, const TChartFacts& subject,
                      const TChartFacts* partner) const;

    // "%PS" and "%DR" of a stored text for a subject chart: each placeholder
    // with the character before it gives way to a paragraph mark, the insert
    // (point + sign + "/K", "DR" + sign of the Descendant's ruler + "/K") and,
    // for "%PS", a closing paragraph mark. Without a partner chart, or when
    // the insert has no text, the placeholder and the blank before it go.
    std::string PlaceInserts(std::string_view text, std::string_view point,
                             const TChartFacts& subject, bool hasPartner) const;

private:
    // The word for an abbreviation; with a `form` ("DEF" for a point of the
    // owner's own chart, "POSS" after a possessive) the key
    // "abbreviation.form" when the key list has it, for languages whose nouns
    // change there (Danish "Månen i harmoni med Solen", "Annas nordlige
    // måneknude").
    std::string Word(std::string_view abbreviation, std::string_view form = {}) const;
    std::string OwnerName(const TChartPair& pair, int owner) const;
    // Whether the key list has a word for every part of `code`, so that a
    // heading can be composed from it.
    bool Composable(std::string_view code) const;
    std::string ComposedSubtitle(const TChartPair& pair, const TEntry& entry) const;
    void AppendPersonalised(TPane& pane, std::string_view text, const TChartFacts& subject,
                            const TChartFacts* partner, bool supplement) const;

    const TTextStore& texts_;
    const TPersonalWords& words_;
    const LanguageTexts* keyWords_;
};

} // namespace zyn::interp
