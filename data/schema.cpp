/*
 * Holds the fixed definitions of the database's tables and the lookups over them. Each definition
 * gives a table's fields with their types, its indexes, and whether the table exists once per
 * language. TableDef finds a definition by its position, so each entry in Definitions must sit at
 * the index equal to its TTableId value. Names are compared with ASCII-only case folding, for
 * fields as well as for stored table names that may carry a two-letter language suffix.
 */
#include "data/schema.h"

#include "calc/errors.h"

#include <algorithm>
#include <array>

namespace zyn {
namespace {

// One-letter aliases that keep the field lists below narrow.
constexpr auto T = TFieldType::Text;
constexpr auto I = TFieldType::Integer;
constexpr auto B = TFieldType::Boolean;
constexpr auto M = TFieldType::Memo;
constexpr auto P = TFieldType::Blob;

// Only A..Z are lowered; every other byte, including non-ASCII ones, is compared as it is.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

const std::vector<TTableDef>& Definitions() {
    // Built once, on the first call, and kept for the rest of the program.
    static const std::vector<TTableDef> defs = {
        {TTableId::Name,
         "NAME",
         false,
         {{"FirstName", T}, {"LastName", T},  {"Sex", T},        {"BirthCountry", T},
          {"BirthTown", T}, {"BirthDate", T}, {"BirthTime", T},  {"TimeUnknown", B},
          {"Latitude", I},  {"Longitude", I}, {"TimeZone", T},   {"SummerTime", T},
          {"Address1", T},  {"Address2", T},  {"PostalCode", T}, {"Town", T},
          {"Country", T},   {"HomePhone", T}, {"WorkPhone", T},  {"Fax", T},
          {"Picture", P},   {"Notes", M},     {"Modem", T}},
         {{"", {"FirstName", "LastName"}}}},
        {TTableId::CurrName, "CurrNAME", false, {{"FirstName", T}, {"LastName", T}}, {{"", {}}}},
        {TTableId::Bkrlat,
         "bkrlat",
         true,
         {{"Code", T}, {"Title", T}, {"MTitle", T}, {"TextK", M}},
         {{"", {"Code"}}}},
        {TTableId::Tips, "Tips", true, {{"TipID", I}, {"Tip", M}}, {{"", {"TipID"}}}},
        {TTableId::Orbis,
         "ORBIS",
         true,
         {{"OrbisName", T}, {"SystemOrbis", B}},
         {{"", {"OrbisName"}}}},
        {TTableId::Groups, "GROUPS", false, {{"GroupName", T}}, {{"", {"GroupName"}}}},
        {TTableId::NameGrps,
         "NAMEGRPS",
         false,
         {{"FirstName", T}, {"LastName", T}, {"GroupName", T}},
         {{"", {"FirstName", "LastName", "GroupName"}},
          {"GroupName", {"GroupName"}},
          {"Name", {"FirstName", "LastName"}}}},
        {TTableId::ZoneId,
         "ZONEID",
         false,
         {{"ZoneID", I}, {"ZoneName", T}, {"GregDate", I}},
         {{"", {"ZoneID"}}, {"Zone", {"ZoneName"}}}},
        {TTableId::Zone,
         "ZONE",
         false,
         {{"ZoneID", I}, {"StartDate", I}, {"TimeDelta", I}},
         {{"", {"ZoneID", "StartDate"}}}},
        {TTableId::SummerId,
         "SUMMERID",
         false,
         {{"SummerID", I}, {"SummerName", T}},
         {{"", {"SummerID"}}, {"Summer", {"SummerName"}}}},
        {TTableId::Summer,
         "SUMMER",
         false,
         {{"SummerID", I}, {"FromDate", I}, {"FromTime", I}, {"TimeDiff", I}},
         {{"", {"SummerID", "FromDate"}}}},
        {TTableId::OrbDef,
         "ORBDEF",
         true,
         {{"OrbisName", T},
          {"OrbisPlanetOrCusp", I},
          {"D_0", I},
          {"D_30", I},
          {"D_45", I},
          {"D_60", I},
          {"D_90", I},
          {"D_120", I},
          {"D_135", I},
          {"D_150", I},
          {"D_180", I}},
         {{"", {"OrbisName", "OrbisPlanetOrCusp"}}}},
        {TTableId::States,
         "STATES",
         true,
         {{"StateID", T},
          {"StateName", T},
          {"MaxLatitude", I},
          {"MinLatitude", I},
          {"MaxLongitude", I},
          {"MinLongitude", I}},
         {{"", {"StateName"}}, {"StateID", {"StateID"}}}},
        {TTableId::Places,
         "PLACES",
         true,
         {{"StateID", T},
          {"PlaceName", T},
          {"Latitude", I},
          {"Longitude", I},
          {"ZoneRef", T},
          {"SummerRef", T}},
         {{"", {"StateID", "PlaceName"}}}},
        {TTableId::Help, "HELP", true, {{"HelpID", I}, {"HelpText", M}}, {{"", {"HelpID"}}}},
        // Opened with the language like the others; the program reads none of it.
        {TTableId::Khlp, "KHLP", true, {{"KhlpID", I}, {"KhlpText", M}}, {{"", {"KhlpID"}}}},
        // Names of one language-independent place key ("StateID", "PlaceName")
        // by which users also look for it: "Roma" and "Rom" for "Rome".
        {TTableId::PlaceAlt,
         "PLACEALT",
         false,
         {{"StateID", T}, {"PlaceName", T}, {"AltName", T}},
         {{"", {"StateID", "PlaceName", "AltName"}}},
         2},
        // "PlaceName" empty: a name of the state itself. "Kind" is "alias"
        // (a name in use) or "former"; "Note" says where it comes from.
        {TTableId::AtlasAlt,
         "ATLASALT",
         false,
         {{"StateID", T}, {"PlaceName", T}, {"AltName", T}, {"Kind", T}, {"Note", T}},
         {{"", {"StateID", "PlaceName", "AltName"}}},
         3},
        {TTableId::PlaceInfo,
         "PLACEINFO",
         false,
         {{"StateID", T}, {"PlaceName", T}, {"Region", T}, {"District", T}, {"Population", I}},
         {{"", {"StateID", "PlaceName"}}},
         3},
    };
    return defs;
}

} // namespace

// The four-iterator std::equal also requires equal lengths: "Name" matches "NAME" but not "Names".
bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

const TFieldDef* TTableDef::Field(std::string_view fieldName) const {
    const int i = FieldIndex(fieldName);
    // Returns a pointer into the static definitions, or nullptr when the field is unknown.
    return i < 0 ? nullptr : &fields[static_cast<std::size_t>(i)];
}

int TTableDef::FieldIndex(std::string_view fieldName) const {
    // Linear scan; the first field whose name matches, case ignored, wins, and -1 means none.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (SameName(fields[i].name, fieldName)) return static_cast<int>(i);
    }
    return -1;
}

bool TTableDef::IsIndexField(std::string_view fieldName) const {
    // True when any index of the table lists the field.
    return std::any_of(indexes.begin(), indexes.end(), [&](const TIndexDef& index) {
        return std::any_of(index.fields.begin(), index.fields.end(),
                           [&](std::string_view f) { return SameName(f, fieldName); });
    });
}

std::span<const TTableDef> AllTables() { return Definitions(); }

const TTableDef& TableDef(TTableId id) { return Definitions()[static_cast<std::size_t>(id)]; }

// Exactly two ASCII letters of either case: "de" and "DE" pass, "d1" and "deu" fail.
bool IsValidLanguageCode(std::string_view code) {
    return code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

void RequireLanguageCode(std::string_view code) {
    if (!IsValidLanguageCode(code)) {
        throw EZynError("Invalid language code \"" + std::string(code) + "\"");
    }
}

std::optional<TTableNameMatch> MatchTableName(std::string_view tableName) {
    // Exact base names are tried first over all tables. A name that equals one table's base name
    // is never read as another table's base name plus a code.
    for (const TTableDef& def : Definitions()) {
        if (SameName(def.baseName, tableName)) return TTableNameMatch{&def, {}};
    }
    // Only per-language tables take a suffix. "ORBDEFen" gives ORBDEF with code "en", while
    // "NAMEen" matches nothing. The code is returned with the case it was written in.
    for (const TTableDef& def : Definitions()) {
        if (!def.perLanguage || tableName.size() != def.baseName.size() + 2) continue;
        const std::string_view code = tableName.substr(def.baseName.size());
        if (SameName(def.baseName, tableName.substr(0, def.baseName.size())) &&
            IsValidLanguageCode(code)) {
            return TTableNameMatch{&def, std::string(code)};
        }
    }
    return std::nullopt;
}

std::string TableNameFor(const TTableDef& def, std::string_view languageCode) {
    std::string name(def.baseName);
    // The code is appended as given and not checked here. Tables that are not per language ignore
    // it.
    if (def.perLanguage) name += languageCode;
    return name;
}

} // namespace zyn
