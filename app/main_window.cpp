// main_window.cpp -- owns the reading state; handles the main window's
// messages and the key commands that move the reader between normal
// reading, picture view and the backlog.
#include "app/main_window.h"

#include <iterator>

#include "render/composition.h"
#include "render/surfaces.h"
#include "render/wait_icon.h"
#include "resources/dialogs.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/interpreter.h"
#include "app/startup.h"

MainWindowState mainWindow;

namespace {

enum KeyCommand { noCommand, spaceCommand, upCommand, downCommand };

struct KeyBinding {
    int key;
    KeyCommand command;
};

const KeyBinding keyTable[] = {
    {keyEscape, noCommand},  // Esc does not quit
    {keySpace, spaceCommand},
    {keyUp, upCommand},
    {keyDown, downCommand},
    {keyF23, spaceCommand},
};
static_assert(std::size(keyTable) == 5, "Esc, Space, Up, Down, F23");

KeyCommand commandOfKey(int key) {
    for (const KeyBinding& b : keyTable)
        if (b.key == key) return b.command;
    return noCommand;
}

void upCommandRun(HostWindow window) {
    if (pictureView) return;
    if (!backlogActive) {
        backlogActive = 1;  // set first: the backlog page is drawn in its colours
        navigateBacklog(window, enterBacklog);
    }
    navigateBacklog(window, pageBack);
    platInvalidate(window, nullptr);
}

void downCommandRun(HostWindow window) {
    if (backlogActive) {
        navigateBacklog(window, pageForward);
        platInvalidate(window, nullptr);
        return;
    }
    if (pictureView) {
        composeDisplay();
        overlayText(window, 0, 0, machineWidth - 1, machineHeight - 1);
        pictureView = 0;
    }
    lastStepResult = stepScript(window);
    while (graphicMode != 0 && lastStepResult == sceneChange) lastStepResult = stepScript(window);
    if (lastStepResult == sceneChange) {
        pictureView = 1;
        stopWaitIcon(window);
        copyPictureToDisplay();
    }
    platInvalidate(window, nullptr);
}

void spaceCommandRun(HostWindow window) {
    if (pictureView) {
        composeDisplay();
        overlayText(window, 0, 0, machineWidth, machineHeight);
        platInvalidate(window, nullptr);
        startWaitIcon(window, blankIcon);
        pictureView = 0;
    } else if (!backlogActive) {
        pictureView = 1;
        stopWaitIcon(window);
        copyPictureToDisplay();
        platInvalidate(window, nullptr);
    } else {
        backlogActive = 0;  // cleared first: the live page is drawn in reading colours
        navigateBacklog(window, leaveBacklog);
        platInvalidate(window, nullptr);
    }
}

void keyCommand(HostWindow window, int key) {
    // Without surfaces and a script there is nothing to read or draw.
    if (!engineReady) return;
    switch (commandOfKey(key)) {
    case spaceCommand: spaceCommandRun(window); break;
    case upCommand: upCommandRun(window); break;
    case downCommand: downCommandRun(window); break;
    case noCommand: break;
    }
}

}  // namespace

long mainWindowProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
    case msgCreate:
        // Start-up begins in normal reading; the rest of the reading state
        // is reset by initEngine.
        pictureView = 0;
        lastStepResult = pageEnd;
        initEngine(window);
        return 0;
    case msgDestroy:
        platPostQuit(startupExitCode);
        return 0;
    case msgPaint:
        if (baseDC) platPaint(window, baseDC, bufferWidth, bufferHeight);
        return 0;
    case msgCommand:
        if ((wParam & 0xFFFF) == menuEnd) platPostQuit(0);
        return 0;
    case msgTimer:
        if (engineReady) toggleWaitIcon(window);
        return 0;
    case msgKeyDown:
        keyCommand(window, static_cast<int>(wParam & 0xFFFF));
        return platDefaultWindowProc(window, message, wParam, lParam);
    default:
        return platDefaultWindowProc(window, message, wParam, lParam);
    }
}

int runPlayer(WindowProc proc) {
    HostWindow window = platCreateMainWindow(proc);
    if (!window) return 0;  // no window could be made: nothing to show
    platShowWindow(window);    // a window that start-up closed stays unseen
    return platRunMessageLoop();
}

void resetMainWindow() { mainWindow = MainWindowState{}; }

// Every field is saved: one added to MainWindowState goes into the two
// functions below, or the assertion stops the build.
static_assert(sizeof(MainWindowState) == stateFieldBytes<MainWindowState>({sizeof(int), sizeof(int)}),
              "every field of the main window is saved");

void saveMainWindow(std::vector<uint8_t>& out) {
    putInt(out, mainWindow.pictureView);
    putInt(out, mainWindow.lastStepResult);
}

void readMainWindow(StateReader& r, MainWindowState& s) {
    s.pictureView = takeFlag(r);
    s.lastStepResult = takeInt(r, scriptReset, sceneChange);
}
