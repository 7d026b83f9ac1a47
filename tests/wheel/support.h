// Charts and the application object shared by the wheel tests.
#pragma once

#include <QApplication>

#include <string>

#include "calc/horoscope.h"
#include "cli/chartio.h"
#include "wheel/wheellayout.h"

namespace zyn::test {

inline void EnsureApplication() {
    static int argc = 1;
    static char name[] = "wheel_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv); // lives for the run
    EnsureWheelFonts();
}

struct Birth {
    const char* first;
    const char* last;
    double date, time, lat, lon, zone, summer; // packed, the chart's conventions
    bool timeUnknown = false;
    HouseSystemCode houses = kPlacidus;
};

// Einstein, Ulm; the first Moon landing, New York; a crowded sky (seven
// bodies in Aquarius, six of them within 7°), Delhi.
inline const Birth kEinstein{"Albert", "Einstein", 1879.0314, 11.30, 48.24, -10.00, -0.40, 0};
inline const Birth kMoonLanding{"Moon", "Landing", 1969.0720, 22.56, 40.43, 74.00, 5, 1};
inline const Birth kCrowded{"Crowded", "Sky", 1962.0204, 23.00, 28.36, -77.12, -5.30, 0};

inline void CastInto(THoroscope& chart, const Birth& b) {
    cli::BirthData d;
    d.person.firstName = b.first;
    d.person.lastName = b.last;
    d.person.birthDate = b.date;
    d.person.birthTime = b.time;
    d.person.latitude = b.lat;
    d.person.longitude = b.lon;
    d.person.zoneTime = b.zone;
    d.person.summerTime = b.summer;
    d.person.timeUnknown = b.timeUnknown;
    d.houseSystem = b.houses;
    cli::Cast(chart, d);
}

} // namespace zyn::test
