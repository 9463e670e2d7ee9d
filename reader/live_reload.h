// live_reload.h -- `tvaro --watch SCENARIO.qxt`: the story loaded again whenever one of its files
// changes, and read on to the page number the reader was at.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

// Live reload for the text scenario whose configuration is configPath, in
// the window made next: installs the desktop driver with the choices the
// reader makes remembered (a reload answers them alike on its way back)
// and, while a reload runs, message boxes said on standard error instead.
void startLiveReload(const std::string& configPath);
void stopLiveReload();

// In the chain in front of the page's text: once the engine is up it says
// what the checker finds and watches the scenario's files.
// 1 between startLiveReload and stopLiveReload.
int liveReloadRunning();
long liveReloadWindowProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam);

// Loads the scenario again now, as a change of its files does: the
// checker's diagnostics on standard error; when it finds an error or the
// load fails, the version shown stays exactly as it was; otherwise the new
// version is read from its start to the page number shown before (or the
// last page it has). A reload asked while a modal dialog is open waits
// for it to end.
void reloadScenario(HostWindow window);

// Before the window of `tvaro --watch`: while the checker finds that the
// story cannot be loaded at all (its configuration, script or graphic list
// cannot be opened), says so with the checker's diagnostics and waits,
// checking again every half second, for the author to mend it; returns
// once it loads, so a mistake at the start is mended like any other.
void waitUntilLoadable(const std::string& configPath);
