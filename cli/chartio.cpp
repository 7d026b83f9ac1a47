#include "cli/chartio.h"

#include "data/chartload.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace zyn::cli {
namespace {

// The fourteen points a chart reports: Sun to South Node, then Ascendant and
// Midheaven, as aspect point numbers 1..14.
constexpr int kReportedPoints = kAspectPointCount;

TPlanet PointOfNumber(int number) { return *PlanetOf(PointNumber{number}); }

PositionSlot SlotOfNumber(int number) { return *SlotOf(PointOfNumber(number)); }

constexpr const char* kPointNames[] = {"Sun",        "Moon",       "Mercury",   "Venus",    "Mars",
                                       "Jupiter",    "Saturn",     "Uranus",    "Neptune",  "Pluto",
                                       "North Node", "South Node", "Ascendant", "Midheaven"};
constexpr const char* kSignNames[] = {"Aries",       "Taurus",    "Gemini",   "Cancer",
                                      "Leo",         "Virgo",     "Libra",    "Scorpio",
                                      "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

// The house of a reported point by the chart's cusps. The Ascendant and the
// Midheaven are cusps 1 and 10 themselves, except when the birth time is
// unknown and the cusps are turned onto the Sun's sign.
int HouseOfSlot(const THoroscope& chart, PositionSlot slot) {
    return chart.HouseOf(chart.PositionDeg(slot));
}

double Rounded(Extended x, double scale) {
    return std::round(static_cast<double>(x) * scale) / scale;
}

std::string Name(const THoroscope& chart) {
    std::string n = chart.FirstName();
    if (!chart.LastName().empty()) n += (n.empty() ? "" : " ") + chart.LastName();
    return n;
}

int UtcOffsetMinutesEast(const THoroscope& chart) {
    // Zone is positive west and summer time is subtracted from it.
    return static_cast<int>(std::lround(
        static_cast<double>((SexaToDec(chart.SummerTime()) - SexaToDec(chart.ZoneTime())) * 60)));
}

nlohmann::ordered_json AspectJson(const TAspectRecord& r, bool between) {
    nlohmann::ordered_json a;
    a["a"] = std::string(PointCode(PointOfNumber(r.first)));
    a["b"] = std::string(PointCode(PointOfNumber(r.second)));
    a["kind"] = r.kind;
    a["orb_arcmin"] = static_cast<int>(r.orb);
    a["harmony"] = std::string(1, static_cast<char>(HarmonyOf(r, between)));
    return a;
}

nlohmann::ordered_json AspectsJson(const TAspectList& list, bool between) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (int n = 1; n <= list.Count(); ++n) out.push_back(AspectJson(*list.Get(n), between));
    return out;
}

std::string AspectLine(const TAspectRecord& r, bool between) {
    char buf[128];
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
    const long minutes = std::lround(static_cast<double>((julianDay + 0.5L) * 1440));
    const DateParts date = DateOfJulianDayNumber(minutes / 1440);
    const long minuteOfDay = minutes % 1440;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02ld:%02ld UT", date.year, date.month, date.day,
                  minuteOfDay / 60, minuteOfDay % 60);
    return buf;
}

} // namespace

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

void Cast(THoroscope& chart, const BirthData& b) {
    chart.SetActive(false);
    // Before the latitude, which may still force Equal houses.
    chart.SetHouseSystem(b.houseSystem);
    AssignBirthData(b.person, chart);
    chart.SetActive(true);
}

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

nlohmann::ordered_json ChartJson(const THoroscope& chart) {
    nlohmann::ordered_json j;
    j["name"] = Name(chart);
    j["house_system"] = HouseSystemName(chart.HouseSystem());
    j["julian_day"] = static_cast<double>(chart.Times().julianDay);
    j["utc_offset_minutes"] = UtcOffsetMinutesEast(chart);
    nlohmann::ordered_json points = nlohmann::ordered_json::array();
    for (int n = 1; n <= kReportedPoints; ++n) {
        const PositionSlot slot = SlotOfNumber(n);
        const SignDegree sd = SignAndDegree(chart.PositionDeg(slot));
        nlohmann::ordered_json p;
        p["code"] = std::string(PointCode(PointOfNumber(n)));
        p["longitude"] = Rounded(RadToDeg(chart.PositionRad(slot)), 1e6);
        p["sign"] = std::string(SignCode(sd.sign));
        p["dmm"] = DegreeText(sd.degree);
        p["house"] = HouseOfSlot(chart, slot);
        p["retrograde"] = chart.IsRetrograde(slot);
        points.push_back(p);
    }
    j["points"] = points;
    nlohmann::ordered_json cusps = nlohmann::ordered_json::array();
    for (int i = 1; i <= kHouseCount; ++i)
        cusps.push_back(Rounded(RadToDeg(chart.CuspRad(CuspIndex{i})), 1e6));
    j["cusps"] = cusps;
    j["aspects"] = AspectsJson(chart.Aspects(), false);
    return j;
}

nlohmann::ordered_json InterAspectsJson(const THoroscope& chart) {
    return AspectsJson(chart.InterAspects(), true);
}

std::string ChartText(const THoroscope& chart) {
    std::ostringstream out;
    const DateParts d = UnpackDate(chart.BirthDate());
    // Through the stream: a name of 97 characters of UTF-8 outgrows any line buffer.
    const std::string name = Name(chart);
    out << (name.empty() ? "(no name)" : name) << "\n";
    char line[160];
    std::snprintf(line, sizeof line, "Born %04d-%02d-%02d (%s), Julian day %.5f, %s houses%s\n",
                  d.year, d.month, d.day, UniversalTimeText(chart.Times().julianDay).c_str(),
                  static_cast<double>(chart.Times().julianDay),
                  HouseSystemName(chart.HouseSystem()).c_str(),
                  chart.TimeUnknown() ? " (birth time unknown)" : "");
    out << line << "\nPoints\n";
    for (int n = 1; n <= kReportedPoints; ++n) {
        const PositionSlot slot = SlotOfNumber(n);
        const SignDegree sd = SignAndDegree(chart.PositionDeg(slot));
        std::snprintf(line, sizeof line, "  %s %-11s %6s %s %-11s house %2d%s\n",
                      std::string(PointCode(PointOfNumber(n))).c_str(), kPointNames[n - 1],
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
    for (int n = 1; n <= chart.AspectCount(); ++n) out << AspectLine(*chart.GetAspect(n), false);
    if (chart.AspectCount() == 0) out << "  none\n";
    return out.str();
}

std::string InterAspectsText(const THoroscope& chart) {
    std::ostringstream out;
    for (int n = 1; n <= chart.InterAspectCount(); ++n)
        out << AspectLine(*chart.GetInterAspect(n), true);
    if (chart.InterAspectCount() == 0) out << "  none\n";
    return out.str();
}

} // namespace zyn::cli
