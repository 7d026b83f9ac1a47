// The ordered list of interpretation entries for a pair of charts, in four
// sections: 1 Sun and Moon; 2 Descendant, Ascendant, the Descendant's ruler
// and the 7th house; 3 Venus and Mars; 4 Mercury, Jupiter, Saturn and the
// Midheaven.
#pragma once

#include "interp/chartfacts.h"
#include "interp/textstore.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zyn::interp {

inline constexpr int kSectionCount = 4;

// Two charts: person 1's and, when entered, the partner's (person 2). Every
// entry, text and placeholder is resolved against these two.
struct TChartPair {
    const TChartFacts* one = nullptr;
    const TChartFacts* two = nullptr;
    // The chart of person 1 or 2 (nullptr when absent).
    const TChartFacts* Chart(int owner) const { return owner == 1 ? one : two; }
    const TChartFacts* Partner(int owner) const { return owner == 1 ? two : one; }
};

// An entry: the code of a text about the owner (person 1 or 2). The owner is
// kept as a number, so that partners with the same first name stay apart.
struct TEntry {
    int owner = 1;
    std::string code;
    bool operator==(const TEntry&) const = default;
};

class TEntryList {
public:
    const std::vector<TEntry>& Entries() const { return entries_; }
    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    const TEntry& operator[](std::size_t i) const { return entries_[i]; }

    // Entries in section 1..4.
    std::size_t Count(int section) const;
    // Index of the first entry of section 1..4 (the sum of the earlier counts).
    std::size_t SectionStart(int section) const;
    // The section 1..4 that holds entry i.
    int SectionOf(std::size_t index) const;
    // The entry of `owner` with this code, else the other person's; nothing
    // when neither has it.
    std::optional<std::size_t> Find(std::string_view code, int owner) const;
    // Whether either person has an entry with this code.
    bool Listed(std::string_view code) const;

    // Building: entries go into the open section; an entry already listed
    // for the same owner is not added again.
    void Add(int owner, std::string code);
    void CloseSection();

private:
    std::vector<TEntry> entries_;
    std::array<std::size_t, kSectionCount> counts_{};
    int open_ = 0; // index of the section being filled
};

// The entry list of person 1's chart and the partner's. Positions are listed
// whether or not a text exists; aspects only when their text exists. The
// charts must be calculated (the window builds the list only for an active
// chart 1); without a partner only person 1's positions are listed.
TEntryList BuildEntryList(const TChartPair& pair, const TTextStore& texts);

} // namespace zyn::interp
