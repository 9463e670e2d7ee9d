// backlog.h -- the page history and paging back through it.
#pragma once

#include <cstdint>

#include "platform/platform.h"

enum BacklogOperation { pageBack = 0, pageForward = 1, enterBacklog = 2, leaveBacklog = 3 };

const int maxPages = 2000;  // entries 1 to 1999 hold pages

extern int pageStart[maxPages];          // scriptPos where each page starts
extern uint8_t pageFontHeight[maxPages]; // fontHeight in force there
extern int pageCount;    // newest recorded page; 0 before the first
extern int currentPage;  // page being shown
extern int resumePos;    // live position while the backlog is shown
extern int liveIconX, liveIconY;  // wait icon position when the backlog was entered

// No page recorded, as at program start.
void resetBacklog();
void recordPage();
void navigateBacklog(HostWindow window, int operation);
