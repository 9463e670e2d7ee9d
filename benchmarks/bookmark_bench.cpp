// bookmark_bench.cpp -- bookmarks on a 2,000-page story read to its end
// (the backlog full): capturing the reading state, restoring it, and a
// whole Load from the story's bookmark file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "app/bookmark.h"
#include "bench_scenarios.h"
#include "frontends/bookmark_commands.h"
#include "script/backlog.h"

namespace {

const int storyPages = 2000;
HostWindow benchWindow;
std::vector<uint8_t> savedState;

void captureState(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<uint8_t> out;
        captureReadingState(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(savedState.size());
}

void restoreState(benchmark::State& state) {
    for (auto _ : state)
        if (!restoreReadingState(benchWindow, savedState.data(), savedState.size()))
            state.SkipWithError("the state did not restore");
}

// What File > Load does: the story's key, the file read and checked, the restore.
void loadFromFile(benchmark::State& state) {
    for (auto _ : state)
        if (!loadBookmark(benchWindow, 1)) state.SkipWithError("the bookmark did not load");
}

BENCHMARK(captureState)->Name("bookmark/capture");
BENCHMARK(restoreState)->Name("bookmark/restore");
BENCHMARK(loadFromFile)->Name("bookmark/load");

}  // namespace

int setupBookmarkBench() {
    std::string dir = makeDirectory({{"b.qxt", "b.txt\r\ng.txt\r\n640 240\r\n"},
                                       {"b.txt", pagedScript(storyPages)},
                                       {"g.txt", "*\r\n"}});
    benchWindow = startBenchEngine(dir + "b.qxt");
    if (!benchWindow) return 0;
    press(std::string(storyPages - 1, 'D').c_str());
    if (pageCount != maxPages - 1) {
        std::fprintf(stderr, "bench: reading the story recorded %d pages, not %d\n", pageCount, maxPages - 1);
        return 0;
    }
    captureReadingState(savedState);
    bookmarkFolder = dir + "bookmarks";
    if (!saveBookmark(benchWindow, 1)) return 0;
    return 1;
}
