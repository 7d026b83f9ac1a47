/*
 * Looks up states and places in the atlas by names as typed or as written in birth records.
 * TAtlasSearch builds indexes on first use and caches them: States and Places hold names with
 * folded keys sorted for prefix search, which serve completion and exact resolution. LooseIndex
 * adds loose keys, which treat separators and abbreviations such as "St." and "Mt." alike,
 * together with coordinates, region and population. AtlasAlt holds country aliases and former
 * place names. FindPlaces combines them to rank candidates, and FindBirthPlace takes a place
 * stored under exactly the given names first, else the best candidate. Reset drops every cache so
 * the next call reloads from the database.
 */
#include "data/atlassearch.h"

#include "data/collation.h"
#include "data/textfold.h"
#include "data/zynsql.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace zyn {

// Names in list order with their folded keys, sorted by key for prefix
// search; a place's alternate names point at its own entry.
struct TAtlasSearch::Index {
    struct Key {
        std::string folded;
        std::uint32_t item;      // position in `names`
        std::uint32_t alternate; // position in `alternates` + 1; 0 for the own name
    };
    std::vector<std::string> names;
    std::vector<std::string> alternates;
    std::vector<Key> own;   // sorted by folded, then item
    std::vector<Key> other; // the same for alternate names

    // Must run after every key is added: Range uses lower_bound, which depends on this order.
    void Sort() {
        auto less = [](const Key& a, const Key& b) {
            return a.folded != b.folded ? a.folded < b.folded : a.item < b.item;
        };
        std::sort(own.begin(), own.end(), less);
        std::sort(other.begin(), other.end(), less);
    }

    // Pairs the place's own name with the name that matched; for an own-name key both are the
    // same.
    TNameMatch Match(const Key& k) const {
        return {names[k.item], k.alternate ? alternates[k.alternate - 1] : names[k.item]};
    }

    // The key range of names that begin with the folded text.
    static std::pair<std::vector<Key>::const_iterator, std::vector<Key>::const_iterator>
    Range(const std::vector<Key>& keys, const std::string& prefix) {
        // lower_bound finds the first key not below the prefix, and every key beginning with it
        // sorts from there on. The run is then extended while FoldedStartsWith holds: "ber" covers
        // "berlin" and "bern", stopping at "bes".
        auto first =
            std::lower_bound(keys.begin(), keys.end(), prefix,
                             [](const Key& k, const std::string& p) { return k.folded < p; });
        auto last = first;
        while (last != keys.end() && FoldedStartsWith(last->folded, prefix)) ++last;
        return {first, last};
    }

    const std::string& Spelling(const Key& k) const {
        return k.alternate ? alternates[k.alternate - 1] : names[k.item];
    }

    // The entry of the smallest list position among those beginning with the
    // folded text, preferring those spelled as typed (case aside): "kø"
    // finds "Køge" before "Kolding". With `exact` only whole names count.
    const Key* First(const std::vector<Key>& keys, const std::string& prefix,
                     std::string_view typed, bool exact) const {
        auto [first, last] = Range(keys, prefix);
        const Key* best = nullptr;
        bool bestAsTyped = false;
        for (auto it = first; it != last; ++it) {
            // With `exact`, only keys equal to the folded text count.
            if (exact && it->folded != prefix) continue;
            const std::string& spelled = Spelling(*it);
            // Compares the stored spelling's first bytes with the typed text, so a spelling
            // shorter than the typed text never counts as typed.
            const bool asTyped = spelled.size() >= typed.size() &&
                                 EqualIgnoringCase(spelled.substr(0, typed.size()), typed);
            // Then list order; of the spellings of one place the shortest.
            const bool better =
                !best || (asTyped && !bestAsTyped) ||
                (asTyped == bestAsTyped &&
                 (it->item < best->item ||
                  (it->item == best->item &&
                   (spelled.size() < Spelling(*best).size() ||
                    (spelled.size() == Spelling(*best).size() && spelled < Spelling(*best))))));
            if (better) {
                best = &*it;
                bestAsTyped = asTyped;
            }
        }
        return best;
    }

    std::optional<TNameMatch> Find(std::string_view typed, bool exact) const {
        // Text that folds to nothing matches nothing.
        const std::string folded = FoldText(typed);
        if (folded.empty()) return std::nullopt;
        // A whole name typed is taken before longer names it begins:
        // "Roma" is Rome, not "Romagnano".
        if (!exact) {
            // Calls itself with exact set, so the recursion is one level deep.
            if (auto whole = Find(typed, true)) return whole;
        }
        // An own name wins over any alternate name, even of a place earlier in the list.
        if (const Key* k = First(own, folded, typed, exact)) return Match(*k);
        if (const Key* k = First(other, folded, typed, exact)) return Match(*k);
        return std::nullopt;
    }
};

TAtlasSearch::TAtlasSearch(TDataCollection& data)
    : data_(data) {}

TAtlasSearch::~TAtlasSearch() = default;

void TAtlasSearch::Reset() {
    states_.reset();
    stateIds_.clear();
    places_.clear();
    loose_.clear();
    atlasAlt_.reset();
}

// Built once. stateIds_ is filled in the same order as names, so item k is the state whose id is
// stateIds_[k].
TAtlasSearch::Index& TAtlasSearch::States() {
    if (states_) return *states_;
    auto index = std::make_unique<Index>();
    stateIds_.clear();
    const std::string table = data_.Table(TTableId::States).TableName();
    TZynDatabase::Query query =
        data_.Database().Prepare("SELECT \"StateID\", \"StateName\" FROM " +
                                 sql::Identifier(table) + " ORDER BY \"StateID\", rowid");
    while (query->Step()) {
        stateIds_.push_back(query->Text(0));
        const auto item = static_cast<std::uint32_t>(index->names.size());
        index->names.push_back(query->Text(1));
        index->own.push_back({FoldText(index->names.back()), item, 0});
    }
    index->Sort();
    states_ = std::move(index);
    return *states_;
}

// Cached per state id; the first call for a state runs both queries.
TAtlasSearch::Index& TAtlasSearch::Places(std::string_view stateId) {
    if (auto it = places_.find(stateId); it != places_.end()) return *it->second;
    auto index = std::make_unique<Index>();
    const std::string table = data_.Table(TTableId::Places).TableName();
    // Maps each place name to its item to attach alternate names. For duplicate names emplace
    // keeps the first.
    std::unordered_map<std::string, std::uint32_t> position;
    {
        TZynDatabase::Query query =
            data_.Database().Prepare("SELECT \"PlaceName\" FROM " + sql::Identifier(table) +
                                     " WHERE \"StateID\" = ?1 ORDER BY \"PlaceName\", rowid");
        query->Bind(1, stateId);
        while (query->Step()) {
            const auto item = static_cast<std::uint32_t>(index->names.size());
            index->names.push_back(query->Text(0));
            position.emplace(index->names.back(), item);
            index->own.push_back({FoldText(index->names.back()), item, 0});
        }
    }
    {
        TZynDatabase::Query query = data_.Database().Prepare(
            "SELECT \"PlaceName\", \"AltName\" FROM \"PLACEALT\" WHERE \"StateID\" = ?1");
        query->Bind(1, stateId);
        while (query->Step()) {
            const auto it = position.find(query->Text(0));
            if (it == position.end()) continue; // a place removed from the atlas
            index->alternates.push_back(query->Text(1));
            // The alternate position is stored plus one, so 0 is free to mean the own name.
            index->other.push_back({FoldText(index->alternates.back()), it->second,
                                    static_cast<std::uint32_t>(index->alternates.size())});
        }
    }
    index->Sort();
    // The map copies stateId into an owned key before storing the index.
    return *places_.emplace(std::string(stateId), std::move(index)).first->second;
}

const std::vector<std::string>& TAtlasSearch::StateNames() { return States().names; }

std::string TAtlasSearch::StateIdOf(std::string_view stateName) {
    const Index& index = States();
    // Exact lookup of the folded name; the returned string "0000" stands for no match.
    const Index::Key* k = index.First(index.own, FoldText(stateName), stateName, true);
    return k ? stateIds_[k->item] : std::string("0000");
}

const std::vector<std::string>& TAtlasSearch::PlaceNames(std::string_view stateId) {
    return Places(stateId).names;
}

std::optional<TNameMatch> TAtlasSearch::CompleteState(std::string_view typed) {
    return States().Find(typed, false);
}

std::optional<TNameMatch> TAtlasSearch::CompletePlace(std::string_view stateId,
                                                      std::string_view typed) {
    return Places(stateId).Find(typed, false);
}

std::optional<TNameMatch> TAtlasSearch::ResolvePlace(std::string_view stateId,
                                                     std::string_view typed) {
    return Places(stateId).Find(typed, true);
}

std::optional<TNameMatch> TAtlasSearch::ResolveState(std::string_view typed) {
    return States().Find(typed, true);
}

// Own names first, then alternates, each place once. emplace keeps an item's first key, which in
// sorted order is its smallest matching folded spelling.
std::vector<TNameMatch> TAtlasSearch::PlaceCandidates(std::string_view stateId,
                                                      std::string_view typed, std::size_t limit) {
    const Index& index = Places(stateId);
    const std::string folded = FoldText(typed);
    std::vector<TNameMatch> result;
    if (folded.empty()) return result;
    // Places by their own names first, then by alternate names, each in
    // list order and each place once.
    std::map<std::uint32_t, const Index::Key*> own, other;
    for (auto [first, last] = Index::Range(index.own, folded); first != last; ++first)
        own.emplace(first->item, &*first);
    for (auto [first, last] = Index::Range(index.other, folded); first != last; ++first)
        if (!own.count(first->item)) other.emplace(first->item, &*first);
    for (const auto* found : {&own, &other}) {
        for (const auto& [item, key] : *found) {
            // A limit of 0 gives an empty result.
            if (result.size() >= limit) return result;
            result.push_back(index.Match(*key));
        }
    }
    return result;
}

std::optional<TPlace> FindPlaceByAnyName(TDataCollection& data, std::string_view stateName,
                                         std::string_view placeName) {
    // Delegates to FindBirthPlace and keeps only the stored place, dropping how it was matched.
    auto found = FindBirthPlace(data, stateName, placeName);
    if (!found) return std::nullopt;
    return std::move(found->place);
}

// ---------------------------------------------------------------------------
// Places as birth records write them.

namespace {

// The ways of writing a saint or another abbreviated word, each with the one
// form used in keys.
constexpr std::pair<std::string_view, std::string_view> kWordForms[] = {
    {"st", "st"},    {"ste", "st"},    {"saint", "st"}, {"sainte", "st"},
    {"sankt", "st"}, {"sint", "st"},   {"san", "st"},   {"santa", "st"},
    {"santo", "st"}, {"sao", "st"},    {"s", "st"},     {"ft", "fort"},
    {"mt", "mount"}, {"mte", "mount"}, {"pt", "port"},  {"the", ""},
};

// Splits words for loose keys, so "Saint-Denis" and "St. Denis" both give "st denis".
bool IsSeparator(char c) {
    return c == ' ' || c == '-' || c == '\'' || c == '.' || c == '`' || c == '_';
}

// The part of an atlas label before a region added to tell places of one
// name apart: "Springfield (Illinois)" -> "Springfield".
std::string_view BaseName(std::string_view label) {
    // Needs " (" after the first character and a closing bracket last: "Springfield (Illinois)" is
    // cut, "(Illinois)" stays whole.
    if (label.size() > 2 && label.back() == ')') {
        if (const auto open = label.rfind(" ("); open != std::string_view::npos && open > 0)
            return label.substr(0, open);
    }
    return label;
}

std::string Trimmed(std::string_view text) {
    // Only spaces and tabs are trimmed.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// Reads the number as degrees times 100 plus minutes. 4753 is 47 + 53/60 = 47.8833. The sign is
// removed first so that -4753 gives -47.8833 instead of mixing in a negative remainder.
double DecimalDegrees(std::int64_t angleNumber) {
    const std::int64_t a = angleNumber < 0 ? -angleNumber : angleNumber;
    const double value = static_cast<double>(a / 100) + static_cast<double>(a % 100) / 60.0;
    return angleNumber < 0 ? -value : value;
}

// Joins rules with ", ". An empty rule, such as the state rule for an exact country name, adds
// nothing.
void AddRule(std::string& matched, std::string_view rule) {
    if (rule.empty()) return;
    if (!matched.empty()) matched += ", ";
    matched += rule;
}

// Whether every word of the key `hint` begins a word of `key` in order,
// from some word on: "saar" in "saarland", "santa fe" in "santa fe".
bool HintMatches(const std::string& key, const std::string& hint) {
    // Compares the hint with the key at the start of each word, over the hint's length. Key "santa
    // fe de", hint "fe": "sa" at 0 fails, then "fe" at 6 matches.
    if (hint.empty() || key.empty()) return false;
    if (key == hint) return true;
    for (std::size_t at = 0; at <= key.size(); at = key.find(' ', at) + 1) {
        if (key.compare(at, hint.size(), hint) == 0) return true;
        // Breaks before the step: with no space left, find gives npos, and npos + 1 wraps to 0,
        // which would restart the scan.
        if (key.find(' ', at) == std::string::npos) break;
    }
    return false;
}

// The town and the region written with it: "Rosario (Santa Fé)",
// "Münster/Westfalen", "Springfield, Illinois"; the hint empty when none.
std::vector<std::pair<std::string, std::string>> TownForms(std::string_view town) {
    // The whole text comes first with no hint, then one form per bracket, slash or comma.
    // "Springfield, Illinois" gives ("Springfield, Illinois", "") and ("Springfield", "Illinois").
    std::vector<std::pair<std::string, std::string>> forms;
    forms.emplace_back(Trimmed(town), "");
    if (const auto open = town.find('('); open != std::string_view::npos && open > 0) {
        const auto close = town.find(')', open);
        const std::string_view inside =
            town.substr(open + 1, close == std::string_view::npos ? close : close - open - 1);
        forms.emplace_back(Trimmed(town.substr(0, open)), Trimmed(inside));
    }
    for (const char sep : {'/', ','}) {
        // Only the first slash and the first comma split; one at the very start is ignored.
        if (const auto at = town.find(sep); at != std::string_view::npos && at > 0)
            forms.emplace_back(Trimmed(town.substr(0, at)), Trimmed(town.substr(at + 1)));
    }
    return forms;
}

} // namespace

// Folds the name, splits it at separators, maps abbreviations to one form and drops "the", joining
// the words with single spaces. "Mt. Vernon" gives "mount vernon", "The Hague" gives "hague".
std::string LoosePlaceKey(std::string_view name) {
    const std::string folded = FoldText(name);
    std::string key;
    std::size_t i = 0;
    while (i < folded.size()) {
        while (i < folded.size() && IsSeparator(folded[i])) ++i;
        std::size_t end = i;
        while (end < folded.size() && !IsSeparator(folded[end])) ++end;
        // Only after trailing separators, when no word is left.
        if (end == i) break;
        std::string_view word(folded.data() + i, end - i);
        for (const auto& [form, as] : kWordForms) {
            // "s" only as the Italian or Spanish saint before a name, "the"
            // only before one.
            if (word == form && end < folded.size()) {
                // The test end < folded.size() covers every form: a final "Ft" stays "ft", but
                // "Ft." maps to "fort" because the dot still follows.
                word = as;
                break;
            }
        }
        // A form mapped to empty ("the") leaves no word and no extra space.
        if (!word.empty()) {
            if (!key.empty()) key += ' ';
            key += word;
        }
        i = end;
    }
    return key;
}

// The places of a state by loose key (own names, their base names and
// alternate names) with region, district and population.
struct TAtlasSearch::Loose {
    struct Info {
        std::string region, district;
        std::int64_t population = 0;
        std::int64_t latitude = 0, longitude = 0;
    };
    // One key may lead to several places, and one place may sit under its own, base and alternate
    // keys.
    std::unordered_multimap<std::string, std::uint32_t> byKey;
    std::vector<Info> info; // parallel to Index::names
};

// Built from the state's Index so item numbers agree, and cached per state.
TAtlasSearch::Loose& TAtlasSearch::LooseIndex(std::string_view stateId) {
    if (auto it = loose_.find(stateId); it != loose_.end()) return *it->second;
    const Index& index = Places(stateId);
    auto loose = std::make_unique<Loose>();
    loose->info.resize(index.names.size());
    // Views into index.names, used only while this function runs.
    std::unordered_map<std::string_view, std::uint32_t> position;
    for (std::uint32_t i = 0; i < index.names.size(); ++i) {
        position.emplace(index.names[i], i);
        const std::string own = LoosePlaceKey(index.names[i]);
        loose->byKey.emplace(own, i);
        const std::string base = LoosePlaceKey(BaseName(index.names[i]));
        // The base name is added only when it differs, so "Springfield (Illinois)" is also under
        // "springfield" without duplicating plain names.
        if (base != own) loose->byKey.emplace(base, i);
    }
    for (const Index::Key& k : index.other)
        loose->byKey.emplace(LoosePlaceKey(index.alternates[k.alternate - 1]), k.item);
    const std::string table = data_.Table(TTableId::Places).TableName();
    TZynDatabase::Query places =
        data_.Database().Prepare("SELECT \"PlaceName\", \"Latitude\", \"Longitude\" FROM " +
                                 sql::Identifier(table) + " WHERE \"StateID\" = ?1");
    places->Bind(1, stateId);
    while (places->Step()) {
        if (auto it = position.find(places->Text(0)); it != position.end()) {
            // Raw angle numbers, turned into degrees by DecimalDegrees when a candidate is built.
            loose->info[it->second].latitude = places->Int(1);
            loose->info[it->second].longitude = places->Int(2);
        }
    }
    // PLACEINFO is optional; without it region and district stay empty and population 0.
    if (data_.Database().HasTable("PLACEINFO")) {
        TZynDatabase::Query info = data_.Database().Prepare(
            "SELECT \"PlaceName\", \"Region\", \"District\", \"Population\" FROM \"PLACEINFO\" "
            "WHERE \"StateID\" = ?1");
        info->Bind(1, stateId);
        while (info->Step()) {
            if (auto it = position.find(info->Text(0)); it != position.end()) {
                Loose::Info& i = loose->info[it->second];
                i.region = info->Text(1);
                i.district = info->Text(2);
                // A NULL population counts as 0, which puts such places last among equal ranks.
                i.population = info->IsNull(3) ? 0 : info->Int(3);
            }
        }
    }
    return *loose_.emplace(std::string(stateId), std::move(loose)).first->second;
}

// Keyed by the loose key of the alternate name. StatesFor reads only rows with an empty place
// name, as country names. FindPlaces reads only the others, as former place names.
const std::multimap<std::string, TAtlasSearch::AltRow, std::less<>>& TAtlasSearch::AtlasAlt() {
    if (atlasAlt_) return *atlasAlt_;
    // Emplaced before the table check, so a missing table is not looked for again.
    atlasAlt_.emplace();
    if (!data_.Database().HasTable("ATLASALT")) return *atlasAlt_;
    TZynDatabase::Query query = data_.Database().Prepare(
        "SELECT \"StateID\", \"PlaceName\", \"AltName\", \"Kind\" FROM \"ATLASALT\"");
    while (query->Step()) {
        AltRow row{query->Text(0), query->Text(1), query->Text(2), query->Text(3)};
        atlasAlt_->emplace(LoosePlaceKey(row.altName), std::move(row));
    }
    return *atlasAlt_;
}

// Returns (state id, rule) pairs. A blank country gives every state with no rule; a state name
// resolved exactly gives that state; otherwise the states named by country aliases or former
// country names, each once, with the rule saying which.
std::vector<std::pair<std::string, std::string>> TAtlasSearch::StatesFor(std::string_view country) {
    std::vector<std::pair<std::string, std::string>> result;
    const std::string written = Trimmed(country);
    if (written.empty()) {
        States();
        for (const std::string& id : stateIds_) result.emplace_back(id, "");
        return result;
    }
    auto byName = [&](std::string_view name) {
        // An exact state name wins; alias rows are then not read.
        if (const auto state = ResolveState(name)) {
            result.emplace_back(StateIdOf(state->name), "");
            return true;
        }
        const auto [first, last] = AtlasAlt().equal_range(LoosePlaceKey(name));
        for (auto it = first; it != last; ++it) {
            if (!it->second.placeName.empty()) continue;
            // Several alias rows may name one state; it is listed once.
            const bool seen = std::any_of(result.begin(), result.end(), [&](const auto& r) {
                return r.first == it->second.stateId;
            });
            if (!seen)
                result.emplace_back(it->second.stateId, it->second.kind == "former"
                                                            ? "former country"
                                                            : "country alias");
        }
        return !result.empty();
    };
    // result stays empty when this fails, so the fallbacks below start clean.
    if (byName(written)) return result;
    // "Hong Kong (China)", "Réunion (France)": the name before the brackets,
    // then the one inside.
    if (const auto open = written.find('('); open != std::string::npos && open > 0) {
        const auto close = written.find(')', open);
        if (byName(Trimmed(std::string_view(written).substr(0, open)))) return result;
        byName(Trimmed(std::string_view(written).substr(
            open + 1, close == std::string::npos ? close : close - open - 1)));
    }
    return result;
}

// Gathers hits for each form of the town in each state the country allows, from loose keys and
// former names. When any hit matched its region hint, only such hits remain. Hits are then ranked,
// repeated places dropped, and at most `limit` candidates built.
std::vector<TPlaceCandidate> TAtlasSearch::FindPlaces(std::string_view country,
                                                      std::string_view town, std::size_t limit) {
    struct Hit {
        std::string stateId;
        std::uint32_t item;
        int rank; // 0 the own name as written, 1 alternate name, 2 spelling, 3 former name
        bool inRegion;
        std::string matched, note;
    };
    std::vector<Hit> hits;
    const auto states = StatesFor(country);
    const auto forms = TownForms(town);
    // Tests the hint against the region, the district and the label's bracketed part. For
    // "Springfield (Illinois)" that part is "Illinois)"; HintMatches compares only a prefix of
    // each word, so the bracket does no harm.
    auto regionOf = [&](const Loose::Info& info, const std::string& label,
                        const std::string& hint) {
        const std::string key = LoosePlaceKey(hint);
        if (key.empty()) return false;
        const auto open = label.rfind(" (");
        return HintMatches(LoosePlaceKey(info.region), key) ||
               HintMatches(LoosePlaceKey(info.district), key) ||
               (open != std::string::npos &&
                HintMatches(LoosePlaceKey(std::string_view(label).substr(open + 2)), key));
    };
    for (const auto& [name, hint] : forms) {
        const std::string folded = FoldText(name);
        const std::string key = LoosePlaceKey(name);
        // A form with an empty key, only separators or "the", is skipped.
        if (key.empty()) continue;
        for (const auto& [stateId, stateRule] : states) {
            const Index& index = Places(stateId);
            Loose& loose = LooseIndex(stateId);
            const auto [first, last] = loose.byKey.equal_range(key);
            for (auto it = first; it != last; ++it) {
                const std::string& label = index.names[it->second];
                // own: the label or its base name folds equal to the form. alternate: an alternate
                // name of this same place does. Otherwise only the loose key agreed, a spelling
                // variant such as "St." for "Saint".
                const bool own = FoldText(label) == folded || FoldText(BaseName(label)) == folded;
                bool alternate = false;
                if (!own) {
                    for (auto [a, b] = Index::Range(index.other, folded); a != b; ++a)
                        alternate = alternate || (a->item == it->second && a->folded == folded);
                }
                Hit hit{stateId, it->second, own ? 0 : alternate ? 1 : 2, false, "", ""};
                AddRule(hit.matched, own ? "name" : alternate ? "alternate name" : "spelling");
                AddRule(hit.matched, stateRule);
                // Only forms with a hint can set inRegion.
                if (!hint.empty() && regionOf(loose.info[it->second], label, hint)) {
                    hit.inRegion = true;
                    AddRule(hit.matched, "region hint");
                    hit.note = "\"" + hint + "\" read as the region";
                }
                hits.push_back(std::move(hit));
            }
        }
        // Former city names, under today's country whatever country was
        // written (a birth before a border change names the country of then).
        const auto [first, last] = AtlasAlt().equal_range(key);
        for (auto it = first; it != last; ++it) {
            const AltRow& row = it->second;
            if (row.placeName.empty()) continue;
            const Index& index = Places(row.stateId);
            // Matched by exact name; a former name whose place is not in the atlas is skipped.
            const auto item = std::find(index.names.begin(), index.names.end(), row.placeName);
            if (item == index.names.end()) continue;
            Hit hit{row.stateId,
                    static_cast<std::uint32_t>(item - index.names.begin()),
                    3,
                    false,
                    "former name",
                    ""};
            const bool sameCountry = std::any_of(states.begin(), states.end(), [&](const auto& s) {
                return s.first == row.stateId;
            });
            // Loads stateIds_ before it is searched.
            States();
            const auto state = std::find(stateIds_.begin(), stateIds_.end(), row.stateId);
            const std::string stateName =
                state == stateIds_.end()
                    ? row.stateId
                    : States().names[static_cast<std::size_t>(state - stateIds_.begin())];
            hit.note = "\"" + name + "\" is a former name of " + row.placeName;
            // "Today in" is added only when a country was written and the place lies in another
            // state.
            if (!sameCountry && !Trimmed(country).empty()) hit.note += ", today in " + stateName;
            // Found by the name already (GeoNames keeps many former names as
            // alternate names): that match says so too.
            const auto same = std::find_if(hits.begin(), hits.end(), [&](const Hit& h) {
                return h.stateId == hit.stateId && h.item == hit.item;
            });
            // The earlier hit keeps its better rank and gains the rule and note; the place is not
            // listed twice.
            if (same != hits.end()) {
                AddRule(same->matched, "former name");
                same->note = hit.note;
                continue;
            }
            hits.push_back(std::move(hit));
        }
    }
    // Within a region written with the town only, when one matches.
    const bool anyInRegion =
        std::any_of(hits.begin(), hits.end(), [](const Hit& h) { return h.inRegion; });
    // "Rosario (Santa Fe)" keeps the Rosario in Santa Fe and drops others. When no hint matched,
    // every hit stays.
    if (anyInRegion) std::erase_if(hits, [](const Hit& h) { return !h.inRegion; });
    auto population = [&](const Hit& h) { return LooseIndex(h.stateId).info[h.item].population; };
    // By rank, then larger population first. Stable, so ties keep the order that the forms and
    // states produced.
    std::stable_sort(hits.begin(), hits.end(), [&](const Hit& a, const Hit& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        return population(a) > population(b);
    });
    std::vector<TPlaceCandidate> result;
    // A part of a city the atlas does not hold, written "City-District"
    // ("Essen-Rüttenscheid", "Berlin-Schöneberg"): the city by its own name.
    if (hits.empty()) {
        const std::string written = Trimmed(town);
        // One word after one hyphen only: "Collonges-au-Mont-d'Or" is a name
        // of its own, not a part of "Collonges".
        const auto dash = written.find('-');
        // Requires at least three bytes before the hyphen and no hyphen or space after it.
        if (dash != std::string::npos && dash >= 3 &&
            written.find_first_of("- ", dash + 1) == std::string::npos) {
            const std::string city = Trimmed(std::string_view(written).substr(0, dash));
            // The city has no hyphen, so the recursive call does not split again.
            for (TPlaceCandidate& c : FindPlaces(country, city, limit)) {
                // Keeps only candidates whose rules begin with "name", dropping spelling,
                // alternate-name and former-name matches of the city.
                if (c.matched.rfind("name", 0) != 0) continue;
                AddRule(c.matched, "city of the district");
                c.note = "\"" + written.substr(dash + 1) +
                         "\" is not in the atlas: " + c.placeName + " is taken";
                result.push_back(std::move(c));
            }
            return result;
        }
    }
    // One place can be hit by several forms or keys; only its first, best-ranked hit is used.
    std::set<std::pair<std::string, std::uint32_t>> seen;
    for (const Hit& h : hits) {
        if (result.size() >= limit) break;
        if (!seen.emplace(h.stateId, h.item).second) continue;
        const Loose::Info& info = LooseIndex(h.stateId).info[h.item];
        TPlaceCandidate c;
        c.stateId = h.stateId;
        // Loads stateIds_ before it is searched.
        States();
        const auto state = std::find(stateIds_.begin(), stateIds_.end(), h.stateId);
        if (state != stateIds_.end())
            c.stateName = States().names[static_cast<std::size_t>(state - stateIds_.begin())];
        c.placeName = Places(h.stateId).names[h.item];
        c.region = info.region;
        c.district = info.district;
        c.latitude = DecimalDegrees(info.latitude);
        // Negated so east is positive in the result, as the places command documents; the stored
        // number counts west as positive.
        c.longitude = -DecimalDegrees(info.longitude);
        c.population = info.population;
        c.matched = h.matched;
        c.note = h.note;
        result.push_back(std::move(c));
    }
    return result;
}

namespace {

// A place stored under exactly these names, which needs no search.
std::optional<TFoundPlace> ExactBirthPlace(TDataCollection& data, std::string_view stateName,
                                           std::string_view placeName) {
    // Uses the collection's own lookup with the names as given. matched is "name"; the other
    // candidate fields stay empty.
    auto place = data.FindPlace(stateName, placeName);
    if (!place) return std::nullopt;
    TFoundPlace found{*place, {}};
    found.candidate.stateName = place->stateName;
    found.candidate.placeName = place->placeName;
    found.candidate.matched = "name";
    return found;
}

} // namespace

std::optional<TFoundPlace> FindBirthPlace(TDataCollection& data, std::string_view stateName,
                                          std::string_view placeName) {
    // The exact lookup runs first, so the search and its indexes are built only when it fails.
    if (auto found = ExactBirthPlace(data, stateName, placeName)) return found;
    TAtlasSearch search(data);
    return FindBirthPlace(data, search, stateName, placeName);
}

std::optional<TFoundPlace> FindBirthPlace(TDataCollection& data, TAtlasSearch& search,
                                          std::string_view stateName, std::string_view placeName) {
    if (auto found = ExactBirthPlace(data, stateName, placeName)) return found;
    // Limit 1: only the best-ranked candidate is used.
    const auto candidates = search.FindPlaces(stateName, placeName, 1);
    if (candidates.empty()) return std::nullopt;
    // The candidate is looked up again by its names for the full stored place; if that fails,
    // nothing is returned.
    auto place = data.FindPlace(candidates.front().stateName, candidates.front().placeName);
    if (!place) return std::nullopt;
    return TFoundPlace{std::move(*place), candidates.front()};
}

std::optional<TPlace> FindPlaceByAnyName(TDataCollection& data, TAtlasSearch& search,
                                         std::string_view stateName, std::string_view placeName) {
    // Same as the overload without a search, but reuses the caller's search and its cached
    // indexes.
    auto found = FindBirthPlace(data, search, stateName, placeName);
    if (!found) return std::nullopt;
    return std::move(found->place);
}

} // namespace zyn
