/*
 * Builds the ordered entry list for one chart, or for two, in four sections. TEntryList keeps the
 * entries together with a count for each section. Add counts into the open section, and
 * CloseSection moves on to the next one. Builder holds both charts and adds codes block by block.
 * BuildEntryList calls its blocks in a fixed order and closes a section after each group. An entry
 * equal to one already listed is dropped.
 */
#include "interp/entrylist.h"

#include "interp/codes.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace zyn::interp {

std::size_t TEntryList::Count(int section) const {
    if (section < 1 || section > kSectionCount) return 0;
    return counts_[static_cast<std::size_t>(section - 1)];
}

std::size_t TEntryList::SectionStart(int section) const {
    // Sums the counts of the sections before the given one. With counts {3, 2, …}, section 2
    // starts at 3. A section above the last one gives the total count.
    const int last = std::clamp(section, 1, kSectionCount + 1) - 1;
    return std::accumulate(counts_.begin(), counts_.begin() + last, std::size_t{0});
}

int TEntryList::SectionOf(std::size_t index) const {
    std::size_t end = 0;
    for (int s = 1; s <= kSectionCount; ++s) {
        end += Count(s);
        if (index < end) return s;
    }
    // An index past every section is reported as the last section.
    return kSectionCount;
}

std::optional<std::size_t> TEntryList::Find(std::string_view code, int owner) const {
    std::optional<std::size_t> other;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].code != code) continue;
        // An entry for the asked owner wins. Otherwise the first entry with the code for the other
        // owner is returned, or nothing if there is none.
        if (entries_[i].owner == owner) return i;
        if (!other) other = i;
    }
    return other;
}

bool TEntryList::Listed(std::string_view code) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const TEntry& e) { return e.code == code; });
}

void TEntryList::Add(int owner, std::string code) {
    TEntry entry{owner, std::move(code)};
    if (std::find(entries_.begin(), entries_.end(), entry) != entries_.end()) return;
    entries_.push_back(std::move(entry));
    // Once every section is closed, entries are still appended but are counted in no section.
    if (open_ < kSectionCount) ++counts_[static_cast<std::size_t>(open_)];
}

void TEntryList::CloseSection() {
    if (open_ < kSectionCount) ++open_;
}

namespace {

std::string Str(std::string_view a) { return std::string(a); }

class Builder {
public:
    Builder(const TChartPair& pair, const TTextStore& texts, TEntryList& list)
        : one_(*pair.one)
        , two_(pair.two)
        , texts_(texts)
        , list_(list) {}

    // Block 1: the point in its sign, its house and the partner's house.
    void Positions(std::string_view p) {
        Both([&](const TChartFacts& c) { return Str(p) + c.SignCodeOf(p); });
        Both([&](const TChartFacts& c) { return Str(p) + c.HouseCodeOf(p); });
        // The partner-house code takes the form "SUX07Z". Per the chart interface, a chart without
        // a partner gives house "99".
        Both([&](const TChartFacts& c) { return Str(p) + "X" + c.PartnerHouseCodeOf(p) + "Z"; });
    }

    // Block 2: aspects within each chart. Aspects that both charts have under
    // the same code are listed side by side, the others of person 2 after.
    void NatalAspects(std::string_view p) {
        for (std::string_view q : kNatalPartners) {
            if (q == p || SkipNatalPair(p, q)) continue;
            const std::string c1 = NatalCode(one_, p, q);
            if (c1.empty()) continue;
            list_.Add(1, c1);
            // Person 2's aspect is placed next to person 1's only when both charts give the same
            // code. The second loop adds person 2's other aspects afterwards.
            if (two_ != nullptr && NatalCode(*two_, p, q) == c1) list_.Add(2, c1);
        }
        if (two_ == nullptr) return;
        for (std::string_view q : kNatalPartners) {
            if (q == p || SkipNatalPair(p, q)) continue;
            const std::string c2 = NatalCode(*two_, p, q);
            if (!c2.empty() && c2 != NatalCode(one_, p, q)) list_.Add(2, c2);
        }
    }

    // Block 3: contacts between the charts, each code listed once.
    void Contacts(std::string_view p) {
        // Contacts need a second chart and the first chart's partner link.
        if (two_ == nullptr || !one_.HasPartner()) return;
        for (std::string_view q : kContactPartners) {
            if (SkipContactPair(p, q)) continue;
            Harmony s = one_.InterAspectHarmony(p, q);
            // When the first chart has no answer for P–Q, the second chart's Q–P stands in. The
            // same fallback is used for person 2 below.
            if (s == Harmony::Unknown) s = two_->InterAspectHarmony(q, p);
            AddContact(1, p, s, q);
            // A point in contact with itself is listed only once, for person 1.
            if (q == p) continue;
            s = two_->InterAspectHarmony(p, q);
            if (s == Harmony::Unknown) s = one_.InterAspectHarmony(q, p);
            AddContact(2, p, s, q);
        }
    }

    void Both(const std::function<std::string(const TChartFacts&)>& code) {
        list_.Add(1, code(one_));
        if (two_ != nullptr) list_.Add(2, code(*two_));
    }

    void SeventhHouse(const TChartFacts& chart, int owner) {
        for (std::string_view q : kSeventhHousePoints)
            if (chart.HouseCodeOf(q) == "07") list_.Add(owner, Str(q) + "07/D");
    }

    const TChartFacts& One() const { return one_; }
    const TChartFacts* Two() const { return two_; }

private:
    // P+s+Q, else Q+s+P, whichever has a text; "" without aspect or text.
    // A chart's own Descendant ruler never aspects "DR".
    std::string NatalCode(const TChartFacts& c, std::string_view p, std::string_view q) const {
        // The Descendant-ruler code has no aspect with the point that actually rules the
        // Descendant in this chart.
        if (p == kDescendantRulerCode && c.DescendantRuler() == q) return {};
        Harmony s = c.AspectHarmony(p, q);
        if (s == Harmony::Unknown) s = c.AspectHarmony(q, p);
        if (s == Harmony::Unknown) return {};
        // The harmony's value is used directly as the mark character in the code.
        const char mark = static_cast<char>(s);
        std::string code = Str(p) + mark + Str(q);
        if (texts_.Has(code)) return code;
        code = Str(q) + mark + Str(p);
        return texts_.Has(code) ? code : std::string();
    }

    void AddContact(int owner, std::string_view p, Harmony s, std::string_view q) {
        if (s == Harmony::Unknown) return;
        std::string code = Str(p) + "X" + static_cast<char>(s) + Str(q) + "Z";
        // Listed ignores the owner. A contact already listed for either person is therefore not
        // repeated.
        if (!list_.Listed(code)) list_.Add(owner, std::move(code));
    }

    const TChartFacts& one_;
    const TChartFacts* two_;
    const TTextStore& texts_;
    TEntryList& list_;
};

} // namespace

TEntryList BuildEntryList(const TChartPair& pair, const TTextStore& texts) {
    TEntryList list;
    // Without a first chart the list stays empty and no section is closed.
    if (pair.one == nullptr) return list;
    Builder b(pair, texts, list);

    // Section 1 covers Sun and Moon: positions, aspects and contacts.
    for (std::string_view p : {"SU", "MO"}) {
        b.Positions(p);
        b.NatalAspects(p);
        b.Contacts(p);
    }
    list.CloseSection();

    // Section 2 covers the Descendant's sign, the Ascendant in the partner's house, and the
    // Descendant ruler's house and aspects. It ends with the points in each chart's seventh house.
    b.Both([](const TChartFacts& c) { return "DS" + c.SignCodeOf("DS"); });
    b.Both([](const TChartFacts& c) { return "ASX" + c.PartnerHouseCodeOf("AS") + "Z"; });
    b.NatalAspects("AS");
    b.Contacts("AS");
    b.Both([](const TChartFacts& c) { return "DR" + c.HouseCodeOf("DR"); });
    b.NatalAspects("DR");
    b.SeventhHouse(b.One(), 1);
    if (b.Two() != nullptr) b.SeventhHouse(*b.Two(), 2);
    list.CloseSection();

    // Section 3 covers Venus and Mars.
    for (std::string_view p : {"VE", "MA"}) {
        b.Positions(p);
        b.NatalAspects(p);
        b.Contacts(p);
    }
    list.CloseSection();

    // Section 4 covers Mercury, the partner houses and contacts of Jupiter and Saturn, and the
    // contacts of the MC.
    b.Positions("ME");
    b.NatalAspects("ME");
    b.Contacts("ME");
    for (std::string_view p : {"JU", "SA"}) {
        b.Both([p](const TChartFacts& c) {
            return std::string(p) + "X" + c.PartnerHouseCodeOf(p) + "Z";
        });
        b.Contacts(p);
    }
    b.Contacts("MC");
    list.CloseSection();
    return list;
}

} // namespace zyn::interp
