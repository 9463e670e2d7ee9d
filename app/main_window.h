// main_window.h -- the main window's logic: messages, key commands, reading states.
#pragma once

#include <vector>

#include "platform/platform.h"
#include "scenario/state_bytes.h"
#include "script/interpreter.h"

// The main window's state: the reading state the key commands move between.
// A bookmark keeps all of it.
struct MainWindowState {
    int pictureView;               // 1 while the plain picture is shown without text
    int lastStepResult = pageEnd;  // StepResult of the Down command's latest step
};
extern MainWindowState mainWindow;

// The fields by the names the rest of the program reads them by.
inline int& pictureView = mainWindow.pictureView;
inline int& lastStepResult = mainWindow.lastStepResult;

// Normal reading, as at program start.
void resetMainWindow();
// A bookmark's part: appends the state; reads it back into staged.
void saveMainWindow(std::vector<uint8_t>& out);
void readMainWindow(StateReader& r, MainWindowState& staged);

long mainWindowProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam);

// The program: creates the main window with proc (a front end may put its
// own in front of mainWindowProc), shows it and runs the message loop;
// returns the exit code.
int runPlayer(WindowProc proc = mainWindowProc);
