// reading_bench.cpp -- the reader's paths: jumpToLabel across a 16 MB script
// beside glibc memmem, one Down press on a page of a novel, and paging back
// one page of a 1,000-page script.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench_scenarios.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/interpreter.h"
#include "app/main_window.h"
#include "render/composition.h"

namespace {

const char lastLabel[] = "zzz";
const char lastLabelLine[] = "%tzzz";
const int64_t jumpScriptBytes = 16LL << 20;
const int readingPages = 1000;
int expectedJumpPos;

// Label number n as three characters of digits and letters, never "zzz".
std::string labelName(int n) {
    static const char symbols[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxy";
    const int base = sizeof symbols - 1;
    return {symbols[n / (base * base) % base], symbols[n / base % base], symbols[n % base]};
}

// 16 MB of the paged novel with a label in front of every tenth page and the
// last label behind them all.
std::string jumpScript() {
    std::string pages = pagedScript(200);
    pages.resize(pages.size() - std::strlen("%z\r\n"));
    std::string script;
    script.reserve(jumpScriptBytes + 4096);
    size_t at = 0;
    for (int page = 0; static_cast<int64_t>(script.size()) < jumpScriptBytes; ++page) {
        if (page % 10 == 0) script += "%t" + labelName(page / 10) + "\r\n";
        size_t end = pages.find("%n\r\n", at);
        if (end == std::string::npos) at = 0, end = pages.find("%n\r\n");
        script.append(pages, at, end + 4 - at);
        at = end + 4 < pages.size() ? end + 4 : 0;
    }
    script += std::string(lastLabelLine) + "\r\nThe end.\r\n%n\r\n%z\r\n";
    return script;
}

void jumpToLastLabel(benchmark::State& state) {
    for (auto _ : state) {
        jumpToLabel(lastLabel);
        benchmark::DoNotOptimize(scriptPos);
    }
    if (scriptPos != expectedJumpPos) state.SkipWithError("jumpToLabel did not land behind the last label");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(scriptSize));
}

void memmemLastLabel(benchmark::State& state) {
    for (auto _ : state) {
        const void* found = memmem(scriptData, scriptSize, lastLabelLine, std::strlen(lastLabelLine));
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(scriptSize));
}

using Clock = std::chrono::steady_clock;

// One Down press while reading; the slowest press of the run is kept too.
void downPress(benchmark::State& state) {
    if (backlogActive) press("S");  // back to reading
    double slowest = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        press("D");
        slowest = std::max(slowest, std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["slowest"] = slowest;
}

// One Up press inside the backlog: back to the previous page. Near the
// oldest page the reader leaves the backlog and comes in again at the
// newest, outside the timing.
void pageBackPress(benchmark::State& state) {
    double slowest = 0;
    for (auto _ : state) {
        if (!backlogActive || currentPage <= 2) {
            state.PauseTiming();
            if (backlogActive) press("S");
            press("U");
            state.ResumeTiming();
        }
        Clock::time_point start = Clock::now();
        press("U");
        slowest = std::max(slowest, std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["slowest"] = slowest;
}

BENCHMARK(jumpToLastLabel)->Name("jump/jumpToLabel");
BENCHMARK(memmemLastLabel)->Name("jump/memmem");
BENCHMARK(downPress)->Name("reading/Down")->MeasureProcessCPUTime();
BENCHMARK(pageBackPress)->Name("reading/pageBack");

}  // namespace

int setupJumpBench() {
    std::string script = jumpScript();
    std::string dir = makeDirectory({{"j.qxt", "j.txt\r\ng.txt\r\n640 240\r\n"},
                                       {"j.txt", script},
                                       {"g.txt", "*\r\n"}});
    if (!startBenchEngine(dir + "j.qxt")) return 0;
    if (scriptSize != static_cast<int>(script.size())) {
        std::fprintf(stderr, "bench: the 16 MB script was not read whole\n");
        return 0;
    }
    expectedJumpPos = static_cast<int>(script.rfind(lastLabelLine)) + 7;
    return 1;
}

int setupReadingBench() {
    std::string dir = makeDirectory({{"r.qxt", "r.txt\r\ng.txt\r\n640 240\r\n"},
                                       {"r.txt", pagedScript(readingPages)},
                                       {"g.txt", "*\r\n"}});
    if (!startBenchEngine(dir + "r.qxt")) return 0;
    // Every page read once, so the backlog holds the whole story.
    press(std::string(readingPages - 1, 'D').c_str());
    if (pageCount != readingPages) {
        std::fprintf(stderr, "bench: reading the script recorded %d pages, not %d\n", pageCount, readingPages);
        return 0;
    }
    return 1;
}
