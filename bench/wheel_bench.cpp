// The wheel: laying out a double wheel, and laying out plus painting it into
// a 1000 × 1000 image.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "calc/horoscope.h"
#include "wheel/chartview.h"
#include "wheel/wheellayout.h"

namespace {

using namespace zyn;

// Every field is set before SetActive(true), so the chart is calculated with its full data.
void Cast(THoroscope& c, PackedDate date, PackedHM time, PackedDMS lat, PackedDMS lon,
          PackedHM zone) {
    c.SetBirthDate(date);
    c.SetBirthTime(time);
    c.SetLatitude(lat);
    c.SetLongitude(lon);
    c.SetZoneTime(zone);
    c.SetActive(true);
}

// The views are read once in the constructor, so the layout and paint benchmarks reuse them
// without recasting.
struct Charts {
    THoroscope a, b;
    TChartView va, vb;
    Charts() {
        Cast(a, 1879.0314L, 11.30L, 48.24L, -10.00L, -0.40L);
        Cast(b, 1962.0204L, 23.00L, 28.36L, -77.12L, -5.30L); // seven bodies in Aquarius
        va = ReadChart(&a);
        vb = ReadChart(&b);
    }
};

// A function-local static built on first use, which happens after main has created the application
// and ensured the fonts.
Charts& Fixture() {
    static Charts charts;
    return charts;
}

void BM_ReadTwoCharts(benchmark::State& state) {
    Charts& c = Fixture();
    for (auto _ : state) {
        TChartView v1 = ReadChart(&c.a), v2 = ReadChart(&c.b);
        benchmark::DoNotOptimize(v1);
        benchmark::DoNotOptimize(v2);
    }
}
BENCHMARK(BM_ReadTwoCharts);

void BM_LayoutDoubleWheel(benchmark::State& state) {
    Charts& c = Fixture();
    TWheelLayout layout;
    for (auto _ : state) {
        ComputeLayout(layout, QRectF(0, 0, 1000, 1000), c.va, c.vb, {true, false, false});
        benchmark::DoNotOptimize(layout);
    }
}
BENCHMARK(BM_LayoutDoubleWheel);

void BM_LayoutSingleWheel(benchmark::State& state) {
    Charts& c = Fixture();
    TWheelLayout layout;
    for (auto _ : state) {
        // The single wheel uses chart b with an empty second view.
        ComputeLayout(layout, QRectF(0, 0, 1000, 1000), c.vb, {}, {false, false, false});
        benchmark::DoNotOptimize(layout);
    }
}
BENCHMARK(BM_LayoutSingleWheel);

void BM_LayoutAndPaintDoubleWheel(benchmark::State& state) {
    Charts& c = Fixture();
    QImage image(1000, 1000, QImage::Format_ARGB32_Premultiplied);
    TWheelLayout layout;
    TDrawOptions draw;
    draw.opaque = true;
    for (auto _ : state) {
        ComputeLayout(layout, QRectF(0, 0, 1000, 1000), c.va, c.vb, {true, false, false});
        // A painter per iteration ends its painting on the image when it goes out of scope, before
        // the next layout begins.
        QPainter p(&image);
        DrawWheel(p, layout, draw);
    }
}
BENCHMARK(BM_LayoutAndPaintDoubleWheel)->Unit(benchmark::kMillisecond);

void BM_PaintSingleWheelWithAspects(benchmark::State& state) {
    Charts& c = Fixture();
    QImage image(1000, 1000, QImage::Format_ARGB32_Premultiplied);
    TWheelLayout layout;
    // Laid out once outside the loop, so only the drawing with aspects is timed.
    ComputeLayout(layout, QRectF(0, 0, 1000, 1000), c.va, {}, {false, false, false});
    TDrawOptions draw;
    draw.opaque = true;
    draw.showAspects = true;
    for (auto _ : state) {
        QPainter p(&image);
        DrawWheel(p, layout, draw);
    }
}
BENCHMARK(BM_PaintSingleWheelWithAspects)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Set before the application object is made, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Fonts are ensured once, before any benchmark lays out or paints a wheel.
    EnsureWheelFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
