// desktop_reader.h -- the reader's view of the desktop front end around the
// engine: the title with the story's name and page, Down out of the newest
// backlog page, the choice placed below its question, the story opened where
// it was left, and another story (File > Open, Open Recent, a file dropped
// on the window, Start Over) in a fresh process.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

struct DesktopReaderOptions {
    int classicWindow;  // 1: the window as the story sets it: no title of ours, the engine's dialog place and Down
    int resume;         // 1: the story opens at its automatic bookmark, where there is one
    int fromStart;      // 1: not this run (--from-start, Start Over)
};

// Before the window is made.
void startDesktopReader(const DesktopReaderOptions& options);
long desktopReaderProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam);

// Another story was asked for (how: a DesktopOpen): this one ends as End
// does, automatic bookmark first; takeReopen hands the request to the
// program once the window is gone. 0 when none was asked for.
void desktopAskReopen(const std::string& path, int how);
int takeReopen(std::string& path, int& how);
