// Swiss Ephemeris as the source of the ephemeris file and the reference of its
// accuracy check: geocentric apparent tropical longitudes at a UT moment,
// from the ephemeris files where they reach and Moshier's theory before.
// Linked only by the ephemeris tools (Swiss Ephemeris is AGPL).
#pragma once

#include <array>
#include <string>

namespace zyn::swe {

// Slots 1..11 of the ephemeris file, 0-based: Sun .. Pluto, mean lunar node.
inline constexpr int kBodyCount = 11;
// First UT moment served by the files of swe-basic-data (sepl_18, semo_18,
// 1800-2400): 1800-01-02 0h, one day after their start so that the light
// time of the apparent positions stays inside them. Earlier moments use the
// Moshier ephemeris.
inline constexpr double kFilesFrom = 2378497.5;

struct Position {
    double longitude = 0; // degrees, [0, 360)
    double speed = 0;     // degrees per day; filled when asked for
    bool moshier = false;
};

class Source {
public:
    // An empty path means the folder libswe was packaged with.
    explicit Source(const std::string& ephePath = {});
    ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // Throws std::runtime_error when Swiss Ephemeris fails or the files are
    // missing where they should serve.
    Position Body(int body, double julianDayUt, bool withSpeed = false) const;

    const std::string& EphePath() const { return ephePath_; }
    static std::string Version();
    static std::string DefaultEphePath();

private:
    std::string ephePath_;
};

// House cusps of swe_houses: the apparent sidereal time and true obliquity
// of the UT moment (Delta T by the library's model), degrees.
struct Houses {
    std::array<double, 13> cusp{}; // 1..12; 0 unused
    double ascendant = 0;
    double midheaven = 0;
    double armc = 0;      // local apparent sidereal angle
    double obliquity = 0; // true obliquity
};
// system 'P' Placidus, 'K' Koch, 'E' Equal; longitude positive east.
// Throws std::runtime_error when Swiss Ephemeris reports a failure.
Houses HousesAt(double julianDayUt, double latitude, double longitudeEast, char system);
// Sidereal time of swe_houses: false restores the library's default (IERS
// 2010 conventions from 1850 to 2050, its own long-term model outside);
// true uses the IERS 2010 conventions for every date.
void UseIersSiderealTimeThroughout(bool iers);
// Julian day (UT) of a calendar date and decimal hour.
double JulianDayUt(int year, int month, int day, double hours, bool gregorian);

std::string BodyName(int body);
// Nearest whole arc minute, 0..21599.
int ArcMinuteSample(double longitude);
// Julian day (UT, 0h) of a Gregorian "YYYY-MM-DD"; throws on any other text.
double JulianDayOfIsoDate(const std::string& text);

} // namespace zyn::swe
