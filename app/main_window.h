// main_window.h -- the main window's logic: messages, key commands, reading states.
#pragma once

#include "platform/platform.h"

// Reading state.
extern int pictureView;     // 1 while the plain picture is shown without text
extern int lastStepResult;  // StepResult of the Down command's latest step

// Normal reading, as at program start.
void resetMainWindow();

long mainWindowProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam);

// The program: creates the main window with proc (a front end may put its
// own in front of mainWindowProc), shows it and runs the message loop;
// returns the exit code.
int runPlayer(WindowProc proc = mainWindowProc);
