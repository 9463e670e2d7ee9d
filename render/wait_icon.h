// wait_icon.h -- the blinking 8 x 8 mark behind the last line of text.
#pragma once

#include <vector>

#include "platform/platform.h"
#include "scenario/state_bytes.h"

const int waitIconTimerId = 1000;  // the blink timer, the only timer the engine runs
const int blinkPeriodMs = 500;     // the blink's period

enum WaitIconKind { blankIcon = 0, arrowIcon = 1, pageIcon = 2, hollowArrowIcon = 3 };
const int waitIconKindCount = 4;
static_assert(hollowArrowIcon + 1 == waitIconKindCount, "one count for the kinds");
const int waitIconPhaseCount = 2;  // the blink's two phases
const int waitIconSize = 8;        // cells in a row, rows in an icon

// The pattern table: a block of cells per kind, within it a block per phase,
// within that the rows top first, each row's cells from the left.
const int waitIconRowCells = waitIconSize;                                // 8
const int waitIconPhaseCells = waitIconSize * waitIconRowCells;           // 64
const int waitIconKindCells = waitIconPhaseCount * waitIconPhaseCells;    // 128
const int waitIconPatternCells = waitIconKindCount * waitIconKindCells;   // 512
static_assert(waitIconPatternCells == 512, "the pattern table's size");
// A kind or phase out of range selects by its low bits, as the blink and
// the drawing always have.
static_assert((waitIconKindCount & (waitIconKindCount - 1)) == 0, "kinds select by low bits");
static_assert((waitIconPhaseCount & (waitIconPhaseCount - 1)) == 0, "phases select by low bits");
constexpr int waitIconCell(int kind, int phase, int row, int column) {
    return (kind & (waitIconKindCount - 1)) * waitIconKindCells +
           (phase & (waitIconPhaseCount - 1)) * waitIconPhaseCells + row * waitIconRowCells + column;
}

// The wait icon's state: what it shows, where, and whether it blinks. A
// bookmark keeps all of it.
struct WaitIconState {
    int waitIconKind;          // kind shown; blankIcon when none
    int waitIconPhase;         // blink phase 0 or 1
    int waitIconX;             // display column of the icon's top-left cell
    int waitIconY;             // display row of it
    int waitIconTimerRunning;  // 1 between startWaitIcon and stopWaitIcon; mirrors the platform timer
};
extern WaitIconState waitIcon;

// The fields by the names the rest of the program reads them by.
inline int& waitIconKind = waitIcon.waitIconKind;
inline int& waitIconPhase = waitIcon.waitIconPhase;
inline int& waitIconX = waitIcon.waitIconX;
inline int& waitIconY = waitIcon.waitIconY;
inline int& waitIconTimerRunning = waitIcon.waitIconTimerRunning;
extern const unsigned char* const waitIconPatterns;  // waitIconPatternCells cells at waitIconCell; 1 set

// No icon, no timer, as at program start.
void resetWaitIcon();
// A bookmark's part: appends the state; reads it back into staged.
void saveWaitIcon(std::vector<uint8_t>& out);
void readWaitIcon(StateReader& r, WaitIconState& staged);

void setWaitIconPosition(int x, int y);
void drawWaitIcon(HostWindow window, int kind, int phase);
void startWaitIcon(HostWindow window, int kind);
void stopWaitIcon(HostWindow window);
void toggleWaitIcon(HostWindow window);
