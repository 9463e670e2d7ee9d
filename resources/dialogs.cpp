// dialogs.cpp -- the menu "IDR_MENU" and dialogs 102-105.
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
     {{1001, controlButton, 45, 20, 55, 10, "str 0", 0},
      {1002, controlButton, 50, 55, 55, 10, "str 1", 0}}},
    {104, nullptr, 0, 0, 187, 93, 9, "ＭＳ Ｐゴシック", 3,
     {{1001, controlButton, 45, 20, 55, 10, "str 0", 0},
      {1002, controlButton, 50, 55, 55, 10, "str 1", 0},
      {1003, controlButton, 55, 70, 55, 10, "str 2", 0}}},
    {105, nullptr, 0, 0, 187, 93, 9, "ＭＳ Ｐゴシック", 4,
     {{1001, controlButton, 45, 20, 55, 10, "str 0", 0},
      {1002, controlButton, 50, 55, 55, 10, "str 1", 0},
      {1003, controlButton, 55, 70, 55, 10, "str 2", 0},
      {1004, controlButton, 105, 75, 55, 10, "str 3", 0}}},
};
static_assert(std::size(dialogTable) == 4, "dialogs 102 to 105");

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
