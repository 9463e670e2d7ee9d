// win32_reader_menu.cpp -- the reader's File menu and keys in the Windows
// window's reader's view: mnemonics on every menu, the shortcuts, File >
// Open..., Open Recent and Start Over, a story dropped on the window, and
// message boxes over the window. What opening a story means is the front
// end's (win32OpenStory); the recent stories are kept in settings.ini.
//
// Sections: STATE, NAMES, KEYS, OPEN, MESSAGES, DRIVER.
#include "platform/win32/win32_driver.h"  // windows.h, before the shell's and the file dialog's headers

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <iterator>
#include <string>

#include "platform/host_store.h"
#include "platform/ui_text.h"
#include "resources/dialogs.h"

void (*win32OpenStory)(const std::string& hostPath, int fromStart);

// ---------------------------------------------------------------- STATE

namespace {

// File's own commands, before the story's (40001 on) in the menu.
enum OpenCommand {
    openStory = 40301,
    startOver,
    recentFirst,  // the recent stories in turn, newest first
    preferencesCommand = recentFirst + maxRecentStories,  // Edit > Preferences
};
const char recentSection[] = "recent";

HWND menuWindow;        // the main window the items went into
HMENU recentMenu;       // File > Open Recent
RecentStories recent;   // what Open Recent shows

// ---------------------------------------------------------------- NAMES

// Every menu and item of the reader's view with its mnemonic and shortcut;
// the story's own menu resource keeps its words, so the view names them anew.
struct MenuName {
    int command;          // the item's command; 0: a menu of the bar, by position
    int position;         // that menu's place on the bar
    const char* text;     // in the Menu words of win32_ui_words.cpp
};
const MenuName menuNames[] = {
    {0, 0, UI_TEXT("Menu", "&File")},
    {0, 1, UI_TEXT("Menu", "&Edit")},
    {0, 2, UI_TEXT("Menu", "&View")},
    {menuSave, 0, UI_TEXT("Menu", "&Save...\tCtrl+S")},
    {menuLoad, 0, UI_TEXT("Menu", "&Load...\tCtrl+L")},
    {menuCompileScenario, 0, UI_TEXT("Menu", "&Compile Scenario")},
    {menuAbout, 0, UI_TEXT("Menu", "&About")},
    {menuEnd, 0, UI_TEXT("Menu", "E&nd")},
    {menuCopyText, 0, UI_TEXT("Menu", "&Copy Text\tCtrl+C")},
    {win32SkipCommand, 0, UI_TEXT("Menu", "&Skip\tCtrl (held), Ctrl+Shift+S")},
    {win32SkipUnreadCommand, 0, UI_TEXT("Menu", "Skip &Unread Text")},
    {win32AutoCommand, 0, UI_TEXT("Menu", "&Auto\tA")},
    {win32SkipToChoiceCommand, 0, UI_TEXT("Menu", "Skip to &Next Choice\tCtrl+Shift+N")},
};
static_assert(std::size(menuNames) == 13, "three menus and ten items");

void nameMenus(HWND hwnd) {
    HMENU bar = GetMenu(hwnd);
    if (!bar) return;
    for (const MenuName& n : menuNames) {
        std::wstring text = win32UiText("Menu", n.text);
        MENUITEMINFOW item = {};
        item.cbSize = sizeof item;
        item.fMask = MIIM_STRING;
        item.dwTypeData = &text[0];
        if (n.command) SetMenuItemInfoW(bar, static_cast<UINT>(n.command), FALSE, &item);
        else SetMenuItemInfoW(bar, static_cast<UINT>(n.position), TRUE, &item);
    }
    // The System menu has no command of its own: it is File's one submenu but Open Recent.
    HMENU file = GetSubMenu(bar, 0);
    std::wstring systemText = win32UiText("Menu", "S&ystem");
    MENUITEMINFOW system = {};
    system.cbSize = sizeof system;
    system.fMask = MIIM_STRING;
    system.dwTypeData = &systemText[0];
    int items = file ? GetMenuItemCount(file) : 0;
    for (int i = 0; i < items; ++i)
        if (HMENU sub = GetSubMenu(file, i))
            if (sub != recentMenu) SetMenuItemInfoW(file, static_cast<UINT>(i), TRUE, &system);
    DrawMenuBar(hwnd);
}

// ---------------------------------------------------------------- KEYS

struct CommandKey {
    WPARAM key;
    int control;  // 1: with Ctrl
    int shift;    // 1: with Shift
    int command;  // sent as the menu sends it
    LPARAM slot;  // 0: the list asks; else the bookmark slot
};
// Save and Load with their list; F5 and F9 save into and load from slot 1 at once.
const CommandKey commandKeys[] = {
    {'S', 1, 0, menuSave, 0},
    {'L', 1, 0, menuLoad, 0},
    {VK_F5, 0, 0, menuSave, 1},
    {VK_F9, 0, 0, menuLoad, 1},
    {'O', 1, 0, openStory, 0},
    {'S', 1, 1, win32SkipCommand, 0},
    {'H', 1, 0, menuHistory, 0},
    {VK_OEM_COMMA, 1, 0, preferencesCommand, 0},
    {'N', 1, 1, win32SkipToChoiceCommand, 0},
};
static_assert(std::size(commandKeys) == 9, "Ctrl+S, Ctrl+L, F5, F9, Ctrl+O, Ctrl+Shift+S, Ctrl+H, Ctrl+,, Ctrl+Shift+N");

int commandKey(HWND hwnd, WPARAM key) {
    int control = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
    int shift = GetKeyState(VK_SHIFT) < 0;
    for (const CommandKey& k : commandKeys) {
        if (k.key != key || k.control != control || k.shift != shift) continue;
        PostMessageA(hwnd, WM_COMMAND, static_cast<WPARAM>(k.command), k.slot);
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------- OPEN

void showRecent() {
    if (!recentMenu) return;
    while (GetMenuItemCount(recentMenu) > 0) DeleteMenu(recentMenu, 0, MF_BYPOSITION);
    for (int i = 0; i < recent.count; ++i)
        AppendMenuA(recentMenu, MF_STRING, static_cast<UINT_PTR>(recentFirst + i), recent.paths[i].c_str());
    if (recent.count == 0)
        AppendMenuW(recentMenu, MF_STRING | MF_GRAYED, static_cast<UINT_PTR>(recentFirst), win32UiText("Menu", "(none)").c_str());
}

// Open..., Open Recent and Start Over at the top of File, before Save.
void addOpenItems(HWND hwnd) {
    HMENU bar = GetMenu(hwnd);
    HMENU file = bar ? GetSubMenu(bar, 0) : nullptr;
    recentMenu = file ? CreatePopupMenu() : nullptr;
    if (!recentMenu) return;
    InsertMenuW(file, 0, MF_BYPOSITION | MF_STRING, openStory, win32UiText("Menu", "&Open...\tCtrl+O").c_str());
    InsertMenuW(file, 1, MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(recentMenu),
                win32UiText("Menu", "Open &Recent").c_str());
    InsertMenuW(file, 2, MF_BYPOSITION | MF_STRING, startOver, win32UiText("Menu", "Start O&ver").c_str());
    InsertMenuW(file, 3, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    showRecent();
}

// View > History, after Skip and Auto's items; Edit > Preferences, after Copy Text.
void addHistoryItem(HWND hwnd) {
    HMENU bar = GetMenu(hwnd);
    HMENU edit = bar ? GetSubMenu(bar, 1) : nullptr, view = bar ? GetSubMenu(bar, 2) : nullptr;
    if (edit) {
        AppendMenuW(edit, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(edit, MF_STRING, preferencesCommand, win32UiText("Menu", "&Preferences...\tCtrl+,").c_str());
    }
    if (!view) return;
    AppendMenuW(view, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(view, MF_STRING, menuHistory, win32UiText("Menu", "&History\tCtrl+H").c_str());
}

void askToOpen(const std::string& path, int fromStart) {
    if (win32OpenStory && !path.empty()) win32OpenStory(path, fromStart);
}

// File > Open...: the system's file dialog for the two kinds of story.
void chooseStory(HWND hwnd) {
    char path[MAX_PATH] = "";
    // Each name in the reader's language (host text, as the A call takes it), then its patterns.
    std::string filter = win32HostOfOwnText(uiText("Dialog", "Stories (*.qxn, *.qxt)"));
    filter += std::string("\0*.qxn;*.qxt\0", 13) + win32HostOfOwnText(uiText("Dialog", "All files"));
    filter += std::string("\0*.*\0", 5);
    OPENFILENAMEA f = {};
    f.lStructSize = sizeof f;
    f.hwndOwner = hwnd;
    f.lpstrFilter = filter.c_str();
    f.lpstrFile = path;
    f.nMaxFile = sizeof path;
    f.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    ++win32DialogsShown;  // Skip and Auto stop at it as at any dialog
    if (GetOpenFileNameA(&f)) askToOpen(path, 0);
}

void dropped(HDROP drop) {
    char path[MAX_PATH] = "";
    UINT n = DragQueryFileA(drop, 0, path, sizeof path);
    DragFinish(drop);
    if (n > 0 && n < sizeof path) askToOpen(path, 0);
}

// A test's drop: TVARO_TEST_DROP names a story, which arrives as a real
// HDROP through the window's own WM_DROPFILES, as the shell sends one. A
// drop cannot come from another process (its HDROP is this process's
// memory), so the test asks the program to make it.
const char testDropVariable[] = "TVARO_TEST_DROP";

void postTestDrop(HWND hwnd) {
    char path[MAX_PATH] = "";
    DWORD n = GetEnvironmentVariableA(testDropVariable, path, sizeof path);
    if (n == 0 || n >= sizeof path) return;
    SetEnvironmentVariableA(testDropVariable, nullptr);  // once: not again in the story it opens
    // DROPFILES, then the one path and the list's closing NUL.
    HGLOBAL drop = GlobalAlloc(GHND, sizeof(DROPFILES) + n + 2);
    DROPFILES* files = drop ? static_cast<DROPFILES*>(GlobalLock(drop)) : nullptr;
    if (!files) {
        if (drop) GlobalFree(drop);
        return;
    }
    files->pFiles = sizeof(DROPFILES);
    files->fWide = FALSE;
    std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), path, n);
    GlobalUnlock(drop);
    if (!PostMessageA(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) GlobalFree(drop);
}

int exists(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// ---------------------------------------------------------------- MESSAGES

// ---- Message boxes over the window: the system centres an unowned box on
// the screen; it is moved over the window as it activates.

HHOOK messageHook;

LRESULT CALLBACK centreMessageBox(int code, WPARAM wParam, LPARAM lParam) {
    HWND box = reinterpret_cast<HWND>(wParam);
    char className[16] = "";
    if (code == HCBT_ACTIVATE && menuWindow && GetClassNameA(box, className, sizeof className) &&
        std::strcmp(className, "#32770") == 0) {
        RECT owner, r;
        if (GetWindowRect(menuWindow, &owner) && GetWindowRect(box, &r)) {
            int w = r.right - r.left, h = r.bottom - r.top;
            SetWindowPos(box, nullptr, owner.left + (owner.right - owner.left - w) / 2,
                         owner.top + (owner.bottom - owner.top - h) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
        UnhookWindowsHookEx(messageHook);  // this box only
        messageHook = nullptr;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

// ---------------------------------------------------------------- DRIVER

RecentStories win32LoadRecentStories() {
    RecentStories list = {};
    std::string copy;
    int replaceable = 0;
    if (!win32OpenSettingsCopy(copy, replaceable)) return list;
    for (int i = 0; i < maxRecentStories; ++i) {
        char value[MAX_PATH] = "";
        char key[4] = {static_cast<char>('0' + i), '\0'};
        GetPrivateProfileStringA(recentSection, key, "", value, sizeof value, copy.c_str());
        if (value[0] && list.count < maxRecentStories) list.paths[list.count++] = value;
    }
    DeleteFileA(copy.c_str());
    // Stories moved or deleted since are no longer offered.
    keepExistingStories(list, exists);
    return list;
}

void win32SaveRecentStories(const RecentStories& list) {
    std::string copy;
    int replaceable = 0;
    if (!win32OpenSettingsCopy(copy, replaceable)) return;
    for (int i = 0; i < maxRecentStories; ++i) {
        char key[4] = {static_cast<char>('0' + i), '\0'};
        WritePrivateProfileStringA(recentSection, key, i < list.count ? list.paths[i].c_str() : nullptr, copy.c_str());
    }
    if (replaceable) win32KeepSettingsCopy(copy);
    DeleteFileA(copy.c_str());
}

void win32ShowRecentStories(const RecentStories& list) {
    recent = list;
    showRecent();
}

void win32ReaderMenuMade(HWND hwnd) {
    if (!win32ViewOn()) return;
    menuWindow = hwnd;
    recent = win32LoadRecentStories();
    addOpenItems(hwnd);
    addHistoryItem(hwnd);
    nameMenus(hwnd);
    DragAcceptFiles(hwnd, TRUE);
    postTestDrop(hwnd);
}

int win32ReaderMenuMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!menuWindow || hwnd != menuWindow) return 0;
    switch (message) {
    case WM_KEYDOWN: return commandKey(hwnd, wParam);
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (lParam != 0) return 0;
        if (id == openStory) chooseStory(hwnd);
        else if (id == startOver && win32OpenStory) win32OpenStory(std::string(), 1);
        else if (id == preferencesCommand) win32ShowPreferences(hwnd);
        else if (id >= recentFirst && id < recentFirst + recent.count) askToOpen(recent.paths[id - recentFirst], 0);
        else return 0;
        return 1;
    }
    case WM_DROPFILES: dropped(reinterpret_cast<HDROP>(wParam)); return 1;
    case WM_DESTROY:
        menuWindow = nullptr;
        recentMenu = nullptr;
        return 0;
    }
    return 0;
}

void win32ViewMessageComing() {
    if (!menuWindow || messageHook) return;
    messageHook = SetWindowsHookExA(WH_CBT, centreMessageBox, nullptr, GetCurrentThreadId());
}

void win32ViewMessageGone() {
    // A box that never activated leaves the hook behind: it must not move the next dialog.
    if (messageHook) UnhookWindowsHookEx(messageHook);
    messageHook = nullptr;
}
