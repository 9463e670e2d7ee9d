// loader_bench.cpp -- loadGraphic of a 640 x 240 bitmap at 24 and at 8 bits
// per pixel, beside stb_image and QImage decoding the same file from disk.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "bench_scenarios.h"
#include "testing/bmp_builder.h"
#include "render/surfaces.h"
#include "render/graphic_loader.h"
#include "platform/headless/headless_driver.h"

namespace {

// setupLoaderBench must run before the benchmarks: it writes the two bitmaps, fills these paths
// and starts the engine that loadGraphic works in. The Arg value, 0 or 1, serves both as graphic
// number and as index into bitmapPath, so the two orders have to agree. loadGraphic is judged by
// the messages the headless driver recorded, the other decoders by the size of the picture they
// return.
const int width = 640, height = 240;
std::string bitmapPath[2];  // [0] 24 bits, [1] 8 bits

void loadGraphicBench(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        loadGraphic(n);
        // The pixels land in a global buffer and not in a return value, so the compiler is told
        // that memory may be read.
        benchmark::ClobberMemory();
    }
    // Nothing here clears the list, so a message left from earlier also fails this run.
    if (!headlessMessages().empty()) state.SkipWithError(headlessMessages().back().caption.c_str());
}

void stbImageBench(benchmark::State& state) {
    const char* path = bitmapPath[state.range(0)].c_str();
    for (auto _ : state) {
        int w = 0, h = 0, channels = 0;
        // The final 3 asks for RGB whatever the file holds, so the 8-bit bitmap is expanded
        // through its palette; channels still gets the file's own count.
        stbi_uc* pixels = stbi_load(path, &w, &h, &channels, 3);
        if (!pixels || w != width || h != height) {
            state.SkipWithError("stb_image did not decode the bitmap");
            break;
        }
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}

void qimageBench(benchmark::State& state) {
    QString path = QString::fromStdString(bitmapPath[state.range(0)]);
    for (auto _ : state) {
        QImage image(path, "BMP");
        // A failed load gives a null image of width 0, which this test catches too.
        if (image.width() != width || image.height() != height) {
            state.SkipWithError("QImage did not read the bitmap");
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}

// QImage keeps an 8-bit file as its indices and a colour table; expanded to
// 24 bits it does the same work as the loader.
void qimageRgbBench(benchmark::State& state) {
    QString path = QString::fromStdString(bitmapPath[state.range(0)]);
    for (auto _ : state) {
        QImage image = QImage(path, "BMP").convertToFormat(QImage::Format_RGB888);
        if (image.width() != width || image.height() != height) {
            state.SkipWithError("QImage did not read the bitmap");
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(loadGraphicBench)->Name("loader/loadGraphic/24")->Arg(0);
BENCHMARK(stbImageBench)->Name("loader/stb_image/24")->Arg(0);
BENCHMARK(qimageBench)->Name("loader/QImage/24")->Arg(0);
BENCHMARK(loadGraphicBench)->Name("loader/loadGraphic/8")->Arg(1);
BENCHMARK(stbImageBench)->Name("loader/stb_image/8")->Arg(1);
BENCHMARK(qimageRgbBench)->Name("loader/QImageRgb/8")->Arg(1);

}  // namespace

int setupLoaderBench() {
    std::string dir = makeDirectory({{"b.qxt", "b.txt\r\ng.txt\r\n640 240\r\n"},
                                       {"b.txt", "Pictures.\r\n%n\r\n"},
                                       {"g.txt", "#00 g24.bmp,0,0\r\n#01 g8.bmp,0,0\r\n*\r\n"},
                                       {"g24.bmp", bytesText(makeBmp(BmpShape{width, height, 24}))},
                                       {"g8.bmp", bytesText(makeBmp(BmpShape{width, height, 8}))}});
    bitmapPath[0] = dir + "g24.bmp";
    bitmapPath[1] = dir + "g8.bmp";
    if (!startBenchEngine(dir + "b.qxt")) return 0;
    // Both decode to what they hold: a check that the loader read them.
    for (int n = 0; n < 2; ++n) {
        // Cleared on each pass, or the 24-bit picture could still be there and pass for the 8-bit
        // one.
        std::memset(picBuf, 0, surfaceBytes);
        loadGraphic(n);
        int w = 0, h = 0, channels = 0;
        stbi_uc* expected = stbi_load(bitmapPath[n].c_str(), &w, &h, &channels, 3);
        // No colour byte equals -1, so values left unset cannot match.
        int r = -1, g = -1, b = -1;
        readPixelRgb(picBuf, 639, 239, r, g, b);
        // stb_image packs rows from the top without padding: (239 * 640 + 639) * 3 = 460797, the
        // last pixel of 460800 bytes. A failed decode leaves last null, and same false.
        const stbi_uc* last = expected ? expected + (239 * 640 + 639) * 3 : nullptr;
        bool same = last && r == last[0] && g == last[1] && b == last[2];
        stbi_image_free(expected);
        if (!same || !headlessMessages().empty()) {
            std::fprintf(stderr, "bench: loadGraphic and stb_image disagree on %s\n", bitmapPath[n].c_str());
            return 0;
        }
    }
    return 1;
}
