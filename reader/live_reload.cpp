// live_reload.cpp -- the scenario loaded again when its files change, kept as it was when the new version is broken.
//
// The way back to the page is the engine's own Down command pressed from
// the start, as the reader pressed it: every command takes effect as in
// reading (colours, slots, text windows, scenes), so the page looks as it
// would after reading to it. The surfaces are drawn on the way, but the
// window is painted once at the end: nothing runs the event loop meanwhile.
// A choice on the way is answered as the reader answered it, in order; one
// the reader never answered is shown to them.
//
// Sections: DRIVER, FILES, KEEPING, RELOAD, FIRST LOAD, WINDOW.
#include "reader/live_reload.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/reading_state.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "reader/bookmark_commands.h"
#include "reader/reading_pace.h"
#include "reader/window_chain.h"
#include "platform/qt/qt_driver.h"
#include "platform/qt/qt_watch.h"
#include "platform/ui_text.h"
#include "render/composition.h"
#include "render/surfaces.h"
#include "render/wait_icon.h"
#include "resources/dialogs.h"
#include "resources/names.h"
#include "scenario/discovery.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/choices.h"
#include "script/interpreter.h"
#include "script/text_output.h"
#include "tools/check.h"

namespace {

const int maxDownsPerPage = 10000;  // more stops than this on one page: reading goes round
const int configNameLines = 2;      // the script's and the graphic list's names
const size_t configLineLimit = 255; // the player keeps 255 bytes of a line

std::string scenarioPath;            // the configuration, a full path
HostDriver watchDriver;              // the desktop driver with the two below in it
int reloading;                       // 1 while a reload runs
int loadFaults;                      // messages other than warnings while reloading
int reloadPending;                   // a change came while a modal dialog was open
std::vector<uintptr_t> answers;      // the button that ended each choice dialog, in reading order
size_t choicesMet;                   // choice dialogs met since the story was loaded
int answering;                       // 1 while a reload reads back to the page
DialogProc answeredProc;             // the choice dialog's own procedure while it is open
uintptr_t pressed;                   // the button that ended it; 0 none

// ---------------------------------------------------------------- DRIVER

void watchMessageBox(const char* text, const char* caption) {
    if (!reloading) return desktopDriver.messageBox(text, caption);
    std::fprintf(stderr, "%s: %s\n", caption, text);  // as the headless player says them
    if (std::strcmp(caption, captionWarning) != 0) ++loadFaults;
}

int pressRecordingProc(HostDialog dialog, int message, uintptr_t wParam, intptr_t lParam) {
    int result = answeredProc(dialog, message, wParam, lParam);
    if (message == msgCommand && dialog->ended) pressed = wParam;
    return result;
}

void watchRunDialog(HostDialog dialog) {
    int id = dialog->source ? dialog->source->id : 0;
    if (id < choiceDialogFirstId || id > choiceDialogFirstId + 2) return desktopDriver.runDialog(dialog);
    size_t k = choicesMet++;
    if (answering && k < answers.size()) {
        dialog->proc(dialog, msgCommand, answers[k], 0);
        if (dialog->ended) return;  // a button of that number is still there
    }
    // The reader chooses from here on: what they chose after this is forgotten.
    answers.resize(k);
    answeredProc = dialog->proc;
    pressed = 0;
    dialog->proc = pressRecordingProc;
    desktopDriver.runDialog(dialog);
    dialog->proc = answeredProc;
    if (pressed) answers.push_back(pressed);
}

// ---------------------------------------------------------------- FILES

// The first two non-empty lines of the configuration, read as the loader
// reads them (a CR ends a line and takes the byte after it).
std::vector<std::string> configNames() {
    std::vector<std::string> lines;
    HostFile file = platOpenFile(scenarioPath.c_str());
    if (!file) return lines;
    std::string line;
    uint8_t block[4096];
    int dropNext = 0;
    uint32_t got;
    while (lines.size() < configNameLines && (got = platReadFile(file, block, sizeof block)) > 0)
        for (uint32_t i = 0; i < got && lines.size() < configNameLines; ++i) {
            uint8_t b = block[i];
            if (dropNext) {
                dropNext = 0;
            } else if (b == '\r') {
                dropNext = 1;
                if (!line.empty()) lines.push_back(line);
                line.clear();
            } else if (line.size() < configLineLimit) {
                line += static_cast<char>(b);
            }
        }
    if (lines.size() < configNameLines && !line.empty()) lines.push_back(line);
    platCloseFile(file);
    return lines;
}

void filesChanged();

// The configuration, the files it names and every graphic's file, as the
// loader joins their names.
void watchScenarioFiles() {
    std::vector<std::string> paths = {scenarioPath};
    static char path[maxPathBytes];
    for (const std::string& name : configNames())
        if (scenarioFilePath(name.c_str(), path, maxPathBytes)) paths.push_back(path);
    for (const GraphicEntry& g : graphicTable)
        if (g.fileName[0] && scenarioFilePath(g.fileName, path, maxPathBytes)) paths.push_back(path);
    desktopWatchFiles(paths, filesChanged);
}

void filesChanged() {
    HostWindow window = desktopWindow();
    if (window && !window->destroyed) reloadScenario(window);
}

// Every diagnostic on standard error; 1 when one is an error.
int checkerFindsErrors() {
    int errors = 0;
    for (const Diagnostic& d : checkScenario(scenarioPath)) {
        std::fprintf(stderr, "%s\n", formatDiagnostic(d).c_str());
        errors += d.error;
    }
    return errors > 0;
}

// ---------------------------------------------------------------- KEEPING

// What a load replaces beyond the reading state: the scenario in memory.
struct KeptScenario {
    uint8_t* script;
    int scriptSize;
    GraphicEntry graphics[graphicCount];
    int scenes[sceneCount][sceneSlots];
    int width, height;
};
KeptScenario kept;

void keepScenario() {
    kept.script = scriptData;
    kept.scriptSize = scriptSize;
    std::memcpy(kept.graphics, graphicTable, sizeof graphicTable);
    std::memcpy(kept.scenes, sceneTable, sizeof sceneTable);
    kept.width = scenarioWidth;
    kept.height = scenarioHeight;
}

void putKeptBack() {
    std::free(scriptData);
    scriptData = kept.script;
    scriptSize = kept.scriptSize;
    std::memcpy(graphicTable, kept.graphics, sizeof graphicTable);
    std::memcpy(sceneTable, kept.scenes, sizeof sceneTable);
    scenarioWidth = kept.width;
    scenarioHeight = kept.height;
}

void keptShown(const char* why) {
    std::fprintf(stderr, uiText("Message", "tvaro: %s: %s; the version shown stays\n"), scenarioPath.c_str(),
                 uiText("Message", why));
}

// ---------------------------------------------------------------- RELOAD

void pressDown(HostWindow window) {
    platSendMessage(window, msgKeyDown, keyDown, keyDownFlags);
    platSendMessage(window, msgKeyUp, keyDown, keyUpFlags);
}

// The engine as start-up leaves it, on the scenario just loaded: every
// module at its program-start state, the scene 0 picture, the first Down.
// The choices met are counted afresh, from that first Down on.
void startOver(HostWindow window) {
    choicesMet = 0;
    restartEngine(window);
}

// Down until page is the page being read, the script stops going on, or
// reading goes round without a new page.
void readToPage(HostWindow window, int page) {
    answering = 1;
    for (int downs = 0; pageCount < page && downs < maxDownsPerPage; ++downs) {
        int pages = pageCount, pos = scriptPos;
        pressDown(window);
        if (pageCount != pages) downs = 0;
        else if (scriptPos == pos) break;
    }
    answering = 0;
}

}  // namespace

void startLiveReload(const std::string& configPath) {
    scenarioPath = configPath;
    watchDriver = desktopDriver;
    watchDriver.messageBox = watchMessageBox;
    watchDriver.runDialog = watchRunDialog;
    platUseDriver(&watchDriver);
    answers.clear();
    choicesMet = 0;
    reloading = reloadPending = answering = 0;
}

int liveReloadRunning() { return !scenarioPath.empty(); }

void stopLiveReload() {
    scenarioPath.clear();
    desktopStopWatching();
    if (platDriver() == &watchDriver) platUseDriver(&desktopDriver);
    answers.clear();
}

void reloadScenario(HostWindow window) {
    if (!engineReady) return;
    if (desktopModalDepth > 0 || reloading) {
        reloadPending = 1;
        return;
    }
    reloadPending = 0;
    if (checkerFindsErrors()) {
        keptShown(UI_TEXT("Message", "the checker finds errors"));
        watchScenarioFiles();
        return;
    }
    int page = backlogActive ? currentPage : pageCount;
    std::vector<uint8_t> state;
    captureReadingState(state);
    keepScenario();
    reloading = 1;
    loadFaults = 0;
    scriptData = nullptr;
    scriptSize = 0;
    loadScenario();
    if (!scriptData || loadFaults) {
        putKeptBack();
        if (!restoreReadingState(window, state.data(), state.size())) keptShown(UI_TEXT("Message", "it cannot be shown again"));
        reloading = 0;
        keptShown(UI_TEXT("Message", "the new version does not load"));
        watchScenarioFiles();
        return;
    }
    std::free(kept.script);
    // The bookmarks and pages read of the version now shown are its own;
    // those read in the version before are kept under its key.
    paceStoryReloaded();
    takeStoryKey();
    startOver(window);
    readToPage(window, page);
    reloading = 0;
    platInvalidate(window, nullptr);
    std::fprintf(stderr, uiText("Message", "tvaro: %s: loaded again, page %d\n"), scenarioPath.c_str(), pageCount);
    watchScenarioFiles();
}

// ---------------------------------------------------------------- FIRST LOAD

namespace {

const int recheckMilliseconds = 500;

// The loader stops at these: no configuration, script or graphic list to read.
bool stopsTheLoad(const Diagnostic& d) {
    const std::string& m = d.message;
    return d.error && (m.find("'File not Open (config)'") != std::string::npos ||
                       m.find("'File not Open (graphic)'") != std::string::npos ||
                       m.compare(0, 11, "ends before") == 0 ||
                       (m.compare(0, 11, "the script ") == 0 && m.find("is not found") != std::string::npos));
}

}  // namespace

void waitUntilLoadable(const std::string& configPath) {
    std::string said;
    for (int waited = 0;; waited = 1) {
        std::vector<Diagnostic> found = checkScenario(configPath);
        bool stops = false;
        std::string text;
        for (const Diagnostic& d : found) {
            text += formatDiagnostic(d) + "\n";
            stops |= stopsTheLoad(d);
        }
        if (!stops) {
            if (waited) std::fprintf(stderr, uiText("Message", "tvaro: %s: loads now\n"), configPath.c_str());
            return;
        }
        if (text != said) {
            std::fputs(text.c_str(), stderr);
            std::fprintf(stderr,
                         uiText("Message", "tvaro: %s: the story cannot be loaded yet; waiting for its files to be mended\n"),
                         configPath.c_str());
            std::fflush(stderr);
            said = text;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(recheckMilliseconds));
    }
}

// ---------------------------------------------------------------- WINDOW

long liveReloadWindowProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam) {
    long result = nextProcedure(liveReloadWindowProc)(window, message, wParam, lParam);
    if (message == msgCreate && engineReady) {
        checkerFindsErrors();
        watchScenarioFiles();
    }
    if (message == msgDestroy) desktopStopWatching();
    // A change that came while a dialog was open, once it has ended.
    if (reloadPending && desktopModalDepth == 0 && engineReady && !window->destroyed) reloadScenario(window);
    return result;
}
