// choices.h -- the choice dialogs of %js.
#pragma once

#include "platform/platform.h"

extern int choiceVariant;             // 0, 1, 2: two, three, four buttons
extern const int choiceButtonIds[4];  // 1001 to 1004

// The two-button variant and no font, as at program start.
void resetChoices();
// 1 when the reader pressed a choice (reading then stands at its label).
int showChoices(HostWindow window, int variant);
int choiceDialogProc(HostDialog dialog, int message, uintptr_t wParam, intptr_t lParam);
