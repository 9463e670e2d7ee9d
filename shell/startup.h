// startup.h -- engine start-up: fixed sizes and initEngine.
#pragma once

#include "shell/platform.h"

// Fixed sizes, set once by initEngine.
extern int machineWidth;   // 640: the screen scenarios are laid out for
extern int machineHeight;  // 240
extern int bufferWidth;    // 800: every surface
extern int bufferHeight;   // 600

// 1 once surfaces exist and a script is in memory; keys act only then.
extern int engineReady;
// Exit code the program ends with when start-up closed the window.
extern int startupExitCode;

// Brings the engine up inside the creation of the main window.
void initEngine(HostWindow window);
