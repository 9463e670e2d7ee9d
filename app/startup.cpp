// startup.cpp -- brings the engine up inside the creation of the main window:
// sets the fixed sizes, makes the surfaces, loads the scenario.
#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/main_window.h"
#include "render/composition.h"
#include "render/surfaces.h"
#include "render/wait_icon.h"
#include "resources/names.h"
#include "scenario/discovery.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/choices.h"
#include "script/interpreter.h"
#include "script/text_output.h"

StartupState startup;

namespace {

const int exitNotReady = 1;

void putHeader16(int offset, uint16_t v) { std::memcpy(bitmapHeader + offset, &v, 2); }
void putHeader32(int offset, uint32_t v) { std::memcpy(bitmapHeader + offset, &v, 4); }

// The 40-byte information header of the 800 x 600, 24-bit surfaces.
void fillBitmapHeader() {
    std::memset(bitmapHeader, 0, 40);
    putHeader32(0, 40);
    putHeader32(4, static_cast<uint32_t>(bufferWidth));
    putHeader32(8, static_cast<uint32_t>(bufferHeight));  // positive: bottom-up
    putHeader16(12, 1);
    putHeader16(14, 24);
}

void surfaceError(const char* format) {
    char text[256];
    std::snprintf(text, sizeof text, format, platLastError());
    platMessageBox(text, captionError);
    platBeep();
}

// The window closes at once: nothing can be read in it.
void closeNotReady(HostWindow window) {
    startupExitCode = exitNotReady;
    platSendMessage(window, msgClose, 0, 0);
}

// Steps 3-11 of start-up; 0 after the message of the surface that failed.
// The program starts once; a process that starts the engine for every input
// (a fuzz target) may hand in all five surfaces of its last start, cleared
// as they are made, and they are taken again instead of 4 MB of fresh pages.
int createSurfaces() {
    fillBitmapHeader();
    if (baseBmp && baseDC && picBuf && textBmp && textDC) return 1;
    baseBmp = platCreateBitmap(bufferWidth, bufferHeight, &baseBits);
    if (!baseBmp) return surfaceError("baseBmp error (%d)"), 0;
    baseDC = platCreateContext();
    if (!baseDC) return surfaceError("baseDC error (%d)"), 0;
    platSelectBitmap(baseDC, baseBmp);
    picBuf = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(bufferWidth) * bufferHeight * 3));
    if (!picBuf) return surfaceError("picBuf error (%d)"), 0;
    textBmp = platCreateBitmap(bufferWidth, bufferHeight, &textBits);
    if (!textBmp) return surfaceError("textBmp error (%d)"), 0;
    textDC = platCreateContext();
    if (!textDC) return surfaceError("textDC error (%d)"), 0;
    platSelectBitmap(textDC, textBmp);
    return 1;
}

}  // namespace

void initEngine(HostWindow window) {
    machineWidth = 640;
    machineHeight = 240;
    bufferWidth = 800;
    bufferHeight = 600;
    engineReady = 0;
    startupExitCode = 0;
    if (!selectScenario(window)) {
        platSendMessage(window, msgClose, 0, 0);
        return;
    }
    if (!createSurfaces()) {
        closeNotReady(window);
        return;
    }
    resetReadingState();
    loadScenario();
    if (!scriptData) {
        // Its message is shown; a window with no story in it has nothing to do.
        closeNotReady(window);
        return;
    }
    restartEngine(window);
}

void resetStartup() { startup = StartupState{}; }

void resetReadingState() {
    clearInterpreterState();
    resetTextOutput();
    resetComposition();
    resetChoices();
    resetMainWindow();
    resetWaitIcon();
    resetBacklog();
}

void restartEngine(HostWindow window) {
    int first = !engineReady;
    if (!first) {
        stopWaitIcon(window);
        HostFont font = platSelectFont(textDC, nullptr);  // a new context draws in the system font
        if (font) platDeleteFont(font);
        resetReadingState();
        resetInterpreter();
    }
    if (first || scenarioWidth != startup.shownWidth || scenarioHeight != startup.shownHeight) {
        Rect outer = platWindowRect(window);
        platMoveWindow(window, outer.left, outer.top, scenarioWidth, scenarioHeight);
        startup.shownWidth = scenarioWidth;
        startup.shownHeight = scenarioHeight;
    }
    drawScene(window, 0);
    fillRgb(textBits, 255, 255, 255);
    textRowsCleared();
    engineReady = 1;
    // The first start brings the window to the front; a story read again
    // leaves the focus where the reader has it.
    if (first) platSetForeground(window);
    platSendMessage(window, msgKeyDown, keyDown, keyDownFlags);
    platSendMessage(window, msgKeyUp, keyDown, keyUpFlags);
}
