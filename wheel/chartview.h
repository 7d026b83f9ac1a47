// The one place where the wheel reads a chart: a plain copy of what the
// layout needs, and a watch that hears the chart's recalculations. Keeping
// every chart query here lets the wheel follow changes of the chart's API in
// one file.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "calc/horoscope.h"

namespace zyn {

// A fixed array indexed by int, for the 1-based tables of slots, cusps,
// signs and axes.
template <typename T, int N>
struct TByIndex {
    std::array<T, static_cast<std::size_t>(N)> items{};
    constexpr T& operator[](int i) { return items[static_cast<std::size_t>(i)]; }
    constexpr const T& operator[](int i) const { return items[static_cast<std::size_t>(i)]; }
};

// What the wheel draws of one chart. Angles are ecliptic longitudes in
// radians (0..2π); index 0 of the 1-based arrays is unused.
struct TChartView {
    bool valid = false;                 // an active chart with its ephemeris open
    TByIndex<double, 13> positionRad{}; // slot 1..12
    TByIndex<double, 13> positionDeg{}; // slot 1..12, D.MM
    TByIndex<int, 13> order{};          // rank 1..12 in longitude order → slot
    TByIndex<double, 14> cuspRad{};     // cusp array 0..13 (0 = cusp 12, 13 = cusp 1)
    bool equalHouses = false;
    struct Aspect {
        int number = 0;            // in-chart aspect record 1..
        int first = 0, second = 0; // aspect points 1..14
        int kind = 0;              // 0..12
        double firstRad = 0, secondRad = 0;
    };
    std::vector<Aspect> aspects;
};

// A copy of the chart; not valid for no chart or an inactive one.
TChartView ReadChart(const THoroscope* chart);

// Hears one chart's recalculations and its destruction until reset or
// destroyed. The chart knows nothing of who listens.
class TChartWatch {
public:
    enum class Event { Recalculated, Destroyed };
    using Handler = std::function<void(Event)>;

    TChartWatch() = default;
    ~TChartWatch();
    TChartWatch(const TChartWatch&) = delete;
    TChartWatch& operator=(const TChartWatch&) = delete;

    // Watches `chart` (nothing for null), ending any earlier watch.
    void Watch(THoroscope* chart, Handler handler);
    void Reset();
    THoroscope* Chart() const { return chart_; }

private:
    THoroscope* chart_ = nullptr;
    Handler handler_;
    TChartSubscription subscription_;
};

} // namespace zyn
