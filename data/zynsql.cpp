/*
 * Builds SQL statement text and runs none of it; callers prepare the text and bind values by
 * number. Every table and column name passes through Identifier, which accepts only ASCII letters,
 * digits and underscores and double-quotes them. Parameters are numbered ?1, ?2 and so on, so one
 * binding order serves statements that share a field list. CreateTable turns a TTableDef into
 * CREATE TABLE and CREATE INDEX statements. CursorSql prebuilds the statements that step through a
 * table in key order, with rowid breaking ties. The remaining functions return fixed queries for
 * the atlas, zone, summer, person, help and orb tables.
 */
#include "data/zynsql.h"

#include "data/collation.h"

#include <stdexcept>

namespace zyn::sql {
namespace {

// Puts the separator only between parts; an empty vector gives an empty string.
std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal
// followed by a temporary string ("?" + std::to_string(n)).
std::string Param(std::size_t n) {
    // Param(3) gives "?3".
    std::string param = "?";
    param += std::to_string(n);
    return param;
}

// Example: a Text field Name that some index uses gives "\"Name\" TEXT COLLATE " + kCaseCollation
// + " NOT NULL DEFAULT ''". A Blob field gets no default.
std::string ColumnDefinition(const TTableDef& def, const TFieldDef& field) {
    std::string column = Identifier(field.name);
    // "INT" rather than "INTEGER": a one-field integer key must not become the
    // rowid, which positions records and must stay put when a key is edited.
    switch (field.type) {
    case TFieldType::Text:
        column += " TEXT COLLATE " + std::string(kCaseCollation);
        break;
    case TFieldType::Memo:
        column += " TEXT";
        break;
    case TFieldType::Integer:
    case TFieldType::Boolean:
        column += " INT";
        break;
    case TFieldType::Blob:
        column += " BLOB";
        break;
    }
    // Only fields named in an index get NOT NULL.
    if (def.IsIndexField(field.name)) column += " NOT NULL";
    switch (field.type) {
    case TFieldType::Text:
    case TFieldType::Memo:
        column += " DEFAULT ''";
        break;
    case TFieldType::Integer:
    case TFieldType::Boolean:
        column += " DEFAULT 0";
        break;
    case TFieldType::Blob:
        break;
    }
    return column;
}

// Throws on the first name that Identifier refuses.
std::vector<std::string> Identifiers(const std::vector<std::string_view>& names) {
    std::vector<std::string> out;
    for (std::string_view n : names) out.push_back(Identifier(n));
    return out;
}

} // namespace

std::string Identifier(std::string_view name) {
    // Throws logic_error, since an empty name would yield the bare "" identifier.
    if (name.empty()) throw std::logic_error("empty SQL identifier");
    for (char c : name) {
        // Only ASCII letters, digits and underscores pass, so no double quote can appear inside
        // and nothing needs escaping. Example: ZoneID gives "\"ZoneID\"".
        const bool plain =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain) throw std::logic_error("refused SQL identifier");
    }
    // Appended, not "\"" + std::string(name): see Param.
    std::string quoted = "\"";
    quoted += name;
    quoted += '"';
    return quoted;
}

std::string WriteUserVersion(int version) {
    // The value comes from an int through to_string, so the text is always digits with an optional
    // minus sign.
    return "PRAGMA user_version = " + std::to_string(version);
}

std::string FirstRow(std::string_view tableName) {
    // NOT INDEXED: the table's own pages, not those of an index that would
    // also answer.
    return "SELECT 1 FROM " + Identifier(tableName) + " NOT INDEXED LIMIT 1";
}

std::vector<std::string> CreateTable(const TTableDef& def, std::string_view tableName) {
    std::vector<std::string> columns;
    for (const TFieldDef& field : def.fields) columns.push_back(ColumnDefinition(def, field));
    // A PRIMARY KEY clause is added only when the key has fields.
    if (!def.PrimaryKey().fields.empty()) {
        columns.push_back("PRIMARY KEY (" + Join(Identifiers(def.PrimaryKey().fields), ", ") + ")");
    }
    std::vector<std::string> statements{"CREATE TABLE " + Identifier(tableName) + " (" +
                                        Join(columns, ", ") + ")"};
    // Starts at 1: every index after the first gets a CREATE INDEX named table_index, e.g. table
    // PLACES with index ByName gives "\"PLACES_ByName\"". The combined name must pass Identifier
    // too.
    for (std::size_t i = 1; i < def.indexes.size(); ++i) {
        const TIndexDef& index = def.indexes[i];
        statements.push_back(
            "CREATE INDEX " + Identifier(std::string(tableName) + "_" + std::string(index.name)) +
            " ON " + Identifier(tableName) + " (" + Join(Identifiers(index.fields), ", ") + ")");
    }
    return statements;
}

std::string InsertFields(std::string_view tableName, const std::vector<std::string_view>& fields) {
    std::vector<std::string> params;
    // Parameters follow the field order: three fields give (?1, ?2, ?3).
    for (std::size_t i = 1; i <= fields.size(); ++i) params.push_back(Param(i));
    return "INSERT INTO " + Identifier(tableName) + " (" + Join(Identifiers(fields), ", ") +
           ") VALUES (" + Join(params, ", ") + ")";
}

// Appending rowid to the order fields makes the order total even when keys repeat. Each statement
// below can therefore find one row exactly from a row's key values plus its rowid.
CursorSql::CursorSql(const TTableDef& def, std::string_view tableName,
                     const std::vector<std::string_view>& orderFields)
    : orderFields_(Identifiers(orderFields)) {
    const std::string table = Identifier(tableName);
    std::vector<std::string> fieldNames;
    for (const TFieldDef& field : def.fields) fieldNames.push_back(Identifier(field.name));
    const std::string allFields = Join(fieldNames, ", ");
    // rowid comes first, so column 0 of every cursor row is the rowid and the table's fields start
    // at column 1.
    select_ = "SELECT rowid, " + allFields + " FROM " + table;

    std::vector<std::string> ascending = orderFields_;
    ascending.push_back("rowid");
    std::vector<std::string> descending;
    // Every column is reversed, rowid included, so last and before walk the exact reverse of first
    // and after.
    for (const std::string& f : ascending) descending.push_back(f + " DESC");
    asc_ = Join(ascending, ", ");
    const std::string desc = Join(descending, ", ");

    std::vector<std::string> params;
    for (std::size_t i = 1; i <= ascending.size(); ++i) params.push_back(Param(i));
    const std::string tuple = "(" + asc_ + ")";
    std::string values = "("; // appended: see Param
    values += Join(params, ", ");
    values += ")";
    // The offset is the parameter after the key tuple. Example with one order field Name: after
    // becomes "WHERE (\"Name\", rowid) > (?1, ?2) ORDER BY \"Name\", rowid LIMIT 1 OFFSET ?3".
    // Offset 0 gives the next row, and 4 skips four more.
    const std::string skip = " LIMIT 1 OFFSET " + Param(ascending.size() + 1);

    first = select_ + " ORDER BY " + asc_ + " LIMIT 1";
    last = select_ + " ORDER BY " + desc + " LIMIT 1";
    after = select_ + " WHERE " + tuple + " > " + values + " ORDER BY " + asc_ + skip;
    before = select_ + " WHERE " + tuple + " < " + values + " ORDER BY " + desc + skip;
    count = "SELECT count(*) FROM " + table;
    // A direct fetch by rowid, the same value that column 0 of each row carries.
    byRowid = select_ + " WHERE rowid = ?1";

    std::vector<std::string> fieldParams;
    std::vector<std::string> assignments;
    // Fields take ?1 to ?n in the table's field order, and update's rowid is ?n+1: with three
    // fields, WHERE rowid = ?4.
    for (std::size_t i = 1; i <= fieldNames.size(); ++i) {
        fieldParams.push_back(Param(i));
        assignments.push_back(fieldNames[i - 1] + " = " + Param(i));
    }
    insert =
        "INSERT INTO " + table + " (" + allFields + ") VALUES (" + Join(fieldParams, ", ") + ")";
    update = "UPDATE " + table + " SET " + Join(assignments, ", ") +
             " WHERE rowid = " + Param(fieldNames.size() + 1);
    remove = "DELETE FROM " + table + " WHERE rowid = ?1";
}

// Matches the first n order fields against ?1 to ?n. n must not exceed the number of order fields,
// since orderFields_ is indexed directly.
std::string CursorSql::FindKey(std::size_t n) const {
    std::vector<std::string> conditions;
    for (std::size_t i = 0; i < n; ++i)
        conditions.push_back(orderFields_[i] + " = " + Param(i + 1));
    return select_ + " WHERE " + Join(conditions, " AND ") + " ORDER BY " + asc_ + " LIMIT 1";
}

// Returns the first row whose leading n key fields compare, as a row value, at or after the bound
// values. With fields A and B and n = 2 the condition is (A, B) >= (?1, ?2), which finds the
// nearest key when no exact one exists.
std::string CursorSql::FindNearest(std::size_t n) const {
    std::vector<std::string> fields(orderFields_.begin(),
                                    orderFields_.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<std::string> params;
    for (std::size_t i = 1; i <= n; ++i) params.push_back(Param(i));
    return select_ + " WHERE (" + Join(fields, ", ") + ") >= (" + Join(params, ", ") +
           ") ORDER BY " + asc_ + " LIMIT 1";
}

// Takes any fields, not only the order fields; parameters follow the order of fields.
std::string CursorSql::Locate(const std::vector<const TFieldDef*>& fields, bool ignoreCase) const {
    std::vector<std::string> conditions;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string condition = Identifier(fields[i]->name) + " = " + Param(i + 1);
        // Text and Memo compare under kCaseCollation when ignoreCase is set and byte for byte
        // otherwise; other types get no COLLATE.
        if (fields[i]->type == TFieldType::Text || fields[i]->type == TFieldType::Memo) {
            condition += ignoreCase ? " COLLATE " + std::string(kCaseCollation) : " COLLATE BINARY";
        }
        conditions.push_back(condition);
    }
    return select_ + " WHERE " + Join(conditions, " AND ") + " ORDER BY " + asc_ + " LIMIT 1";
}

// ?1 is a zone name and ?2 a date. The inner query takes the first region of that name, and the
// outer one takes the latest ZONE row starting on or before the date.
std::string ZoneOffset() {
    return "SELECT \"TimeDelta\" FROM \"ZONE\" WHERE \"ZoneID\" = "
           "(SELECT \"ZoneID\" FROM \"ZONEID\" WHERE \"ZoneName\" = ?1 "
           "ORDER BY \"ZoneName\", rowid LIMIT 1) "
           "AND \"StartDate\" <= ?2 ORDER BY \"StartDate\" DESC LIMIT 1";
}

// ?1 is a summer region name, ?2 a date and ?3 a time. On the same day as FromDate, FromTime times
// 100 must not exceed ?3, and a null FromTime counts as 0. Example: FromTime 3 applies once ?3
// reaches 300.
std::string SummerOffset() {
    return "SELECT \"TimeDiff\" FROM \"SUMMER\" WHERE \"SummerID\" = "
           "(SELECT \"SummerID\" FROM \"SUMMERID\" WHERE \"SummerName\" = ?1 "
           "ORDER BY \"SummerName\", rowid LIMIT 1) "
           "AND (\"FromDate\" < ?2 OR (\"FromDate\" = ?2 AND coalesce(\"FromTime\", 0) * 100 <= "
           "?3)) "
           "ORDER BY \"FromDate\" DESC LIMIT 1";
}

std::string GregorianStart(std::string_view statesTable, std::string_view placesTable) {
    // ZoneRef is a 4-digit text; the comparison with the integer ZoneID reads
    // it as a number, and a text that is no number matches no region.
    return "SELECT \"GregDate\" FROM \"ZONEID\" WHERE \"ZoneID\" = "
           "(SELECT \"ZoneRef\" FROM " +
           Identifier(placesTable) +
           " WHERE \"StateID\" = "
           "(SELECT \"StateID\" FROM " +
           Identifier(statesTable) +
           " WHERE \"StateName\" = ?1 LIMIT 1) "
           "AND \"PlaceName\" = ?2 LIMIT 1) LIMIT 1";
}

// The LEFT JOINs keep a place with no zone or summer region, whose name columns then come back
// NULL. Both names match under ZYNCASE.
std::string PlaceByName(std::string_view statesTable, std::string_view placesTable) {
    return "SELECT p.\"Latitude\", p.\"Longitude\", z.\"ZoneName\", s.\"SummerName\", "
           "st.\"StateName\", p.\"PlaceName\" FROM " +
           Identifier(placesTable) + " AS p JOIN " + Identifier(statesTable) +
           " AS st ON st.\"StateID\" = p.\"StateID\" "
           "LEFT JOIN \"ZONEID\" AS z ON z.\"ZoneID\" = p.\"ZoneRef\" "
           "LEFT JOIN \"SUMMERID\" AS s ON s.\"SummerID\" = p.\"SummerRef\" "
           "WHERE st.\"StateName\" = ?1 COLLATE ZYNCASE AND p.\"PlaceName\" = ?2 COLLATE ZYNCASE "
           "ORDER BY st.\"StateName\", p.\"PlaceName\", p.rowid LIMIT 1";
}

// The first and last names match under ZYNCASE, and rowid orders exact duplicates.
std::string PersonByName() {
    return "SELECT \"FirstName\", \"LastName\", \"Sex\", \"BirthCountry\", \"BirthTown\", "
           "\"BirthDate\", \"BirthTime\", \"TimeUnknown\", \"Latitude\", \"Longitude\", "
           "\"TimeZone\", \"SummerTime\" FROM \"NAME\" "
           "WHERE \"FirstName\" = ?1 COLLATE ZYNCASE AND \"LastName\" = ?2 COLLATE ZYNCASE "
           "ORDER BY \"FirstName\", \"LastName\", rowid LIMIT 1";
}

std::string HelpText(std::string_view helpTable) {
    return "SELECT \"HelpText\" FROM " + Identifier(helpTable) +
           " WHERE \"HelpID\" = ?1 ORDER BY rowid LIMIT 1";
}

// A set counts as present when it has a row whose OrbisPlanetOrCusp is 1.
std::string OrbSetExists(std::string_view orbDefTable) {
    return "SELECT 1 FROM " + Identifier(orbDefTable) +
           " WHERE \"OrbisName\" = ?1 AND \"OrbisPlanetOrCusp\" = 1 LIMIT 1";
}

// Rows with OrbisPlanetOrCusp below 1 are left out, and the rest come in ascending number.
std::string OrbSetRows(std::string_view orbDefTable) {
    return "SELECT \"OrbisPlanetOrCusp\", \"D_0\", \"D_30\", \"D_45\", \"D_60\", \"D_90\", "
           "\"D_120\", \"D_135\", \"D_150\", \"D_180\" FROM " +
           Identifier(orbDefTable) +
           " WHERE \"OrbisName\" = ?1 AND \"OrbisPlanetOrCusp\" >= 1 "
           "ORDER BY \"OrbisName\", \"OrbisPlanetOrCusp\", rowid";
}

// max over an empty table yields one NULL row, not zero rows.
std::string HighestZoneId() { return "SELECT max(\"ZoneID\") FROM \"ZONEID\""; }

std::string HighestSummerId() { return "SELECT max(\"SummerID\") FROM \"SUMMERID\""; }

std::string HighestStateId(std::string_view statesTable) {
    // The CAST compares numbers: text comparison would rank "9" above "12".
    return "SELECT max(CAST(\"StateID\" AS INTEGER)) FROM " + Identifier(statesTable);
}

namespace {
// Column order gives the parameters of InsertState: StateID is ?1 and the four bounds are ?3 to
// ?6.
constexpr std::string_view kStateFields =
    "\"StateID\", \"StateName\", \"MaxLatitude\", \"MinLatitude\", \"MaxLongitude\", "
    "\"MinLongitude\"";
constexpr std::string_view kPlaceFields =
    "\"StateID\", \"PlaceName\", \"Latitude\", \"Longitude\", \"ZoneRef\", \"SummerRef\"";
// Needed because std::string_view has no operator+ with std::string.
std::string Text(std::string_view v) { return std::string(v); }
} // namespace

std::string StateByName(std::string_view statesTable) {
    return "SELECT " + Text(kStateFields) + " FROM " + Identifier(statesTable) +
           " WHERE \"StateName\" = ?1 ORDER BY \"StateName\", rowid LIMIT 1";
}

std::string FirstState(std::string_view statesTable) {
    return "SELECT " + Text(kStateFields) + " FROM " + Identifier(statesTable) +
           " ORDER BY \"StateName\", rowid LIMIT 1";
}

std::string InsertState(std::string_view statesTable) {
    return "INSERT INTO " + Identifier(statesTable) + " (" + Text(kStateFields) +
           ") VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
}

std::string UpdateStateBounds(std::string_view statesTable) {
    // Numbered apart from InsertState: ?1 is the StateID and ?2 to ?5 the four bounds.
    return "UPDATE " + Identifier(statesTable) +
           " SET \"MaxLatitude\" = ?2, \"MinLatitude\" = ?3, \"MaxLongitude\" = ?4, "
           "\"MinLongitude\" = ?5 WHERE \"StateID\" = ?1";
}

std::string PlaceByKey(std::string_view placesTable) {
    return "SELECT " + Text(kPlaceFields) + " FROM " + Identifier(placesTable) +
           " WHERE \"StateID\" = ?1 AND \"PlaceName\" = ?2 "
           "ORDER BY \"StateID\", \"PlaceName\", rowid LIMIT 1";
}

std::string FirstPlaceOf(std::string_view placesTable) {
    return "SELECT " + Text(kPlaceFields) + " FROM " + Identifier(placesTable) +
           " WHERE \"StateID\" = ?1 ORDER BY \"StateID\", \"PlaceName\", rowid LIMIT 1";
}

std::string InsertPlace(std::string_view placesTable) {
    return "INSERT INTO " + Identifier(placesTable) + " (" + Text(kPlaceFields) +
           ") VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
}

std::string UpdatePlace(std::string_view placesTable) {
    // Same numbering as InsertPlace, so one set of bound values serves both statements; ?1 and ?2
    // pick the row.
    return "UPDATE " + Identifier(placesTable) +
           " SET \"Latitude\" = ?3, \"Longitude\" = ?4, \"ZoneRef\" = ?5, \"SummerRef\" = ?6 "
           "WHERE \"StateID\" = ?1 AND \"PlaceName\" = ?2";
}

std::string OrbSets(std::string_view orbisTable) {
    return "SELECT \"OrbisName\", \"SystemOrbis\" FROM " + Identifier(orbisTable) +
           " ORDER BY \"OrbisName\", rowid";
}

std::string OrbSetFlag(std::string_view orbisTable) {
    return "SELECT \"SystemOrbis\" FROM " + Identifier(orbisTable) +
           " WHERE \"OrbisName\" = ?1 ORDER BY rowid LIMIT 1";
}

std::string InsertUserOrbSet(std::string_view orbisTable) {
    // SystemOrbis is written as 0 in the text, so only the name is bound.
    return "INSERT INTO " + Identifier(orbisTable) +
           " (\"OrbisName\", \"SystemOrbis\") VALUES (?1, 0)";
}

std::string DeleteOrbSet(std::string_view orbisTable) {
    // Removes only the set's name row; DeleteOrbRows removes its definition rows.
    return "DELETE FROM " + Identifier(orbisTable) + " WHERE \"OrbisName\" = ?1";
}

std::string DeleteOrbRows(std::string_view orbDefTable) {
    return "DELETE FROM " + Identifier(orbDefTable) + " WHERE \"OrbisName\" = ?1";
}

std::string InsertOrbRow(std::string_view orbDefTable) {
    // Eleven parameters in column order: the set name, the planet or cusp number, then the nine D_
    // values.
    return "INSERT INTO " + Identifier(orbDefTable) +
           " (\"OrbisName\", \"OrbisPlanetOrCusp\", \"D_0\", \"D_30\", \"D_45\", \"D_60\", "
           "\"D_90\", \"D_120\", \"D_135\", \"D_150\", \"D_180\") "
           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)";
}

} // namespace zyn::sql
