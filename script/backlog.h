// backlog.h -- the page history and paging back through it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "scenario/state_bytes.h"

enum BacklogOperation { pageBack = 0, pageForward = 1, enterBacklog = 2, leaveBacklog = 3 };

const int maxPages = 2000;  // entries 1 to 1999 hold pages

// The backlog's state: the pages read and the one shown. A bookmark keeps
// all of it.
struct BacklogState {
    int pageCount;                     // newest recorded page; 0 before the first
    int currentPage;                   // page being shown
    int resumePos;                     // live position while the backlog is shown
    // Where the wait icon stood when the backlog was entered. A live page
    // without text before its stop shows the icon where the page before left
    // it, which its replay alone cannot find again.
    int liveIconX, liveIconY;
    int pageStart[maxPages];           // scriptPos where each page starts
    uint8_t pageFontHeight[maxPages];  // fontHeight in force there
};
extern BacklogState backlog;

// The fields by the names the rest of the program reads them by.
inline int& pageCount = backlog.pageCount;
inline int& currentPage = backlog.currentPage;
inline int& resumePos = backlog.resumePos;
inline int& liveIconX = backlog.liveIconX;
inline int& liveIconY = backlog.liveIconY;
inline int (&pageStart)[maxPages] = backlog.pageStart;
inline uint8_t (&pageFontHeight)[maxPages] = backlog.pageFontHeight;

// No page recorded, as at program start.
void resetBacklog();
// A bookmark's part: appends the state; reads it back into staged (checked
// against the story in memory; the reader marks what does not fit).
void saveBacklog(std::vector<uint8_t>& out);
void readBacklog(StateReader& r, BacklogState& staged);
void recordPage();
void navigateBacklog(HostWindow window, int operation);
