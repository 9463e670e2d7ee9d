// main_window.h -- the main window's logic: messages, key commands, reading states.
#pragma once

#include "shell/platform.h"

// Reading state.
extern int pictureView;     // 1 while the plain picture is shown without text
extern int backlogActive;   // 1 while the backlog is shown
extern int lastStepResult;  // StepResult of the Down command's latest step

const int waitIconTimerId = 1000;

long mainWindowProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam);

// The program: creates the main window, shows it and runs the message loop;
// returns the exit code.
int runPlayer();
