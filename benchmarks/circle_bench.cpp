// circle_bench.cpp -- Up, Down and Space over pages whose replay goes round,
// on 200 MB scripts: an older page whose %jv reads a slot a later page
// changed, and a newest page that the live slots send into a circle when
// the backlog is left.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench_scenarios.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "app/main_window.h"
#include "render/composition.h"

namespace {

const size_t circleScriptBytes = 200u << 20;

// The older page circles through two positions on Up.
const char backCircle[] =
    "%v0 nxt\r\n%tabc\r\nhello\r\n%w\r\n%jv0\r\n%tdef\r\nworld\r\n%w\r\n%jtabc\r\n"
    "%tnxt\r\n%n\r\n%v0 def\r\npage two\r\n%w\r\n";
// The newest page circles when it is rebuilt on Space.
const char leaveCircle[] =
    "page one\r\n%n\r\n%jv1\r\n%v1 cir\r\ntext A\r\n%w\r\n%tcir\r\ncircle\r\n%w\r\n%jtci2\r\n"
    "%tci2\r\nround\r\n%w\r\n%jtcir\r\n";

using Clock = std::chrono::steady_clock;

void timedPress(const char* key, double& slowest) {
    Clock::time_point start = Clock::now();
    press(key);
    slowest = std::max(slowest, std::chrono::duration<double>(Clock::now() - start).count());
}

// Each press starts from where the reader would press it; the keys that
// bring the reader there run outside the timing.
void upPress(benchmark::State& state) {
    double slowest = 0;
    for (auto _ : state) {
        if (backlogActive) {
            state.PauseTiming();
            press("S");
            state.ResumeTiming();
        }
        timedPress("U", slowest);
    }
    state.counters["slowest"] = slowest;
}

// Down in the backlog, from the oldest page to the newest.
void downPress(benchmark::State& state) {
    double slowest = 0;
    for (auto _ : state) {
        if (!backlogActive || currentPage != 1) {
            state.PauseTiming();
            if (backlogActive) press("S");
            press("U");
            state.ResumeTiming();
        }
        timedPress("D", slowest);
    }
    state.counters["slowest"] = slowest;
}

void spacePress(benchmark::State& state) {
    double slowest = 0;
    for (auto _ : state) {
        if (!backlogActive) {
            state.PauseTiming();
            press("U");
            state.ResumeTiming();
        }
        timedPress("S", slowest);
    }
    state.counters["slowest"] = slowest;
}

BENCHMARK(upPress)->Name("backCircle/Up");
BENCHMARK(downPress)->Name("backCircle/Down");
BENCHMARK(spacePress)->Name("backCircle/Space");
BENCHMARK(upPress)->Name("leaveCircle/Up");
BENCHMARK(downPress)->Name("leaveCircle/Down");
BENCHMARK(spacePress)->Name("leaveCircle/Space");

// The script, padded to 200 MB with bytes behind its last line, started
// and read up to its second page.
int setupCircle(const char* lines, const char* keys) {
    std::string script(lines);
    script.resize(circleScriptBytes, 'a');
    std::string dir = makeDirectory({{"c.qxt", "c.txt\r\ng.txt\r\n640 240\r\n"}, {"c.txt", script}, {"g.txt", "*\r\n"}});
    if (!startBenchEngine(dir + "c.qxt")) return 0;
    if (scriptSize != static_cast<int>(script.size())) {
        std::fprintf(stderr, "bench: the 200 MB script was not read whole\n");
        return 0;
    }
    press(keys);
    if (pageCount != 2 || backlogActive) {
        std::fprintf(stderr, "bench: reading the circle script recorded %d pages, not 2\n", pageCount);
        return 0;
    }
    return 1;
}

}  // namespace

int setupBackCircleBench() { return setupCircle(backCircle, "DD"); }
int setupLeaveCircleBench() { return setupCircle(leaveCircle, "D"); }
