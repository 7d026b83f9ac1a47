#include "data/atlassearch.h"

#include "data/collation.h"
#include "data/textfold.h"
#include "data/zynsql.h"

#include <algorithm>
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

    void Sort() {
        auto less = [](const Key& a, const Key& b) {
            return a.folded != b.folded ? a.folded < b.folded : a.item < b.item;
        };
        std::sort(own.begin(), own.end(), less);
        std::sort(other.begin(), other.end(), less);
    }

    TNameMatch Match(const Key& k) const {
        return {names[k.item], k.alternate ? alternates[k.alternate - 1] : names[k.item]};
    }

    // The key range of names that begin with the folded text.
    static std::pair<std::vector<Key>::const_iterator, std::vector<Key>::const_iterator>
    Range(const std::vector<Key>& keys, const std::string& prefix) {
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
            if (exact && it->folded != prefix) continue;
            const std::string& spelled = Spelling(*it);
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
        const std::string folded = FoldText(typed);
        if (folded.empty()) return std::nullopt;
        // A whole name typed is taken before longer names it begins:
        // "Roma" is Rome, not "Romagnano".
        if (!exact) {
            if (auto whole = Find(typed, true)) return whole;
        }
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
}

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

TAtlasSearch::Index& TAtlasSearch::Places(std::string_view stateId) {
    if (auto it = places_.find(stateId); it != places_.end()) return *it->second;
    auto index = std::make_unique<Index>();
    const std::string table = data_.Table(TTableId::Places).TableName();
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
            index->other.push_back({FoldText(index->alternates.back()), it->second,
                                    static_cast<std::uint32_t>(index->alternates.size())});
        }
    }
    index->Sort();
    return *places_.emplace(std::string(stateId), std::move(index)).first->second;
}

const std::vector<std::string>& TAtlasSearch::StateNames() { return States().names; }

std::string TAtlasSearch::StateIdOf(std::string_view stateName) {
    const Index& index = States();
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
            if (result.size() >= limit) return result;
            result.push_back(index.Match(*key));
        }
    }
    return result;
}

std::optional<TPlace> FindPlaceByAnyName(TDataCollection& data, std::string_view stateName,
                                         std::string_view placeName) {
    if (auto place = data.FindPlace(stateName, placeName)) return place;
    TAtlasSearch search(data);
    return FindPlaceByAnyName(data, search, stateName, placeName);
}

std::optional<TPlace> FindPlaceByAnyName(TDataCollection& data, TAtlasSearch& search,
                                         std::string_view stateName, std::string_view placeName) {
    if (auto place = data.FindPlace(stateName, placeName)) return place;
    const auto state = search.ResolveState(stateName);
    if (!state) return std::nullopt;
    const auto place = search.ResolvePlace(search.StateIdOf(state->name), placeName);
    if (!place) return std::nullopt;
    return data.FindPlace(state->name, place->name);
}

} // namespace zyn
