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

// A place found for a name as birth records write it, with what made it a
// match: `matched` names the rules ("name", "alternate name", "spelling",
// "former name", "country alias", "former country", "region hint", "city of
// the district"), joined
// by ", "; `note` says in words what an alias, a former name or a region hint
// resolved to (empty for a plain match).
struct TPlaceCandidate {
    std::string stateId;
    std::string stateName;
    std::string placeName; // the atlas' own name
    std::string region;    // first-level division; empty when not known
    std::string district;  // second-level division; empty when not known
    double latitude = 0;   // decimal degrees, north positive
    double longitude = 0;  // decimal degrees, east positive
    std::int64_t population = 0;
    std::string matched;
    std::string note;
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

    // The places a birth record's "country" and "town" may mean, best first,
    // at most `limit`: places in the region written with the town first
    // ("Rosario (Santa Fé)", "Münster/Westfalen", "Springfield, Illinois";
    // a region that matches nothing is ignored), then the name as written
    // before other spellings, then the most populous. The country may be
    // empty (every country), an alias ("Czech Republic", "USA") or a former
    // name ("Czechoslovakia", "USSR"); the town may use saints' and other
    // abbreviations ("St.", "Ste.", "Ft.", "Mt.") and spaces for hyphens; a
    // former city name ("Breslau") is found under today's country. A part of
    // a city written "City-District" that the atlas does not hold gives the
    // city ("city of the district").
    std::vector<TPlaceCandidate> FindPlaces(std::string_view country, std::string_view town,
                                            std::size_t limit);

private:
    struct Index;
    struct Loose;
    Loose& LooseIndex(std::string_view stateId);
    // States the written country may mean, with the rule that matched
    // ("" for the state's own name).
    std::vector<std::pair<std::string, std::string>> StatesFor(std::string_view country);
    Index& States();
    Index& Places(std::string_view stateId);

    TDataCollection& data_;
    std::unique_ptr<Index> states_;
    std::vector<std::string> stateIds_; // parallel to the state names
    std::map<std::string, std::unique_ptr<Index>, std::less<>> places_;
    std::map<std::string, std::unique_ptr<Loose>, std::less<>> loose_;
    // ATLASALT read once: folded name -> rows (state, place, kind).
    struct AltRow {
        std::string stateId, placeName, altName, kind;
    };
    std::optional<std::multimap<std::string, AltRow, std::less<>>> atlasAlt_;
    const std::multimap<std::string, AltRow, std::less<>>& AtlasAlt();
};

// FindPlace that also takes the names TAtlasSearch accepts, for the state
// and for the place; the result carries the atlas' own names.
std::optional<TPlace> FindPlaceByAnyName(TDataCollection& data, std::string_view stateName,
                                         std::string_view placeName);
// The same with a search that keeps what it read, for many look-ups in a row
// (an import of persons); the search must read the same data.
std::optional<TPlace> FindPlaceByAnyName(TDataCollection& data, TAtlasSearch& search,
                                         std::string_view stateName, std::string_view placeName);

// The best place of FindPlaces in chart form, with what it matched by;
// nothing when nothing matches.
struct TFoundPlace {
    TPlace place;
    TPlaceCandidate candidate;
};
std::optional<TFoundPlace> FindBirthPlace(TDataCollection& data, std::string_view stateName,
                                          std::string_view placeName);
// The same with a search that keeps what it read (see FindPlaceByAnyName).
std::optional<TFoundPlace> FindBirthPlace(TDataCollection& data, TAtlasSearch& search,
                                          std::string_view stateName, std::string_view placeName);

// The key under which FindPlaces compares names: folded, with hyphens,
// apostrophes and full stops as spaces and the saints' and other
// abbreviations written one way ("St.John" and "Saint John" alike).
std::string LoosePlaceKey(std::string_view name);

} // namespace zyn
