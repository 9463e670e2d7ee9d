// discovery.h -- finding the scenario files and choosing one.
#pragma once

#include "platform/platform.h"

const int maxFileNameBytes = 260;  // a name of at most 259 bytes and its terminator
const int maxScenarioNames = 256;  // candidates: 255 names and the end marker

// Which scenario was chosen and where; set at start, never by reading.
struct DiscoveryState {
    char programDirectory[maxPathBytes];      // host text, ends with '/'
    char scenarioFileName[maxFileNameBytes];  // chosen name, as the search gave it
    int compiledScenario;                     // 0 text scenario, 1 package
    // Where to search instead of beside the executable; empty: beside it.
    char searchDirectoryOverride[maxPathBytes];
    int scenarioGiven;  // 1 when the scenario was named directly
};
extern DiscoveryState discovery;

// The fields by the names the rest of the program reads them by.
inline char (&programDirectory)[maxPathBytes] = discovery.programDirectory;
inline char (&scenarioFileName)[maxFileNameBytes] = discovery.scenarioFileName;
inline int& compiledScenario = discovery.compiledScenario;
inline char (&searchDirectoryOverride)[maxPathBytes] = discovery.searchDirectoryOverride;

int selectScenario(HostWindow window);
int scenarioListDialogProc(HostDialog dialog, int message, uintptr_t wParam, intptr_t lParam);
// Sets programDirectory and scenarioFileName from a scenario file's path,
// for a scenario named directly; returns 0 when the path has no file name.
int chooseScenarioPath(const char* path);
// Forgets a scenario named directly, so the next selectScenario searches.
void forgetScenarioChoice();
// Nothing chosen, nothing found, no override: program start.
void resetDiscovery();
