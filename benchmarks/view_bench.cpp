// view_bench.cpp -- the desktop window's scaled paint: the client area of
// zoom 1 (640 x 240 of the display) made 2x and 4x by the window's own
// nearest-neighbour scaler, beside memcpy of the scaled size and beside
// QImage::scaled with Qt::FastTransformation.
#include <benchmark/benchmark.h>

#include <QImage>

#include <cstring>
#include <vector>

#include "bench_scenarios.h"
#include "platform/qt/qt_view.h"
#include "render/surfaces.h"

namespace {

const int unitWidth = 640;   // the demo's client area at zoom 1, menu included
const int unitHeight = 240;

std::vector<uint32_t> destination;  // the scaled rows, as the window keeps them
std::vector<uint32_t> copySource;

void scaledPaint(benchmark::State& state) {
    const int s = static_cast<int>(state.range(0));
    destination.assign(size_t(unitWidth) * s * unitHeight * s, 0);
    for (auto _ : state) {
        scaleSurface(baseBits, bufferWidth, bufferHeight, 0, 0, unitWidth, unitHeight, s, destination.data(),
                     int64_t(unitWidth) * s * 4);
        benchmark::ClobberMemory();
    }
}

void memcpyScaled(benchmark::State& state) {
    const int s = static_cast<int>(state.range(0));
    destination.assign(size_t(unitWidth) * s * unitHeight * s, 0);
    copySource.assign(destination.size(), 1);
    for (auto _ : state) {
        std::memcpy(destination.data(), copySource.data(), destination.size() * 4);
        benchmark::ClobberMemory();
    }
}

void qimageScaled(benchmark::State& state) {
    const int s = static_cast<int>(state.range(0));
    QImage unit(unitWidth, unitHeight, QImage::Format_RGB32);
    unit.fill(0x336699);
    for (auto _ : state) {
        QImage big = unit.scaled(unitWidth * s, unitHeight * s, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        benchmark::DoNotOptimize(big.constBits());
    }
}

// One name per zoom: the table keys its figures by name.
BENCHMARK(scaledPaint)->Name("view/scale/2")->Arg(2);
BENCHMARK(scaledPaint)->Name("view/scale/4")->Arg(4);
BENCHMARK(memcpyScaled)->Name("view/memcpy/2")->Arg(2);
BENCHMARK(memcpyScaled)->Name("view/memcpy/4")->Arg(4);
BENCHMARK(qimageScaled)->Name("view/QImage/2")->Arg(2);
BENCHMARK(qimageScaled)->Name("view/QImage/4")->Arg(4);

}  // namespace

int setupViewBench() {
    // The demo's first page on the display surface, as the window paints it.
    return startBenchEngine(TVARO_DEMO) != nullptr;
}
