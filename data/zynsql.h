// Every SQL text of the data store. Statements take values only through
// parameters; the only names that enter SQL text are the schema's own field
// names and table names accepted by MatchTableName, and Identifier() refuses
// anything else.
#pragma once

#include "data/schema.h"

#include <string>
#include <string_view>
#include <vector>

namespace zyn::sql {

// A double-quoted identifier; raises std::logic_error for a name that is not
// plain ASCII letters, digits and "_".
std::string Identifier(std::string_view name);

// ---- Database file -------------------------------------------------------

inline constexpr std::string_view kReadUserVersion = "PRAGMA user_version";
std::string WriteUserVersion(int version);
inline constexpr std::string_view kTableExists =
    "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE";
inline constexpr std::string_view kTableNames =
    "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
    "ESCAPE '\\' ORDER BY name";
inline constexpr std::string_view kBegin = "BEGIN IMMEDIATE";
inline constexpr std::string_view kCommit = "COMMIT";
inline constexpr std::string_view kRollback = "ROLLBACK";
// The first row of a table, if any (reads the table's first pages only).
std::string FirstRow(std::string_view tableName);
// The schema's statements for one table (CREATE TABLE, then its indexes).
std::vector<std::string> CreateTable(const TTableDef& def, std::string_view tableName);

// INSERT of the named fields (schema names); the others take their default.
std::string InsertFields(std::string_view tableName, const std::vector<std::string_view>& fields);

// ---- Ordered access to one table -------------------------------------------

// The statements of a table cursor in one index order. Every result row is
// rowid followed by all fields in schema order. The order ends with rowid, so
// it is total and each record has a unique position.
struct CursorSql {
    CursorSql(const TTableDef& def, std::string_view tableName,
              const std::vector<std::string_view>& orderFields);

    std::string first;
    std::string last;
    // Parameters: the order fields, rowid, then the number of records to skip.
    std::string after;
    std::string before;
    std::string count;
    std::string byRowid;
    std::string insert; // parameters: all fields in schema order
    std::string update; // parameters: all fields, then rowid
    std::string remove; // parameter: rowid

    // Records whose first n order fields equal / are at least ?1..?n.
    std::string FindKey(std::size_t n) const;
    std::string FindNearest(std::size_t n) const;
    // Fields given by name (already checked against the schema); text fields
    // compare without regard to case when asked to, exactly otherwise.
    std::string Locate(const std::vector<const TFieldDef*>& fields, bool ignoreCase) const;

private:
    std::string select_; // "SELECT rowid, ... FROM t"
    std::string asc_;    // ORDER BY list
    std::vector<std::string> orderFields_;
};

// ---- Lookups -------------------------------------------------------------

// ?1 region name, ?2 date number. The latest record of the region that starts
// on or before the date.
std::string ZoneOffset();
// ?1 region name, ?2 date number, ?3 clock time hhmmss. On the change day a
// record applies from its FromTime (hhmm) on.
std::string SummerOffset();
// ?1 state name, ?2 place name: the Gregorian start date number of the place's
// zone region.
std::string GregorianStart(std::string_view statesTable, std::string_view placesTable);
// ?1 state name, ?2 place name (both without regard to case): the place's
// latitude and longitude (angle numbers), the names of its zone and
// summer-time regions (NULL when none) and its state and place names as stored.
std::string PlaceByName(std::string_view statesTable, std::string_view placesTable);
// ?1 first name, ?2 last name, without regard to case.
std::string PersonByName();
// ?1 record number.
std::string HelpText(std::string_view helpTable);
// ?1 orb set name: whether its record for point 1 exists.
std::string OrbSetExists(std::string_view orbDefTable);
// ?1 orb set name: its records from point 1 on, in key order.
std::string OrbSetRows(std::string_view orbDefTable);
std::string HighestZoneId();
std::string HighestSummerId();
std::string HighestStateId(std::string_view statesTable);

// ---- Editing the atlas ------------------------------------------------------

// ?1 state name (without regard to case): StateID, StateName, MaxLatitude,
// MinLatitude, MaxLongitude, MinLongitude.
std::string StateByName(std::string_view statesTable);
// The first state in name order, fields as StateByName.
std::string FirstState(std::string_view statesTable);
// ?1..?6 StateID, StateName, MaxLatitude, MinLatitude, MaxLongitude, MinLongitude.
std::string InsertState(std::string_view statesTable);
// ?1 StateID, ?2..?5 the four bounds.
std::string UpdateStateBounds(std::string_view statesTable);
// ?1 StateID, ?2 place name (without regard to case): StateID, PlaceName,
// Latitude, Longitude, ZoneRef, SummerRef.
std::string PlaceByKey(std::string_view placesTable);
// ?1 StateID: its first place in key order, fields as PlaceByKey.
std::string FirstPlaceOf(std::string_view placesTable);
// ?1..?6 StateID, PlaceName, Latitude, Longitude, ZoneRef, SummerRef.
std::string InsertPlace(std::string_view placesTable);
// ?1 StateID, ?2 PlaceName, ?3..?6 Latitude, Longitude, ZoneRef, SummerRef.
std::string UpdatePlace(std::string_view placesTable);
// ?1 region name (without regard to case): ZoneID, ZoneName, GregDate.
inline constexpr std::string_view kZoneRegionByName =
    "SELECT \"ZoneID\", \"ZoneName\", \"GregDate\" FROM \"ZONEID\" WHERE \"ZoneName\" = ?1 "
    "ORDER BY \"ZoneName\", rowid LIMIT 1";
// ?1 ZoneID: the region's name.
inline constexpr std::string_view kZoneNameById =
    "SELECT \"ZoneName\" FROM \"ZONEID\" WHERE \"ZoneID\" = ?1 ORDER BY rowid LIMIT 1";
// ?1 ZoneID, ?2 name, ?3 GregDate.
inline constexpr std::string_view kInsertZoneRegion =
    "INSERT INTO \"ZONEID\" (\"ZoneID\", \"ZoneName\", \"GregDate\") VALUES (?1, ?2, ?3)";
// ?1 ZoneID, ?2 GregDate.
inline constexpr std::string_view kUpdateGregDate =
    "UPDATE \"ZONEID\" SET \"GregDate\" = ?2 WHERE \"ZoneID\" = ?1";
// ?1 ZoneID: StartDate, TimeDelta in key order.
inline constexpr std::string_view kZoneHistory =
    "SELECT \"StartDate\", \"TimeDelta\" FROM \"ZONE\" WHERE \"ZoneID\" = ?1 "
    "ORDER BY \"ZoneID\", \"StartDate\", rowid";
// ?1 ZoneID, ?2 StartDate, ?3 TimeDelta.
inline constexpr std::string_view kInsertZoneEntry =
    "INSERT INTO \"ZONE\" (\"ZoneID\", \"StartDate\", \"TimeDelta\") VALUES (?1, ?2, ?3)";
// ?1 ZoneID, ?2 StartDate.
inline constexpr std::string_view kZoneEntryExists =
    "SELECT 1 FROM \"ZONE\" WHERE \"ZoneID\" = ?1 AND \"StartDate\" = ?2 LIMIT 1";
inline constexpr std::string_view kDeleteZoneEntry =
    "DELETE FROM \"ZONE\" WHERE \"ZoneID\" = ?1 AND \"StartDate\" = ?2";
// ?1 region name (without regard to case): SummerID, SummerName.
inline constexpr std::string_view kSummerRegionByName =
    "SELECT \"SummerID\", \"SummerName\" FROM \"SUMMERID\" WHERE \"SummerName\" = ?1 "
    "ORDER BY \"SummerName\", rowid LIMIT 1";
inline constexpr std::string_view kSummerNameById =
    "SELECT \"SummerName\" FROM \"SUMMERID\" WHERE \"SummerID\" = ?1 ORDER BY rowid LIMIT 1";
// ?1 SummerID, ?2 name.
inline constexpr std::string_view kInsertSummerRegion =
    "INSERT INTO \"SUMMERID\" (\"SummerID\", \"SummerName\") VALUES (?1, ?2)";
// ?1 SummerID: FromDate, FromTime, TimeDiff in key order.
inline constexpr std::string_view kSummerHistory =
    "SELECT \"FromDate\", \"FromTime\", \"TimeDiff\" FROM \"SUMMER\" WHERE \"SummerID\" = ?1 "
    "ORDER BY \"SummerID\", \"FromDate\", rowid";
// ?1 SummerID, ?2 FromDate, ?3 FromTime, ?4 TimeDiff.
inline constexpr std::string_view kInsertSummerEntry =
    "INSERT INTO \"SUMMER\" (\"SummerID\", \"FromDate\", \"FromTime\", \"TimeDiff\") "
    "VALUES (?1, ?2, ?3, ?4)";
inline constexpr std::string_view kSummerEntryExists =
    "SELECT 1 FROM \"SUMMER\" WHERE \"SummerID\" = ?1 AND \"FromDate\" = ?2 LIMIT 1";
inline constexpr std::string_view kDeleteSummerEntry =
    "DELETE FROM \"SUMMER\" WHERE \"SummerID\" = ?1 AND \"FromDate\" = ?2";

// ---- Editing the orb sets ---------------------------------------------------

// Every set: OrbisName, SystemOrbis, in key order.
std::string OrbSets(std::string_view orbisTable);
// ?1 name (exactly as stored): SystemOrbis.
std::string OrbSetFlag(std::string_view orbisTable);
// ?1 name.
std::string InsertUserOrbSet(std::string_view orbisTable);
std::string DeleteOrbSet(std::string_view orbisTable);
std::string DeleteOrbRows(std::string_view orbDefTable);
// ?1 name, ?2 point, ?3..?11 D_0 ... D_180.
std::string InsertOrbRow(std::string_view orbDefTable);

} // namespace zyn::sql
