// backlog.cpp -- owns the page history; pages back through it by replaying
// the script over earlier pages.
#include "script/backlog.h"

#include <cstring>

#include "render/composition.h"
#include "render/surfaces.h"
#include "script/interpreter.h"
#include "script/text_output.h"

int pageStart[maxPages];
uint8_t pageFontHeight[maxPages];
int pageCount;
int currentPage;
int resumePos;

void recordPage() {
    // A full history drops its oldest page, so a long novel still pages
    // back through the newest 1999.
    if (pageCount == maxPages - 1) {
        std::memmove(pageStart + 1, pageStart + 2, (maxPages - 2) * sizeof pageStart[0]);
        std::memmove(pageFontHeight + 1, pageFontHeight + 2, (maxPages - 2) * sizeof pageFontHeight[0]);
        --pageCount;
    }
    ++pageCount;
    pageStart[pageCount] = scriptPos;
    pageFontHeight[pageCount] = fontHeight;
    currentPage = pageCount;
    recordPending = 0;
}

void navigateBacklog(HostWindow, int) {
    // Paging back arrives with the backlog; until then Up changes nothing.
}
