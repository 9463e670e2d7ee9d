// pixels_bench.cpp -- the passes over whole surfaces beside memcpy of one
// surface: the tint pass, the plain copy, the text overlay and the fill.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "bench_scenarios.h"
#include "render/composition.h"
#include "render/surfaces.h"
#include "testing/novel_text.h"
#include "app/main_window.h"
#include "app/startup.h"

namespace {

HostWindow window;

// Enough text to cover the whole text surface at the reading size.
std::string fullPageText() {
    return novelText(60).substr(0, 12000);
}

void memcpySurface(benchmark::State& state) {
    for (auto _ : state) {
        std::memcpy(baseBits, picBuf, surfaceBytes);
        benchmark::ClobberMemory();
    }
}

void composeDisplayTinted(benchmark::State& state) {
    backlogActive = 0;
    graphicMode = 0;
    for (auto _ : state) {
        composeDisplay();
        benchmark::ClobberMemory();
    }
}

void copyPicture(benchmark::State& state) {
    for (auto _ : state) {
        copyPictureToDisplay();
        benchmark::ClobberMemory();
    }
}

void overlayWholeSurface(benchmark::State& state) {
    for (auto _ : state) {
        overlayText(window, 0, 0, bufferWidth, bufferHeight);
        benchmark::ClobberMemory();
    }
}

// The same right after the text is drawn: the overlay reads the rows' text.
void overlayDrawnSurface(benchmark::State& state) {
    const Rect whole = {0, 0, bufferWidth, bufferHeight};
    for (auto _ : state) {
        textRowsDrawn(whole);
        overlayText(window, 0, 0, bufferWidth, bufferHeight);
        benchmark::ClobberMemory();
    }
}

// A colour whose three bytes differ, so the fill cannot be one byte's memset.
void fillSurface(benchmark::State& state) {
    for (auto _ : state) {
        fillRgb(picBuf, 0x12, 0x34, 0x56);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(memcpySurface)->Name("pixels/memcpy");
BENCHMARK(composeDisplayTinted)->Name("pixels/composeDisplay");
BENCHMARK(copyPicture)->Name("pixels/copyPictureToDisplay");
BENCHMARK(overlayWholeSurface)->Name("pixels/overlayText");
BENCHMARK(overlayDrawnSurface)->Name("pixels/overlayTextDrawn");
BENCHMARK(fillSurface)->Name("pixels/fillRgb");

}  // namespace

int setupPixelBench() {
    // The demo's first scene under its tint, and text on every line of the
    // text surface.
    window = startBenchEngine(TVARO_DEMO);
    if (!window) return 0;
    fillRgb(textBits, 255, 255, 255);
    Rect whole = {0, 0, bufferWidth, bufferHeight};
    platDrawText(textDC, fullPageText().c_str(), &whole, textWordBreak);
    textRowsDrawn(whole);
    int lastRows = textPixels(0, bufferHeight - 20, bufferWidth, bufferHeight);
    if (lastRows == 0) {
        std::fprintf(stderr, "bench: the full page of text did not reach the bottom of the text surface\n");
        return 0;
    }
    return 1;
}
