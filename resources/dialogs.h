// dialogs.h -- the menu and the dialog templates, as data.
#pragma once

enum DialogControlKind { controlListBox, controlButton };

struct DialogControlTemplate {
    int id;
    int kind;          // DialogControlKind
    int x, y, cx, cy;  // dialog units
    const char* text;  // host text
    int sorted;        // list box: entries kept sorted
};

const int maxTemplateControls = 4;

struct DialogTemplate {
    int id;
    const char* caption;   // host text; null: no caption bar
    int x, y, cx, cy;      // dialog units
    int fontPoints;
    const char* fontFace;  // host text
    int controlCount;
    DialogControlTemplate controls[maxTemplateControls];
};

const int scenarioListDialogId = 102;
const int choiceDialogFirstId = 103;  // 103, 104, 105: two, three, four choices
const int scenarioListBoxId = 1000;
const int choiceButtonFirstId = 1001;  // the choice dialogs' buttons: 1001 to 1004, top first
const int bookmarkSaveDialogId = 106;  // the slots to save into
const int bookmarkLoadDialogId = 107;  // the slots to load, the automatic one first
const int bookmarkListBoxId = 1010;    // their OK and Cancel are commandOk and commandCancel
// Windows only, written into the resource script beside the templates above.
const int programIconId = 1;     // the program's icon: the lowest id, the one the system shows for tvaro.exe
const int aboutDialogId = 110;   // File > About: the name, the version and the licence

// The template of id; null when there is none.
const DialogTemplate* findDialogTemplate(int id);

// Menu "IDR_MENU".
enum MenuCommand {
    menuSave = 40001,
    menuLoad = 40002,
    menuCompileScenario = 40004,
    menuAbout = 40005,
    menuEnd = 40006,
    menuCopyText = 40007,  // Edit > Copy Text: no item in this menu; the front ends take it
    menuHistory = 40008,   // View > History: no item in this menu; the front ends take it
};

struct MenuItem {
    int level;          // 0: menu bar, 1: File, 2: System
    const char* text;   // null: separator
    int command;        // 0: submenu or separator
};

extern const MenuItem mainMenu[];
extern const int mainMenuCount;
