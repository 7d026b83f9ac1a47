// Finding states and places of the atlas by the names people type: the
// completion while typing in the name dialog, the search dialog's lists and
// zyn-cli's --place. Names match without regard to case and accents, and a
// place also by its alternate names ("Roma", "München", "Kobenhavn"); what is
// found is always the atlas' own name.
#pragma once

#include "data/datacollection.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zyn {

// A name of the atlas found for a typed text.
struct TNameMatch {
    std::string name;    // the atlas' own name
    std::string spelled; // the name the text matched: `name` or an alternate name
    bool IsAlternate() const { return spelled != name; }
};

class TAtlasSearch {
public:
    explicit TAtlasSearch(TDataCollection& data);
    ~TAtlasSearch();
    TAtlasSearch(const TAtlasSearch&) = delete;
    TAtlasSearch& operator=(const TAtlasSearch&) = delete;

    // Forgets what was read (another language, an edited atlas).
    void Reset();

    // The states of the bound language, in "StateID" order.
    const std::vector<std::string>& StateNames();
    // "StateID" of the state of that name (case and accents ignored); "0000"
    // when there is none.
    std::string StateIdOf(std::string_view stateName);
    // The places of a state in the table's key order.
    const std::vector<std::string>& PlaceNames(std::string_view stateId);

    // The name typed in full, else the first name in list order that begins
    // with the typed text; for places the atlas' own names come before
    // alternate names, and names spelled as typed before accent-folded ones.
    std::optional<TNameMatch> CompleteState(std::string_view typed);
    std::optional<TNameMatch> CompletePlace(std::string_view stateId, std::string_view typed);
    // Every place whose own or alternate name begins with the text, each
    // once, at most `limit`: those found by their own names first, each group
    // in list order.
    std::vector<TNameMatch> PlaceCandidates(std::string_view stateId, std::string_view typed,
                                            std::size_t limit);
    // The place typed in full (own name first, then alternate names).
    std::optional<TNameMatch> ResolvePlace(std::string_view stateId, std::string_view typed);
    std::optional<TNameMatch> ResolveState(std::string_view typed);

private:
    struct Index;
    Index& States();
    Index& Places(std::string_view stateId);

    TDataCollection& data_;
    std::unique_ptr<Index> states_;
    std::vector<std::string> stateIds_; // parallel to the state names
    std::map<std::string, std::unique_ptr<Index>, std::less<>> places_;
};

// FindPlace that also takes the names TAtlasSearch accepts, for the state
// and for the place; the result carries the atlas' own names.
std::optional<TPlace> FindPlaceByAnyName(TDataCollection& data, std::string_view stateName,
                                         std::string_view placeName);
// The same with a search that keeps what it read, for many look-ups in a row
// (an import of persons); the search must read the same data.
std::optional<TPlace> FindPlaceByAnyName(TDataCollection& data, TAtlasSearch& search,
                                         std::string_view stateName, std::string_view placeName);

} // namespace zyn
