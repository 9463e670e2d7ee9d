// bench_main.cpp -- runs the benchmark groups, each after its own engine
// set-up and with both sides of every comparison interleaved in one run,
// then prints one table: each hot path, what it is held against, the ratio
// and whether the goal is met.
//
//   tvaro_bench [--verbose] [--only GROUP] [--process-runs N] [--benchmark_... flags]
//
// GROUP is pixels, view, loader, jump, farJump, reading, backCircle, leaveCircle, names, bookmark, check,
// checkProcess, window1, window4, xvfb, process or web; --only may be repeated.
//
// The xvfb group runs the window groups again in a child of this program
// under Xvfb (xvfb-run), on Qt's X11 platform: `--platform xcb --figures`
// makes that child print its figures, one "name seconds" a line, for the
// parent to take.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench_scenarios.h"
#include "process_bench.h"
#include "web_bench.h"

namespace {

// ---- Results: per benchmark, the wall time of one iteration in each
// repetition, and the slowest single press where a benchmark keeps one.

// The benchmarks registered with MeasureProcessCPUTime: the Down presses
// whose player CPU is held beside the headless Down's.
const char* const processCpuBenchmarks[] = {"reading/Down", "window1/Down", "window4/Down"};
// The match is on the whole name. A benchmark listed here gets a second entry in measured, under
// its name with "@cpu" added, which is what the table's "@cpu" rows look up; a new row of that
// kind needs its benchmark in the list too.
bool measuresProcessCpu(const std::string& name) {
    return std::find(std::begin(processCpuBenchmarks), std::end(processCpuBenchmarks), name) !=
           std::end(processCpuBenchmarks);
}

// One benchmark's repetitions. An error outweighs the times: main then records a note and no
// value, even if other repetitions ran through.
struct Measured {
    std::vector<double> seconds;
    double slowest = 0;
    std::string error;
};
// Filled by the reporter while the groups run and turned into values and notes by main afterwards.
// The "xvfb/", "process/", "checkProcess/" and "web/" figures bypass it and go straight to those
// maps.
std::map<std::string, Measured> measured;

// Takes the place of the library's console output, so that stdout carries just the table or the
// figures; progress goes to stderr.
class CollectingReporter : public benchmark::BenchmarkReporter {
public:
    bool verbose = false;  // each run on stderr as it ends
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With several repetitions the library also reports aggregates such as the mean and
            // the median. Those are left out, or they would count as further repetitions.
            if (run.run_type != Run::RT_Iteration) continue;
            // function_name leaves out what the library appends to a name, such as the repetition
            // count, so the repetitions gather under one key. The reference stays valid when the
            // "@cpu" entry is inserted below, because a std::map does not move its elements.
            Measured& m = measured[run.run_name.function_name];
            if (run.error_occurred) {
                m.error = run.error_message;
                continue;
            }
            // The accumulated time covers the whole repetition: 0.2 s over 400 iterations is kept
            // as 0.0005 s. The iteration count is checked first because it is the divisor.
            if (run.iterations > 0) m.seconds.push_back(run.real_accumulated_time / run.iterations);
            // The CPU the process spent, where a benchmark asks for the
            // whole process's: a window's press also waits on the display
            // server, whose work is not the player's.
            if (run.iterations > 0 && measuresProcessCpu(run.run_name.function_name))
                measured[run.run_name.function_name + "@cpu"].seconds.push_back(run.cpu_accumulated_time / run.iterations);
            if (verbose && run.iterations > 0)
                std::fprintf(stderr, "\n  %-28s %12.1f µs  %lld iterations", run.run_name.function_name.c_str(),
                             run.real_accumulated_time / run.iterations * 1e6, static_cast<long long>(run.iterations));
            // The counter is optional. The largest value over the repetitions is kept, while the
            // time shown beside it is that of the fastest repetition.
            auto slowest = run.counters.find("slowest");
            if (slowest != run.counters.end()) m.slowest = std::max(m.slowest, slowest->second.value);
            std::fputc('.', stderr);
        }
    }
};

// The fastest repetition: on a shared machine other work only ever adds
// time, and both sides of a row are taken the same way.
double fastest(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

// ---- The table

enum Unit { seconds, bytes };

// One line of the table. An empty what continues the row above it, holding the same figure against
// another anchor.
struct Row {
    std::string what;
    std::string ours;        // measured name
    std::string against;     // what it is held against, shown
    std::string anchor;      // measured name; empty for a goal in absolute terms
    // The anchor decides how this is read: with one, 2.0 means twice the anchor's figure; without
    // one, 1e-3 means a millisecond in a seconds row and 250e6 means 250 MB in a bytes row.
    // goalText is only shown, so the two have to be changed together.
    double goal;             // largest ratio ours / anchor, or largest value of ours
    std::string goalText;
    Unit unit;
};

// A name present here counts as measured, and a note under the same name is then not shown.
std::map<std::string, double> values;    // fastest repetition per measured name
std::map<std::string, std::string> notes;  // why a figure is missing
// Main fills this for the web rows alone; other rows show no median.
std::map<std::string, double> medians;     // the median beside the fastest, where a row shows both

std::string figure(double v, Unit unit) {
    char text[32];
    if (unit == bytes) std::snprintf(text, sizeof text, "%.1f MB", v / 1e6);
    else if (v >= 1e-1) std::snprintf(text, sizeof text, "%.0f ms", v * 1e3);
    else if (v >= 1e-3) std::snprintf(text, sizeof text, "%.2f ms", v * 1e3);
    else if (v >= 1e-6) std::snprintf(text, sizeof text, "%.1f µs", v * 1e6);
    else std::snprintf(text, sizeof text, "%.0f ns", v * 1e9);
    return text;
}

// Display width of UTF-8 text.
size_t width(const std::string& s) {
    size_t n = 0;
    // Continuation bytes have the form 10xxxxxx and are not counted, so "≤", three bytes long,
    // adds one. Each character is taken to fill one column.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Works in two passes: the first turns the rows into text cells, the second pads them to the
// widest cell of each column. Nothing can be printed before the last row is formatted, because
// that row may widen a column.
void printTable(const std::vector<Row>& rows) {
    std::vector<std::vector<std::string>> cells = {{"what", "ours", "against", "ratio", "goal", "met"}};
    for (const Row& r : rows) {
        std::vector<std::string> line = {r.what};
        // Gives an empty string when the name has a value, otherwise the reason it has none. A
        // name that nobody noted, such as one from a group left out by --only, reads "not run".
        auto missing = [&](const std::string& name) {
            return values.count(name) ? std::string() : (notes.count(name) ? notes[name] : std::string("not run"));
        };
        // A row needs both of its sides. Running only the web group, for instance, leaves
        // "web/Down" without its anchor "reading/Down", and the row is skipped although its own
        // figure exists.
        std::string why = missing(r.ours);
        if (why.empty() && !r.anchor.empty()) why = missing(r.anchor);
        if (!why.empty()) {
            // Five cells follow the first one here and in the two branches below, to match the six
            // of the heading; the column widths are indexed by the heading's count.
            line.insert(line.end(), {"—", r.against, "—", r.goalText, "skipped: " + why});
            cells.push_back(line);
            continue;
        }
        double ours = values[r.ours];
        std::string oursText = figure(ours, r.unit);
        // The count comes first because operator[] would add an empty entry for names that never
        // went through the reporter, such as the "xvfb/" ones.
        if (measured.count(r.ours) && measured[r.ours].slowest > 0)
            oursText += " (slowest " + figure(measured[r.ours].slowest, r.unit) + ")";
        if (medians.count(r.ours)) oursText += " (median " + figure(medians[r.ours], r.unit) + ")";
        if (r.anchor.empty()) {
            line.insert(line.end(), {oursText, r.against, "—", r.goalText, ours <= r.goal ? "yes" : "no"});
        } else {
            double anchor = values[r.anchor];
            // An anchor of zero gives no usable ratio. It is shown as 0.00× and the test below
            // demands anchor > 0, so such a row reads "no" instead of meeting its goal by
            // accident.
            double ratio = anchor > 0 ? ours / anchor : 0;
            char ratioText[32];
            std::snprintf(ratioText, sizeof ratioText, "%.2f×", ratio);
            line.insert(line.end(), {oursText, r.against + " " + figure(anchor, r.unit), ratioText, r.goalText,
                                     anchor > 0 && ratio <= r.goal ? "yes" : "no"});
        }
        cells.push_back(line);
    }
    std::vector<size_t> widths(cells[0].size(), 0);
    for (const auto& line : cells)
        for (size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], width(line[i]));
    // Pads by hand because printf's field widths count bytes, which would put the columns out of
    // line wherever a cell holds "×", "µ" or "—".
    auto print = [&](const std::vector<std::string>& line) {
        std::string out = "|";
        for (size_t i = 0; i < line.size(); ++i)
            out += " " + line[i] + std::string(widths[i] - width(line[i]), ' ') + " |";
        std::puts(out.c_str());
    };
    print(cells[0]);
    std::string rule = "|";
    // The two extra dashes stand for the blanks on either side of a cell, so the rule lines up
    // with the rows.
    for (size_t w : widths) rule += std::string(w + 2, '-') + "|";
    std::puts(rule.c_str());
    for (size_t i = 1; i < cells.size(); ++i) print(cells[i]);
}

// The names here are the keys of values, notes and measured, so they must match the registered
// benchmark names to the letter. Main also walks these rows to mark those of a group whose set-up
// failed.
const std::vector<Row>& tableRows() {
    static const std::vector<Row> rows = {
        {"composeDisplay, the tint pass over 800 × 600", "pixels/composeDisplay", "memcpy of 1,440,000 bytes",
         "pixels/memcpy", 2.0, "≤ 2×", seconds},
        {"copyPictureToDisplay", "pixels/copyPictureToDisplay", "the same memcpy", "pixels/memcpy", 1.5, "≤ 1.5×",
         seconds},
        {"overlayText over 800 × 600, a full page of text", "pixels/overlayText", "the same memcpy", "pixels/memcpy", 2.0,
         "≤ 2×", seconds},
        {"the same, the first time after the page is drawn", "pixels/overlayTextDrawn", "the same memcpy",
         "pixels/memcpy", 3.0, "≤ 3×", seconds},
        {"fillRgb, one colour over 800 × 600", "pixels/fillRgb", "the same memcpy", "pixels/memcpy", 1.0, "≤ 1×",
         seconds},
        {"the window's scaled paint, 640 × 240 at 2×", "view/scale/2", "memcpy of 2,457,600 bytes", "view/memcpy/2",
         3.0, "≤ 3×", seconds},
        {"", "view/scale/2", "QImage::scaled, fast", "view/QImage/2", 1.0, "≤ 1×", seconds},
        {"the window's scaled paint, 640 × 240 at 4×", "view/scale/4", "memcpy of 9,830,400 bytes", "view/memcpy/4",
         3.0, "≤ 3×", seconds},
        {"", "view/scale/4", "QImage::scaled, fast", "view/QImage/4", 1.0, "≤ 1×", seconds},
        {"loadGraphic, 640 × 240 at 24 bits, from a file", "loader/loadGraphic/24", "stb_image", "loader/stb_image/24",
         1.0, "≤ 1×", seconds},
        {"", "loader/loadGraphic/24", "QImage", "loader/QImage/24", 1.0, "≤ 1×", seconds},
        {"loadGraphic, 640 × 240 at 8 bits, from a file", "loader/loadGraphic/8", "stb_image", "loader/stb_image/8", 1.0,
         "≤ 1×", seconds},
        {"", "loader/loadGraphic/8", "QImage, then 24 bits", "loader/QImageRgb/8", 1.0, "≤ 1×", seconds},
        {"jumpToLabel to the last label of a 16 MB script", "jump/jumpToLabel", "glibc memmem", "jump/memmem", 2.0,
         "≤ 2× (half its speed)", seconds},
        {"a far jump: the label near the end of a 100 MB script", "farJump/jump/100", "—", "", 1e-3, "< 1 ms",
         seconds},
        {"a far jump: the label near the end of a 250 MB script", "farJump/jump/250", "—", "", 1e-3, "< 1 ms",
         seconds},
        {"a jump to a label defined nowhere, 250 MB script", "farJump/undefined/250", "—", "", 1e-3, "< 1 ms",
         seconds},
        {"200 Downs over pages that each jump far, 100 MB", "farJump/Down/100", "the same on a 1 MB script",
         "farJump/Down/1", 1.2, "≤ 1.2×", seconds},
        {"the same, 250 MB", "farJump/Down/250", "the same on a 1 MB script", "farJump/Down/1", 1.2, "≤ 1.2×",
         seconds},
        {"one Down press on a page of a novel", "reading/Down/novel", "—", "", 1e-3, "< 1 ms", seconds},
        {"Down in the Qt window at zoom 1, 500 presses", "window1/Down", "the headless Down", "reading/Down", 2.0,
         "≤ 2×", seconds},
        {"", "window1/Down", "its engine part, no paint", "window1/engine", 2.0, "≤ 2×", seconds},
        {"Down in the Qt window at zoom 4, 500 presses", "window4/Down", "the headless Down", "reading/Down", 3.0,
         "≤ 3×", seconds},
        {"", "window4/Down", "its engine part, no paint", "window4/engine", 3.0, "≤ 3×", seconds},
        {"Down in the window under Xvfb at zoom 1, 500 presses", "xvfb/window1/Down", "the headless Down",
         "reading/Down", 2.0, "≤ 2×", seconds},
        {"", "xvfb/window1/Down", "its engine part, no paint", "xvfb/window1/engine", 2.0, "≤ 2×", seconds},
        {"Down in the window under Xvfb at zoom 4, 500 presses", "xvfb/window4/Down", "the headless Down",
         "reading/Down", 3.0, "≤ 3×", seconds},
        {"", "xvfb/window4/Down", "its engine part, no paint", "xvfb/window4/engine", 3.0, "≤ 3×", seconds},
        {"the same presses, the player's CPU, zoom 1", "window1/Down@cpu", "the headless Down's CPU",
         "reading/Down@cpu", 2.0, "≤ 2×", seconds},
        {"the same presses, the player's CPU, zoom 4", "window4/Down@cpu", "the headless Down's CPU",
         "reading/Down@cpu", 3.0, "≤ 3×", seconds},
        {"the same under Xvfb, the player's CPU, zoom 1", "xvfb/window1/Down@cpu", "the headless Down's CPU",
         "reading/Down@cpu", 2.0, "≤ 2×", seconds},
        {"the same under Xvfb, the player's CPU, zoom 4", "xvfb/window4/Down@cpu", "the headless Down's CPU",
         "reading/Down@cpu", 3.0, "≤ 3×", seconds},
        {"Down on the web page, headless Chromium, 100 presses", "web/Down", "the headless Down", "reading/Down", 3.0,
         "≤ 3×", seconds},
        {"the web page's first picture of the demo, from opening", "web/firstPaint", "—", "", 0.3, "< 300 ms",
         seconds},
        {"pageBack to the previous page, 1,000-page script", "reading/pageBack", "one Down press", "reading/Down", 3.0,
         "≤ 3×", seconds},
        {"Up onto an older page that goes round, 200 MB script", "backCircle/Up", "—", "", 0.05, "< 50 ms",
         seconds},
        {"Down in the backlog over it", "backCircle/Down", "—", "", 0.05, "< 50 ms", seconds},
        {"Space, leaving the backlog over it", "backCircle/Space", "—", "", 0.05, "< 50 ms", seconds},
        {"Up, newest page goes round when rebuilt, 200 MB", "leaveCircle/Up", "—", "", 0.05, "< 50 ms", seconds},
        {"Down in the backlog over it", "leaveCircle/Down", "—", "", 0.05, "< 50 ms", seconds},
        {"Space, leaving the backlog: the rebuild goes round", "leaveCircle/Space", "—", "", 0.05, "< 50 ms",
         seconds},
        {"drawScene, a graphic missing from a folder of 100,000 files", "names/drawScene", "—", "", 1e-3, "< 1 ms",
         seconds},
        {"bookmark restore, 2,000-page story, backlog full", "bookmark/restore", "—", "", 0.2, "< 200 ms", seconds},
        {"File > Load of it: key, file read and checked, restore", "bookmark/load", "—", "", 0.2, "< 200 ms", seconds},
        {"a slot's picture taken from the display and coded", "bookmark/picture", "—", "", 0.005, "< 5 ms", seconds},
        {"the history kept over 6,000 pages (5,000 kept)", "bookmark/history-keep", "—", "", 0.05, "< 50 ms", seconds},
        {"a 5,000-page history captured and restored", "bookmark/history-save", "—", "", 0.05, "< 50 ms", seconds},
        {"tvaro-pack --check of a 10 MB script, text measured", "check/script", "—", "", 0.5, "< 500 ms", seconds},
        {"tvaro-pack --check of a 10 MB script, the process", "checkProcess/10/wall", "—", "", 0.5, "< 500 ms",
         seconds},
        {"", "checkProcess/10/extra", "the script's size", "checkProcess/10/script", 1.5,
         "≤ 1.5× (peak RSS past a one-line script's)", bytes},
        {"tvaro-pack --check of a 100 MB script, the process", "checkProcess/100/wall", "—", "", 3.0, "< 3 s",
         seconds},
        {"", "checkProcess/100/rss", "—", "", 250e6, "< 250 MB peak RSS", bytes},
        {"", "checkProcess/100/extra", "the script's size", "checkProcess/100/script", 1.5,
         "≤ 1.5× (peak RSS past a one-line script's)", bytes},
        {"the reading panel: a word's entries from the mapped index", "panel/lookUp", "—", "", 1e-3, "< 1 ms",
         seconds},
        {"the reading panel: a page's words and readings (MeCab)", "panel/page", "—", "", 1e-2, "< 10 ms", seconds},
        {"View > Reading Panel opened: index mapped, page read, shown", "panel/open", "—", "", 0.3, "< 300 ms",
         seconds},
        {"the word list's index made, once (19 MB of edict)", "panel/index", "—", "", 5.0, "< 5 s", seconds},
        {"headless process: start, load, first page, exit", "process/player/wall", "bare Qt program",
         "process/bare/wall", 1.5, "≤ 1.5× wall", seconds},
        {"", "process/player/rss", "bare Qt program", "process/bare/rss", 1.3, "≤ 1.3× peak RSS", bytes},
    };
    return rows;
}

// The prefix selects a group in three ways: it is compared with the --only names, it starts the
// filter handed to the library, and it finds the table rows to mark when setup returns 0.
struct Group {
    const char* prefix;
    int (*setup)();
};

// Groups run in this order. The panel group comes last because its set-up closes the window
// groups' window first. The closing slash matters: "check/" must not take in "checkProcess/".
const Group groups[] = {
    {"pixels/", setupPixelBench},
    {"view/", setupViewBench},
    {"loader/", setupLoaderBench},
    {"jump/", setupJumpBench},
    {"reading/", setupReadingBench},
    {"backCircle/", setupBackCircleBench},
    {"leaveCircle/", setupLeaveCircleBench},
    {"names/", setupNamesBench},
    {"bookmark/", setupBookmarkBench},
    {"check/", setupCheckBench},
    {"farJump/", setupFarJumpBench},
    {"window1/", setupWindowBench1},
    {"window4/", setupWindowBench4},
    {"panel/", setupPanelBench},
};

}  // namespace

// The window groups in a child under Xvfb; their figures named xvfb/....
void measureUnderXvfb() {
    const char* names[] = {"window1/Down", "window1/engine", "window4/Down", "window4/engine", "window1/Down@cpu",
                           "window4/Down@cpu"};
    // Gives the same reason to each of the six names. It returns nothing, so the early exits below
    // can return its call directly.
    auto missing = [&](const std::string& why) {
        for (const char* name : names) notes[std::string("xvfb/") + name] = why;
    };
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) return missing("xvfb-run is not installed");
    char self[4096];
    // readlink does not terminate what it writes; one byte is held back for the zero added below.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return missing("this program's path is unknown");
    self[n] = '\0';
    // Room for the window at zoom 4 (2,560 pixels wide and its frame).
    std::string command = std::string("xvfb-run -a -s '-screen 0 3200x1600x24' '") + self +
                          "' --only window1 --only window4 --platform xcb --figures --process-runs 0 2>/dev/null";
    // The child runs this same program with its progress output discarded, so the pipe carries
    // only "name seconds" lines. The quotes around the path keep one with blanks in it whole.
    FILE* out = popen(command.c_str(), "r");
    if (!out) return missing("xvfb-run did not start");
    char line[512], name[256];
    double v = 0;
    // Reading goes on to the end of the output before pclose waits for the child. The width 255
    // leaves room for the terminator in name, and a line that is not a name and a number is passed
    // over.
    while (std::fgets(line, sizeof line, out))
        if (std::sscanf(line, "%255s %lf", name, &v) == 2) values[std::string("xvfb/") + name] = v;
    // The child exits with 0 even when a window group's set-up failed, because that only becomes a
    // note on its own side. The missing window1/Down figure is what shows it here.
    if (pclose(out) != 0 || !values.count("xvfb/window1/Down")) missing("the run under Xvfb failed");
}

// The order matters: separate processes are measured before Qt starts, then the groups run inside
// this process, then the Xvfb child and the web page, and the table comes once the figures are
// gathered.
int main(int argc, char** argv) {
    // Zero leaves the process group out; so does an argument that is not a number, since atoi
    // turns it into 0.
    int processRuns = 20;
    bool verbose = false, figuresOnly = false;
    const char* platform = "offscreen";
    std::vector<std::string> only;
    // Defaults first: flags given on the command line come later and win.
    std::vector<std::string> args = {argv[0], "--benchmark_repetitions=9",
                                     "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.2"};
    for (int i = 1; i < argc; ++i) {
        // An option that needs a value but stands last fails this test, falls through to the
        // library's arguments and is reported there as unrecognised.
        if (std::strcmp(argv[i], "--process-runs") == 0 && i + 1 < argc) processRuns = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--verbose") == 0) verbose = true;
        else if (std::strcmp(argv[i], "--figures") == 0) figuresOnly = true;
        else if (std::strcmp(argv[i], "--platform") == 0 && i + 1 < argc) platform = argv[++i];
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only.push_back(std::string(argv[++i]) + "/");
        else args.push_back(argv[i]);
    }
    // These pointers lead into the strings of args, so they are taken only after the loop has
    // stopped adding to it; growing the vector later would leave them dangling.
    std::vector<char*> benchArgv;
    for (std::string& a : args) benchArgv.push_back(a.data());
    int benchArgc = static_cast<int>(benchArgv.size());
    // Initialize takes out the flags it knows and lowers the count. What is left belongs neither
    // to the loop above nor to the library, and ends the program with 2 before anything is
    // measured.
    benchmark::Initialize(&benchArgc, benchArgv.data());
    if (benchmark::ReportUnrecognizedArguments(benchArgc, benchArgv.data())) return 2;

    // Compares whole names, each with its slash, so "--only window1" selects "window1/" and
    // nothing else. A name that fits no group selects nothing, and its rows read "not run".
    auto chosen = [&](const std::string& prefix) {
        return only.empty() || std::find(only.begin(), only.end(), prefix) != only.end();
    };
    // The processes first, while this one is small (see process_bench.cpp).
    if (processRuns > 0 && chosen("process/")) {
        std::fprintf(stderr, "bench: process, %d runs of each\n", processRuns);
        ProcessFigures p = measureProcesses(processRuns);
        const char* names[] = {"process/player/wall", "process/bare/wall", "process/player/rss", "process/bare/rss"};
        // A single failed run withholds the four figures, so a ratio never rests on a partial set.
        if (p.failed) {
            for (const char* name : names) notes[name] = std::to_string(p.failed) + " runs did not exit with 0";
        } else {
            values["process/player/wall"] = p.playerSeconds, values["process/bare/wall"] = p.bareSeconds;
            // A peak no higher than the spawning process's own says nothing about the program
            // started. Both memory figures are then withheld, while the wall times stand.
            if (p.bareBytes > p.floorBytes) {
                values["process/player/rss"] = p.playerBytes, values["process/bare/rss"] = p.bareBytes;
            } else {
                notes["process/player/rss"] = notes["process/bare/rss"] = "peaks not above the spawning process's own";
            }
        }
    }

    if (chosen("checkProcess/")) {
        std::fprintf(stderr, "bench: checkProcess, 3 runs of each\n");
        CheckProcessFigures c = measureCheckProcesses(3);
        const char* sizes[2] = {"10", "100"};
        for (int i = 0; i < 2; ++i) {
            std::string prefix = std::string("checkProcess/") + sizes[i] + "/";
            // The failure count is shared by both script sizes, so one failed run leaves out the
            // 10 MB and the 100 MB rows alike.
            if (c.failed) {
                for (const char* what : {"wall", "rss", "extra", "script"})
                    notes[prefix + what] = std::to_string(c.failed) + " runs did not exit with 0";
                continue;
            }
            values[prefix + "wall"] = c.seconds[i];
            values[prefix + "rss"] = c.bytes[i];
            // The tool's own footprint is taken off, leaving what the script costs. With a peak of
            // 40 MB, 28 MB of it needed for a one-line script, 12 MB remain; against a 10 MB
            // script that is 1.20×, within the goal of 1.5.
            values[prefix + "extra"] = c.bytes[i] - c.emptyBytes;
            values[prefix + "script"] = c.scriptBytes[i];
        }
    }

    // Has to precede the QApplication, which picks its platform while it is constructed.
    qputenv("QT_QPA_PLATFORM", platform);
    // Qt sees the program name alone, so it does not try to read the benchmark flags. It keeps a
    // reference to the count, which must therefore outlive app.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);  // the window groups show a real window

    CollectingReporter reporter;
    reporter.verbose = verbose;
    for (const Group& g : groups) {
        if (!chosen(g.prefix)) continue;
        std::fprintf(stderr, "bench: %s", g.prefix);
        if (!g.setup()) {
            // A failed set-up marks its names as either side of a row: if the reading group fails,
            // the window rows held against "reading/Down" give that reason too. An empty anchor
            // never starts with a prefix.
            for (const Row& r : tableRows())
                for (const std::string& name : {r.ours, r.anchor})
                    if (name.rfind(g.prefix, 0) == 0) notes[name] = "set-up failed";
            std::fputc('\n', stderr);
            continue;
        }
        // The "^" is needed because a filter may match anywhere in a name: "jump/" alone would
        // also run "farJump/jump/100".
        benchmark::RunSpecifiedBenchmarks(&reporter, "^" + std::string(g.prefix));
        std::fputc('\n', stderr);
    }
    // Done after the last group, when the interleaved repetitions are complete. The "@cpu" entries
    // pass through here like the others.
    for (auto& [name, m] : measured) {
        if (!m.error.empty()) notes[name] = m.error;
        else if (!m.seconds.empty()) values[name] = fastest(m.seconds);
    }
    // The Down press on the novel is the reading group's Down press: its
    // pages come from the novel the tests make.
    if (values.count("reading/Down")) {
        values["reading/Down/novel"] = values["reading/Down"];
        // Copied as well, so that the novel's row can show the slowest press.
        measured["reading/Down/novel"] = measured["reading/Down"];
    } else if (notes.count("reading/Down")) {
        notes["reading/Down/novel"] = notes["reading/Down"];
    }

    // With --figures this is passed over, so the child under Xvfb does not start a child of its
    // own.
    if (chosen("xvfb/") && !figuresOnly) {
        std::fprintf(stderr, "bench: xvfb, the window groups under Xvfb\n");
        measureUnderXvfb();
    }

    // The web page after the engine's own groups: its anchor is the reading group's Down.
    if (chosen("web/")) {
        std::fprintf(stderr, "bench: web, 9 repetitions\n");
        WebFigures w = measureWeb(9);
        if (!w.missing.empty()) {
            notes["web/Down"] = notes["web/firstPaint"] = w.missing;
        } else {
            values["web/Down"] = w.downSeconds, medians["web/Down"] = w.downMedian;
            values["web/firstPaint"] = w.firstPaintSeconds, medians["web/firstPaint"] = w.firstPaintMedian;
        }
    }

    // Called whichever groups ran. Windows are closed while the QApplication still exists and
    // before the engine is reset; the made directories go last.
    finishWindowBench();
    finishPanelBench();
    resetEngine();
    removeMadeDirectories();
    if (figuresOnly) {
        // One name and one number a line, the form measureUnderXvfb reads back. Names must hold no
        // blanks, and notes are not passed on.
        for (const auto& [name, v] : values) std::printf("%s %.9g\n", name.c_str(), v);
    } else {
        printTable(tableRows());
    }
    benchmark::Shutdown();
    // A missed goal or a skipped row does not change the exit code; the table alone tells of them.
    return 0;
}
