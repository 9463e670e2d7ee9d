// bookmark_bench.cpp -- bookmarks on a 2,000-page story read to its end
// (the backlog full): capturing the reading state, restoring it, and a
// whole Load from the story's bookmark file; the slot's picture taken and
// coded; the reader's history kept over 6,000 pages, captured and restored.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "app/reading_state.h"
#include "bench_scenarios.h"
#include "reader/bookmark_commands.h"
#include "reader/bookmark_picture.h"
#include "reader/reading_history.h"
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

// The picture a save takes of the display, and its coding.
void takePicture(benchmark::State& state) {
    size_t coded = 0;
    for (auto _ : state) {
        BookmarkPicture p = takeBookmarkPicture();
        std::vector<uint8_t> out;
        encodePicture(p, out);
        coded = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(coded);
}

// A long reading's history: 6,000 pages of a line each, the oldest 1,000 dropped on the way.
void fillHistory() {
    resetHistory();
    for (int i = 0; i < 6000; ++i) {
        historyAddBlock(i + 1, "\xE3\x81\x93\xE3\x82\x8C\xE3\x81\xAF a line of a long story, page " + std::to_string(i));
        historyFinishLive();
    }
}

void keepHistory(benchmark::State& state) {
    for (auto _ : state) fillHistory();
    state.counters["pages"] = static_cast<double>(readingHistory.pages.size());
}

void captureAndRestoreHistory(benchmark::State& state) {
    fillHistory();
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        bytes.clear();
        captureHistory(readingHistory, bytes);
        ReadingHistory back;
        if (!restoreHistory(bytes.data(), bytes.size(), back)) state.SkipWithError("the history did not restore");
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    resetHistory();
}

BENCHMARK(captureState)->Name("bookmark/capture");
BENCHMARK(takePicture)->Name("bookmark/picture");
BENCHMARK(keepHistory)->Name("bookmark/history-keep");
BENCHMARK(captureAndRestoreHistory)->Name("bookmark/history-save");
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
