// names_bench.cpp -- drawing a scene whose graphic is missing from a folder
// of 100,000 files: each draw looks the name up case-insensitively there.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench_scenarios.h"
#include "render/composition.h"
#include "platform/headless/headless_driver.h"

namespace {

const int folderFiles = 100000;
HostWindow namesWindow;

void drawMissingScene(benchmark::State& state) {
    for (auto _ : state) {
        drawScene(namesWindow, 1);
        benchmark::ClobberMemory();
    }
    // Each draw says the graphic cannot be opened; that is the case measured.
    if (headlessMessages().empty()) state.SkipWithError("the missing graphic gave no message");
    headlessRecord.messages.clear();
}

BENCHMARK(drawMissingScene)->Name("names/drawScene");

}  // namespace

int setupNamesBench() {
    std::string dir = makeDirectory({{"m.qxt", "m.txt\r\ng.txt\r\n640 240\r\n"},
                                       {"m.txt", "%w\r\n"},
                                       {"g.txt", "#01 MISSING.BMP,0,0\r\n%01 1\r\n*\r\n"}});
    for (int i = 0; i < folderFiles; ++i) {
        std::string path = dir + "file" + std::to_string(i) + ".bmp";
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) {
            std::perror(path.c_str());
            return 0;
        }
        close(fd);
    }
    // A scenario folder is copied in long before it is played; a folder
    // changed a moment ago is listed again until its time is safely past.
    struct timespec past[2];
    clock_gettime(CLOCK_REALTIME, &past[0]);
    past[0].tv_sec -= 3600;
    past[1] = past[0];
    if (utimensat(AT_FDCWD, dir.c_str(), past, 0) != 0) {
        std::perror(dir.c_str());
        return 0;
    }
    namesWindow = startBenchEngine(dir + "m.qxt");
    return namesWindow ? 1 : 0;
}
