// reading_pace.cpp -- Skip and Auto over a driver's one-shot timer, and the
// record of pages read that they follow.
#include "reader/reading_pace.h"

#include <iterator>
#include <string>

#include "app/main_window.h"
#include "app/startup.h"
#include "reader/bookmark_commands.h"
#include "reader/page_text.h"
#include "reader/read_pages.h"
#include "reader/window_chain.h"
#include "platform/reader_view.h"
#include "render/composition.h"
#include "resources/dialogs.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/interpreter.h"

PaceHost paceHost;
int skipUnread;
int autoSpeed = autoNormal;
int autoBaseMs, autoPerCharMs;
int skipSpeed = fastestSkipSpeed;

namespace {

// Auto's pause: a moment to take the page in, then time for each character shown.
struct SpeedRow {
    int baseMs;
    int perCharMs;
};
const SpeedRow speedTable[] = {
    {autoPresetBaseMs[0], autoPresetPerCharMs[0]},  // autoSlow: a learner's pace
    {autoPresetBaseMs[1], autoPresetPerCharMs[1]},  // autoNormal
    {autoPresetBaseMs[2], autoPresetPerCharMs[2]},  // autoFast
};
static_assert(autoPresetCount == autoSpeedCount, "the reader's view names the same speeds");
static_assert(std::size(speedTable) == autoSpeedCount, "one row per speed");

// The page being read: its number in the backlog and where it starts.
struct LivePage {
    int count;
    int start;  // -1 before the first page
};

// Where reading stands, to tell whether a Down moved it at all.
struct Spot {
    int pos, count, start, current, backlog, picture;
};

PaceMode mode;
int heldSkip;          // the skip runs while Ctrl is held, and ends when it is let go
int toChoice;          // the skip is Skip to Next Choice: unread pages do not stop it
int ctrlDown;          // Ctrl is down in the window
int armedDialogs;      // dialogs shown when the timer was armed: one shown since is the reader's
LivePage seen = {0, -1};
int recordTaken;       // the story's record of pages read was loaded
int liveUnread;        // the live page was new when entered and its end is not shown yet
int enteredUnread;     // a page not read before was entered since the last press
int awaitingSpeech;    // Auto's pause is over, but the page is still being read aloud

int dialogsShown() { return paceHost.dialogsShown ? paceHost.dialogsShown() : 0; }

void arm(int ms) {
    armedDialogs = dialogsShown();
    if (paceHost.armTimer) paceHost.armTimer(ms);
}

void stop() {
    if (mode == paceOff) return;
    mode = paceOff;
    heldSkip = 0;
    toChoice = 0;
    awaitingSpeech = 0;
    if (paceHost.stopTimer) paceHost.stopTimer();
}

int skipPeriod() { return toChoice ? skipToChoicePeriodMs(skipSpeed) : skipPeriodMs; }

LivePage livePage() {
    if (pageCount < 1 || pageCount >= maxPages) return {pageCount, -1};
    return {pageCount, pageStart[pageCount]};
}

Spot spotNow() {
    LivePage p = livePage();
    return {scriptPos, p.count, p.start, currentPage, backlogActive, pictureView};
}

bool sameSpot(const Spot& a, const Spot& b) {
    return a.pos == b.pos && a.count == b.count && a.start == b.start && a.current == b.current &&
           a.backlog == b.backlog && a.picture == b.picture;
}

// Characters as the reader sees them: line breaks are none.
int charsOf(const std::string& utf8, size_t from) {
    int n = 0;
    for (size_t i = from; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xC0) != 0x80 && c != '\n') ++n;
    }
    return n;
}

// The characters a Down added: the page's text grew, or a new page began.
int shownChars(const std::string& before, const std::string& after) {
    bool grew = after.size() >= before.size() && after.compare(0, before.size(), before) == 0;
    return charsOf(after, grew ? before.size() : 0);
}

// The page read changed: the one left was read to where it was left (and
// so were pages a step passed through on its way, behind a choice).
// reseat: reading was put elsewhere (a bookmark), nothing was read.
void noteReading(int downPressed, int reseat) {
    if (!recordTaken) {
        loadReadPages();
        recordTaken = 1;
    }
    if (backlogActive) return;  // paging back reads nothing new
    LivePage now = livePage();
    if (now.count != seen.count || now.start != seen.start) {
        if (!reseat) {
            if (seen.start >= 0) markPageRead(seen.start);
            for (int k = seen.count + 1; k < now.count; ++k)
                if (k >= 1 && k < maxPages) markPageRead(pageStart[k]);
        }
        liveUnread = now.start >= 0 && !pageWasRead(now.start);
        if (liveUnread && !reseat) enteredUnread = 1;
        seen = now;
    }
    // The page's end is shown: all of it was read.
    if (downPressed && now.start >= 0 && (lastStepResult == pageEnd || lastStepResult == scriptReset)) {
        markPageRead(now.start);
        liveUnread = 0;
    }
}

}  // namespace

int autoPauseMs(int chars, int speed) {
    if (speed < 0 || speed >= autoSpeedCount) speed = autoNormal;
    const SpeedRow own = {autoBaseMs, autoPerCharMs};
    const SpeedRow& row = autoBaseMs > 0 && autoPerCharMs > 0 ? own : speedTable[speed];
    if (chars < 0) chars = 0;
    // Checked before multiplying: a page of any length waits at most the cap.
    if (chars > (maxAutoPauseMs - row.baseMs) / row.perCharMs) return maxAutoPauseMs;
    return row.baseMs + chars * row.perCharMs;
}

int skipToChoicePeriodMs(int speed) {
    if (speed == fastestSkipSpeed) return 0;
    if (speed < minSkipSpeed) speed = minSkipSpeed;
    if (speed > maxSkipSpeed) speed = maxSkipSpeed;
    return 1000 / speed;
}

void startPace() {
    stop();
    mode = paceOff;
    heldSkip = 0;
    toChoice = 0;
    ctrlDown = 0;
    seen = {0, -1};
    recordTaken = 0;
    liveUnread = 0;
    enteredUnread = 0;
    awaitingSpeech = 0;
    forgetReadPages();
}

void paceStoryReloaded() {
    if (recordTaken) saveReadPages();
    forgetReadPages();
    recordTaken = 0;
    seen = {0, -1};
    liveUnread = 0;
    enteredUnread = 0;
}

PaceMode paceMode() { return mode; }

void paceCtrl(int down) {
    if (!down) {
        ctrlDown = 0;
        if (heldSkip) stop();
        return;
    }
    if (ctrlDown) return;  // a key held down repeats
    ctrlDown = 1;
    stop();
    if (!engineReady) return;
    mode = paceSkip;
    heldSkip = 1;
    arm(ctrlHoldDelayMs);
}

void paceToggleSkip() {
    if (mode == paceSkip) return stop();
    stop();
    if (!engineReady) return;
    mode = paceSkip;
    arm(skipPeriodMs);
}

void paceToggleSkipToChoice() {
    if (mode == paceSkip && toChoice) return stop();
    stop();
    if (!engineReady) return;
    mode = paceSkip;
    toChoice = 1;
    arm(skipPeriod());
}

int paceSkipsToChoice() { return mode == paceSkip && toChoice; }

void paceToggleAuto() {
    if (mode == paceAuto) return stop();
    stop();
    if (!engineReady) return;
    mode = paceAuto;
    arm(autoPauseMs(charsOf(pageText(), 0), autoSpeed));
}

void paceReaderInput() { stop(); }

void paceTimerFired() {
    if (mode == paceOff) return;
    // A dialog since the timer was armed (a choice, a message, the
    // bookmark list) is the reader's to answer: no Down goes under it.
    if (!engineReady || !paceHost.pressDown || dialogsShown() != armedDialogs) return stop();
    // Skip does not go through a page that was new when the reader came to it.
    int unreadStops = mode == paceSkip && !skipUnread && !toChoice;
    if (unreadStops && liveUnread && !backlogActive) return stop();
    // The reader listens to the page: it turns once the voice has finished.
    if (mode == paceAuto && paceHost.speaking && paceHost.speaking()) {
        awaitingSpeech = 1;
        return;
    }
    Spot before = spotNow();
    std::string textBefore = pageText();
    int dialogs = dialogsShown();
    enteredUnread = 0;
    paceHost.pressDown();
    if (mode == paceOff) return;  // stopped meanwhile
    Spot after = spotNow();
    bool stops = dialogsShown() != dialogs                         // a choice was asked
                 || (!before.backlog && lastStepResult == scriptReset)  // a %z restart
                 || (!after.backlog && scriptPos >= scriptSize)     // the last page
                 || sameSpot(before, after)                         // nowhere further to go
                 || (unreadStops && enteredUnread);
    if (stops) return stop();
    arm(mode == paceSkip ? skipPeriod() : autoPauseMs(shownChars(textBefore, pageText()), autoSpeed));
}

void paceSpeechEnded() {
    if (mode != paceAuto || !awaitingSpeech) return;
    awaitingSpeech = 0;
    // Not armed afresh: a dialog shown while the voice spoke still stops Auto.
    if (paceHost.armTimer) paceHost.armTimer(afterSpeechMs);
}

long paceWindowProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam) {
    int command = message == msgCommand ? static_cast<int>(wParam & 0xFFFF) : 0;
    // Kept when the automatic bookmark is: at End and when the window closes.
    if ((command == menuEnd || message == msgClose) && !saveReadPages()) keptFilesUnwritten = 1;
    long result = nextProcedure(paceWindowProc)(window, message, wParam, lParam);
    if (message == msgDestroy) {
        stop();
        return result;
    }
    if (!engineReady) return result;
    int downPressed = message == msgKeyDown && static_cast<int>(wParam & 0xFFFF) == keyDown;
    noteReading(downPressed, command == menuLoad);
    return result;
}
