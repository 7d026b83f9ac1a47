/*
 * Reads the records that charts need from the borrowed database: each table of AllTables gets a
 * TZynTable bound to the names for the language code, and each lookup leases a prepared statement
 * from the database, binds names or dates and turns the first row into program values. Stored
 * values are checked as they are read, and anything out of form raises EDamagedRecord with a
 * message that names the record and quotes the value. A language switch first checks that every
 * per-language table exists, then closes, renames and reopens the eight tables in fixed orders.
 * New state, zone and summer numbers are handed out above the highest one stored.
 */
#include "data/datacollection.h"

#include "data/encodings.h"
#include "data/zynsql.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <variant>

namespace zyn {

namespace {

// The per-language tables as the language switch closes them, then as it
// opens them again.
constexpr std::array kLanguageCloseOrder{TTableId::Khlp,   TTableId::Help,  TTableId::Bkrlat,
                                         TTableId::Tips,   TTableId::Orbis, TTableId::OrbDef,
                                         TTableId::States, TTableId::Places};
// Both orders hold the same eight ids, so every table that closes is renamed and opened again.
constexpr std::array kLanguageOpenOrder{TTableId::Orbis,  TTableId::OrbDef, TTableId::Khlp,
                                        TTableId::Help,   TTableId::Bkrlat, TTableId::Tips,
                                        TTableId::States, TTableId::Places};

// Orbs are whole degrees; no aspect is wider than a half circle.
constexpr std::int64_t kMaxOrbDegrees = 180;
// How much of a damaged value a message quotes.
constexpr std::size_t kShownCharacters = 40;

// The ellipsis is added only when the cut text is shorter than the value, so a 50-character value
// is shown as its first 40 characters followed by "...".
std::string ShownText(std::string_view value) {
    const std::string cut = TruncateCharacters(value, kShownCharacters);
    return "\"" + cut + (cut.size() < value.size() ? "...\"" : "\"");
}

// Renders any field for a damage message: NULL for no value, integers in full, reals in %.6g, text
// quoted and cut, and bytes only by their count.
std::string Shown(const TFieldValue& value) {
    if (std::holds_alternative<std::monostate>(value)) return "NULL";
    if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value)) {
        // Six significant digits: 1e300 is not written out in 300 digits.
        char text[32];
        // %.6g writes at most about a dozen characters, such as -1.23457e+300, well inside the
        // buffer.
        std::snprintf(text, sizeof text, "%.6g", *d);
        return text;
    }
    if (const auto* t = std::get_if<std::string>(&value)) return ShownText(*t);
    // Appended rather than "(" + ...: GCC 12 at -O3 warns falsely (-Wrestrict)
    // on a literal followed by a temporary string.
    std::string shown = "(";
    shown += std::to_string(std::get<TBlob>(value).size());
    shown += " bytes)";
    return shown;
}

// Never returns, so callers such as RequireWhole may end a path with it; the message reads like
// "The orb set "X" is damaged: ...".
[[noreturn]] void Damaged(const std::string& record, const std::string& why) {
    throw EDamagedRecord(record + " is damaged: " + why);
}

// A stored whole number: an integer, or a text or real that is exactly one.
// Anything else (NULL, other text, a fraction, bytes) means a damaged record.
std::int64_t RequireWhole(const SqliteStatement& row, int column, const std::string& record,
                          const std::string& field) {
    // Text "42" gives 42 through StrictInt, a real 3.0 gives 3, and 3.5 fails because its cast
    // gives 3, which differs from 3.5.
    const TFieldValue value = row.Value(column);
    if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
    if (const auto* t = std::get_if<std::string>(&value)) {
        if (const auto n = StrictInt(*t)) return *n;
    }
    if (const auto* d = std::get_if<double>(&value)) {
        // Within ±2^53 every whole double converts exactly.
        constexpr double kExact = 9007199254740992.0;
        // The bounds are tested before the cast because converting an out-of-range double to an
        // integer is undefined; a NaN fails both comparisons.
        if (*d > -kExact && *d < kExact && *d == static_cast<double>(static_cast<std::int64_t>(*d)))
            return static_cast<std::int64_t>(*d);
    }
    // Builds a reason such as: its latitude reads "abc".
    std::string why = field;
    why += " reads ";
    why += Shown(value);
    Damaged(record, why);
}

// HHMMSS from 000000 to 240000.
bool IsClockTime(std::int64_t hhmmss) {
    // 123045 splits into 12, 30 and 45 and passes; 126000 fails on its minutes, and 240001 fails
    // because hour 24 needs zero minutes and seconds. The sign test is needed because C++ division
    // truncates toward zero, so a negative number gives negative parts that would pass the checks
    // below 60.
    const std::int64_t hours = hhmmss / 10000, minutes = hhmmss / 100 % 100, seconds = hhmmss % 100;
    return hhmmss >= 0 && minutes < 60 && seconds < 60 &&
           (hours < 24 || (hours == 24 && minutes == 0 && seconds == 0));
}

// Signed hours*100 + minutes of at most 12 hours, as the chart takes them.
bool IsOffsetNumber(std::int64_t hhmm) {
    // The magnitude is taken before the remainder because -75 % 100 is -75 in C++, which would
    // pass the check; -530 gives 30 and passes, 75 fails.
    if (hhmm < -1200 || hhmm > 1200) return false;
    return (hhmm < 0 ? -hhmm : hhmm) % 100 < 60;
}

// YYYYMMDD as people write it: "1700-02-29".
std::string IsoDate(std::int64_t dateNumber) {
    // Splits the number into year, month and day for DateText and then inserts dashes at fixed
    // positions, so 17000229 becomes "1700-02-29".
    const std::string digits =
        DateText(static_cast<int>(dateNumber / 10000), static_cast<int>(dateNumber / 100 % 100),
                 static_cast<int>(dateNumber % 100));
    return digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2);
}

// The highest number that `highestSql` reads, plus 1 when above 1000, else
// 1001.
std::int64_t NextRegionNumber(TZynDatabase& db, const std::string& highestSql) {
    TZynDatabase::Query query = db.Prepare(highestSql);
    // With no row the highest number counts as 0, which leads to the first allocated number.
    const std::int64_t highest = query->Step() ? query->Int(0) : 0;
    // Guards the +1 below against overflow.
    if (highest == std::numeric_limits<std::int64_t>::max()) {
        throw EZynError("No region number is left after " + std::to_string(highest) + " (" +
                        db.File().string() + ")");
    }
    // A highest number of 1500 gives 1501; one of 700, or none at all, gives
    // kFirstAllocatedRegion.
    return highest > 1000 ? highest + 1 : kFirstAllocatedRegion;
}

} // namespace

TDataCollection::TDataCollection(TZynDatabase& database, std::string_view languageCode)
    : db_(database) {
    // An empty code is accepted unchecked, and the tables are built with it as given.
    if (!languageCode.empty()) RequireLanguageCode(languageCode);
    // Each table sits in the slot of its id, so a table is found by its id.
    for (const TTableDef& def : AllTables()) {
        tables_[static_cast<std::size_t>(def.id)] =
            std::make_unique<TZynTable>(db_, def.id, languageCode);
    }
}

TDataCollection::~TDataCollection() = default;

// The flag is kept so that a later language switch reopens the tables only when they were active.
void TDataCollection::SetTablesActive(bool active) {
    active_ = active;
    for (auto& table : tables_) table->SetActive(active);
}

void TDataCollection::SetLanguageSuffix(std::string_view languageCode) {
    // Switching to the current code does nothing, not even the checks.
    if (languageCode == languageCode_) return;
    RequireLanguageCode(languageCode);
    // A language whose tables are missing is refused before anything closes,
    // so the tables stay bound and open as they were.
    if (active_) {
        for (TTableId id : kLanguageOpenOrder) {
            db_.RequireTable(TableNameFor(TableDef(id), languageCode));
        }
    }
    // All eight close before any of them is renamed.
    for (TTableId id : kLanguageCloseOrder) Table(id).Close();
    for (TTableId id : kLanguageCloseOrder) {
        Table(id).SetTableName(TableNameFor(TableDef(id), languageCode));
    }
    for (TTableId id : kLanguageOpenOrder) Table(id).SetActive(active_);
    // Remembered only once bound, so that a failed switch can be retried.
    languageCode_ = std::string(languageCode);
}

PackedHM TDataCollection::ZoneOffsetAt(std::string_view zoneName, std::int64_t dateNumber) {
    // An empty zone name, or a zone with no row for the date, gives an offset of 0.
    if (zoneName.empty()) return 0;
    TZynDatabase::Query query = db_.Prepare(sql::ZoneOffset());
    query->Bind(1, zoneName).Bind(2, dateNumber);
    if (!query->Step()) return 0;
    // A stored offset that is not whole raises EDamagedRecord naming the zone.
    return FromHundredths(RequireWhole(
        *query, 0, "The zone history of \"" + std::string(zoneName) + "\"", "an offset"));
}

PackedHM TDataCollection::SummerOffsetAt(std::string_view summerName, std::int64_t dateNumber,
                                         std::int64_t clockTime) {
    // An empty summer name, or one with no row for the date and clock time, gives 0.
    if (summerName.empty()) return 0;
    TZynDatabase::Query query = db_.Prepare(sql::SummerOffset());
    query->Bind(1, summerName).Bind(2, dateNumber).Bind(3, clockTime);
    if (!query->Step()) return 0;
    return FromHundredths(RequireWhole(
        *query, 0, "The summer-time history of \"" + std::string(summerName) + "\"", "an offset"));
}

PackedDate TDataCollection::GregorianStartAt(std::string_view stateName, std::string_view placeName,
                                             PackedDate birthDate) {
    // Every country had adopted the Gregorian calendar by 1930.
    constexpr std::int64_t kLastLookedUpDate = 19300101;
    // Births after 1930-01-01, or without a state or a place, skip the lookup; 1930-01-01 itself
    // is still looked up.
    if (DateNumberOf(birthDate) > kLastLookedUpDate || stateName.empty() || placeName.empty()) {
        return kDefaultGregorianStart;
    }
    // The SQL text includes the current language's table names, so each language has its own
    // statement.
    TZynDatabase::Query query = db_.Prepare(sql::GregorianStart(
        Table(TTableId::States).TableName(), Table(TTableId::Places).TableName()));
    query->Bind(1, stateName).Bind(2, placeName);
    if (!query->Step()) return kDefaultGregorianStart;
    return FromTenThousandths(RequireWhole(*query, 0,
                                           "The zone region of \"" + std::string(placeName) +
                                               "\" in \"" + std::string(stateName) + "\"",
                                           "its Gregorian start"));
}

std::optional<TPlace> TDataCollection::FindPlace(std::string_view stateName,
                                                 std::string_view placeName) {
    TZynDatabase::Query query = db_.Prepare(
        sql::PlaceByName(Table(TTableId::States).TableName(), Table(TTableId::Places).TableName()));
    query->Bind(1, stateName).Bind(2, placeName);
    if (!query->Step()) return std::nullopt;
    const std::string record =
        "The place \"" + std::string(placeName) + "\" in \"" + std::string(stateName) + "\"";
    TPlace place;
    // The coordinates of a place are only checked for being whole, not for their range as
    // LoadPerson does.
    place.latitude = FromHundredths(RequireWhole(*query, 0, record, "its latitude"));
    place.longitude = FromHundredths(RequireWhole(*query, 1, record, "its longitude"));
    place.zoneName = query->Text(2);
    place.summerName = query->Text(3);
    place.stateName = query->Text(4);
    place.placeName = query->Text(5);
    return place;
}

std::optional<TBirthData> TDataCollection::LoadPerson(std::string_view firstName,
                                                      std::string_view lastName) {
    TBirthData person;
    std::int64_t dateNumber = 0;
    {
        TZynDatabase::Query query = db_.Prepare(sql::PersonByName());
        query->Bind(1, firstName).Bind(2, lastName);
        if (!query->Step()) return std::nullopt;
        // Columns as sql::PersonByName() lists them.
        const std::string record =
            "The stored person \"" + query->Text(0) + " " + query->Text(1) + "\"";
        person.firstName = TruncateCharacters(query->Text(0), kString48);
        person.lastName = TruncateCharacters(query->Text(1), kString48);
        person.sex = query->Text(2);
        person.stateName = TruncateCharacters(query->Text(3), kString48);
        person.placeName = query->Text(4);
        // Read first, as it decides whether an empty birth time is allowed.
        person.timeUnknown = query->Int(7) != 0;

        const std::string dateText = query->Text(5);
        // Only the form of the date is checked here; whether it exists depends on the place's
        // calendar and is checked once the Gregorian start is known.
        const auto date = StrictInt(dateText);
        if (!date) {
            Damaged(record, "its birth date " + ShownText(dateText) + " is no date YYYYMMDD");
        }
        dateNumber = *date;
        person.birthDate = FromTenThousandths(dateNumber);

        // An unknown birth time may have been stored empty.
        const std::string timeText = query->Text(6);
        // An empty time passes only with the unknown flag set, and birthTime then keeps its
        // default; with the flag clear it goes through StrictInt and the clock check.
        if (!(timeText.empty() && person.timeUnknown)) {
            const auto time = StrictInt(timeText);
            if (!time || !IsClockTime(*time)) {
                Damaged(record,
                        "its birth time " + ShownText(timeText) + " is no clock time HHMMSS");
            }
            person.birthTime = FromTenThousandths(*time);
        }

        // Degrees times 100 (D.MM), within the poles and the date line.
        const std::int64_t latitude = RequireWhole(*query, 8, record, "its latitude");
        const std::int64_t longitude = RequireWhole(*query, 9, record, "its longitude");
        // For example, 4530 is 45 degrees 30 minutes north.
        if (latitude < -9000 || latitude > 9000)
            Damaged(record, "its latitude reads " + std::to_string(latitude) +
                                ", beyond the poles (-9000 to 9000, degrees and minutes)");
        if (longitude < -18000 || longitude > 18000)
            Damaged(record, "its longitude reads " + std::to_string(longitude) +
                                ", beyond -18000 to 18000 (degrees and minutes)");
        person.latitude = FromHundredths(latitude);
        person.longitude = FromHundredths(longitude);

        // The time zone as the program writes it, "0100E" or "0530W" (an
        // empty one is Greenwich); anything else would be cast at a wrong
        // clock without a word.
        const std::string zoneText = query->Text(10);
        if (!zoneText.empty()) {
            // "0530W" has five characters and ends in W, so its first four give 530; "1300E" fails
            // the 12-hour limit below.
            const auto zone = zoneText.size() == 5 && (zoneText[4] == 'E' || zoneText[4] == 'W')
                                  ? StrictInt(zoneText.substr(0, 4))
                                  : std::nullopt;
            // A leading sign is refused even where StrictInt would accept it, because the
            // direction comes only from the letter.
            if (!zone || zoneText[0] == '-' || zoneText[0] == '+' || !IsOffsetNumber(*zone)) {
                Damaged(record, "its time zone " + ShownText(zoneText) +
                                    " is no zone such as 0100E or 0500W (at most 12 hours)");
            }
        }
        person.zoneTime = ZoneTextToHours(zoneText);

        // No summer time may have been stored empty.
        const std::string summerText = query->Text(11);
        if (!summerText.empty()) {
            // Unlike the zone, the summer offset carries its own sign, as in +0100.
            const auto summer = StrictInt(summerText);
            if (!summer || !IsOffsetNumber(*summer)) {
                Damaged(record,
                        "its summer time " + ShownText(summerText) + " is no offset such as +0100");
            }
            person.summerTime = FromHundredths(*summer);
        }
    }
    // Uses the truncated state and place names, and may find no row and fall back to the default
    // start.
    person.gregorianStart = GregorianStartAt(person.stateName, person.placeName, person.birthDate);
    if (!IsCalendarDate(dateNumber, person.gregorianStart)) {
        // Chooses the calendar for the message, since a date such as 29 February of a century year
        // can exist in one calendar and not in the other.
        const bool julian = IsJulianDate(person.birthDate, person.gregorianStart);
        Damaged("The stored person \"" + person.firstName + " " + person.lastName + "\"",
                "its birth date " + IsoDate(dateNumber) + " does not exist in the " +
                    (julian ? "Julian" : "Gregorian") + " calendar of the place");
    }
    return person;
}

// A name with no orb set yields a default TOrbTable without an error; a known set is read row by
// row.
TOrbTable TDataCollection::LoadOrbSet(std::string_view orbSetName) {
    TOrbTable orbs;
    const std::string& table = Table(TTableId::OrbDef).TableName();
    {
        TZynDatabase::Query exists = db_.Prepare(sql::OrbSetExists(table));
        exists->Bind(1, orbSetName);
        if (!exists->Step()) return orbs;
    }
    const std::string record = "The orb set \"" + std::string(orbSetName) + "\"";
    TZynDatabase::Query rows = db_.Prepare(sql::OrbSetRows(table));
    rows->Bind(1, orbSetName);
    while (rows->Step()) {
        // Column 0 holds the point number, and columns 1 onward hold one orb for each entry of
        // kAspectKinds.
        const std::int64_t point = RequireWhole(*rows, 0, record, "a point number");
        // Only points 1..14 take part in aspects; other numbers are ignored.
        if (point < 1 || point > kAspectPointCount) continue;
        // Columns D_0 .. D_180 by kind; the non-aspect slots stay 0.
        for (std::size_t c = 0; c < kAspectKinds.size(); ++c) {
            const std::int64_t value = RequireWhole(*rows, static_cast<int>(c + 1), record,
                                                    "an orb of point " + std::to_string(point));
            // Orbs must lie between 0 and kMaxOrbDegrees, that is 0 to 180 degrees.
            if (value < 0 || value > kMaxOrbDegrees) {
                Damaged(record, "the orb of point " + std::to_string(point) + " reads " +
                                    std::to_string(value) + " degrees");
            }
            orbs.Set(AspectSlot(kAspectKinds[c]), static_cast<int>(point),
                     TOrbTable::FromDegrees(static_cast<int>(value)));
        }
    }
    return orbs;
}

std::optional<std::string> TDataCollection::HelpText(std::int64_t recordNumber) {
    // Only the first row counts; an unknown record number gives no text.
    TZynDatabase::Query query = db_.Prepare(sql::HelpText(Table(TTableId::Help).TableName()));
    query->Bind(1, recordNumber);
    if (!query->Step()) return std::nullopt;
    return query->Text(0);
}

// State numbers come back as text, while zone and summer numbers come back as integers; all three
// follow the rules of NextRegionNumber.
std::string TDataCollection::NextStateId() {
    return std::to_string(
        NextRegionNumber(db_, sql::HighestStateId(Table(TTableId::States).TableName())));
}

std::int64_t TDataCollection::NextZoneId() { return NextRegionNumber(db_, sql::HighestZoneId()); }

std::int64_t TDataCollection::NextSummerId() {
    return NextRegionNumber(db_, sql::HighestSummerId());
}

} // namespace zyn
