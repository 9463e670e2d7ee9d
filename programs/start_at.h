// start_at.h -- `tvaro --start LABEL`, `--page N` and `--choices 0,1,...`: a story opened at a label or a
// page, read to it with the engine's own Down presses, for an author previewing one page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

// Takes --start LABEL, --page N and --choices LIST out of argv (argc
// shrinks), so the players' own options are parsed as ever. Returns null,
// or why an option cannot be used.
const char* takeStartOptions(int& argc, char** argv);
// 1 when one of them was given.
int startRequested();

// In the chain in front of what the program reads with: once start-up
// has shown the first page it presses Down until the label's definition
// has been read (or page N is the page being read), answering each choice
// on the way with the next button of --choices (the first button when the
// list has run out). It stops where reading goes no further.
long startAtWindowProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam);
