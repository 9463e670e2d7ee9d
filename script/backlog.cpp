// backlog.cpp -- owns the page history; pages back through it by replaying
// the script over earlier pages.
#include "script/backlog.h"

#include <cstring>

#include "render/composition.h"
#include "render/surfaces.h"
#include "render/wait_icon.h"
#include "scenario/text_scenario.h"
#include "script/interpreter.h"
#include "script/text_output.h"

BacklogState backlog;

namespace {

// What a restart (%z) met inside a replayed page resets; kept so that
// paging back across a restart leaves the live story as it was.
struct ResetState {
    char choiceText[choiceCount][choiceTextBytes];
    char choiceLabel[choiceCount][labelBytes];
    char labelSlot[labelSlotCount][labelBytes];
    int left, top, width, height;  // of textArea; lineOffset belongs to the page shown
    int recordPending;
    int currentPage;
    LogFont logFont;
};

void saveResetState(ResetState& s) {
    std::memcpy(s.choiceText, choiceText, sizeof choiceText);
    std::memcpy(s.choiceLabel, choiceLabel, sizeof choiceLabel);
    std::memcpy(s.labelSlot, labelSlot, sizeof labelSlot);
    s.left = textArea.left, s.top = textArea.top, s.width = textArea.width, s.height = textArea.height;
    s.recordPending = recordPending;
    s.currentPage = currentPage;
    s.logFont = logFont;
}

void restoreResetState(const ResetState& s) {
    std::memcpy(choiceText, s.choiceText, sizeof choiceText);
    std::memcpy(choiceLabel, s.choiceLabel, sizeof choiceLabel);
    std::memcpy(labelSlot, s.labelSlot, sizeof labelSlot);
    textArea.left = s.left, textArea.top = s.top, textArea.width = s.width, textArea.height = s.height;
    recordPending = s.recordPending;
    currentPage = s.currentPage;
    logFont = s.logFont;
}

void fillBacklogBackground() {
    const RgbColour& c = colourSettings.backlogBackground;
    fillRgb(baseBits, c.red, c.green, c.blue);
}

// Whether the replay of the newest page has come to where reading stopped.
// Reading stands at offset 0 only right after a restart, and the newest
// page then ends with that restart.
bool reachedLivePosition(StepResult result) {
    if (currentPage != pageCount) return false;
    if (resumePos == 0) return result == scriptReset;
    return scriptPos >= resumePos;
}

// Replays the page at scriptPos until it ends: at its page end, at a
// restart, at the live position, or where the script goes round for ever.
// The steps of one replay are one way: the reader sees none of their stops,
// so a circle through any number of them ends the step that closes it as a
// page end.
void showPage(HostWindow window) {
    ResetState live;
    saveResetState(live);
    for (int first = 1;; first = 0) {
        int iconX = waitIconX, iconY = waitIconY;
        stepRunsOn = !first;
        StepResult result = stepScript(window);
        if (result == pageEnd) return;
        if (result == scriptReset) {
            restoreResetState(live);
            setWaitIconPosition(iconX, iconY);  // the mark stays behind the page's text
        }
        if (reachedLivePosition(result)) {
            startWaitIcon(window, hollowArrowIcon);
            return;
        }
        if (result == scriptReset) return;
    }
}

void showHistoryPage(HostWindow window, int page) {
    if (pageCount < 1) return;  // nothing read yet
    if (page < 1) page = 1;
    if (page > pageCount) page = pageCount;
    currentPage = page;
    scriptPos = pageStart[page];
    setFontHeight(pageFontHeight[page]);
    fillBacklogBackground();
    clearPending = 1;  // the first step clears the text and starts at the top
    showPage(window);
}

// Rebuilds the newest page with every command in force, up to the live
// position, stepping on through every stop on the way: a script whose ways
// depend on state changed later in the page may take another way now, and
// it is followed (recording the pages it passes) until it comes to the
// live position. Only a way that provably goes round without reaching it
// stops short; the reader is then put back where reading stood.
void returnToLivePage(HostWindow window) {
    replaying = 0;
    currentPage = pageCount;
    scriptPos = pageStart[pageCount];
    setFontHeight(pageFontHeight[pageCount]);
    drawScene(window, currentScene);
    drawTextBlock(window, nullptr);
    setWaitIconPosition(liveIconX, liveIconY);
    // The newest page is in the history already: its first step must not
    // record it again. A %n at the live stop leaves the next page pending,
    // and the step that ends there sets the flag again.
    int pending = recordPending;
    recordPending = 0;
    // One way, as in showPage; a restart inside it goes on from offset 0,
    // so the position behind each step is a way point too.
    int reached = 0;
    for (int first = 1;; first = 0) {
        stepRunsOn = !first;
        stepScript(window);
        if (scriptPos == resumePos) reached = 1;
        if (reached || wayGoesRound()) break;
    }
    stepRunsOn = 0;  // the reader sees the page: the next Down starts a way of its own
    if (!reached) {
        recordPending = pending;
        scriptPos = resumePos;
    }
}

}  // namespace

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

void navigateBacklog(HostWindow window, int operation) {
    switch (operation) {
    case enterBacklog:
        replaying = 1;
        resumePos = scriptPos;
        currentPage = pageCount;
        liveIconX = waitIconX, liveIconY = waitIconY;
        fillBacklogBackground();
        break;
    case pageBack: showHistoryPage(window, currentPage - 1); break;
    case pageForward: showHistoryPage(window, currentPage + 1); break;
    case leaveBacklog:
        if (pageCount >= 1) returnToLivePage(window);
        else replaying = 0;
        break;
    default: break;
    }
}

void resetBacklog() { backlog = BacklogState{}; }

// Every field is saved: one added to BacklogState goes into the two
// functions below, or the assertion stops the build.
static_assert(sizeof(BacklogState) == stateFieldBytes<BacklogState>({sizeof(int) * 5, sizeof backlog.pageStart,
                                                                    sizeof backlog.pageFontHeight}),
              "every field of the backlog is saved");

void saveBacklog(std::vector<uint8_t>& out) {
    const BacklogState& s = backlog;
    for (int v : {s.pageCount, s.currentPage, s.resumePos, s.liveIconX, s.liveIconY}) putInt(out, v);
    for (int v : s.pageStart) putInt(out, v);
    putBytes(out, s.pageFontHeight, sizeof s.pageFontHeight);
}

void readBacklog(StateReader& r, BacklogState& s) {
    const int c = coordinateBound;
    s.pageCount = takeInt(r, 0, maxPages - 1);
    s.currentPage = takeInt(r, 0, maxPages - 1);
    s.resumePos = takeInt(r, 0, scriptSize);
    s.liveIconX = takeInt(r, -c, c), s.liveIconY = takeInt(r, -c, c);
    for (int& v : s.pageStart) v = takeInt(r, 0, scriptSize);
    takeBytes(r, s.pageFontHeight, sizeof s.pageFontHeight);
}
