// choices.h -- the choice dialogs of %js.
#pragma once

#include <vector>

#include "platform/platform.h"
#include "scenario/state_bytes.h"

// The choices' state: which dialog %js opens. A bookmark keeps it.
struct ChoicesState {
    int choiceVariant;  // 0, 1, 2: two, three, four buttons
};
extern ChoicesState choices;

// The field by the name the rest of the program reads it by.
inline int& choiceVariant = choices.choiceVariant;

extern const int choiceButtonIds[4];  // choiceButtonFirstId and the three after it

// The two-button variant and no font, as at program start.
void resetChoices();
// A bookmark's part: appends the state; reads it back into staged.
void saveChoices(std::vector<uint8_t>& out);
void readChoices(StateReader& r, ChoicesState& staged);
// 1 when the reader pressed a choice (reading then stands at its label).
int showChoices(HostWindow window, int variant);
int choiceDialogProc(HostDialog dialog, int message, uintptr_t wParam, intptr_t lParam);
