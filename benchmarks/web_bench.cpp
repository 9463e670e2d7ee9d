// web_bench.cpp -- the web player's rows: runs web_bench.js (headless
// Chromium through puppeteer-core) on the reading bench's 1,000 pages and on
// the demo, and takes the fastest and the median of its repetitions.
//
// The page, the browser and the driver come from the environment ./bench
// sets: TVARO_WEB_DIR (a build of the web player), TVARO_CHROMIUM and
// NODE_PATH (where puppeteer-core is installed).
#include "web_bench.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_scenarios.h"

namespace {

const int readingPages = 1000;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double least(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

bool isFile(const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

// Single quotes for the shell around a path.
std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

WebFigures measureWeb(int repetitions) {
    WebFigures f = {};
    const char* web = std::getenv("TVARO_WEB_DIR");
    const char* chromium = std::getenv("TVARO_CHROMIUM");
    if (!web || !*web || !isFile(std::string(web) + "/tvaro.wasm")) {
        f.missing = "no web build (./bench makes one where emscripten is installed)";
        return f;
    }
    if (!chromium || !*chromium || !std::getenv("NODE_PATH")) {
        f.missing = "no Chromium or puppeteer-core";
        return f;
    }
    std::string story = makeDirectory({{"r.qxt", "r.txt\r\ng.txt\r\n640 240\r\n"},
                                       {"r.txt", pagedScript(readingPages)},
                                       {"g.txt", "*\r\n"}});
    std::string command = "WEB_DIR=" + quoted(web) + " CHROMIUM=" + quoted(chromium) + " STORY=" + quoted(story) +
                          " READ_PAGES=" + std::to_string(readingPages - 1) +
                          " REPETITIONS=" + std::to_string(repetitions) + " OPENS=" + std::to_string(repetitions) +
                          " node " + quoted(TVARO_WEB_BENCH);
    FILE* out = popen(command.c_str(), "r");
    if (!out) {
        f.missing = "node did not start";
        return f;
    }
    std::vector<double> downs, paints;
    char line[256];
    while (std::fgets(line, sizeof line, out)) {
        double v = 0;
        if (std::sscanf(line, "down %lf", &v) == 1) downs.push_back(v);
        else if (std::sscanf(line, "firstPaint %lf", &v) == 1) paints.push_back(v);
    }
    int status = pclose(out);
    if (status != 0 || downs.empty() || paints.empty()) {
        f.missing = "web_bench.js failed (its reason is above)";
        return f;
    }
    f.downSeconds = least(downs), f.downMedian = median(downs);
    f.firstPaintSeconds = least(paints), f.firstPaintMedian = median(paints);
    return f;
}
