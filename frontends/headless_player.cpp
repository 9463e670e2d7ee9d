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
#include "frontends/headless_player.h"
#include "platform/headless/headless_driver.h"
#include "app/main_window.h"
#include "frontends/scenario_argument.h"
#include "frontends/state_report.h"
#include "platform/text_engine.h"

namespace {

// Plays a scenario without a display, driven by a string of keys, and writes pictures and a state
// report. runHeadlessPlayer parses the arguments into the shared options, queues the keys, sets
// the hooks, and only then creates the window and runs the message loop. The outputs are written
// when the loop ends, or from keysRanOutInDialog when the keys end inside a modal dialog.
const int usageStatus = 2;

struct Options {
    std::string keys;
    std::string snapshot;
    std::string snapshotsDir;
    std::string stateFile;
    std::string path;
};
// Kept at file scope because snapshotAfterKey and keysRanOutInDialog are called as hooks and
// receive no options of their own.
Options options;

const char usageText[] =
    "usage: tvaro --headless [--keys KEYS] [--snapshot FILE.png] [--snapshots DIR] [--state FILE.json] [PATH]\n"
    "  KEYS: D Down, U Up, S Space, F F23, X Esc, R Enter, Q End, T timer tick, 0-3 choice buttons\n";

int usage(const char* reason) {
    std::fprintf(stderr, "tvaro: %s\n%s", reason, usageText);
    return usageStatus;
}

// ---- Snapshots

void writeSnapshot(const std::string& file) {
    QImage image(800, 600, QImage::Format_RGB888);
    image.fill(Qt::black);
    // Without a display surface the picture is still written, all black.
    if (baseBits) {
        for (int y = 0; y < 600; ++y) {
            uchar* out = image.scanLine(y);
            for (int x = 0; x < 800; ++x) {
                int r = 0, g = 0, b = 0;
                readPixelRgb(baseBits, x, y, r, g, b);
                // Format_RGB888 holds three bytes per pixel in the order red, green, blue, so x =
                // 2 fills bytes 6 to 8 of the row.
                out[3 * x] = static_cast<uchar>(r);
                out[3 * x + 1] = static_cast<uchar>(g);
                out[3 * x + 2] = static_cast<uchar>(b);
            }
        }
    }
    if (!image.save(QString::fromStdString(file), "PNG"))
        std::fprintf(stderr, "tvaro: cannot write %s\n", file.c_str());
}

// The number is padded to four digits so that the files sort in key order: key 12 gives 0012.png.
// 0000.png is the picture taken before the window is shown.
void snapshotAfterKey(int keyNumber) {
    char name[32];
    std::snprintf(name, sizeof name, "/%04d.png", keyNumber);
    writeSnapshot(options.snapshotsDir + name);
}

// ---- State report

std::string scenarioToUtf8(const char* bytes, int length) {
    // The text ends at the first NUL or at length, whichever comes first, so a buffer filled to
    // its end is not read past.
    int n = 0;
    while (n < length && bytes[n]) ++n;
    return decodeCp932(bytes, n);
}

std::string stateReportNow() {
    const HeadlessRecord& r = headlessRecord;
    ReportedHost host;
    host.windowClosed = r.windowClosed;
    host.outer = r.window ? r.window->outer : Rect{0, 0, 0, 0};
    host.timerRunning = r.timerRunning;
    host.programDirectory = programDirectory;
    host.scenarioFileName = scenarioFileName;
    host.scenarioToUtf8 = scenarioToUtf8;
    for (const HeadlessMessage& m : r.messages) host.messages.push_back({m.caption, m.text});
    // host.dialog points at this local, so the report has to be built before the function returns.
    // It stays null when no dialog is open.
    ReportedDialog dialog = {};
    host.dialog = nullptr;
    if (HostDialog d = r.openDialog) {
        dialog.isList = d->source->id == scenarioListDialogId;
        dialog.outer = d->outer;
        // Remains -1 for a dialog without a list box.
        dialog.selection = -1;
        for (const DialogControl& c : d->controls) {
            // Control boxes are relative to the dialog, so its outer corner is added: with the
            // dialog at left 100, a button from 10 to 60 is reported from 110 to 160.
            if (c.kind == controlButton)
                dialog.buttons.push_back({d->outer.left + c.box.left, d->outer.top + c.box.top,
                                          d->outer.left + c.box.right, d->outer.top + c.box.bottom});
            if (c.kind == controlListBox) {
                dialog.entries = c.entries;
                dialog.selection = c.selection;
            }
        }
        host.dialog = &dialog;
    }
    return stateReport(host);
}

void writeOutputs() {
    if (!options.snapshot.empty()) writeSnapshot(options.snapshot);
    if (options.stateFile.empty()) return;
    std::string report = stateReportNow();
    // A file name of "-" sends the report to standard output.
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
    // The modal dialog is still open at this point, so the outputs are written here and the
    // process exits, without going back to runHeadlessPlayer.
    writeOutputs();
    std::fflush(stdout);
    std::exit(0);
}

int parseArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument whatever it looks like and moves i past it, so "--keys --state"
        // makes "--state" the keys. It returns false when nothing follows the option.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (a == "--headless") continue;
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
    // Nonzero means usage has already printed the reason, and its status becomes the exit status.
    if (int status = parseArguments(argc, argv)) return status;
    if (const char* reason = settleScenarioArgument(options.path)) return usage(reason);
    headlessReset();
    if (!headlessQueueKeys(options.keys.c_str())) return usage("KEYS may hold only D U S F X R Q T 0 1 2 3 and blanks");
    if (!options.snapshotsDir.empty()) {
        // The result is not checked, since the directory may already exist; if it cannot be used,
        // writeSnapshot reports each picture it fails to save.
        mkdir(options.snapshotsDir.c_str(), 0777);
        headlessAfterKey = snapshotAfterKey;
    }
    headlessKeysRanOutInDialog = keysRanOutInDialog;

    // No display is needed or wanted: text goes through the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees only the program name, not the player's options. QGuiApplication keeps a reference
    // to the count and uses the array, so both must outlive app.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication app(qtArgc, qtArgv);

    platUseDriver(&headlessDriver);
    HostWindow window = platCreateMainWindow(mainWindowProc);
    // Taken between creating and showing the window, so it holds the state before any queued key
    // is played.
    if (!options.snapshotsDir.empty()) writeSnapshot(options.snapshotsDir + "/0000.png");
    platShowWindow(window);
    int status = platRunMessageLoop();
    writeOutputs();
    if (!options.snapshotsDir.empty())
        std::fprintf(stderr, "tvaro: snapshots in %s\n", options.snapshotsDir.c_str());
    return status;
}
