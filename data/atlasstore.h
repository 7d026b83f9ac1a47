// Editing the atlas: states with their bounds, places with their zone and
// summer-time regions, and the histories of those regions. Every change is
// one transaction, so a place is stored together with its region references
// or not at all, and a new region appears together with its first entries.
#pragma once

#include "data/datacollection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zyn {

// A record of "STATES". Bounds are angle numbers (degrees*100 + minutes);
// latitudes north positive, longitudes west positive.
struct TStateRecord {
    std::string id; // "StateID"
    std::string name;
    std::int64_t maxLatitude = 0;
    std::int64_t minLatitude = 0;
    std::int64_t maxLongitude = 0;
    std::int64_t minLongitude = 0;
};

// A record of "PLACES"; region references are 4-digit texts, "0000" for none.
struct TPlaceRecord {
    std::string stateId;
    std::string placeName;
    std::int64_t latitude = 0;  // north positive
    std::int64_t longitude = 0; // west positive
    std::string zoneRef = "0000";
    std::string summerRef = "0000";
};

// One record of a zone region's history: from the date number on, the offset
// hours*100 + minutes, west positive.
struct TZoneEntry {
    std::int64_t startDate = 0;
    std::int64_t offset = 0;
    friend bool operator==(const TZoneEntry&, const TZoneEntry&) = default;
};

// One record of a summer region's history: from the date number and clock
// time (hours*100 + minutes) on, the offset hours*100 + minutes.
struct TSummerEntry {
    std::int64_t startDate = 0;
    std::int64_t startTime = 0;
    std::int64_t offset = 0;
    friend bool operator==(const TSummerEntry&, const TSummerEntry&) = default;
};

struct TRegion {
    std::int64_t id = 0;
    std::string name;
    std::int64_t gregorianStart = 0; // date number; zone regions only
};

// The 4-digit reference a place keeps for a region number.
std::string RegionRef(std::int64_t id);

class TAtlasStore {
public:
    explicit TAtlasStore(TDataCollection& data)
        : data_(data) {}

    // Names compare without regard to case. Database failures raise EZynError.
    std::optional<TStateRecord> State(std::string_view name);
    std::optional<TStateRecord> FirstState();
    // Writes the bounds of the state of that name, adding the state with a
    // new "StateID" when there is none; returns the stored record.
    TStateRecord SaveState(const TStateRecord& state);

    std::optional<TPlaceRecord> Place(std::string_view stateId, std::string_view placeName);
    std::optional<TPlaceRecord> FirstPlace(std::string_view stateId);

    enum class TPlaceSave { Stored, UnknownState, Exists };
    // Stores the place in the state of that name, with the references of the
    // named regions ("0000" for a name no region has). An existing place of
    // that name is changed only when `replace` is set (Exists otherwise).
    TPlaceSave SavePlace(std::string_view stateName, const TPlaceRecord& place,
                         std::string_view zoneName, std::string_view summerName, bool replace);

    // The region's name for a place's reference; empty when none has it.
    std::string ZoneNameOf(std::string_view ref);
    std::string SummerNameOf(std::string_view ref);

    std::optional<TRegion> ZoneRegion(std::string_view name);
    std::optional<TRegion> SummerRegion(std::string_view name);
    std::vector<TZoneEntry> ZoneHistory(std::int64_t zoneId);
    std::vector<TSummerEntry> SummerHistory(std::int64_t summerId);

    void SetGregorianStart(std::int64_t zoneId, std::int64_t dateNumber);
    // A new region under a new number with these entries; returns the number.
    std::int64_t CreateZoneRegion(std::string_view name, std::int64_t gregorianStart,
                                  const std::vector<TZoneEntry>& entries);
    std::int64_t CreateSummerRegion(std::string_view name,
                                    const std::vector<TSummerEntry>& entries);

    // Adds an entry to the region of that name, creating the region (zones
    // with that Gregorian start) when there is none. False, and nothing
    // stored, when the region has an entry of that start date.
    bool AddZoneEntry(std::string_view regionName, std::int64_t gregorianStartIfNew,
                      const TZoneEntry& entry);
    bool AddSummerEntry(std::string_view regionName, const TSummerEntry& entry);
    // False when there was no such entry.
    bool DeleteZoneEntry(std::int64_t zoneId, std::int64_t startDate);
    bool DeleteSummerEntry(std::int64_t summerId, std::int64_t startDate);

private:
    TZynDatabase& Db() { return data_.Database(); }
    std::string StatesTable() { return data_.Table(TTableId::States).TableName(); }
    std::string PlacesTable() { return data_.Table(TTableId::Places).TableName(); }
    std::int64_t InsertZoneRegion(std::string_view name, std::int64_t gregorianStart);
    std::int64_t InsertSummerRegion(std::string_view name);

    TDataCollection& data_;
};

} // namespace zyn
