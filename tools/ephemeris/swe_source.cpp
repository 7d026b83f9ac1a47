/*
 * Wraps the Swiss Ephemeris calls that the ephemeris tools need. Source sets the library's
 * ephemeris folder when constructed and closes the library when destroyed. Between those, Body
 * returns a body's longitude, and optionally its speed, from the files on and after kFilesFrom and
 * from Moshier's theory before. Free functions provide house cusps with their angles,
 * sidereal-time model selection, Julian days and arc-minute rounding. The folder and the models
 * are set in the library's global state, so they apply to every later call, whichever object or
 * function makes it.
 */
#include "tools/ephemeris/swe_source.h"

#include <swephexp.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace zyn::swe {

namespace {
// Index i of both tables is body slot i + 1 of the ephemeris file, in the kBodyCodes order from
// Sun to Pluto, then the mean node.
constexpr std::array<int, kBodyCount> kSweBodies = {SE_SUN,     SE_MOON,    SE_MERCURY,  SE_VENUS,
                                                    SE_MARS,    SE_JUPITER, SE_SATURN,   SE_URANUS,
                                                    SE_NEPTUNE, SE_PLUTO,   SE_MEAN_NODE};
constexpr std::array<const char*, kBodyCount> kNames = {"Sun",     "Moon",    "Mercury", "Venus",
                                                        "Mars",    "Jupiter", "Saturn",  "Uranus",
                                                        "Neptune", "Pluto",   "Node"};
} // namespace

Source::Source(const std::string& ephePath)
    : ephePath_(ephePath.empty() ? DefaultEphePath() : ephePath) {
    swe_set_ephe_path(ephePath_.c_str());
}

Source::~Source() { swe_close(); }

// Before kFilesFrom, only the Moshier ephemeris is requested. After it, file data is required.
// swe_calc_ut returns the flags it actually used, so a result without SEFLG_SWIEPH means it fell
// back to another ephemeris. That is reported as missing files rather than returned as a less
// exact value.
Position Source::Body(int body, double julianDayUt, bool withSpeed) const {
    const bool moshier = julianDayUt < kFilesFrom;
    int flags = moshier ? SEFLG_MOSEPH : SEFLG_SWIEPH;
    if (withSpeed) flags |= SEFLG_SPEED;
    std::array<double, 6> xx{};
    char error[AS_MAXCH] = "";
    const int got = swe_calc_ut(julianDayUt, kSweBodies[static_cast<std::size_t>(body)], flags,
                                xx.data(), error);
    if (got < 0) throw std::runtime_error(std::string("Swiss Ephemeris: ") + error);
    if (!moshier && (got & SEFLG_SWIEPH) == 0)
        throw std::runtime_error("Swiss Ephemeris files not found in " + ephePath_ + ": " + error);
    // xx[0] is the longitude and xx[3] its daily speed, meaningful only when SEFLG_SPEED was set.
    return {xx[0], xx[3], moshier};
}

std::string Source::Version() {
    char text[AS_MAXCH] = "";
    swe_version(text);
    return text;
}

std::string Source::DefaultEphePath() { return ZYN_SWE_EPHE_DIR; }

// swe_houses fills cusp[1..12] and the ten-entry ascmc array. It gives no obliquity, so a second
// call with SE_ECL_NUT supplies it: the first value it returns is the true obliquity.
Houses HousesAt(double julianDayUt, double latitude, double longitudeEast, char system) {
    Houses h;
    std::array<double, 10> ascmc{};
    if (swe_houses(julianDayUt, latitude, longitudeEast, system, h.cusp.data(), ascmc.data()) < 0)
        throw std::runtime_error(std::string("Swiss Ephemeris: swe_houses failed for system ") +
                                 system);
    h.ascendant = ascmc[SE_ASC];
    h.midheaven = ascmc[SE_MC];
    h.armc = ascmc[SE_ARMC];
    std::array<double, 6> nutation{};
    char error[AS_MAXCH] = "";
    if (swe_calc_ut(julianDayUt, SE_ECL_NUT, 0, nutation.data(), error) < 0)
        throw std::runtime_error(std::string("Swiss Ephemeris: ") + error);
    h.obliquity = nutation[0];
    return h;
}

void UseIersSiderealTimeThroughout(bool iers) {
    // Models in the order Delta T, precession (long, short term), nutation,
    // frame bias, the two JPL Horizons modes, sidereal time; 0 the default.
    char models[] = "0,0,0,0,0,0,0,0";
    // The string lists eight comma-separated models. sizeof models - 2 is the index of the last
    // digit, just before the terminating zero, so only the sidereal-time entry changes, and the
    // constant must be a single digit.
    if (iers) models[sizeof models - 2] = '0' + SEMOD_SIDT_IERS_CONV_2010;
    swe_set_astro_models(models, SEFLG_SWIEPH);
}

double JulianDayUt(int year, int month, int day, double hours, bool gregorian) {
    return swe_julday(year, month, day, hours, gregorian ? SE_GREG_CAL : SE_JUL_CAL);
}

std::string BodyName(int body) { return kNames[static_cast<std::size_t>(body)]; }

// Rounds to the nearest arc minute and wraps into 0..21599, a circle of 21600 minutes. Adding
// 21600 before the second modulo handles negatives: -0.01° rounds to -1' and becomes 21599, and
// 360° becomes 0.
int ArcMinuteSample(double longitude) {
    const long minutes = std::lround(longitude * 60.0);
    return static_cast<int>(((minutes % 21600) + 21600) % 21600);
}

double JulianDayOfIsoDate(const std::string& text) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // sscanf returns 3 only when the text ends right after the day. The %c picks up any trailing
    // character and makes the count 4.
    if (std::sscanf(text.c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) != 3 || m < 1 || m > 12 ||
        d < 1 || d > 31)
        throw std::runtime_error("not a date YYYY-MM-DD: " + text);
    return swe_julday(y, m, d, 0.0, SE_GREG_CAL);
}

} // namespace zyn::swe
