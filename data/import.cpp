/*
 * Turns records read from an exchange file into stored persons and stored persons back into
 * records for export, and words the outcome of an import. Complete checks each record's name
 * lengths, year, angles, zone, summer time and calendar day, and takes any place values the record
 * leaves out from the atlas. ImportPersons runs every record through Complete and stores the good
 * ones inside one database transaction, skipping exact duplicates and numbering the last names
 * that clash. PersonsForExport loads the persons to write and, where it can, adds their Julian
 * day. ImportReportText turns the TImportReport that ImportPersons returns into text.
 */
#include "data/import.h"

#include "calc/timecalc.h"
#include "data/atlassearch.h"
#include "data/collation.h"
#include "data/encodings.h"
#include "data/timecheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <variant>

namespace zyn {
namespace {

// The name dialog's ranges.
constexpr int kFirstYear = 1500, kLastYear = 2099;
// Angle numbers are checked against these, so the largest latitude allowed is 8959 (89°59') and
// the largest longitude is 18000.
constexpr int kMaxLatitudeDegrees = 89, kMaxLongitudeDegrees = 180;
// Each of zone and summer time within 12 hours, and the clock they give
// within the offsets any place has used.
constexpr int kMaxPartMinutes = 12 * 60;
// In minutes: -720 to +840, which is UTC-12:00 to UTC+14:00.
constexpr int kMostWest = -12 * 60, kMostEast = 14 * 60;

// For example, -330 gives "UTC-05:30": the sign is chosen first and the hours and minutes are then
// written from the absolute value.
std::string Clock(int minutesEast) {
    char text[32];
    std::snprintf(text, sizeof text, "UTC%c%02d:%02d", minutesEast < 0 ? '-' : '+',
                  std::abs(minutesEast) / 60, std::abs(minutesEast) % 60);
    return text;
}

// Joins the two names with a space, dropping whichever is empty; two empty names give an empty
// string.
std::string NameOf(std::string_view first, std::string_view last) {
    if (first.empty()) return std::string(last);
    if (last.empty()) return std::string(first);
    return std::string(first) + " " + std::string(last);
}

// H.MM (either sign) to whole minutes of the same sign.
int MinutesOf(PackedHM hm) {
    // For example, -5.30 gives a = 5.30 and so 5 * 60 + 30 = 330, returned as -330; lround absorbs
    // the binary error in the fraction (about 29.99999 rather than 30).
    const long double a = std::fabs(static_cast<long double>(hm));
    const long total = std::lround(std::floor(a) * 60 + (a - std::floor(a)) * 100);
    return static_cast<int>(hm < 0 ? -total : total);
}

// Degrees.minutes to an angle number, for example 55.41 to 5541, rounded for the same binary
// error.
std::int64_t AngleNumberOf(PackedDM v) { return std::llround(static_cast<double>(v) * 100); }

// Hands ZoneText the absolute hours and minutes, with a flag that is true only for a zone east of
// Greenwich; zero counts as not east.
std::string ZoneTextOf(int minutesEast) {
    const int a = std::abs(minutesEast);
    return ZoneText(a / 60, a % 60, minutesEast > 0);
}

// SummerText is given only non-negative values; a negative summer time is written here instead,
// for example -30 as "-0030".
std::string SummerTextOf(int minutes) {
    if (minutes >= 0) return SummerText(minutes / 60, minutes % 60);
    char text[16];
    std::snprintf(text, sizeof text, "-%02d%02d", -minutes / 60, -minutes % 60);
    return text;
}

// The stored zone's hours carry the opposite sign to minutes east, so the result is negated, as on
// the atlas path in Complete.
int ZoneMinutesEastOf(std::string_view zoneText) { return -MinutesOf(ZoneTextToHours(zoneText)); }
int SummerMinutesOf(std::string_view summerText) {
    return MinutesOf(SummerTextToHours(summerText));
}

// The same first and last name, birth date, clock time (when known) and
// offset from UT.
bool SameBirthMoment(const TPersonRecord& a, const TPersonRecord& b) {
    // Only the date, the time-unknown flag, the time and the total offset are compared here;
    // ImportPersons finds the stored person by name first. Because zone and summer time are
    // summed, +60 with 0 matches 0 with +60.
    if (LenientInt(a.birthDate) != LenientInt(b.birthDate) || a.timeUnknown != b.timeUnknown)
        return false;
    if (!a.timeUnknown && LenientInt(a.birthTime) != LenientInt(b.birthTime)) return false;
    return ZoneMinutesEastOf(a.timeZone) + SummerMinutesOf(a.summerTime) ==
           ZoneMinutesEastOf(b.timeZone) + SummerMinutesOf(b.summerTime);
}

// A person that passed every check in Complete, together with the warnings BirthWarnings gave for
// its birth moment.
struct Completed {
    TPersonRecord person;
    std::vector<std::string> warnings;
};

// The record as the person to store, its missing place values taken from
// the atlas, or the reason it cannot be stored.
std::variant<Completed, std::string> Complete(TDataCollection& data, TAtlasSearch& search,
                                              const TExchangeRecord& r) {
    Completed c;
    TPersonRecord& p = c.person;
    // A character takes at most four bytes in UTF-8, so more than 192 bytes is rejected before the
    // characters are counted.
    if (r.firstName.size() > kString48 * 4 ||
        TruncateCharacters(r.firstName, kString48) != r.firstName)
        return std::string("the first name is longer than 48 characters");
    if (TruncateCharacters(r.lastName, kString48) != r.lastName)
        return std::string("the last name is longer than 48 characters");
    // Month and day are not checked here; the calendar test further down rejects a day that does
    // not exist.
    if (r.year < kFirstYear || r.year > kLastYear)
        return "the year " + std::to_string(r.year) + " lies outside 1500 to 2099";
    p.firstName = r.firstName;
    p.lastName = r.lastName;
    p.sex = r.sex;
    p.birthDate = DateText(r.year, r.month, r.day);
    p.timeUnknown = r.timeUnknown;
    // An unknown time is kept as noon, as the name dialog does.
    p.birthTime = r.timeUnknown ? TimeText(12, 0, 0) : TimeText(r.hour, r.minute, r.second);
    p.birthCountry = r.country;
    p.birthTown = r.place;
    p.notes = r.notes;

    // The stored date and time texts as packed values, for the atlas, calendar and warning calls
    // below.
    const PackedDate date = FromTenThousandths(LenientInt(p.birthDate));
    const PackedHM time = FromTenThousandths(LenientInt(p.birthTime));
    std::optional<TPlace> place;
    // The atlas is searched whenever both names are given, even when the record has every value,
    // so that the atlas' spelling of the place is stored.
    if (!r.country.empty() && !r.place.empty())
        place = FindPlaceByAnyName(data, search, r.country, r.place);
    // Latitude and longitude are taken as a pair: a record that gives a latitude is expected to
    // give its longitude too.
    const bool needsAtlas = !r.latitude || !r.zoneMinutesEast || !r.summerMinutes;
    if (needsAtlas && !place) {
        if (r.country.empty() || r.place.empty())
            return std::string("the record gives neither its place's coordinates, zone and summer "
                               "time nor a place and country to find them by");
        return "the atlas has no \"" + r.place + "\" in \"" + r.country +
               "\", and the record does not give the place's coordinates, zone and summer time";
    }
    if (place) {
        // The atlas' own spelling, so that the person finds its place again.
        p.birthCountry = place->stateName;
        p.birthTown = place->placeName;
    }
    int zone = 0, summer = 0;
    if (r.latitude) {
        p.latitude = *r.latitude;
        p.longitude = *r.longitude;
    } else {
        // The place is set here: a missing latitude makes needsAtlas true, and that case returned
        // above when no place was found.
        p.latitude = AngleNumberOf(place->latitude);
        p.longitude = AngleNumberOf(place->longitude);
    }
    if (!r.zoneMinutesEast || !r.summerMinutes) {
        // Both values are taken from the atlas even when the record gives one of them; the lines
        // below then override it.
        const TPlaceMoment moment = PlaceMomentAt(data, *place, date, time);
        zone = -MinutesOf(moment.zoneTime);
        summer = MinutesOf(moment.summerTime);
    }
    // Values the record gives win over the atlas: they say what its source
    // worked out.
    if (r.zoneMinutesEast) zone = *r.zoneMinutesEast;
    if (r.summerMinutes) summer = *r.summerMinutes;

    // For example, 5541 splits into 55 degrees and 41 minutes. A longitude of 18001 passes the
    // first two tests but fails the last.
    const std::int64_t lat = std::llabs(p.latitude), lon = std::llabs(p.longitude);
    if (lat / 100 > kMaxLatitudeDegrees || lat % 100 > 59)
        return std::string("the latitude lies beyond 89°59'");
    if (lon / 100 > kMaxLongitudeDegrees || lon % 100 > 59 || lon > kMaxLongitudeDegrees * 100)
        return std::string("the longitude lies beyond 180°");
    if (std::abs(zone) > kMaxPartMinutes)
        return "the zone " + Clock(zone) + " lies beyond 12 hours from UT";
    if (std::abs(summer) > kMaxPartMinutes)
        return std::string("the summer time is more than 12 hours");
    // Each part can lie within its own 12-hour bound while the sum does not: a zone of +840 with a
    // summer time of +60 gives 900 and is rejected.
    if (zone + summer < kMostWest || zone + summer > kMostEast)
        return "zone and summer time give " + Clock(zone + summer) +
               "; local clocks lie between UTC-12:00 and UTC+14:00";
    p.timeZone = ZoneTextOf(zone);
    p.summerTime = SummerTextOf(summer);

    // The day must exist in the calendar the place kept then, as a stored
    // person is loaded.
    const PackedDate start = data.GregorianStartAt(p.birthCountry, p.birthTown, date);
    const std::int64_t dateNumber = LenientInt(p.birthDate);
    if (!IsCalendarDate(dateNumber, start)) {
        char text[160];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d does not exist in the %s calendar%s",
                      r.year, r.month, r.day, IsJulianDate(date, start) ? "Julian" : "Gregorian",
                      place ? " of the place" : "");
        return std::string(text);
    }
    // The clock's history is the atlas', known only for a place it has.
    const bool clockKnown = place && !r.timeUnknown;
    // With a place, the Gregorian start that PlaceMomentAt gives for that place is used; the atlas
    // and place are passed only when the clock time is known.
    c.warnings = BirthWarnings(
        date, time, place ? PlaceMomentAt(data, *place, date, time).gregorianStart : start,
        clockKnown ? &data : nullptr, clockKnown ? &*place : nullptr);
    return c;
}

} // namespace

// For example, "clients.csv" gives "clients"; the whole file name is used only when the stem is
// empty.
std::string ImportGroupName(const std::filesystem::path& file) {
    std::string stem = file.stem().string();
    return stem.empty() ? file.filename().string() : stem;
}

// The problems the reader found become Bad entries, and the record count includes them. A dry run
// does every step, including saving, but never commits the transaction. Progress is reported every
// 64 records and once at the end; when it returns false EImportCancelled is thrown before the
// commit.
TImportReport ImportPersons(TDataCollection& data, const TExchangeRead& read,
                            const TImportOptions& options, const TImportProgress& progress) {
    TImportReport report;
    report.latin1 = read.latin1;
    report.dryRun = options.dryRun;
    report.records = read.records.size() + read.problems.size();
    for (const TExchangeProblem& problem : read.problems) {
        report.entries.push_back({problem.line, TImportKind::Bad, "", problem.reason});
        ++report.bad;
    }
    TPersonStore store(data);
    TAtlasSearch search(data);
    TZynDatabase::Transaction transaction(data.Database());
    // The group is found or added once, before the loop; its name as stored is kept in the report.
    if (!options.group.empty()) report.group = store.FindOrAddGroup(options.group);
    const std::size_t total = read.records.size();
    for (std::size_t i = 0; i < total; ++i) {
        if (progress && i % 64 == 0 && !progress(i, total)) throw EImportCancelled();
        const TExchangeRecord& r = read.records[i];
        const std::string name = NameOf(r.firstName, r.lastName);
        auto completed = Complete(data, search, r);
        if (auto* reason = std::get_if<std::string>(&completed)) {
            report.entries.push_back({r.line, TImportKind::Bad, name, *reason});
            ++report.bad;
            continue;
        }
        Completed& c = std::get<Completed>(completed);
        TPersonRecord& p = c.person;
        // The name identifies a stored person: one with the same birth moment
        // is this person; one with another is someone else, stored under a
        // numbered last name.
        const std::string lastName = p.lastName;
        bool duplicate = false;
        // For example, when "Smith" is stored with another birth moment, "Smith (2)" is tried,
        // then "Smith (3)", until a name is free or a person with the same moment turns up, which
        // makes the record a duplicate.
        for (int n = 2;; ++n) {
            const auto stored = store.Load(p.firstName, p.lastName);
            if (!stored) break;
            if (SameBirthMoment(*stored, p)) {
                duplicate = true;
                break;
            }
            p.lastName = lastName + " (" + std::to_string(n) + ")";
        }
        if (duplicate) {
            report.entries.push_back({r.line, TImportKind::Duplicate,
                                      NameOf(p.firstName, p.lastName),
                                      "already stored with the same birth moment; skipped"});
            ++report.duplicates;
            continue;
        }
        store.Save(p);
        const std::string stored = NameOf(p.firstName, p.lastName);
        // A person joins the option's group and each group in the record's "group" column.
        if (!report.group.empty()) store.AddToGroup(p.firstName, p.lastName, report.group);
        for (const std::string& g : r.groups)
            store.AddToGroup(p.firstName, p.lastName, store.FindOrAddGroup(g));
        ++report.added;
        // A changed last name means the numbering loop ran at least once.
        if (p.lastName != lastName) {
            report.entries.push_back({r.line, TImportKind::Renamed, stored,
                                      "a stored person \"" + name +
                                          "\" has other birth data; stored as \"" + stored + "\""});
            ++report.renamed;
        } else {
            report.entries.push_back({r.line, TImportKind::Added, stored, ""});
        }
        for (std::string& w : c.warnings) {
            report.entries.push_back({r.line, TImportKind::Warning, stored, std::move(w)});
            ++report.warnings;
        }
    }
    if (progress && !progress(total, total)) throw EImportCancelled();
    // The sort is stable, so reader problems fall into file order among the other entries while
    // each record keeps its Added or Renamed entry ahead of its warnings.
    std::stable_sort(report.entries.begin(), report.entries.end(),
                     [](const TImportEntry& a, const TImportEntry& b) { return a.line < b.line; });
    if (!options.dryRun) transaction.Commit();
    return report;
}

// A named person, every person in a group or, when both pointers are null, every stored person.
// The group must exist, case ignored. A stored person whose name is listed but cannot be loaded
// stops the whole export.
std::vector<TExportPerson> PersonsForExport(TDataCollection& data, const std::string* group,
                                            const TPersonName* person) {
    TPersonStore store(data);
    std::vector<TPersonName> names;
    if (person) {
        names.push_back(*person);
    } else {
        if (group) {
            const auto groups = store.Groups();
            if (std::none_of(groups.begin(), groups.end(),
                             [&](const std::string& g) { return EqualIgnoringCase(g, *group); }))
                throw EZynError("There is no group \"" + *group + "\"");
        }
        names = store.Persons(group);
    }
    std::vector<TExportPerson> result;
    result.reserve(names.size());
    for (const auto& [first, last] : names) {
        auto p = store.Load(first, last);
        if (!p) throw EZynError("There is no stored person \"" + NameOf(first, last) + "\"");
        TExportPerson e;
        e.groups = store.GroupsOf(p->firstName, p->lastName);
        const auto date = StrictInt(p->birthDate), time = StrictInt(p->birthTime);
        // The Julian day is worked out only when the date parses strictly and the time either
        // parses or is unknown; an unknown time counts as noon (120000).
        if (date && (time || p->timeUnknown)) {
            TimeInputs in;
            in.birthDate = FromTenThousandths(*date);
            in.birthTime = FromTenThousandths(time.value_or(120000));
            in.zoneTime = ZoneTextToHours(p->timeZone);
            in.summerTime = SummerTextToHours(p->summerTime);
            in.gregorianStart = data.GregorianStartAt(p->birthCountry, p->birthTown, in.birthDate);
            e.julianDay = static_cast<double>(ComputeTimes(in).julianDay);
        }
        e.person = std::move(*p);
        result.push_back(std::move(e));
    }
    return result;
}

// Added entries get no line of their own; they are counted in the closing summary line.
std::string ImportReportText(const TImportReport& report) {
    std::string text;
    if (report.latin1)
        text += "The file is not valid UTF-8; it was read as Latin-1 (ISO 8859-1).\n";
    for (const TImportEntry& e : report.entries) {
        if (e.kind == TImportKind::Added) continue;
        const char* kind = e.kind == TImportKind::Bad         ? "not imported"
                           : e.kind == TImportKind::Duplicate ? "skipped"
                           : e.kind == TImportKind::Renamed   ? "renamed"
                                                              : "warning";
        text += "line " + std::to_string(e.line) + ": " + kind + ": " +
                (e.name.empty() ? "" : e.name + ": ") + e.text + "\n";
    }
    text += std::string(report.dryRun ? "Would import " : "Imported ") +
            std::to_string(report.added) + " of " + std::to_string(report.records) + " records";
    if (!report.group.empty()) text += " into the group \"" + report.group + "\"";
    text += ": " + std::to_string(report.renamed) + " under a numbered name, " +
            std::to_string(report.duplicates) + " already stored, " + std::to_string(report.bad) +
            " not readable or not valid, " + std::to_string(report.warnings) + " warnings.\n";
    return text;
}

} // namespace zyn
