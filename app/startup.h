// startup.h -- engine start-up: initEngine and what it leaves behind.
#pragma once

#include "platform/platform.h"

// 1 once surfaces exist and a script is in memory; keys act only then.
extern int engineReady;
// Exit code the program ends with when start-up closed the window.
extern int startupExitCode;

// Not ready, no exit code: program start.
void resetStartup();

// Brings the engine up inside the creation of the main window.
void initEngine(HostWindow window);
