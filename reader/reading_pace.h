// reading_pace.h -- Skip and Auto: when the next Down is pressed, when
// turning pages stops, and which pages were read (the record Skip stops in
// front of). Driver-independent: a driver gives it a one-shot timer, a way
// to press Down and a count of the dialogs it showed, and tells it Ctrl,
// the reader's other keys and clicks, and the menu's choices. The engine's
// reading never calls it; it follows reading as a window procedure.
#pragma once

#include <cstdint>

#include "platform/platform.h"

enum PaceMode { paceOff, paceSkip, paceAuto };
enum AutoSpeed { autoSlow, autoNormal, autoFast, autoSpeedCount };

const int skipPeriodMs = 50;     // Down about 20 times a second
const int ctrlHoldDelayMs = 300;  // Ctrl held this long before Skip starts: Ctrl+C and the zoom keys stay shortcuts
const int maxAutoPauseMs = 60000;

struct PaceHost {
    void (*armTimer)(int ms);  // paceTimerFired once, ms from now; arming again replaces the wait
    void (*stopTimer)();
    void (*pressDown)();       // one Down, as the keyboard sends it (key down, key up)
    int (*dialogsShown)();     // modal dialogs and message boxes shown so far
    int (*speaking)();         // 1 while the page is read aloud: Auto waits for its end; null: never
};
extern PaceHost paceHost;

extern int skipUnread;  // 1: Skip goes on past pages not read before
extern int autoSpeed;   // an AutoSpeed
// Auto's own pause (the desktop's Preferences) in place of the speed's:
// used where both are above 0; 0 and 0 at start.
extern int autoBaseMs, autoPerCharMs;

// Skip to Next Choice's pace, in pages (Down presses) a second; 0 as fast
// as drawing allows.
const int minSkipSpeed = 5;
const int maxSkipSpeed = 60;
const int fastestSkipSpeed = 0;
extern int skipSpeed;
// The wait between two Down presses of Skip to Next Choice at speed
// (out-of-range speeds are taken as the nearest bound).
int skipToChoicePeriodMs(int speed);

// Off, nothing seen of reading yet; the record of pages read is forgotten
// (it is loaded again at the first page).
void startPace();
// The story was loaded again (an edited version): the pages read so far are
// kept under the version they were read in, and the new version's record
// is taken from its own file at the next page.
void paceStoryReloaded();
PaceMode paceMode();

// Ctrl went down (1) or up (0) in the window: held, it skips; let go, the skip it started stops.
void paceCtrl(int down);
// View > Skip: starts skipping until a stop, or stops.
void paceToggleSkip();
// View > Skip to Next Choice: reads on, read or unread alike, until a
// choice opens, the story ends or restarts; chosen again, stops.
void paceToggleSkipToChoice();
// 1 while Skip to Next Choice runs (paceMode() is then paceSkip).
int paceSkipsToChoice();
// View > Auto and the A key: starts turning pages, or stops.
void paceToggleAuto();
// Any other key or a click in the window: whatever runs stops.
void paceReaderInput();
// The one-shot timer came round.
void paceTimerFired();
// The page's reading aloud ended: Auto, waiting for it, turns the page a moment later.
void paceSpeechEnded();
const int afterSpeechMs = 500;  // the breath between the last word and the next page

// The pause Auto makes after chars characters were shown, at speed.
int autoPauseMs(int chars, int speed);

// Follows reading (the page read, the pages read; the record is written
// at End and when the window closes) and passes every message on along the chain.
long paceWindowProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam);
