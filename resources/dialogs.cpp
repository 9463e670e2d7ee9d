// dialogs.cpp -- the menu "IDR_MENU", dialogs 102-105 and the bookmark lists.
#include "resources/dialogs.h"

#include <iterator>

namespace {

// The list box sorts; the dialog has no buttons: Enter and Esc end it.
const DialogTemplate dialogTable[] = {
    {102, "ﾀﾞｲｱﾛｸﾞ", 0, 0, 187, 93, 9, "ＭＳ Ｐゴシック", 1,
     {{1000, controlListBox, 5, 5, 175, 80, "", 1}}},
    // Choice dialogs: no caption; positions and captions are placeholders
    // that the dialog procedure replaces when the dialog opens.
    {103, nullptr, 0, 0, 187, 93, 9, "ＭＳ Ｐゴシック", 2,
     {{choiceButtonFirstId, controlButton, 45, 20, 55, 10, "str 0", 0},
      {choiceButtonFirstId + 1, controlButton, 50, 55, 55, 10, "str 1", 0}}},
    {104, nullptr, 0, 0, 187, 93, 9, "ＭＳ Ｐゴシック", 3,
     {{choiceButtonFirstId, controlButton, 45, 20, 55, 10, "str 0", 0},
      {choiceButtonFirstId + 1, controlButton, 50, 55, 55, 10, "str 1", 0},
      {choiceButtonFirstId + 2, controlButton, 55, 70, 55, 10, "str 2", 0}}},
    {105, nullptr, 0, 0, 187, 93, 9, "ＭＳ Ｐゴシック", 4,
     {{choiceButtonFirstId, controlButton, 45, 20, 55, 10, "str 0", 0},
      {choiceButtonFirstId + 1, controlButton, 50, 55, 55, 10, "str 1", 0},
      {choiceButtonFirstId + 2, controlButton, 55, 70, 55, 10, "str 2", 0},
      {choiceButtonFirstId + 3, controlButton, 105, 75, 55, 10, "str 3", 0}}},
    // The bookmark slots for File > Save and File > Load: the player's own,
    // no story names them. The procedure centres them over the window.
    {106, "Save", 0, 0, 250, 150, 9, "ＭＳ Ｐゴシック", 3,
     {{1010, controlListBox, 5, 5, 240, 118, "", 0},
      {1, controlButton, 136, 130, 50, 14, "OK", 0},
      {2, controlButton, 194, 130, 50, 14, "Cancel", 0}}},
    {107, "Load", 0, 0, 250, 150, 9, "ＭＳ Ｐゴシック", 3,
     {{1010, controlListBox, 5, 5, 240, 118, "", 0},
      {1, controlButton, 136, 130, 50, 14, "OK", 0},
      {2, controlButton, 194, 130, 50, 14, "Cancel", 0}}},
};
static_assert(std::size(dialogTable) == 6, "dialogs 102 to 105, the two bookmark lists");

}  // namespace

const DialogTemplate* findDialogTemplate(int id) {
    for (const DialogTemplate& t : dialogTable)
        if (t.id == id) return &t;
    return nullptr;
}

const MenuItem mainMenu[] = {
    {0, "File", 0},
    {1, "Save", menuSave},
    {1, "Load", menuLoad},
    {1, nullptr, 0},
    {1, "System", 0},
    {2, "Compile Scenario", menuCompileScenario},
    {1, nullptr, 0},
    {1, "About", menuAbout},
    {1, "End", menuEnd},
};
const int mainMenuCount = static_cast<int>(std::size(mainMenu));
static_assert(std::size(mainMenu) == 9, "File menu of IDR_MENU");
