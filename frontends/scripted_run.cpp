// scripted_run.cpp -- the scripted run both programs share: options, usage,
// snapshots and their names, the state report and where it goes.
#include "frontends/scripted_run.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/main_window.h"
#include "frontends/scenario_argument.h"
#include "platform/host_files.h"
#include "platform/script_keys.h"
#include "render/surfaces.h"

ScriptedOptions scriptedOptions;
WindowProc scriptedWindowProc = mainWindowProc;

namespace {

const int usageStatus = 2;
const int snapshotWidth = 800;   // the whole display surface
const int snapshotHeight = 600;

// Set by parseScriptedArguments, which keeps the address and no copy, so the ScriptedProgram must
// live until the last report. While it is null, usage falls back to "tvaro", but stateReportNow
// needs it set.
const ScriptedProgram* program;  // the program parsing and running

// Returns the exit status so that a caller can print the reason and leave in one statement.
int usage(const char* reason) {
    std::fprintf(stderr,
                 "tvaro: %s\nusage: %s [--keys KEYS] [--snapshot FILE.png] [--snapshots DIR] [--state FILE.json] [--data-dir DIR] [PATH]\n"
                 "  KEYS: D Down, U Up, S Space, F F23, X Esc, R Enter, Q End, T timer tick, 0-3 choice buttons,\n"
                 "        V save to bookmark slot 1, L load it\n",
                 reason, program ? program->name : "tvaro");
    return usageStatus;
}

void writeSnapshot(const std::string& file) {
    std::vector<uint8_t> rgb(static_cast<size_t>(snapshotWidth) * snapshotHeight * 3, 0);  // black without a display
    if (baseBits) {
        // Runs on through all rows, three bytes a pixel with no padding between rows: pixel x 1, y
        // 2 lands at (2 * 800 + 1) * 3 = 4803.
        uint8_t* out = rgb.data();
        for (int y = 0; y < snapshotHeight; ++y)
            for (int x = 0; x < snapshotWidth; ++x, out += 3) {
                int r = 0, g = 0, b = 0;
                readPixelRgb(baseBits, x, y, r, g, b);
                out[0] = static_cast<uint8_t>(r);
                out[1] = static_cast<uint8_t>(g);
                out[2] = static_cast<uint8_t>(b);
            }
    }
    if (!hostWritePng(file, rgb.data(), snapshotWidth, snapshotHeight))
        std::fprintf(stderr, "tvaro: cannot write %s\n", file.c_str());
}

// host may point into the local dialog, so the report text is built before either goes out of
// scope.
std::string stateReportNow() {
    ReportedHost host = {};
    ReportedDialog dialog = {};
    host.dialog = nullptr;
    program->describeHost(host, dialog);
    return stateReport(host);
}

}  // namespace

int scriptedUsage(const char* reason) { return usage(reason); }

int parseScriptedArguments(const ScriptedProgram& run, int argc, char** argv) {
    program = &run;
    ScriptedOptions& o = scriptedOptions;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument whatever it looks like and moves i past it, so "--state -"
        // works, and "--keys --state" makes "--state" the keys. Only options read through here
        // mark the run as scripted; a PATH alone does not.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            o.scripted = 1;
            return true;
        };
        if (run.ownOption && a == run.ownOption) continue;
        if (a == "--keys") { if (!value(o.keys)) return usage("--keys needs KEYS"); }
        else if (a == "--snapshot") { if (!value(o.snapshot)) return usage("--snapshot needs FILE.png"); }
        else if (a == "--snapshots") { if (!value(o.snapshotsDir)) return usage("--snapshots needs DIR"); }
        else if (a == "--state") { if (!value(o.stateFile)) return usage("--state needs FILE.json"); }
        else if (a == "--data-dir") { if (!value(o.dataDir)) return usage("--data-dir needs DIR"); }
        else if (a.size() > 1 && a[0] == '-') return usage(("unknown option " + a).c_str());
        else if (o.path.empty()) o.path = a;
        else return usage("only one PATH may be given");
    }
    return 0;
}

// Runs after parseScriptedArguments, whose raw path and keys it reads. The keys are replaced by
// the form takeScriptKeys hands back only once it has accepted them; a refusal of either returns
// the usage status.
int settleScriptedRun() {
    if (const char* reason = settleScenarioArgument(scriptedOptions.path)) return usage(reason);
    std::string keys;
    if (!takeScriptKeys(scriptedOptions.keys, keys)) return usage(scriptKeysRefused);
    scriptedOptions.keys = keys;
    return 0;
}

// The number is padded to at least four digits: key 7 gives "/0007.png", and 12345 simply gets
// longer.
void snapshotAfterKey(int keyNumber) {
    if (scriptedOptions.snapshotsDir.empty()) return;
    char name[32];
    std::snprintf(name, sizeof name, "/%04d.png", keyNumber);
    writeSnapshot(scriptedOptions.snapshotsDir + name);
}

// A file that cannot be opened is reported on standard error and changes no exit status.
void writeScriptedOutputs() {
    const ScriptedOptions& o = scriptedOptions;
    if (!o.snapshot.empty()) writeSnapshot(o.snapshot);
    if (o.stateFile.empty()) return;
    std::string report = stateReportNow();
    if (o.stateFile == "-") {
        std::fputs(report.c_str(), stdout);
        std::fflush(stdout);
        return;
    }
    FILE* f = std::fopen(o.stateFile.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "tvaro: cannot write %s\n", o.stateFile.c_str());
        return;
    }
    std::fputs(report.c_str(), f);
    std::fclose(f);
}

// std::exit does not return, so runScriptedPlayer never gets to write its outputs; they are
// written here first.
void endInOpenDialog() {
    writeScriptedOutputs();
    std::fflush(stdout);
    std::exit(0);
}

int runScriptedPlayer() {
    const std::string& dir = scriptedOptions.snapshotsDir;
    // Made before the window, because snapshot 0 is written into it before the message loop
    // starts.
    if (!dir.empty()) hostMakeDirectory(dir);
    HostWindow window = platCreateMainWindow(scriptedWindowProc);
    snapshotAfterKey(0);
    platShowWindow(window);
    // Without a window the loop is skipped and the status is 0, yet the outputs are still written.
    int status = window ? platRunMessageLoop() : 0;
    writeScriptedOutputs();
    if (!dir.empty()) std::fprintf(stderr, "tvaro: snapshots in %s\n", dir.c_str());
    return status;
}
