// startup.h -- engine start-up: initEngine and what it leaves behind.
#pragma once

#include "platform/platform.h"

// Start-up's state: whether the engine is up.
struct StartupState {
    int engineReady;      // 1 once surfaces exist and a script is in memory; keys act only then
    int startupExitCode;  // exit code the program ends with when start-up closed the window
    int shownWidth;       // the outer size start-up last gave the window: the scenario's then
    int shownHeight;
};
extern StartupState startup;

// The fields by the names the rest of the program reads them by.
inline int& engineReady = startup.engineReady;
inline int& startupExitCode = startup.startupExitCode;

// Not ready, no exit code: program start.
void resetStartup();

// Brings the engine up inside the creation of the main window.
void initEngine(HostWindow window);

// Every module's reading state (what a bookmark keeps) as at program start;
// start-up's reset of it, and the tests'.
void resetReadingState();

// The story in memory read from its start, as start-up first shows it: a
// story being read stops its blink, lets its font go and starts its reading
// state afresh; the window takes the scenario's size when that is not the
// size it was given; the empty scene, the text surface blank, and one Down
// for the first page. Start-up and a live reload use it.
void restartEngine(HostWindow window);
