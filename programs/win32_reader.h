// win32_reader.h -- the Windows reader's view around the engine: what it
// reads of the engine's state and the rules it applies to it (the rules are
// platform/reader_view's), and opening another story in a new process.
#pragma once

#include <string>

#include "platform/platform.h"

struct Win32ReaderOptions {
    int resume;     // 1: the story opens at its automatic bookmark, where there is one
    int fromStart;  // 1: not this run (--from-start, Start Over)
    int classic;    // --classic-window held for this run: it holds for a story opened from it
    int language = -1;  // --lang's for this run (-1: none): it holds too, unless Preferences chose anew
};

// The reader's view for the window about to be made.
void startWin32Reader(const Win32ReaderOptions& options);
// In front of the page's text, the pace and the bookmarks: Down out of the newest backlog page, the title, resuming.
long win32ReaderProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam);
// The classic window left for the reader's view: this story ends as End
// does and opens again where it was, in the reader's view.
void reopenInReaderView();
// Once the window is gone: the story asked for, in a new tvaro.exe in place
// of this one. 0 when none was asked for or it started, else 1 after a message.
int openAskedStory();
