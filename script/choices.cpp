// choices.cpp -- the choice dialogs of %js.
#include "script/choices.h"

#include "resources/dialogs.h"

int choiceVariant;
const int choiceButtonIds[4] = {1001, 1002, 1003, 1004};

void showChoices(HostWindow, int variant) {
    // The dialogs arrive with the choices; until then a branch goes on below.
    choiceVariant = variant;
}

int choiceDialogProc(HostDialog, int, uintptr_t, intptr_t) { return 0; }
