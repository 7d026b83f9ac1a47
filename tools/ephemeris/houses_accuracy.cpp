// Compares the chart's angles and house cusps with Swiss Ephemeris'
// swe_houses, end to end: random birth data (date, clock time, zone, summer
// time, latitude, longitude) is cast through THoroscope, and the same moment
// and place go to swe_houses as a UT Julian day. Both sides get the same
// whole-second coordinates and whole-minute times.
//
//   zyn_houses_accuracy [--births 2000] [--seed 1] [--from 1600] [--to 2100]
//                       [--max-latitude 60] [--file ZYN.LNG]
//
// Exit code 2 when a figure exceeds its target: 0.05' for the Ascendant, the
// Midheaven and the Equal cusps, 0.1' for the Placidus and Koch cusps.
#include "calc/ephemeris.h"
#include "calc/horoscope.h"
#include "calc/resources.h"
#include "tools/ephemeris/swe_source.h"

#include <CLI/CLI.hpp>

#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

// Stores whole minutes of clock time and whole arc seconds of coordinates, so both the packed
// chart inputs and the decimal-degree Swiss Ephemeris inputs come from the same integers.
struct Birth {
    int year, month, day;
    int minutes;       // local clock time, 0..1439
    int zoneHours;     // positive west
    int summerHours;   // 0 or 1
    long latitudeSec;  // arc seconds, positive north
    long longitudeSec; // arc seconds, positive west
};

// Packs arc seconds as D.MMSS: degrees plus minutes/100 plus seconds/10000, with the sign applied
// to the whole. Example: -45296" is 12°34'56", which gives 12 + 0.34 + 0.0056 = 12.3456 and then
// -12.3456. Applying the sign afterwards keeps it on values under a degree: -30" becomes -0.0030.
zyn::Extended PackedDms(long arcSeconds) {
    const long a = std::labs(arcSeconds);
    const zyn::Extended packed = static_cast<zyn::Extended>(a / 3600) +
                                 static_cast<zyn::Extended>(a / 60 % 60) / 100 +
                                 static_cast<zyn::Extended>(a % 60) / 10000;
    return arcSeconds < 0 ? -packed : packed;
}

// Used for the worst-birth column. Coordinates are printed in decimal degrees, and longitude is
// positive west, hence the trailing "W".
std::string Text(const Birth& b) {
    char text[128];
    std::snprintf(
        text, sizeof text, "%04d-%02d-%02d %02d:%02d zone %+d summer %d lat %+.4f lon %+.4f W",
        b.year, b.month, b.day, b.minutes / 60, b.minutes % 60, b.zoneHours, b.summerHours,
        static_cast<double>(b.latitudeSec) / 3600, static_cast<double>(b.longitudeSec) / 3600);
    return text;
}

// Wraps the difference into [-180, 180] before taking its size. fmod keeps the dividend's sign, so
// both corrections are needed. Example: 0.1 and 359.9 differ by -359.8, which becomes 0.2°, or
// 12'.
double ArcMinutesApart(double aDeg, double bDeg) {
    double d = std::fmod(aDeg - bDeg, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return std::fabs(d) * 60.0;
}

double Degrees(zyn::Radians x) { return static_cast<double>(x * (180 / zyn::kPi)); }

// Keeps the running maximum and sum of one figure's errors in arc minutes. Only a strictly larger
// error replaces worst, so worst holds the first birth reaching the maximum and stays empty if
// every error is zero.
struct Stats {
    Stats(const char* n, double t)
        : name(n)
        , target(t) {}
    const char* name;
    double target;
    double max = 0;
    double sum = 0;
    long count = 0;
    std::string worst;
    void Add(double error, const Birth& b) {
        sum += error;
        ++count;
        if (error > max) {
            max = error;
            worst = Text(b);
        }
    }
};

// Casts `births` random births and prints the table; false when a figure
// exceeds its target.
bool Compare(long births, unsigned long seed, int fromYear, int toYear, double maxLatitude) {
    // A fresh generator with the same seed yields the same births on each call, so main's two runs
    // compare identical data.
    std::mt19937_64 random(seed);
    auto uniform = [&random](long low, long high) {
        return std::uniform_int_distribution<long>(low, high)(random);
    };
    std::array<Stats, 7> stats = {Stats{"Ascendant", 0.05},     Stats{"Midheaven", 0.05},
                                  Stats{"Placidus cusps", 0.1}, Stats{"Koch cusps", 0.1},
                                  Stats{"Equal cusps", 0.05},   Stats{"RAMC", 0.05},
                                  Stats{"obliquity", 0.05}};
    // The latitude bound is in whole arc seconds: 60° gives ±216000".
    const auto latitudeLimit = static_cast<long>(maxLatitude * 3600);
    for (long i = 0; i < births; ++i) {
        Birth b{};
        b.year = static_cast<int>(uniform(fromYear, toYear));
        b.month = static_cast<int>(uniform(1, 12));
        // Days stop at 28 so that the drawn date exists in every month, February included.
        b.day = static_cast<int>(uniform(1, 28));
        b.minutes = static_cast<int>(uniform(0, 1439));
        b.longitudeSec = uniform(-180 * 3600, 180 * 3600);
        b.latitudeSec = uniform(-latitudeLimit, latitudeLimit);
        // The zone follows the longitude at 15° (54000") per hour, positive west, rounded and
        // clamped to ±12. Example: 100°W is 360000", which is 6.67 hours and gives zone 7.
        b.zoneHours = static_cast<int>(std::lround(static_cast<double>(b.longitudeSec) / 54000));
        b.zoneHours = std::max(-12, std::min(12, b.zoneHours));
        b.summerHours = static_cast<int>(uniform(0, 1));

        // UT is clock time plus the west-positive zone minus the summer hour. The result can leave
        // 0..24: 23:30 at zone 7 gives 30.5.
        const double hoursUt = b.minutes / 60.0 + b.zoneHours - b.summerHours;
        const double jdUt = zyn::swe::JulianDayUt(b.year, b.month, b.day, hoursUt, true);
        const double lat = static_cast<double>(b.latitudeSec) / 3600;
        // Swiss Ephemeris takes longitude positive east, so the west-positive value is negated.
        const double lonEast = -static_cast<double>(b.longitudeSec) / 3600;

        // The chart code cast from s and the letter systems[s] are treated as the same system, so
        // this order is tied to the chart's house-system numbering.
        const std::array<char, 3> systems = {'P', 'K', 'E'};
        for (std::size_t s = 0; s < systems.size(); ++s) {
            zyn::THoroscope chart;
            // The chart takes the packed forms of the golden birth line: 1948-11-14 becomes
            // 1948.1114, and 21:14 becomes 21.14. b.minutes / 60 is integer division, giving whole
            // hours.
            chart.SetBirthDate(b.year + b.month / 100.0L + b.day / 10000.0L);
            chart.SetBirthTime(b.minutes / 60 + (b.minutes % 60) / 100.0L);
            chart.SetZoneTime(b.zoneHours);
            chart.SetSummerTime(b.summerHours);
            chart.SetLatitude(PackedDms(b.latitudeSec));
            chart.SetLongitude(PackedDms(b.longitudeSec));
            chart.SetHouseSystem(static_cast<zyn::HouseSystemCode>(s));
            chart.SetActive(true);
            // If the chart switched to a different system, the cusps would be compared against the
            // wrong reference. The run is aborted instead, and main reports the birth with exit
            // status 1.
            if (chart.HouseSystem() != static_cast<zyn::HouseSystemCode>(s))
                throw std::runtime_error("fell back to Equal houses: " + Text(b));
            const zyn::swe::Houses ref = zyn::swe::HousesAt(jdUt, lat, lonEast, systems[s]);
            // stats[2 + s] holds the Placidus, Koch and Equal rows, in the order of systems.
            for (int h = 1; h <= 12; ++h)
                stats[2 + s].Add(ArcMinutesApart(Degrees(chart.CuspRad(zyn::CuspIndex{h})),
                                                 ref.cusp[static_cast<std::size_t>(h)]),
                                 b);
            // The angles, RAMC and obliquity are recorded once per birth, from the Placidus cast.
            // Slot 16 is the Ascendant and slot 13 the Midheaven.
            if (systems[s] == 'P') {
                stats[0].Add(ArcMinutesApart(Degrees(chart.PositionRad(zyn::PositionSlot{16})),
                                             ref.ascendant),
                             b);
                stats[1].Add(ArcMinutesApart(Degrees(chart.PositionRad(zyn::PositionSlot{13})),
                                             ref.midheaven),
                             b);
                stats[5].Add(ArcMinutesApart(Degrees(chart.Times().ramc), ref.armc), b);
                stats[6].Add(ArcMinutesApart(Degrees(chart.Times().obliquity), ref.obliquity), b);
            }
        }
    }

    // Columns: the maximum and mean error in arc minutes, the target, and the worst birth. A row
    // over its target is marked (*).
    std::printf("%-15s %8s %8s %8s  %s\n", "", "max '", "mean '", "target'", "worst birth");
    bool ok = true;
    for (const Stats& s : stats) {
        // A figure passes when its largest error is at most its target. The mean is only reported.
        const bool within = s.max <= s.target;
        ok = ok && within;
        std::printf("%-15s %8.4f %8.4f %8.2f  %s%s\n", s.name, s.max,
                    s.sum / static_cast<double>(s.count), s.target, s.worst.c_str(),
                    within ? "" : "  (*)");
    }
    return ok;
}

} // namespace

// Runs the comparison twice on the same births: first with the library's default sidereal-time
// models, then with IERS 2010 for every date. Only the second run decides the exit code: 0 within
// target, 2 over it, 1 on an exception.
int main(int argc, char** argv) {
    CLI::App app{"Angles and house cusps of the chart against Swiss Ephemeris' swe_houses"};
    long births = 2000;
    unsigned long seed = 1;
    int fromYear = 1600;
    int toYear = 2100;
    double maxLatitude = 60;
    std::string file;
    app.add_option("-n,--births", births, "random births")->capture_default_str();
    app.add_option("--seed", seed, "seed of the random births")->capture_default_str();
    app.add_option("--from", fromYear, "first year")->capture_default_str();
    app.add_option("--to", toYear, "last year")->capture_default_str();
    app.add_option("--max-latitude", maxLatitude, "largest |latitude|, degrees")
        ->capture_default_str();
    app.add_option("--file", file, "ephemeris file (default: ZYN.LNG of the resources folder)");
    CLI11_PARSE(app, argc, argv);

    try {
        if (file.empty())
            zyn::OpenEphemeris();
        else
            zyn::OpenEphemerisFile(file);
        // The Source must stay alive across both runs. Its constructor sets the data folder, and
        // its destructor calls swe_close when the try block ends.
        const zyn::swe::Source source; // sets the data folder for Delta T and nutation

        bool ok = true;
        for (const bool iers : {false, true}) {
            zyn::swe::UseIersSiderealTimeThroughout(iers);
            std::printf("Chart angles and cusps vs swe_houses (Swiss Ephemeris %s, %s): %ld random "
                        "births %d..%d, |latitude| <= %.0f, seed %lu\n",
                        zyn::swe::Source::Version().c_str(),
                        iers ? "IERS 2010 sidereal time for every date"
                             : "default models: IERS 2010 sidereal time 1850..2050, its long-term "
                               "model outside",
                        births, fromYear, toYear, maxLatitude, seed);
            const bool within = Compare(births, seed, fromYear, toYear, maxLatitude);
            // The targets hold against the standard sidereal time; the
            // library's long-term model outside 1850..2050 is reported only.
            if (iers) ok = ok && within;
            std::printf("\n");
        }
        zyn::CloseEphemeris();
        return ok ? 0 : 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zyn_houses_accuracy: %s\n", e.what());
        return 1;
    }
}
