/*
 * Loads checked birth data into THoroscope charts and writes the results as JSON or as a plain
 * text report. Cast and CastPair keep each chart inactive while its house system, orbs and birth
 * data are set, link a pair as partners, and only then activate it. The JSON and text writers then
 * read positions, cusps, aspects, angles and birth details from the active chart. Points are
 * addressed by number 1..14, which PointOfNumber and SlotOfNumber turn into planets and position
 * slots. JSON is built by hand into a string; ChartJson and InterAspectsJson parse that text back
 * into ordered_json so the keys keep their written order.
 */
#include "cli/chartio.h"

#include "calc/houses.h"
#include "data/chartload.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace zyn::cli {
namespace {

// The fourteen points a chart reports: Sun to South Node, then Ascendant and
// Midheaven, as aspect point numbers 1..14.
constexpr int kReportedPoints = kAspectPointCount;
// Positions 13 and 14 of kPointNames; the text report relabels them, and AstronomicalAngles reads
// the angles through them.
constexpr int kAscendantNumber = 13;
constexpr int kMidheavenNumber = 14;

// The optional from PlanetOf is dereferenced directly, so the number must name one of the chart's
// points.
TPlanet PointOfNumber(int number) { return *PlanetOf(PointNumber{number}); }

PositionSlot SlotOfNumber(int number) { return *SlotOf(PointOfNumber(number)); }

// Indexed by point number minus one, so the order must follow the point numbers: Sun is 1,
// Midheaven 14.
constexpr const char* kPointNames[] = {"Sun",        "Moon",       "Mercury",   "Venus",    "Mars",
                                       "Jupiter",    "Saturn",     "Uranus",    "Neptune",  "Pluto",
                                       "North Node", "South Node", "Ascendant", "Midheaven"};
// Indexed by Ordinal of a sign, so Aries must come first.
constexpr const char* kSignNames[] = {"Aries",       "Taurus",    "Gemini",   "Cancer",
                                      "Leo",         "Virgo",     "Libra",    "Scorpio",
                                      "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

// The house of a reported point by the chart's cusps. The Ascendant and the
// Midheaven are cusps 1 and 10 themselves, except when the birth time is
// unknown and the cusps are turned onto the Sun's sign.
int HouseOfSlot(const THoroscope& chart, PositionSlot slot) {
    return chart.HouseOf(chart.PositionDeg(slot));
}

// DegreeText of a position in [0, 30): truncated to the arc minute as D.MM.
void AppendDegreeText(std::string& out, PackedDM x) {
    // Example: 17.45 gives 1745 hundredths and is written "17.45"; 5.05 gives 505 and is written
    // "5.05".
    constexpr Extended kGuard = 1e-9L; // as DegreeText: 5.30 held as 5.2999… stays 5.30
    const long hundredths = static_cast<long>(100.0L * x + kGuard);
    // Only 0 <= x < 1000 takes the fast path; negative values and larger ones are left to
    // DegreeText.
    if (x < 0 || hundredths >= 100000) {
        out += DegreeText(x);
        return;
    }
    char buf[24];
    char* end = std::to_chars(buf, buf + sizeof buf, hundredths / 100).ptr;
    *end++ = '.';
    *end++ = static_cast<char>('0' + hundredths % 100 / 10);
    *end++ = static_cast<char>('0' + hundredths % 10);
    out.append(buf, end);
}

// Example: Rounded(123.4567891, 1e6) is 123.456789.
double Rounded(Extended x, double scale) {
    return std::round(static_cast<double>(x) * scale) / scale;
}

// The space is added only when both parts are non-empty, so a lone last name has no leading blank.
std::string Name(const THoroscope& chart) {
    std::string n = chart.FirstName();
    if (!chart.LastName().empty()) n += (n.empty() ? "" : " ") + chart.LastName();
    return n;
}

// A stored or given text in one line of the text output: control characters
// (a line break, a terminal's escape) become blanks; JSON escapes them itself.
std::string Printable(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') c = ' ';
    return text;
}

// SexaToDec turns H.MM into decimal hours. Example: zone -1.00 and summer 1.00 give (1 - (-1)) *
// 60 = 120, that is UTC+02:00.
int UtcOffsetMinutesEast(const THoroscope& chart) {
    // Zone is positive west and summer time is subtracted from it.
    return static_cast<int>(std::lround(
        static_cast<double>((SexaToDec(chart.SummerTime()) - SexaToDec(chart.ZoneTime())) * 60)));
}

// Shortest text that reads back as the same double; whole numbers keep ".0"
// so that readers see a real number.
void AppendNumber(std::string& out, double x) {
    char buf[32];
    char* end = std::to_chars(buf, buf + sizeof buf, x).ptr;
    out.append(buf, end);
    // The 'n' keeps "nan" and "inf" unchanged. Example: 2451545 becomes "2451545.0", while 0.5 and
    // 1e+20 stay as written.
    if (std::find_if(buf, end, [](char c) { return c == '.' || c == 'e' || c == 'n'; }) == end)
        out += ".0";
}

void AppendInt(std::string& out, long x) {
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, x).ptr);
}

void AppendBool(std::string& out, bool x) { out += x ? "true" : "false"; }

// Records are numbered from 1 to Count. `between` marks aspects between two charts and is passed
// on to HarmonyOf.
void AppendAspects(std::string& out, const TAspectList& list, bool between) {
    out += '[';
    for (int n = 1; n <= list.Count(); ++n) {
        const TAspectRecord r = *list.Get(n);
        if (n > 1) out += ',';
        out += "{\"a\":\"";
        out += PointCode(PointOfNumber(r.first));
        out += "\",\"b\":\"";
        out += PointCode(PointOfNumber(r.second));
        out += "\",\"kind\":";
        AppendInt(out, r.kind);
        out += ",\"orb_arcmin\":";
        // The cast truncates toward zero: an orb of 12.7 arc minutes is written as 12.
        AppendInt(out, static_cast<int>(r.orb));
        out += ",\"harmony\":\"";
        out += static_cast<char>(HarmonyOf(r, between));
        out += "\"}";
    }
    out += ']';
}

std::string IsoDate(PackedDate date) {
    const DateParts d = UnpackDate(date);
    return fmt::format("{:04}-{:02}-{:02}", d.year, d.month, d.day);
}

// Whole minutes of an H.MM offset, keeping its sign.
int OffsetMinutes(PackedHM hm) {
    // Example: 5.30 is 5.5 hours and gives 330; -1.00 gives -60.
    return static_cast<int>(std::lround(static_cast<double>(SexaToDec(hm) * 60)));
}

const char* CalendarOf(const THoroscope& chart) {
    return IsJulianDate(chart.BirthDate(), chart.GregorianStart()) ? "julian" : "gregorian";
}

void AppendBirth(std::string& out, const THoroscope& chart) {
    auto it = std::back_inserter(out);
    // BirthTime is H.MMSS, so multiplying by 10000 gives HHMMSS. Example: 14.4530 becomes 144530
    // and is written 14:45:30.
    const long clock = std::lround(static_cast<double>(chart.BirthTime() * 10000));
    fmt::format_to(
        it, "{{\"date\":\"{}\",\"time\":\"{:02}:{:02}:{:02}\",\"time_unknown\":{},\"country\":",
        IsoDate(chart.BirthDate()), clock / 10000, clock / 100 % 100, clock % 100,
        chart.TimeUnknown());
    AppendJsonString(out, chart.StateName());
    out += ",\"town\":";
    AppendJsonString(out, chart.PlaceName());
    out += ",\"latitude\":";
    AppendNumber(out, Rounded(DmsToDec(chart.Latitude()), 1e6));
    out += ",\"longitude\":";
    // The chart holds longitude positive west; JSON gives it positive east, as maps do.
    AppendNumber(out, Rounded(-DmsToDec(chart.Longitude()), 1e6));
    // The zone is stored positive west and is negated into minutes east; summer minutes are
    // written as stored.
    fmt::format_to(it,
                   ",\"zone_minutes_east\":{},\"summer_minutes\":{},\"gregorian_start\":\"{}\","
                   "\"calendar\":\"{}\"}}",
                   -OffsetMinutes(chart.ZoneTime()), OffsetMinutes(chart.SummerTime()),
                   IsoDate(chart.GregorianStart()), CalendarOf(chart));
}

std::string AspectLine(const TAspectRecord& r, bool between) {
    char buf[128];
    // The orb is in arc minutes, so dividing by 60 gives degrees for the D.MM text. Example: 90
    // becomes 1.5 and is printed 1.30.
    std::snprintf(buf, sizeof buf, "  %s %-14s %s  orb %s  %c\n",
                  std::string(PointCode(PointOfNumber(r.first))).c_str(),
                  std::string(AspectName(r.kind)).c_str(),
                  std::string(PointCode(PointOfNumber(r.second))).c_str(),
                  DegreeText(DecToSexa(r.orb / 60)).c_str(),
                  static_cast<char>(HarmonyOf(r, between)));
    return buf;
}

// Calendar date and clock time (UT) of a Julian day: Gregorian from 1582-10-15,
// Julian before, to the nearest minute.
std::string UniversalTimeText(Extended julianDay) {
    // Julian days begin at noon; adding 0.5 starts them at midnight. Example: 2451545.0 gives
    // 3530224800 minutes, which is day 2451545 and minute 720, so 12:00 UT.
    const long minutes = std::lround(static_cast<double>((julianDay + 0.5L) * 1440));
    const DateParts date = DateOfJulianDayNumber(minutes / 1440);
    const long minuteOfDay = minutes % 1440;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02ld:%02ld UT", date.year, date.month, date.day,
                  minuteOfDay / 60, minuteOfDay % 60);
    return buf;
}

} // namespace

// Splits at the last space. Example: "a b c" gives first "a b" and last "c"; text without a space
// goes wholly into first.
void SplitName(const std::string& full, std::string& first, std::string& last) {
    const auto space = full.find_last_of(' ');
    if (space == std::string::npos) {
        first = full;
        last.clear();
    } else {
        first = full.substr(0, space);
        last = full.substr(space + 1);
    }
}

namespace {

void Assign(THoroscope& chart, const BirthData& b) {
    // The chart stays inactive while its data change; Cast and CastPair activate it once
    // everything is set.
    chart.SetActive(false);
    // Before the latitude, which may still force Equal houses.
    chart.SetHouseSystem(b.houseSystem);
    if (b.orbs) chart.SetOrbs(*b.orbs);
    AssignBirthData(b.person, chart);
}

} // namespace

void Cast(THoroscope& chart, const BirthData& b) {
    Assign(chart, b);
    // A chart cast alone drops any partner left over from an earlier CastPair.
    if (chart.Partner() != nullptr) chart.SetPartner(nullptr);
    chart.SetActive(true);
}

void CastPair(THoroscope& chart1, const BirthData& birth1, THoroscope& chart2,
              const BirthData& birth2) {
    Assign(chart1, birth1);
    Assign(chart2, birth2);
    // Both links are set before either chart is activated.
    chart1.SetPartner(&chart2);
    chart2.SetPartner(&chart1);
    // The second activation also renews the first chart's list of contacts.
    chart1.SetActive(true);
    chart2.SetActive(true);
}

// Any code other than placidus or koch is reported as "equal".
std::string HouseSystemName(HouseSystemCode code) {
    switch (code) {
    case kPlacidus:
        return "placidus";
    case kKoch:
        return "koch";
    default:
        return "equal";
    }
}

// With Equal houses or an unknown time, cusps 1 and 10 are not the true angles, so both are
// computed from RAMC, obliquity and latitude. Either way they are rounded to six decimals.
Angles AstronomicalAngles(const THoroscope& chart) {
    // Quadrant systems hold the angles themselves as cusps 1 and 10.
    if (chart.HouseSystem() != kEqualHouses && !chart.TimeUnknown())
        return {Rounded(RadToDeg(chart.PositionRad(SlotOfNumber(kAscendantNumber))), 1e6),
                Rounded(RadToDeg(chart.PositionRad(SlotOfNumber(kMidheavenNumber))), 1e6)};
    const TimeResults& t = chart.Times();
    const HouseFrame frame{t.ramc, t.obliquity, DegToRad(DmsToDec(chart.Latitude()))};
    return {Rounded(RadToDeg(AscendantFor(t.ramc, frame)), 1e6),
            Rounded(RadToDeg(MidheavenOf(frame)), 1e6)};
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7F) {
            fmt::format_to(std::back_inserter(out), "\\u{:04x}", c);
        } else {
            out += ch;
        }
    }
    out += '"';
}

void AppendChartJson(std::string& out, const THoroscope& chart, const BirthData& birth) {
    out += "{\"name\":";
    AppendJsonString(out, Name(chart));
    out += ",\"house_system\":\"";
    out += HouseSystemName(chart.HouseSystem());
    out += "\",\"julian_day\":";
    AppendNumber(out, static_cast<double>(chart.Times().julianDay));
    out += ",\"utc_offset_minutes\":";
    AppendInt(out, UtcOffsetMinutesEast(chart));
    out += ",\"points\":[";
    // The cusps are read once; every point's house is then found among this copy.
    const THouseCuspsDeg cusps = chart.CuspsDeg();
    for (int n = 1; n <= kReportedPoints; ++n) {
        const PositionSlot slot = SlotOfNumber(n);
        const SignDegree sd = SignAndDegree(chart.PositionDeg(slot));
        if (n > 1) out += ',';
        out += "{\"code\":\"";
        out += PointCode(PointOfNumber(n));
        out += "\",\"longitude\":";
        AppendNumber(out, Rounded(RadToDeg(chart.PositionRad(slot)), 1e6));
        out += ",\"sign\":\"";
        out += SignCode(sd.sign);
        out += "\",\"dmm\":\"";
        AppendDegreeText(out, sd.degree);
        out += "\",\"house\":";
        AppendInt(out, HouseAmongCusps(cusps, chart.PositionDeg(slot)));
        out += ",\"retrograde\":";
        AppendBool(out, chart.IsRetrograde(slot));
        out += '}';
    }
    out += "],\"cusps\":[";
    for (int i = 1; i <= kHouseCount; ++i) {
        if (i > 1) out += ',';
        AppendNumber(out, Rounded(RadToDeg(chart.CuspRad(CuspIndex{i})), 1e6));
    }
    out += "],\"aspects\":";
    AppendAspects(out, chart.Aspects(), false);
    const Angles angles = AstronomicalAngles(chart);
    out += ",\"angles\":{\"ascendant\":";
    AppendNumber(out, angles.ascendant);
    out += ",\"midheaven\":";
    AppendNumber(out, angles.midheaven);
    out += "},\"birth\":";
    AppendBirth(out, chart);
    out += ",\"warnings\":[";
    for (std::size_t i = 0; i < birth.warnings.size(); ++i) {
        if (i > 0) out += ',';
        AppendJsonString(out, birth.warnings[i]);
    }
    out += "]}";
}

void AppendPairJson(std::string& out, const THoroscope& chart1, const BirthData& birth1,
                    const THoroscope& chart2, const BirthData& birth2) {
    out += "{\"chart1\":";
    AppendChartJson(out, chart1, birth1);
    out += ",\"chart2\":";
    AppendChartJson(out, chart2, birth2);
    out += ",\"inter1\":";
    AppendAspects(out, chart1.InterAspects(), true);
    out += ",\"inter2\":";
    AppendAspects(out, chart2.InterAspects(), true);
    out += '}';
}

nlohmann::ordered_json ChartJson(const THoroscope& chart, const BirthData& birth) {
    std::string text;
    AppendChartJson(text, chart, birth);
    // The hand-built text is parsed back so that ordered_json keeps the keys in the order they
    // were written.
    return nlohmann::ordered_json::parse(text);
}

nlohmann::ordered_json InterAspectsJson(const THoroscope& chart) {
    std::string text;
    AppendAspects(text, chart.InterAspects(), true);
    return nlohmann::ordered_json::parse(text);
}

std::string ChartText(const THoroscope& chart, const BirthData& birth) {
    std::ostringstream out;
    const DateParts d = UnpackDate(chart.BirthDate());
    // Through the stream: a name of 97 characters of UTF-8 outgrows any line buffer.
    const std::string name = Printable(Name(chart));
    out << (name.empty() ? "(no name)" : name) << "\n";
    char line[160];
    std::snprintf(line, sizeof line, "Born %04d-%02d-%02d (%s), Julian day %.5f, %s houses%s\n",
                  d.year, d.month, d.day, UniversalTimeText(chart.Times().julianDay).c_str(),
                  static_cast<double>(chart.Times().julianDay),
                  HouseSystemName(chart.HouseSystem()).c_str(),
                  chart.TimeUnknown() ? " (birth time unknown)" : "");
    out << line;
    const long clock = std::lround(static_cast<double>(chart.BirthTime() * 10000));
    // Hours carry the sign and minutes use the absolute value. Example: 330 minutes east prints
    // UTC+05:30.
    out << fmt::format(
        "Local time {:02}:{:02}:{:02} ({} calendar, Gregorian from {}), UTC{:+03}:{:02} "
        "(zone {:+}, summer time {:+} minutes)\n",
        clock / 10000, clock / 100 % 100, clock % 100, CalendarOf(chart),
        IsoDate(chart.GregorianStart()), UtcOffsetMinutesEast(chart) / 60,
        std::abs(UtcOffsetMinutesEast(chart)) % 60, -OffsetMinutes(chart.ZoneTime()),
        OffsetMinutes(chart.SummerTime()));
    const double lat = Rounded(DmsToDec(chart.Latitude()), 1e4);
    const double lon = Rounded(-DmsToDec(chart.Longitude()), 1e4);
    // With neither a country nor a town stored, the place is reported only by its coordinates,
    // rounded to four decimals with N/S and E/W in place of signs.
    out << "Place "
        << (chart.StateName().empty() && chart.PlaceName().empty()
                ? std::string("(coordinates given)")
                : Printable(chart.PlaceName() + ", " + chart.StateName()))
        << fmt::format(" at {:.4f}{} {:.4f}{}\n", std::fabs(lat), lat < 0 ? 'S' : 'N',
                       std::fabs(lon), lon < 0 ? 'W' : 'E');
    const Angles angles = AstronomicalAngles(chart);
    out << fmt::format("Angles Ascendant {:.4f}, Midheaven {:.4f} (astronomical)\n",
                       angles.ascendant, angles.midheaven);
    for (const std::string& w : birth.warnings) out << "Warning: " << w << "\n";
    out << "\nPoints\n";
    // Equal houses keep cusp 10 (Ascendant + 270) in the Midheaven's place, and
    // a chart without a birth time turns cusp 1 onto the Sun's sign.
    const bool equal = chart.HouseSystem() == kEqualHouses;
    for (int n = 1; n <= kReportedPoints; ++n) {
        const PositionSlot slot = SlotOfNumber(n);
        const SignDegree sd = SignAndDegree(chart.PositionDeg(slot));
        const char* label = kPointNames[n - 1];
        // With an unknown time, slot 13 holds cusp 1 turned onto the Sun's sign rather than the
        // Ascendant, so it is labelled accordingly.
        if (n == kAscendantNumber && chart.TimeUnknown()) label = "Cusp 1";
        if (n == kMidheavenNumber && equal) label = "Cusp 10";
        std::snprintf(line, sizeof line, "  %s %-11s %6s %s %-11s house %2d%s\n",
                      std::string(PointCode(PointOfNumber(n))).c_str(), label,
                      DegreeText(sd.degree).c_str(), std::string(SignCode(sd.sign)).c_str(),
                      kSignNames[Ordinal(sd.sign)], HouseOfSlot(chart, slot),
                      chart.IsRetrograde(slot) ? "  retrograde" : "");
        out << line;
    }
    out << "\nHouse cusps\n";
    for (int i = 1; i <= kHouseCount; ++i) {
        const SignDegree sd = SignAndDegree(chart.CuspDeg(CuspIndex{i}));
        std::snprintf(line, sizeof line, "  %2d %6s %s %s\n", i, DegreeText(sd.degree).c_str(),
                      std::string(SignCode(sd.sign)).c_str(), kSignNames[Ordinal(sd.sign)]);
        out << line;
    }
    out << "\nAspects within the chart\n";
    // Aspects are numbered from 1; an empty list prints "none" instead of leaving the section
    // blank.
    for (int n = 1; n <= chart.AspectCount(); ++n) out << AspectLine(*chart.GetAspect(n), false);
    if (chart.AspectCount() == 0) out << "  none\n";
    return out.str();
}

// Lists only the contacts of this chart with its partner, as set up by CastPair; a chart without
// any prints "none".
std::string InterAspectsText(const THoroscope& chart) {
    std::ostringstream out;
    for (int n = 1; n <= chart.InterAspectCount(); ++n)
        out << AspectLine(*chart.GetInterAspect(n), true);
    if (chart.InterAspectCount() == 0) out << "  none\n";
    return out.str();
}

} // namespace zyn::cli
