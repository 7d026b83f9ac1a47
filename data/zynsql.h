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

} // namespace zyn::sql
