// headless_player.cpp -- the headless front end: `tvaro --headless`, for tests
// and for authors checking their stories. Plays a scenario from a key script
// and writes snapshots and a state report.
#include <QGuiApplication>
#include <QImage>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "render/composition.h"
#include "render/surfaces.h"
#include "render/wait_icon.h"
#include "resources/dialogs.h"
#include "scenario/discovery.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/interpreter.h"
#include "script/text_output.h"
#include "shell/headless.h"
#include "shell/main_window.h"
#include "shell/scenario_argument.h"
#include "shell/text_engine.h"

namespace {

// Runs one scenario without a display and reduces the run to files a test can compare. The command
// line fills options, keys are queued before the window exists, and the message loop plays them
// through the headless driver. Snapshots copy baseBits pixel by pixel, while the state report
// reads the engine's globals and headlessRecord into one JSON object. A run ends either when the
// message loop returns or inside a modal dialog when the keys run out; both ways go through
// writeOutputs.
const int usageStatus = 2;

// An empty string means the option was not given; a repeated option keeps its last value.
struct Options {
    std::string keys;
    std::string snapshot;
    std::string snapshotsDir;
    std::string stateFile;
    std::string path;
};
// At file scope because the hooks snapshotAfterKey and keysRanOutInDialog get no pointer through
// which options could reach them.
Options options;

const char usageText[] =
    "usage: tvaro --headless [--keys KEYS] [--snapshot FILE.png] [--snapshots DIR] [--state FILE.json] [PATH]\n"
    "  KEYS: D Down, U Up, S Space, F F23, X Esc, R Enter, Q End, T timer tick, 0-3 choice buttons\n";

// Returns the exit status so that callers can print the reason and leave in one return statement.
int usage(const char* reason) {
    std::fprintf(stderr, "tvaro: %s\n%s", reason, usageText);
    return usageStatus;
}

// ---- Snapshots

void writeSnapshot(const std::string& file) {
    QImage image(800, 600, QImage::Format_RGB888);
    image.fill(Qt::black);
    // Before the surfaces exist there is nothing to read; the file is still written, all black.
    if (baseBits) {
        for (int y = 0; y < 600; ++y) {
            // Qt pads image rows to 4 bytes, so each row's start is asked for and not computed
            // from the width.
            uchar* out = image.scanLine(y);
            for (int x = 0; x < 800; ++x) {
                int r = 0, g = 0, b = 0;
                readPixelRgb(baseBits, x, y, r, g, b);
                out[3 * x] = static_cast<uchar>(r);
                out[3 * x + 1] = static_cast<uchar>(g);
                out[3 * x + 2] = static_cast<uchar>(b);
            }
        }
    }
    // A failed write is only reported: the run goes on and its exit status stays the same.
    if (!image.save(QString::fromStdString(file), "PNG"))
        std::fprintf(stderr, "tvaro: cannot write %s\n", file.c_str());
}

void snapshotAfterKey(int keyNumber) {
    char name[32];
    // Four digits keep the files in key order when sorted by name: key 7 gives /0007.png. Larger
    // numbers just grow longer, and 32 bytes hold any int.
    std::snprintf(name, sizeof name, "/%04d.png", keyNumber);
    writeSnapshot(options.snapshotsDir + name);
}

// ---- State report

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    // Unsigned matters: as signed chars the UTF-8 bytes from 0x80 up would be negative, pass the
    // test for control characters and be escaped wrongly.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') out += '\\', out += static_cast<char>(c);
        else if (c == '\n') out += "\\n";
        else if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else out += static_cast<char>(c);
    }
    return out + "\"";
}

// Reads a fixed-size field up to its first zero byte, or to length when the text fills it.
// Decoding comes before escaping because a code page 932 trail byte can be 0x5C, which jsonString
// would take for a backslash and double, breaking the character.
std::string scenarioString(const char* bytes, int length) {
    int n = 0;
    while (n < length && bytes[n]) ++n;
    return jsonString(decodeCp932(bytes, n));
}

std::string colour(const RgbColour& c) {
    return "[" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue) + "]";
}

// Written as left, top, width, height: edges 10, 20, 110, 70 become [10, 20, 100, 50].
std::string rect(const Rect& r) {
    return "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right - r.left) +
           ", " + std::to_string(r.bottom - r.top) + "]";
}

// Returns whole report lines, each ending in a comma, so stateReport must add another key after
// them. Without an open dialog the rectangle, button and list keys are left out, not written
// empty.
std::string dialogReport() {
    HostDialog d = headlessRecord.openDialog;
    if (!d) return "  \"dialog\": null,\n";
    // Every dialog other than the scenario list is reported as a choice.
    bool list = d->source->id == scenarioListDialogId;
    std::string s = std::string("  \"dialog\": ") + (list ? "\"scenarioList\"" : "\"choice\"") + ",\n";
    s += "  \"dialogRect\": " + rect(d->outer) + ",\n  \"buttons\": [";
    // A flag and not the loop position decides on the comma, since controls that are not buttons
    // are skipped.
    bool first = true;
    for (const DialogControl& c : d->controls) {
        if (c.kind != controlButton) continue;
        // Control boxes count from the dialog's corner: in a dialog at left 100, a box from 20 to
        // 70 is reported at 120 with width 50.
        Rect screen = {d->outer.left + c.box.left, d->outer.top + c.box.top, d->outer.left + c.box.right,
                       d->outer.top + c.box.bottom};
        s += (first ? "" : ", ") + rect(screen);
        first = false;
    }
    s += "],\n";
    if (list) {
        // Relies on the list being the first control of the scenario list dialog.
        const DialogControl& c = d->controls[0];
        s += "  \"listEntries\": [";
        for (size_t i = 0; i < c.entries.size(); ++i) s += (i ? ", " : "") + jsonString(c.entries[i]);
        s += "],\n  \"listSelection\": " + std::to_string(c.selection) + ",\n";
    }
    return s;
}

// Puts the JSON together by hand in a fixed order. The helpers end each entry with a comma, which
// JSON forbids after the last one, so messages, written without it, has to stay at the end.
std::string stateReport() {
    const ColourSettings& c = colourSettings;
    const HeadlessRecord& r = headlessRecord;
    // Without a window the size is reported as [0, 0].
    Rect outer = r.window ? r.window->outer : Rect{0, 0, 0, 0};
    auto num = [](const char* name, long long v) { return std::string("  \"") + name + "\": " + std::to_string(v) + ",\n"; };
    auto flag = [](const char* name, int v) { return std::string("  \"") + name + "\": " + (v ? "true" : "false") + ",\n"; };
    std::string s = "{\n";
    s += "  \"programDirectory\": " + jsonString(programDirectory) + ",\n";
    s += "  \"scenarioFileName\": " + jsonString(scenarioFileName) + ",\n";
    s += num("compiledScenario", compiledScenario) + num("scenarioWidth", scenarioWidth) +
         num("scenarioHeight", scenarioHeight);
    s += flag("windowClosed", r.windowClosed);
    s += "  \"windowOuterSize\": [" + std::to_string(outer.right - outer.left) + ", " +
         std::to_string(outer.bottom - outer.top) + "],\n";
    s += num("pictureView", pictureView) + num("backlogActive", backlogActive) + num("graphicMode", graphicMode) +
         num("lastStepResult", lastStepResult) + num("scriptPos", scriptPos) + num("scriptSize", scriptSize) +
         num("replaying", replaying) + num("clearPending", clearPending) + num("recordPending", recordPending) +
         num("currentScene", currentScene) + num("fontHeight", fontHeight);
    s += "  \"textArea\": {\"left\": " + std::to_string(textArea.left) + ", \"top\": " + std::to_string(textArea.top) +
         ", \"width\": " + std::to_string(textArea.width) + ", \"height\": " + std::to_string(textArea.height) +
         ", \"lineOffset\": " + std::to_string(textArea.lineOffset) + "},\n";
    s += "  \"choiceText\": [";
    for (int i = 0; i < choiceCount; ++i) s += (i ? ", " : "") + scenarioString(choiceText[i], choiceTextBytes);
    s += "],\n  \"choiceLabel\": [";
    for (int i = 0; i < choiceCount; ++i) s += (i ? ", " : "") + scenarioString(choiceLabel[i], labelBytes);
    s += "],\n  \"labelSlot\": [";
    for (int i = 0; i < labelSlotCount; ++i) s += (i ? ", " : "") + scenarioString(labelSlot[i], labelBytes);
    s += "],\n";
    s += "  \"colours\": {\"tintLow\": " + colour(c.tintLow) + ", \"tintHigh\": " + colour(c.tintHigh) +
         ", \"pictureBackground\": " + colour(c.pictureBackground) + ", \"backlogBackground\": " +
         colour(c.backlogBackground) + ", \"textColour\": [" + colour(c.textColour[0]) + ", " +
         colour(c.textColour[1]) + "]},\n";
    s += "  \"waitIcon\": {\"kind\": " + std::to_string(waitIconKind) + ", \"phase\": " + std::to_string(waitIconPhase) +
         ", \"x\": " + std::to_string(waitIconX) + ", \"y\": " + std::to_string(waitIconY) +
         ", \"timerRunning\": " + (r.timerRunning ? "true" : "false") + "},\n";
    s += num("pageCount", pageCount) + num("currentPage", currentPage);
    s += dialogReport();
    s += "  \"messages\": [";
    for (size_t i = 0; i < r.messages.size(); ++i)
        s += std::string(i ? ", " : "") + "{\"caption\": " + jsonString(r.messages[i].caption) +
             ", \"text\": " + jsonString(r.messages[i].text) + "}";
    s += "]\n}\n";
    return s;
}

void writeOutputs() {
    if (!options.snapshot.empty()) writeSnapshot(options.snapshot);
    if (options.stateFile.empty()) return;
    std::string report = stateReport();
    // A lone "-" sends the report to standard output; errors and the closing note go to stderr and
    // so never mix with it.
    if (options.stateFile == "-") {
        std::fputs(report.c_str(), stdout);
        return;
    }
    FILE* f = std::fopen(options.stateFile.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "tvaro: cannot write %s\n", options.stateFile.c_str());
        return;
    }
    std::fputs(report.c_str(), f);
    std::fclose(f);
}

// The keys ran out inside a modal dialog: report it open, then end.
void keysRanOutInDialog() {
    // The dialog is still waiting inside the message loop, so the writeOutputs call in
    // runHeadlessPlayer would not be reached. exit does not unwind the stack either: the
    // QGuiApplication there is not destroyed.
    writeOutputs();
    std::fflush(stdout);
    std::exit(0);
}

// Returns 0 to go on or usageStatus after a complaint. A lone "-" is no option and counts as the
// path.
int parseArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument whatever it looks like, which lets "--state -" work, and moves i
        // past it so the loop does not read it again.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (a == "--headless") continue;
        // The braces keep the following else with the option test; without them it would pair with
        // the inner if.
        if (a == "--keys") { if (!value(options.keys)) return usage("--keys needs KEYS"); }
        else if (a == "--snapshot") { if (!value(options.snapshot)) return usage("--snapshot needs FILE.png"); }
        else if (a == "--snapshots") { if (!value(options.snapshotsDir)) return usage("--snapshots needs DIR"); }
        else if (a == "--state") { if (!value(options.stateFile)) return usage("--state needs FILE.json"); }
        else if (a.size() > 1 && a[0] == '-') return usage(("unknown option " + a).c_str());
        else if (options.path.empty()) options.path = a;
        else return usage("only one PATH may be given");
    }
    return 0;
}

}  // namespace

int runHeadlessPlayer(int argc, char** argv) {
    if (int status = parseArguments(argc, argv)) return status;
    if (const char* reason = settleScenarioArgument(options.path)) return usage(reason);
    headlessReset();
    if (!headlessQueueKeys(options.keys.c_str())) return usage("KEYS may hold only D U S F X R Q T 0 1 2 3 and blanks");
    if (!options.snapshotsDir.empty()) {
        // The result is not checked: an existing folder is simply used again, and a folder that
        // cannot be made shows when the first snapshot fails to save. Parent folders are not
        // created.
        mkdir(options.snapshotsDir.c_str(), 0777);
        headlessAfterKey = snapshotAfterKey;
    }
    // The keys and hooks must be in place before the window is created, since the engine starts up
    // inside that creation.
    headlessKeysRanOutInDialog = keysRanOutInDialog;

    // No display is needed or wanted: text goes through the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees only the program name, not the player's options. QGuiApplication keeps referring to
    // both variables, so they are declared before it and outlive it. The platform variable above
    // is likewise read in its constructor.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication app(qtArgc, qtArgv);

    platUseDriver(&headlessDriver);
    HostWindow window = platCreateMainWindow(mainWindowProc);
    // The display as start-up left it, before the window is shown.
    if (!options.snapshotsDir.empty()) writeSnapshot(options.snapshotsDir + "/0000.png");
    platShowWindow(window);
    int status = platRunMessageLoop();
    writeOutputs();
    if (!options.snapshotsDir.empty())
        std::fprintf(stderr, "tvaro: snapshots in %s\n", options.snapshotsDir.c_str());
    return status;
}
