// Random births for the chart benchmarks: moments and places drawn once from
// a fixed seed, so that every run (and every program) casts the same charts.
#pragma once

#include "calc/horoscope.h"

#include <random>
#include <vector>

namespace zyn::bench {

struct Birth {
    PackedDate date;     // 1900.0101 .. 1999.1228
    PackedHM time;       // whole minutes
    PackedHM zone;       // whole hours, positive west
    PackedDMS latitude;  // whole minutes within ±60°, where Placidus always works
    PackedDMS longitude; // whole minutes, positive west
};

inline Extended Packed(int whole, int minutes) {
    return whole + (whole < 0 ? -minutes : minutes) / 100.0L;
}

inline std::vector<Birth> RandomBirths(int count) {
    std::mt19937 random(19481114);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::vector<Birth> births;
    for (int i = 0; i < count; ++i) {
        Birth b;
        b.date = pick(1900, 1999) + pick(1, 12) / 100.0L + pick(1, 28) / 10000.0L;
        b.time = Packed(pick(0, 23), pick(0, 59));
        b.zone = pick(-12, 12);
        b.latitude = Packed(pick(-59, 59), pick(0, 59));
        b.longitude = Packed(pick(-179, 179), pick(0, 59));
        births.push_back(b);
    }
    return births;
}

// The owner's way to change a chart: inactive while the data are set, then
// one recalculation.
inline void Cast(THoroscope& chart, const Birth& b) {
    chart.SetActive(false);
    chart.SetBirthDate(b.date);
    chart.SetBirthTime(b.time);
    chart.SetZoneTime(b.zone);
    chart.SetLatitude(b.latitude);
    chart.SetLongitude(b.longitude);
    chart.SetActive(true);
}

} // namespace zyn::bench
