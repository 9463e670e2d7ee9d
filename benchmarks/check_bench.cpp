// check_bench.cpp -- tvaro-pack --check's work on a 10 MB script: every line
// judged, every way read and every text line measured with the real fonts.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_scenarios.h"
#include "tools/check.h"

namespace {

const size_t scriptBytes = 10 * 1000 * 1000;
std::string checkPath;

void checkLargeScript(benchmark::State& state) {
    size_t found = 0;
    for (auto _ : state) {
        std::vector<Diagnostic> diagnostics = checkScenario(checkPath);
        found = diagnostics.size();
        benchmark::DoNotOptimize(found);
    }
    // The script is sound: a diagnostic means the case measured is another.
    if (found) state.SkipWithError("the script gave diagnostics");
}

BENCHMARK(checkLargeScript)->Name("check/script")->Unit(benchmark::kMillisecond);

}  // namespace

int setupCheckBench() {
    // Pages of the novel until the script passes 10 MB.
    int pages = 1000;
    std::string script = pagedScript(pages);
    pages = static_cast<int>(pages * (scriptBytes / script.size() + 1));
    script = pagedScript(pages);
    std::string dir = makeDirectory({{"c.qxt", "c.txt\r\ng.txt\r\n640 240\r\n"}, {"c.txt", script},
                                     {"g.txt", "*\r\n"}});
    checkPath = dir + "c.qxt";
    return script.size() >= scriptBytes;
}
