// far_jump_bench.cpp -- jumps that cost the same at any offset: a jump to a
// label near the end of 100 MB and 250 MB scripts, to a label defined
// nowhere, and 200 Down presses over pages that each jump far, beside the
// same presses on a 1 MB script.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_scenarios.h"
#include "scenario/text_scenario.h"
#include "script/interpreter.h"
#include "script/label_index.h"

namespace {

const int jumpingPages = 200;
const char undefinedLabel[] = "zzz";

// The label of jumping page k: "Q" and two symbols, never "zzz".
std::string pageLabel(int k) {
    static const char symbols[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    return {'Q', symbols[k / 62 % 62], symbols[k % 62]};
}

const int farPage = 99;  // its label stands near the end of the script
const std::string farLabel = pageLabel(farPage);

// One script in memory, and where reading it stands between benchmarks.
struct HeldScript {
    std::vector<uint8_t> bytes;
    int pos;
};
HeldScript held[3];  // 1 MB, 100 MB, 250 MB
const int64_t heldBytes[3] = {1LL << 20, 100LL << 20, 250LL << 20};
static_assert(sizeof heldBytes / sizeof heldBytes[0] == sizeof held / sizeof held[0], "one size per script");

uint8_t* loadersScript;  // what the loader put in place, given back after each benchmark
int loadersSize;

// A jump at the script's start to the first of 200 pages that stand at its
// end, behind pages of the novel that are never read; each of the 200 ends
// with a jump to the next, the last to the first.
void makeScript(HeldScript& s, int64_t bytes) {
    std::string pages = pagedScript(400);
    pages.resize(pages.size() - std::strlen("%z\r\n"));
    std::string tail;
    size_t at = 0;
    for (int k = 0; k < jumpingPages; ++k) {
        size_t end = pages.find("%n\r\n", at) + 4;
        tail += "%t" + pageLabel(k) + "\r\n" + pages.substr(at, end - at);
        tail += "%jt" + pageLabel((k + 1) % jumpingPages) + "\r\n";
        at = end;
    }
    std::string head = "%jt" + pageLabel(0) + "\r\n";
    s.bytes.assign(head.begin(), head.end());
    s.bytes.reserve(static_cast<size_t>(bytes) + pages.size());
    while (static_cast<int64_t>(s.bytes.size() + tail.size()) < bytes)
        s.bytes.insert(s.bytes.end(), pages.begin(), pages.end());
    s.bytes.insert(s.bytes.end(), tail.begin(), tail.end());
    s.pos = 0;
}

// The held script in the loader's place, its labels indexed before the
// timing starts (as the first jump of a reading would).
void useScript(HeldScript& s) {
    scriptData = s.bytes.data();
    scriptSize = static_cast<int>(s.bytes.size());
    scriptPos = s.pos;
    findLabel(farLabel.data());
}

void leaveScript(HeldScript& s) {
    s.pos = scriptPos;
    scriptData = loadersScript;
    scriptSize = loadersSize;
}

void farJump(benchmark::State& state) {
    HeldScript& s = held[state.range(0)];
    useScript(s);
    int expected = -1;
    for (auto _ : state) {
        jumpToLabel(farLabel.data());
        benchmark::DoNotOptimize(scriptPos);
        expected = scriptPos;
    }
    int found = scanForLabel(farLabel.data());
    leaveScript(s);
    if (found < 0 || expected != found + 7) state.SkipWithError("the jump did not land behind the far label");
}

void undefinedJump(benchmark::State& state) {
    HeldScript& s = held[state.range(0)];
    useScript(s);
    int before = scriptPos;
    for (auto _ : state) {
        jumpToLabel(undefinedLabel);
        benchmark::DoNotOptimize(scriptPos);
    }
    int moved = scriptPos != before;
    leaveScript(s);
    if (moved) state.SkipWithError("a jump to a label defined nowhere moved the position");
}

void farDowns(benchmark::State& state) {
    HeldScript& s = held[state.range(0)];
    useScript(s);
    for (auto _ : state) press("D");
    leaveScript(s);
}

BENCHMARK(farJump)->Name("farJump/jump/100")->Arg(1);
BENCHMARK(farJump)->Name("farJump/jump/250")->Arg(2);
BENCHMARK(undefinedJump)->Name("farJump/undefined/250")->Arg(2);
// Each repetition reads the 200 pages once round.
BENCHMARK(farDowns)->Name("farJump/Down/1")->Arg(0)->Iterations(jumpingPages);
BENCHMARK(farDowns)->Name("farJump/Down/100")->Arg(1)->Iterations(jumpingPages);
BENCHMARK(farDowns)->Name("farJump/Down/250")->Arg(2)->Iterations(jumpingPages);

}  // namespace

int setupFarJumpBench() {
    std::string dir = makeDirectory({{"f.qxt", "f.txt\r\ng.txt\r\n640 240\r\n"},
                                       {"f.txt", "%w\r\n"},
                                       {"g.txt", "*\r\n"}});
    if (!startBenchEngine(dir + "f.qxt")) return 0;
    loadersScript = scriptData;
    loadersSize = scriptSize;
    for (int i = 0; i < 3; ++i) {
        makeScript(held[i], heldBytes[i]);
        if (static_cast<int64_t>(held[i].bytes.size()) < heldBytes[i] - (1 << 20) ||
            held[i].bytes.size() > static_cast<size_t>(maxScriptBytes)) {
            std::fprintf(stderr, "bench: the far-jump script of %lld bytes came out wrong\n",
                         static_cast<long long>(heldBytes[i]));
            return 0;
        }
    }
    return 1;
}
