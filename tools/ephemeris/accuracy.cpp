// Compares the reader's interpolated longitudes with Swiss Ephemeris at random
// moments over the whole span of the ephemeris file, and its retrograde flags
// with the sign of Swiss Ephemeris' speed.
//
// To tell the format's own error from anything the generator or the reader
// add, each moment is also evaluated independently: the four samples around
// it are taken from Swiss Ephemeris again, rounded to arc minutes and put
// through the same cubic in double precision. "added" is the largest distance
// between the reader and that value; the retrograde flags are compared too.
//
// The reader's longitude is taken the way the program shows it: radians to
// degrees with the program's factor (RadToDeg), packed to D.MM and unpacked
// again, before the display cuts the minutes to whole ones.
//
//   zyn_ephemeris_accuracy [--samples 100000] [--seed 1] [--file ZYN.LNG]
#include "calc/ephemeris.h"
#include "calc/ephemeris_detail.h"
#include "calc/errors.h"
#include "calc/reftypes.h"
#include "calc/resources.h"
#include "tools/ephemeris/swe_source.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

// What arc-minute samples and the cubic allow at best, per body, arc minutes.
constexpr std::array<double, zyn::swe::kBodyCount> kFloor = {0.95, 1.75, 3.09, 2.14, 0.69, 0.75,
                                                             1.75, 1.02, 0.79, 0.74, 0.50};
constexpr double kAllowance = 0.1; // what the generator and the reader may add

struct Stats {
    double max = 0;
    double sum = 0;
    long double maxAt = 0;
    double formatMax = 0; // the independent evaluation against Swiss Ephemeris
    double added = 0;     // reader against the independent evaluation
    long wrongRetrograde = 0;
    long retrogradeDiffers = 0;
    long retrograde = 0;
};

struct FormatValue {
    double degrees;
    bool retrograde;
};

double CubicOf(const std::array<double, 4>& p, double u) {
    return ((p[3] * u - p[0] * (u - 3)) * (u - 1) * (u - 2) +
            3 * (p[1] * (u - 2) - p[2] * (u - 1)) * u * (u - 3)) /
           6;
}

// The longitude the file's format gives at the moment, from Swiss Ephemeris
// samples, independent of the file and the reader.
FormatValue FormatAt(const zyn::swe::Source& source, int b, double jd) {
    const auto& body = zyn::ephemeris_detail::kLayout[static_cast<std::size_t>(b)];
    const double epoch = static_cast<double>(zyn::kEphemerisEpoch);
    const double h = body.interval;
    const double x = jd - epoch;
    const double sampleDay = std::floor(x / h) * h;
    std::array<double, 4> p{};
    for (int k = 0; k < 4; ++k) {
        const double day = sampleDay + (k - 1) * h;
        p[static_cast<std::size_t>(k)] =
            zyn::swe::ArcMinuteSample(source.Body(b, epoch + day).longitude);
    }
    for (std::size_t k = 1; k < 4; ++k)
        if (std::fabs(p[k] - p[k - 1]) > 10800) p[k] += p[k] > p[k - 1] ? -21600 : 21600;
    const double u = (x - sampleDay) / h + 1;
    const double v = CubicOf(p, u);
    const double probe = u + body.retroStep * 0.0005 / h;
    double degrees = std::fmod(v / 60.0, 360.0);
    if (degrees < 0) degrees += 360.0;
    return {degrees, body.retroStep != 0 && CubicOf(p, probe) < v};
}

double ShownDegrees(zyn::Radians lon) {
    return static_cast<double>(zyn::SexaToDec(zyn::DecToSexa(zyn::RadToDeg(lon))));
}

double ArcMinutesApart(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return std::fabs(d) * 60.0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Accuracy of the ephemeris reader against Swiss Ephemeris"};
    long samples = 100000;
    unsigned long seed = 1;
    std::string file;
    std::string ephePath;
    app.add_option("-n,--samples", samples, "random moments")->capture_default_str();
    app.add_option("--seed", seed, "seed of the random moments")->capture_default_str();
    app.add_option("--file", file, "ephemeris file (default: ZYN.LNG of the resources folder)");
    app.add_option("--ephe-path", ephePath, "Swiss Ephemeris data folder");
    CLI11_PARSE(app, argc, argv);

    try {
        if (file.empty())
            zyn::OpenEphemeris();
        else
            zyn::OpenEphemerisFile(file);
        const zyn::JulianSpan span = zyn::EphemerisSpan();
        const zyn::swe::Source source(ephePath);

        std::mt19937_64 random(seed);
        std::uniform_real_distribution<double> uniform(0.0, 1.0);
        std::array<Stats, zyn::swe::kBodyCount> stats{};
        long southNodeOff = 0;
        zyn::BodyPositions out;
        for (long i = 0; i < samples; ++i) {
            const long double jd =
                span.first + static_cast<long double>(uniform(random)) * (span.end - span.first);
            zyn::ReadPositions(out, zyn::kAllBodies, jd);
            for (int b = 0; b < zyn::swe::kBodyCount; ++b) {
                const auto slot = static_cast<std::size_t>(b + 1);
                const zyn::swe::Position ref = source.Body(b, static_cast<double>(jd), true);
                const double error =
                    ArcMinutesApart(ShownDegrees(out.longitude[slot]), ref.longitude);
                Stats& s = stats[static_cast<std::size_t>(b)];
                s.sum += error;
                if (error > s.max) {
                    s.max = error;
                    s.maxAt = jd;
                }
                const bool canRetrograde = b >= 2 && b <= 9;
                const bool expected = canRetrograde && ref.speed < 0;
                if (out.retrograde[slot] != expected) ++s.wrongRetrograde;
                if (expected) ++s.retrograde;
                const FormatValue format = FormatAt(source, b, static_cast<double>(jd));
                s.formatMax = std::max(s.formatMax, ArcMinutesApart(format.degrees, ref.longitude));
                s.added = std::max(
                    s.added, ArcMinutesApart(ShownDegrees(out.longitude[slot]), format.degrees));
                if (out.retrograde[slot] != format.retrograde) ++s.retrogradeDiffers;
            }
            // Opposite in radians; in the program's degrees π is 180.0000002°.
            const zyn::Radians apart = zyn::Wrap2Pi(out.longitude[12] - out.longitude[11]);
            if (std::fabs(apart - zyn::kPi) > 1e-15L || out.retrograde[12]) ++southNodeOff;
        }

        std::printf("Ephemeris reader vs Swiss Ephemeris %s: %ld random moments, seed %lu, Julian "
                    "days %.1Lf to %.1Lf\n",
                    zyn::swe::Source::Version().c_str(), samples, seed, span.first, span.end);
        std::printf("%-8s %7s %7s %7s %7s %9s %7s %9s %9s  %s\n", "body", "max '", "mean '",
                    "floor '", "format'", "added '", "retro", "wrong", "differs", "worst at JD");
        bool ok = true;
        for (int b = 0; b < zyn::swe::kBodyCount; ++b) {
            const Stats& s = stats[static_cast<std::size_t>(b)];
            const double floor = kFloor[static_cast<std::size_t>(b)];
            ok = ok && s.added <= kAllowance;
            std::printf("%-8s %7.3f %7.3f %7.2f %7.3f %9.2e %7ld %9ld %9ld  %.4Lf%s\n",
                        zyn::swe::BodyName(b).c_str(), s.max, s.sum / static_cast<double>(samples),
                        floor, s.formatMax, s.added, s.retrograde, s.wrongRetrograde,
                        s.retrogradeDiffers, s.maxAt, s.max > floor + kAllowance ? "  (*)" : "");
        }
        std::printf(
            "max, mean: reader vs Swiss Ephemeris; floor: quoted floor of the format; "
            "format: the independent\nevaluation vs Swiss Ephemeris; added: reader vs the "
            "independent evaluation; retro: moments\nretrograde by Swiss Ephemeris' speed; "
            "wrong: flags that disagree with the speed; differs:\nflags that disagree "
            "with the independent evaluation. (*) more than %.1f' above the quoted floor.\n",
            kAllowance);
        std::printf("South Node not exactly opposite the North Node: %ld\n", southNodeOff);
        zyn::CloseEphemeris();
        return ok && southNodeOff == 0 ? 0 : 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zyn_ephemeris_accuracy: %s\n", e.what());
        return 1;
    }
}
