// TDataCollection: the sixteen tables of the program, their language binding,
// and the lookups every chart depends on (zone offset, summer-time offset and
// first Gregorian date in force at a place and moment), loading a stored
// person and an orb set, the token supply and the allocation of region
// numbers. One instance for the whole program.
#pragma once

#include "calc/orbs.h"
#include "calc/reftypes.h"
#include "calc/timecalc.h"
#include "data/database.h"
#include "data/zyntable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace zyn {

// A person's birth data in the form the chart's properties take. The chart
// adapter (data/chartload.h) assigns it in the order a chart needs.
struct TBirthData {
    std::string firstName; // at most 48 characters
    std::string lastName;  // at most 48 characters
    std::string sex;       // "M" or "F"
    std::string stateName; // at most 48 characters
    std::string placeName;
    PackedDM latitude = 0;  // north positive
    PackedDM longitude = 0; // west positive
    PackedDate birthDate = kDefaultBirthDate;
    PackedHM birthTime = 0; // HH.MMSS local clock time
    PackedHM zoneTime = 0;  // positive west
    PackedHM summerTime = 0;
    bool timeUnknown = false;
    PackedDate gregorianStart = kDefaultGregorianStart;
};

// A place of the atlas in chart form, with the regions whose history gives
// its zone and summer-time offsets.
struct TPlace {
    std::string stateName;
    std::string placeName;
    PackedDM latitude = 0;  // north positive
    PackedDM longitude = 0; // west positive
    std::string zoneName;   // empty when the place has no zone region
    std::string summerName; // empty when the place has no summer-time region
};

// A stored record whose values cannot be what its fields hold (a birth time
// that is no time, an orb that is no number): the message names the record,
// the field and the value.
class EDamagedRecord : public EZynError {
public:
    using EZynError::EZynError;
};

// The record of "HELP" whose text holds the language's tokens.
inline constexpr int kTokenHelpRecord = 11000;
// Region numbers that the program allocates start here.
inline constexpr int kFirstAllocatedRegion = 1001;

class TDataCollection {
public:
    // Creates the sixteen tables, the per-language ones named with the code;
    // opens nothing. The bound language code starts empty.
    TDataCollection(TZynDatabase& database, std::string_view languageCode);
    ~TDataCollection();
    TDataCollection(const TDataCollection&) = delete;
    TDataCollection& operator=(const TDataCollection&) = delete;

    TZynTable& Table(TTableId id) { return *tables_[static_cast<std::size_t>(id)]; }
    TZynDatabase& Database() { return db_; }

    // Remembers the flag and opens or closes every table in creation order.
    void SetTablesActive(bool active);
    bool TablesActive() const { return active_; }
    // Re-binds the eight per-language tables to the code; the same code as
    // before changes nothing. A code that is not two ASCII letters, or whose
    // tables are missing while the tables are open, raises EZynError and
    // changes nothing.
    void SetLanguageSuffix(std::string_view languageCode);
    const std::string& LanguageSuffix() const { return languageCode_; }

    // The lookups answer "not found" with the default result. A database
    // that fails them (an SQLite error, a missing table, a damaged file)
    // raises ESqliteError, a record whose values are damaged EDamagedRecord;
    // both are EZynError naming the file.
    // Zone offset (H.MM, positive west) of the region in force on the date
    // number; 0 when not found.
    PackedHM ZoneOffsetAt(std::string_view zoneName, std::int64_t dateNumber);
    // Summer-time offset (H.MM) in force on the date number at the clock time
    // hours*10000 + minutes*100 + seconds; 0 when not found.
    PackedHM SummerOffsetAt(std::string_view summerName, std::int64_t dateNumber,
                            std::int64_t clockTime);
    // First Gregorian date (YYYY.MMDD) at the place; 1522.0101 when not found
    // and for every date after 1930.0101 (then no table is read).
    PackedDate GregorianStartAt(std::string_view stateName, std::string_view placeName,
                                PackedDate birthDate);

    // The place of that name in the state of that name (both without regard
    // to case); nothing when there is none. Raises as the lookups do.
    std::optional<TPlace> FindPlace(std::string_view stateName, std::string_view placeName);

    // The stored person (first and last name without regard to case) in chart
    // form, with the Gregorian start of the birth place; nothing when there is
    // no such person. A birth date that is no day of the calendar in force at
    // the place, a birth time or summer-time text that is no such value
    // raises EDamagedRecord naming the person; database failures raise as the
    // lookups do. (The zone text is read leniently: one that is no number
    // counts as 0.)
    std::optional<TBirthData> LoadPerson(std::string_view firstName, std::string_view lastName);
    // The orb set from the bound "ORBDEF" as an orb table (whole degrees of
    // the table in arc minutes): every orb 0 unless the set has its record for
    // point 1; then that record and the following ones of the set. An orb that
    // is no whole number raises EDamagedRecord; database failures raise as the
    // lookups do.
    TOrbTable LoadOrbSet(std::string_view orbSetName);

    // The text of a "HELP" record of the bound language; nothing when there is
    // no such record. Database failures raise.
    std::optional<std::string> HelpText(std::int64_t recordNumber);

    // The number for a new region: the highest in its table plus 1 when that
    // is above 1000, else 1001. State numbers are compared as numbers. A
    // table that already holds the largest 64-bit number raises EZynError.
    std::string NextStateId();
    std::int64_t NextZoneId();
    std::int64_t NextSummerId();

private:
    TZynDatabase& db_;
    std::array<std::unique_ptr<TZynTable>, kTableCount> tables_;
    std::string languageCode_;
    bool active_ = false;
};

} // namespace zyn
