// The sixteen tables of the database "ZYN32": fields, keys, secondary indexes
// and the rules for table names. Pure data; the SQL built from it lives in
// data/zynsql.cpp.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zyn {

// The schema version written into the database header (PRAGMA user_version).
// Raise it together with a migration step in database.cpp.
inline constexpr int kSchemaVersion = 3;

// How the program reads and writes a field. Booleans are stored as 0/1,
// memos as text, pictures as blobs.
enum class TFieldType { Text, Integer, Boolean, Memo, Blob };

struct TFieldDef {
    std::string_view name;
    TFieldType type;
};

struct TIndexDef {
    std::string_view name; // empty: the primary key
    std::vector<std::string_view> fields;
};

// The tables in the order in which the data collection creates and opens them.
enum class TTableId {
    Name,
    CurrName,
    Bkrlat,
    Tips,
    Orbis,
    Groups,
    NameGrps,
    ZoneId,
    Zone,
    SummerId,
    Summer,
    OrbDef,
    States,
    Places,
    Help,
    Khlp,
    // Alternate names of the atlas' places (exonyms, ASCII spellings), from
    // schema version 2 on.
    PlaceAlt,
    // Other names of countries (in use and former) and former names of
    // cities, from schema version 3 on.
    AtlasAlt,
    // Region, district and population of the atlas' places, from schema
    // version 3 on.
    PlaceInfo,
};
inline constexpr int kTableCount = 19;

struct TTableDef {
    TTableId id;
    std::string_view baseName; // "NAME", "bkrlat", ...
    bool perLanguage;          // the table name is baseName + language code
    std::vector<TFieldDef> fields;
    // indexes[0] is the primary key (no fields: records in insertion order);
    // further entries are secondary indexes, reachable by name or field list.
    std::vector<TIndexDef> indexes;
    // The schema version that brought the table; an older file gains it by
    // migration.
    int sinceVersion = 1;

    const TFieldDef* Field(std::string_view fieldName) const; // name without regard to case
    int FieldIndex(std::string_view fieldName) const;         // -1 when unknown
    const TIndexDef& PrimaryKey() const { return indexes.front(); }
    // True for fields of any index: they are stored NOT NULL so that ordered
    // navigation never meets a NULL.
    bool IsIndexField(std::string_view fieldName) const;
};

// All sixteen definitions, in creation order.
std::span<const TTableDef> AllTables();
const TTableDef& TableDef(TTableId id);

// A language code: exactly two ASCII letters ("UK", "DK").
bool IsValidLanguageCode(std::string_view code);
// Raises EZynError for a code that is not valid.
void RequireLanguageCode(std::string_view code);

// The definition a table name belongs to: a language-independent base name, or
// a per-language base name followed by a valid language code (or by nothing,
// the unbound form). Names are compared without regard to case, as the
// database does. Nothing for any other text, so only these names ever reach
// SQL text.
struct TTableNameMatch {
    const TTableDef* def = nullptr;
    std::string languageCode; // empty for language-independent tables
};
std::optional<TTableNameMatch> MatchTableName(std::string_view tableName);

// baseName + code for a per-language table, baseName otherwise.
std::string TableNameFor(const TTableDef& def, std::string_view languageCode);

// ASCII comparison without regard to case (field, index and table names).
bool SameName(std::string_view a, std::string_view b);

} // namespace zyn
