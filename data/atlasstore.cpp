/*
 * Reads and writes the atlas in the database: states, their places, and the time-zone and
 * summer-time regions with their dated entries. Rows are turned into records by column position,
 * so each query must select its columns in the order the helpers read them. Every method that
 * writes, except the two region inserters, runs under a TZynDatabase::Transaction and commits on
 * its success path. A place refers to its regions by text references; RegionRef writes them and
 * RefNumber reads them back. A place can only be saved under a state that already exists.
 */
#include "data/atlasstore.h"

#include "data/zynsql.h"

#include <cstdio>

namespace zyn {
namespace {

// Two text columns and then four integer columns, in the record's member order; a statement that
// selects them in another order fills the wrong members.
TStateRecord StateOf(SqliteStatement& q) {
    return {q.Text(0), q.Text(1), q.Int(2), q.Int(3), q.Int(4), q.Int(5)};
}

TPlaceRecord PlaceOf(SqliteStatement& q) {
    return {q.Text(0), q.Text(1), q.Int(2), q.Int(3), q.Text(4), q.Text(5)};
}

// True when the query gives at least one row. The statement must take the region id as parameter 1
// and the start date as parameter 2.
bool Exists(TZynDatabase& db, std::string_view sql, std::int64_t id, std::int64_t date) {
    TZynDatabase::Query q = db.Prepare(std::string(sql));
    q->Bind(1, id).Bind(2, date);
    return q->Step();
}

} // namespace

// The precision in "%.4lld" pads with zeros to at least four digits: 7 gives "0007", while 12345
// stays "12345". The buffer holds any 64-bit value with its sign.
std::string RegionRef(std::int64_t id) {
    char text[24];
    std::snprintf(text, sizeof text, "%.4lld", static_cast<long long>(id));
    return text;
}

std::optional<TStateRecord> TAtlasStore::State(std::string_view name) {
    TZynDatabase::Query q = Db().Prepare(sql::StateByName(StatesTable()));
    q->Bind(1, name);
    if (!q->Step()) return std::nullopt;
    return StateOf(*q);
}

std::optional<TStateRecord> TAtlasStore::FirstState() {
    TZynDatabase::Query q = Db().Prepare(sql::FirstState(StatesTable()));
    if (!q->Step()) return std::nullopt;
    return StateOf(*q);
}

// The lookup and the write run in one transaction. A state found by name keeps its id and its
// stored name, and only its bounds are updated. A new state gets the next id, padded to four
// digits, so "12" becomes "0012".
TStateRecord TAtlasStore::SaveState(const TStateRecord& state) {
    TZynDatabase::Transaction transaction(Db());
    TStateRecord stored = state;
    // The stored spelling of the name is kept, not the one passed in.
    if (const auto existing = State(state.name)) {
        stored.id = existing->id;
        stored.name = existing->name;
        TZynDatabase::Query q = Db().Prepare(sql::UpdateStateBounds(StatesTable()));
        q->Bind(1, std::string_view(stored.id))
            .Bind(2, stored.maxLatitude)
            .Bind(3, stored.minLatitude)
            .Bind(4, stored.maxLongitude)
            .Bind(5, stored.minLongitude);
        q->Step();
    } else {
        // Padded as the delivered numbers are, so that text order stays numeric.
        stored.id = data_.NextStateId();
        while (stored.id.size() < 4) stored.id.insert(0, 1, '0');
        TZynDatabase::Query q = Db().Prepare(sql::InsertState(StatesTable()));
        q->Bind(1, std::string_view(stored.id))
            .Bind(2, std::string_view(stored.name))
            .Bind(3, stored.maxLatitude)
            .Bind(4, stored.minLatitude)
            .Bind(5, stored.maxLongitude)
            .Bind(6, stored.minLongitude);
        q->Step();
    }
    transaction.Commit();
    return stored;
}

std::optional<TPlaceRecord> TAtlasStore::Place(std::string_view stateId,
                                               std::string_view placeName) {
    TZynDatabase::Query q = Db().Prepare(sql::PlaceByKey(PlacesTable()));
    q->Bind(1, stateId).Bind(2, placeName);
    if (!q->Step()) return std::nullopt;
    return PlaceOf(*q);
}

std::optional<TPlaceRecord> TAtlasStore::FirstPlace(std::string_view stateId) {
    TZynDatabase::Query q = Db().Prepare(sql::FirstPlaceOf(PlacesTable()));
    q->Bind(1, stateId);
    if (!q->Step()) return std::nullopt;
    return PlaceOf(*q);
}

// Returns UnknownState or Exists before anything has been written. An empty zone or summer name,
// or a name that matches no region, stores "0000" instead of failing. An existing place is
// overwritten only when `replace` is set.
TAtlasStore::TPlaceSave TAtlasStore::SavePlace(std::string_view stateName,
                                               const TPlaceRecord& place, std::string_view zoneName,
                                               std::string_view summerName, bool replace) {
    // The state, the regions and the place are read and written under one
    // lock: the references stored are those of the regions as they are now.
    TZynDatabase::Transaction transaction(Db());
    const auto state = State(stateName);
    if (!state) return TPlaceSave::UnknownState;
    TPlaceRecord stored = place;
    stored.stateId = state->id;
    const auto zone = zoneName.empty() ? std::nullopt : ZoneRegion(zoneName);
    const auto summer = summerName.empty() ? std::nullopt : SummerRegion(summerName);
    stored.zoneRef = zone ? RegionRef(zone->id) : "0000";
    stored.summerRef = summer ? RegionRef(summer->id) : "0000";
    const auto existing = Place(stored.stateId, stored.placeName);
    if (existing && !replace) return TPlaceSave::Exists;
    // Keeps the stored spelling of the place name, so the update matches the existing row.
    if (existing) stored.placeName = existing->placeName;
    // The update and the insert take their parameters in the same order, so one set of binds
    // serves both.
    TZynDatabase::Query q =
        Db().Prepare(existing ? sql::UpdatePlace(PlacesTable()) : sql::InsertPlace(PlacesTable()));
    q->Bind(1, std::string_view(stored.stateId))
        .Bind(2, std::string_view(stored.placeName))
        .Bind(3, stored.latitude)
        .Bind(4, stored.longitude)
        .Bind(5, std::string_view(stored.zoneRef))
        .Bind(6, std::string_view(stored.summerRef));
    q->Step();
    transaction.Commit();
    return TPlaceSave::Stored;
}

namespace {
// A reference that is no number names no region.
std::optional<std::int64_t> RefNumber(std::string_view ref) {
    // Empty text, text longer than nine characters, and any non-digit (a sign included) all give
    // no number. Nine digits fit easily in 64 bits. "0042" gives 42, and "0000" gives 0.
    if (ref.empty() || ref.size() > 9) return std::nullopt;
    std::int64_t n = 0;
    for (char c : ref) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}
} // namespace

// Gives an empty name when the reference is not a number or no zone region has that id.
std::string TAtlasStore::ZoneNameOf(std::string_view ref) {
    const auto id = RefNumber(ref);
    if (!id) return {};
    TZynDatabase::Query q = Db().Prepare(std::string(sql::kZoneNameById));
    q->Bind(1, *id);
    return q->Step() ? q->Text(0) : std::string();
}

// Follows the same rules as ZoneNameOf, looked up among the summer-time regions.
std::string TAtlasStore::SummerNameOf(std::string_view ref) {
    const auto id = RefNumber(ref);
    if (!id) return {};
    TZynDatabase::Query q = Db().Prepare(std::string(sql::kSummerNameById));
    q->Bind(1, *id);
    return q->Step() ? q->Text(0) : std::string();
}

// The third column is read into TRegion's third member; it is the value InsertZoneRegion stores
// from `gregorianStart`.
std::optional<TRegion> TAtlasStore::ZoneRegion(std::string_view name) {
    TZynDatabase::Query q = Db().Prepare(std::string(sql::kZoneRegionByName));
    q->Bind(1, name);
    if (!q->Step()) return std::nullopt;
    return TRegion{q->Int(0), q->Text(1), q->Int(2)};
}

// Summer regions select no third column, so that member is set to 0.
std::optional<TRegion> TAtlasStore::SummerRegion(std::string_view name) {
    TZynDatabase::Query q = Db().Prepare(std::string(sql::kSummerRegionByName));
    q->Bind(1, name);
    if (!q->Step()) return std::nullopt;
    return TRegion{q->Int(0), q->Text(1), 0};
}

// Entries come back in the order the query returns them; they are not sorted here.
std::vector<TZoneEntry> TAtlasStore::ZoneHistory(std::int64_t zoneId) {
    std::vector<TZoneEntry> entries;
    TZynDatabase::Query q = Db().Prepare(std::string(sql::kZoneHistory));
    q->Bind(1, zoneId);
    while (q->Step()) entries.push_back({q->Int(0), q->Int(1)});
    return entries;
}

std::vector<TSummerEntry> TAtlasStore::SummerHistory(std::int64_t summerId) {
    std::vector<TSummerEntry> entries;
    TZynDatabase::Query q = Db().Prepare(std::string(sql::kSummerHistory));
    q->Bind(1, summerId);
    while (q->Step()) entries.push_back({q->Int(0), q->Int(1), q->Int(2)});
    return entries;
}

// The zone id is bound as parameter 1 and the date number as parameter 2.
void TAtlasStore::SetGregorianStart(std::int64_t zoneId, std::int64_t dateNumber) {
    TZynDatabase::Transaction transaction(Db());
    TZynDatabase::Query q = Db().Prepare(std::string(sql::kUpdateGregDate));
    q->Bind(1, zoneId).Bind(2, dateNumber);
    q->Step();
    transaction.Commit();
}

// Opens no transaction of its own. The id comes from data_.NextZoneId, not from the database.
// CreateZoneRegion and AddZoneEntry call it inside their transactions, so the region and its
// entries are written together.
std::int64_t TAtlasStore::InsertZoneRegion(std::string_view name, std::int64_t gregorianStart) {
    const std::int64_t id = data_.NextZoneId();
    TZynDatabase::Query q = Db().Prepare(std::string(sql::kInsertZoneRegion));
    q->Bind(1, id).Bind(2, name).Bind(3, gregorianStart);
    q->Step();
    return id;
}

// Like InsertZoneRegion, it opens no transaction; the id comes from data_.NextSummerId.
std::int64_t TAtlasStore::InsertSummerRegion(std::string_view name) {
    const std::int64_t id = data_.NextSummerId();
    TZynDatabase::Query q = Db().Prepare(std::string(sql::kInsertSummerRegion));
    q->Bind(1, id).Bind(2, name);
    q->Step();
    return id;
}

// The entries are inserted as given, with no check for repeated start dates, unlike AddZoneEntry.
std::int64_t TAtlasStore::CreateZoneRegion(std::string_view name, std::int64_t gregorianStart,
                                           const std::vector<TZoneEntry>& entries) {
    TZynDatabase::Transaction transaction(Db());
    const std::int64_t id = InsertZoneRegion(name, gregorianStart);
    for (const TZoneEntry& e : entries) {
        // A statement is prepared for each entry, with the new region's id bound first.
        TZynDatabase::Query q = Db().Prepare(std::string(sql::kInsertZoneEntry));
        q->Bind(1, id).Bind(2, e.startDate).Bind(3, e.offset);
        q->Step();
    }
    transaction.Commit();
    return id;
}

// Works like CreateZoneRegion. Each summer entry also binds its start time, between the start date
// and the offset.
std::int64_t TAtlasStore::CreateSummerRegion(std::string_view name,
                                             const std::vector<TSummerEntry>& entries) {
    TZynDatabase::Transaction transaction(Db());
    const std::int64_t id = InsertSummerRegion(name);
    for (const TSummerEntry& e : entries) {
        TZynDatabase::Query q = Db().Prepare(std::string(sql::kInsertSummerEntry));
        q->Bind(1, id).Bind(2, e.startDate).Bind(3, e.startTime).Bind(4, e.offset);
        q->Step();
    }
    transaction.Commit();
    return id;
}

// An unknown region name creates the region, with `gregorianStartIfNew` as its start. Returns
// false, without inserting, when the region already has an entry with the same start date.
bool TAtlasStore::AddZoneEntry(std::string_view regionName, std::int64_t gregorianStartIfNew,
                               const TZoneEntry& entry) {
    TZynDatabase::Transaction transaction(Db());
    const auto region = ZoneRegion(regionName);
    const std::int64_t id = region ? region->id : InsertZoneRegion(regionName, gregorianStartIfNew);
    if (Exists(Db(), sql::kZoneEntryExists, id, entry.startDate)) return false;
    TZynDatabase::Query q = Db().Prepare(std::string(sql::kInsertZoneEntry));
    q->Bind(1, id).Bind(2, entry.startDate).Bind(3, entry.offset);
    q->Step();
    transaction.Commit();
    return true;
}

// Follows the same rules as AddZoneEntry for summer regions. A new summer region takes no
// Gregorian start.
bool TAtlasStore::AddSummerEntry(std::string_view regionName, const TSummerEntry& entry) {
    TZynDatabase::Transaction transaction(Db());
    const auto region = SummerRegion(regionName);
    const std::int64_t id = region ? region->id : InsertSummerRegion(regionName);
    if (Exists(Db(), sql::kSummerEntryExists, id, entry.startDate)) return false;
    TZynDatabase::Query q = Db().Prepare(std::string(sql::kInsertSummerEntry));
    q->Bind(1, id).Bind(2, entry.startDate).Bind(3, entry.startTime).Bind(4, entry.offset);
    q->Step();
    transaction.Commit();
    return true;
}

// Returns false when the zone has no entry with that start date. The check and the delete share
// one transaction.
bool TAtlasStore::DeleteZoneEntry(std::int64_t zoneId, std::int64_t startDate) {
    TZynDatabase::Transaction transaction(Db());
    if (!Exists(Db(), sql::kZoneEntryExists, zoneId, startDate)) return false;
    TZynDatabase::Query q = Db().Prepare(std::string(sql::kDeleteZoneEntry));
    q->Bind(1, zoneId).Bind(2, startDate);
    q->Step();
    transaction.Commit();
    return true;
}

// Follows the same rules as DeleteZoneEntry, for summer entries.
bool TAtlasStore::DeleteSummerEntry(std::int64_t summerId, std::int64_t startDate) {
    TZynDatabase::Transaction transaction(Db());
    if (!Exists(Db(), sql::kSummerEntryExists, summerId, startDate)) return false;
    TZynDatabase::Query q = Db().Prepare(std::string(sql::kDeleteSummerEntry));
    q->Bind(1, summerId).Bind(2, startDate);
    q->Step();
    transaction.Commit();
    return true;
}

} // namespace zyn
