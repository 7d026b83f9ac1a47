// The two charts a control compares, watched: each recalculation calls the
// control back, and a destroyed chart is let go before the call.
#pragma once

#include "calc/horoscope.h"

#include <array>
#include <cstddef>
#include <functional>
#include <utility>

namespace zyn {

class TWatchedPair {
public:
    explicit TWatchedPair(std::function<void()> changed)
        : changed_(std::move(changed)) {}
    // The subscriptions refer to this object.
    TWatchedPair(const TWatchedPair&) = delete;
    TWatchedPair& operator=(const TWatchedPair&) = delete;

    // Person 0 or 1; null when there is none.
    THoroscope* operator[](std::size_t person) const { return charts_[person]; }

    // Watches `chart` as person 0 or 1 and calls back; nothing when it is the
    // chart already watched.
    void Set(std::size_t person, THoroscope* chart) {
        if (chart == charts_[person]) return;
        charts_[person] = chart;
        watch_[person] = chart == nullptr
                             ? TChartSubscription()
                             : chart->Subscribe([this, person](THoroscope&, TChartEvent e) {
                                   if (e == TChartEvent::Destroyed) {
                                       charts_[person] = nullptr;
                                       watch_[person].Reset();
                                   }
                                   changed_();
                               });
        changed_();
    }

private:
    std::function<void()> changed_;
    std::array<THoroscope*, 2> charts_{};
    std::array<TChartSubscription, 2> watch_;
};

} // namespace zyn
