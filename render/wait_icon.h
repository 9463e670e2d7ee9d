// wait_icon.h -- the blinking 8 x 8 mark behind the last line of text.
#pragma once

#include "platform/platform.h"

const int waitIconTimerId = 1000;  // the blink timer, the only timer the engine runs

enum WaitIconKind { blankIcon = 0, arrowIcon = 1, pageIcon = 2, hollowArrowIcon = 3 };

extern int waitIconKind;     // kind shown; blankIcon when none
extern int waitIconPhase;    // blink phase 0 or 1
extern int waitIconX;        // display column of the icon's top-left cell
extern int waitIconY;        // display row of it
extern int waitIconTimerRunning;  // 1 between startWaitIcon and stopWaitIcon
extern const unsigned char* const waitIconPatterns;  // 512 cells: kind*128 + phase*64 + row*8 + column; 1 set

// No icon, no timer, as at program start.
void resetWaitIcon();

void setWaitIconPosition(int x, int y);
void drawWaitIcon(HostWindow window, int kind, int phase);
void startWaitIcon(HostWindow window, int kind);
void stopWaitIcon(HostWindow window);
void toggleWaitIcon(HostWindow window);
