// scripted_run.cpp -- the scripted run both programs share: options, usage,
// snapshots and their names, the state report and where it goes.
#include "programs/scripted_run.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "reader/bookmark_commands.h"
#include "programs/scenario_argument.h"
#include "reader/window_chain.h"
#include "platform/host_files.h"
#include "platform/script_keys.h"
#include "platform/ui_text.h"
#include "render/surfaces.h"

ScriptedOptions scriptedOptions;
void (*scriptedSnapshotOverlay)(std::vector<uint8_t>& rgb, int width, int height);

namespace {

const int usageStatus = 2;
const int outputFailureStatus = 3;
const int snapshotWidth = 800;   // the whole display surface
const int snapshotHeight = 600;

const ScriptedProgram* program;  // the program parsing and running
int outputFailed;                // an output could not be written: the run's status says so
int snapshotsReady;              // the snapshots directory is there to write into

std::string usageText(const char* name, int transcripts) {
    char text[2048];
    // In the reader's language for --help only: the headless player sets none.
    std::snprintf(text, sizeof text, uiText("Help",
                  "usage: %s [--keys KEYS] [--keys-file FILE] [--snapshot FILE.png] [--snapshots DIR]"
                  " [--state FILE.json] [--data-dir DIR]%s [PATH]\n"
                  "  KEYS: D Down, U Up, S Space, F F23, X Esc, R Enter, Q End, T timer tick, 0-3 choice buttons,\n"
                  "        V save to bookmark slot 1, L load it, C copy the page's text (pageText in the state)\n"
                  "  --keys-file FILE: the file's bytes are KEYS; --keys and --keys-file add to the keys in order\n"
                  "%s"),
                  name, transcripts ? " [--transcript FILE]" : "",
                  transcripts
                      ? uiText("Help", "  --transcript FILE: every page's text as it is read, each after a line \"== page N\"\n")
                      : "");
    return text;
}

void writeUsage(std::FILE* out, const char* name, int transcripts) {
    std::fputs(usageText(name, transcripts).c_str(), out);
}

int usage(const char* reason) {
    std::fprintf(stderr, "tvaro: %s\n", reason);
    writeUsage(stderr, program ? program->name : "tvaro", program && program->transcript);
    return usageStatus;
}

void outputFailure(const std::string& what, const std::string& reason) {
    std::fprintf(stderr, "tvaro: cannot write %s: %s\n", what.c_str(), reason.c_str());
    outputFailed = 1;
}

void writeSnapshot(const std::string& file) {
    std::vector<uint8_t> rgb(static_cast<size_t>(snapshotWidth) * snapshotHeight * 3, 0);  // black without a display
    if (baseBits) {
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
    if (scriptedSnapshotOverlay) scriptedSnapshotOverlay(rgb, snapshotWidth, snapshotHeight);
    std::string reason;
    if (!hostWritePng(file, rgb.data(), snapshotWidth, snapshotHeight, reason)) outputFailure(file, reason);
}

// The report on standard output: a pipe that closed or a full disk shows
// only once the buffer is flushed.
void writeStateToStdout(const std::string& report) {
    errno = 0;  // the reason must be this write's, not an older call's
    std::fwrite(report.data(), 1, report.size(), stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return;
    int error = errno;
    outputFailure("standard output", error ? std::strerror(error) : "the write failed");
}

// An output that could not be written outranks the run's own status, a
// scenario that could not be loaded included: whoever reads the status
// would otherwise take a missing or stale file for this run's result. The
// load failure is still on standard error. The automatic bookmark and the
// pages read that --data-dir asks for at End are outputs too; their
// messages said why.
int scriptedExitStatus(int runStatus) {
    return outputFailed || keptFilesUnwritten ? outputFailureStatus : runStatus;
}

std::string stateReportNow() {
    ReportedHost host = {};
    ReportedDialog dialog = {};
    host.dialog = nullptr;
    program->describeHost(host, dialog);
    return stateReport(host);
}

}  // namespace

int scriptedUsage(const char* reason) { return usage(reason); }

void writeScriptedUsage(std::FILE* out, const ScriptedProgram& run) { writeUsage(out, run.name, run.transcript != nullptr); }

std::string scriptedUsageText(const ScriptedProgram& run) { return usageText(run.name, run.transcript != nullptr); }

int parseScriptedArguments(const ScriptedProgram& run, int argc, char** argv) {
    program = &run;
    scriptedOptions = ScriptedOptions{};
    outputFailed = 0;
    keptFilesUnwritten = 0;
    snapshotsReady = 0;
    ScriptedOptions& o = scriptedOptions;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            o.scripted = 1;
            return true;
        };
        std::string given;
        if (run.ownOption && a == run.ownOption) continue;
        // Keys add up: one argument holds only so much, and a long script
        // comes from a file.
        if (a == "--keys") {
            if (!value(given)) return usage("--keys needs KEYS");
            o.keys += given;
        } else if (a == "--keys-file") {
            if (!value(given)) return usage("--keys-file needs FILE");
            std::string bytes, reason;
            if (!hostReadFile(given, bytes, reason)) return usage(("cannot read " + given + ": " + reason).c_str());
            o.keys += bytes;
        }
        else if (a == "--snapshot") { if (!value(o.snapshot)) return usage("--snapshot needs FILE.png"); }
        else if (a == "--snapshots") { if (!value(o.snapshotsDir)) return usage("--snapshots needs DIR"); }
        else if (a == "--state") { if (!value(o.stateFile)) return usage("--state needs FILE.json"); }
        else if (a == "--data-dir") { if (!value(o.dataDir)) return usage("--data-dir needs DIR"); }
        else if (a == "--transcript" && run.transcript) {
            if (!value(o.transcript)) return usage("--transcript needs FILE");
        }
        else if (a.size() > 1 && a[0] == '-') return usage(("unknown option " + a).c_str());
        else if (o.path.empty()) o.path = a;
        else return usage("only one PATH may be given");
    }
    return 0;
}

int settleScriptedRun() {
    if (const char* reason = settleScenarioArgument(scriptedOptions.path)) return usage(reason);
    std::string keys;
    if (!takeScriptKeys(scriptedOptions.keys, keys)) return usage(scriptKeysRefused);
    scriptedOptions.keys = keys;
    return 0;
}

void snapshotAfterKey(int keyNumber) {
    if (!snapshotsReady) return;
    char name[32];
    std::snprintf(name, sizeof name, "/%04d.png", keyNumber);
    writeSnapshot(scriptedOptions.snapshotsDir + name);
}

void writeScriptedOutputs() {
    const ScriptedOptions& o = scriptedOptions;
    if (!o.snapshot.empty()) writeSnapshot(o.snapshot);
    if (!o.transcript.empty()) {
        std::string text = program->transcript(), reason;
        if (!hostWriteFile(o.transcript, text.data(), text.size(), reason)) outputFailure(o.transcript, reason);
    }
    if (o.stateFile.empty()) return;
    std::string report = stateReportNow();
    if (o.stateFile == "-") {
        writeStateToStdout(report);
        return;
    }
    std::string reason;
    if (!hostWriteFile(o.stateFile, report.data(), report.size(), reason)) outputFailure(o.stateFile, reason);
}

void endInOpenDialog() {
    writeScriptedOutputs();
    std::fflush(stdout);
    std::exit(scriptedExitStatus(0));
}

int runScriptedPlayer() {
    const std::string& dir = scriptedOptions.snapshotsDir;
    std::string reason;
    // A directory that cannot be had is said once, not once for every key.
    if (!dir.empty() && hostMakeDirectory(dir, reason)) snapshotsReady = 1;
    else if (!dir.empty()) outputFailure(dir, reason);
    HostWindow window = platCreateMainWindow(chainTop());
    snapshotAfterKey(0);
    platShowWindow(window);
    int status = window ? platRunMessageLoop() : 0;
    writeScriptedOutputs();
    if (snapshotsReady) std::fprintf(stderr, "tvaro: snapshots in %s\n", dir.c_str());
    return scriptedExitStatus(status);
}
