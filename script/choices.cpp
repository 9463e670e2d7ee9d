// choices.cpp -- the choice dialogs of %js: their layout over the text
// window and the jump to the label of the button pressed.
#include "script/choices.h"

#include "render/surfaces.h"
#include "resources/dialogs.h"
#include "script/interpreter.h"
#include "script/text_output.h"

ChoicesState choices;
const int choiceButtonIds[4] = {choiceButtonFirstId, choiceButtonFirstId + 1, choiceButtonFirstId + 2,
                                 choiceButtonFirstId + 3};

namespace {

const int choiceVariants = 3;      // two, three or four buttons
const int buttonPadding = 8;       // added to the height of a button's text
const int captionInset = 4;        // the caption is measured this far inside the button's sides
const int measureBottom = 999;     // far below any caption
const int dialogDrop = 19;         // from the line the next text block would take to the dialog's top

HostFont choiceFont;  // the buttons' font while a dialog is open

// The buttons of the open dialog; none for a variant no dialog has.
int buttonCount() { return choiceVariant >= 0 && choiceVariant < choiceVariants ? choiceVariant + 2 : 0; }

// The height a caption takes on its button, in the text surface's current
// font. Only measured: the text surface holds the question, not the choices.
int captionHeight(const char* caption) {
    if (!textDC) return 0;
    Rect rect = {captionInset, 0, textArea.width - captionInset, measureBottom};
    return platDrawText(textDC, caption, &rect, textWordBreak | textCenter | textMeasureOnly);
}

// Stacks the buttons from the top, each as wide as the text area and as high
// as its caption wraps, and puts the dialog just under the page's text.
void layOutChoices(HostDialog dialog) {
    choiceFont = platCreateFont(&logFont);
    int y = 0;
    for (int i = 0; i < buttonCount(); ++i) {
        int id = choiceButtonIds[i];
        platSetItemFont(dialog, id, choiceFont);
        platSetItemText(dialog, id, choiceText[i]);
        int h = captionHeight(choiceText[i]) + buttonPadding;
        platMoveItem(dialog, id, 0, y, textArea.width, h);
        y += h;
    }
    Rect owner = platWindowRect(platDialogOwner(dialog));
    platMoveDialog(dialog, owner.left + textArea.left, owner.top + textArea.top + textArea.lineOffset + dialogDrop,
                   textArea.width - 1, y);
}

void releaseChoiceFont() {
    if (choiceFont) platDeleteFont(choiceFont);
    choiceFont = nullptr;
}

}  // namespace

int showChoices(HostWindow window, int variant) {
    if (variant < 0 || variant >= choiceVariants) return 0;
    choiceVariant = variant;
    int chosen = platDialogBox(window, choiceDialogFirstId + variant, choiceDialogProc) == 1;
    // However the dialog ended, its buttons are gone with it.
    releaseChoiceFont();
    return chosen;
}

int choiceDialogProc(HostDialog dialog, int message, uintptr_t wParam, intptr_t) {
    if (message == msgInitDialog) {
        layOutChoices(dialog);
        return 0;  // no button takes the focus: Enter alone chooses nothing
    }
    if (message != msgCommand) return 0;
    // Only a press of one of this dialog's buttons ends it; Escape, the
    // close command and Enter without a focused button leave it open.
    for (int i = 0; i < buttonCount(); ++i) {
        if (wParam != static_cast<uintptr_t>(choiceButtonIds[i])) continue;
        platEndDialog(dialog, 1);
        platInvalidate(platDialogOwner(dialog), nullptr);
        jumpToLabel(choiceLabel[i]);
        return 1;
    }
    return 0;
}

void resetChoices() {
    choices = ChoicesState{};
    choiceFont = nullptr;
}

// Every field is saved: one added to ChoicesState goes into the two
// functions below, or the assertion stops the build.
static_assert(sizeof(ChoicesState) == stateFieldBytes<ChoicesState>({sizeof(int)}), "every field of the choices is saved");

void saveChoices(std::vector<uint8_t>& out) { putInt(out, choices.choiceVariant); }

void readChoices(StateReader& r, ChoicesState& s) { s.choiceVariant = takeInt(r, 0, 2); }
