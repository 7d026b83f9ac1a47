/*
 * Copies what the wheel draws of a chart into a plain TChartView, and passes a chart's
 * subscription events on to one handler through TChartWatch. ReadChart returns an invalid view for
 * a null or inactive chart. Watch always calls Reset first, so a watch holds at most one
 * subscription and one handler. On Destroyed, the chart pointer is cleared before the handler
 * runs.
 */
#include "wheel/chartview.h"

namespace zyn {

TChartView ReadChart(const THoroscope* chart) {
    TChartView v;
    if (chart == nullptr || !chart->Active()) return v;
    v.valid = true;
    for (int slot = 1; slot <= 12; ++slot) {
        v.positionRad[slot] = static_cast<double>(chart->PositionRad(PositionSlot{slot}));
        v.positionDeg[slot] = static_cast<double>(chart->PositionDeg(PositionSlot{slot}));
        v.order[slot] = chart->PointInOrder(slot).value;
    }
    for (int i = 0; i < 14; ++i) v.cuspRad[i] = static_cast<double>(chart->CuspRad(CuspIndex{i}));
    v.equalHouses = chart->HouseSystem() == kEqualHouses;
    const int n = chart->AspectCount();
    v.aspects.reserve(static_cast<std::size_t>(n));
    for (int k = 1; k <= n; ++k) {
        const auto a = chart->GetAspect(k);
        // Aspect records that GetAspect does not return are skipped, so the `number` values in the
        // view can have gaps.
        if (!a) continue;
        v.aspects.push_back(
            {k, a->first, a->second, a->kind,
             static_cast<double>(chart->AspectPointPosition(PointNumber{a->first})),
             static_cast<double>(chart->AspectPointPosition(PointNumber{a->second}))});
    }
    return v;
}

TChartWatch::~TChartWatch() { Reset(); }

void TChartWatch::Watch(THoroscope* chart, Handler handler) {
    Reset();
    chart_ = chart;
    handler_ = std::move(handler);
    if (chart_ == nullptr) return;
    subscription_ = chart_->Subscribe([this](THoroscope&, TChartEvent event) {
        if (event == TChartEvent::Destroyed) {
            chart_ = nullptr;
            if (handler_) handler_(Event::Destroyed);
        } else if (handler_) {
            handler_(Event::Recalculated);
        }
    });
}

void TChartWatch::Reset() {
    // The subscription ends first, because its callback captures `this` and reads chart_ and
    // handler_.
    subscription_.Reset();
    chart_ = nullptr;
    handler_ = nullptr;
}

} // namespace zyn
