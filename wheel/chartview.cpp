#include "wheel/chartview.h"

namespace zyn {

TChartView ReadChart(const THoroscope* chart) {
    TChartView v;
    if (chart == nullptr || !chart->Active()) return v;
    v.valid = true;
    for (int slot = 1; slot <= 12; ++slot) {
        v.positionRad[slot] = static_cast<double>(chart->PositionRad(slot));
        v.positionDeg[slot] = static_cast<double>(chart->PositionDeg(slot));
        v.order[slot] = chart->PointInOrder(slot);
    }
    for (int i = 0; i < 14; ++i) v.cuspRad[i] = static_cast<double>(chart->CuspRad(i));
    v.equalHouses = chart->HouseSystem() == kEqualHouses;
    const int n = chart->AspectCount();
    v.aspects.reserve(static_cast<std::size_t>(n));
    for (int k = 1; k <= n; ++k) {
        const auto a = chart->GetAspect(k);
        if (!a) continue;
        v.aspects.push_back({k, a->first, a->second, a->kind,
                             static_cast<double>(chart->AspectPointPosition(a->first)),
                             static_cast<double>(chart->AspectPointPosition(a->second))});
    }
    return v;
}

// The chart calls its one linked wheel; this link forwards to the handler.
class TChartWatch::Link final : public TWheelLink {
public:
    explicit Link(TChartWatch& owner)
        : owner_(owner) {}
    void ResetLayoutCache() override {}
    void Rebuild() override {
        if (owner_.handler_) owner_.handler_(Event::Recalculated);
    }
    void ChartDestroyed(THoroscope&) noexcept override {
        owner_.chart_ = nullptr;
        if (owner_.handler_) owner_.handler_(Event::Destroyed);
    }

private:
    TChartWatch& owner_;
};

TChartWatch::TChartWatch()
    : link_(std::make_unique<Link>(*this)) {}

TChartWatch::~TChartWatch() { Reset(); }

void TChartWatch::Watch(THoroscope* chart, Handler handler) {
    Reset();
    chart_ = chart;
    handler_ = std::move(handler);
    if (chart_ != nullptr) chart_->LinkWheel(link_.get());
}

void TChartWatch::Reset() {
    if (chart_ != nullptr && chart_->Wheel() == link_.get()) chart_->LinkWheel(nullptr);
    chart_ = nullptr;
    handler_ = nullptr;
}

} // namespace zyn
