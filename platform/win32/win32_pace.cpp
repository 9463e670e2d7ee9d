// win32_pace.cpp -- Skip and Auto in the Windows window: the View menu
// (which the story's own menu resource does not hold, so it is added when
// the window is made), the one-shot timer, Ctrl and the reader's other keys
// and clicks, each handed to the front end's hooks; the decisions are the
// front end's. Its two settings are kept in %APPDATA%\tvaro\settings.ini.
#include <iterator>
#include <string>
#include <vector>

#include "platform/host_store.h"
#include "platform/win32/win32_driver.h"

PaceHooks win32PaceHooks;
int win32DialogsShown;
void (*win32LeaveClassicWindow)();

namespace {

const UINT_PTR paceTimerId = 1001;  // beside the engine's blink timer (1000), never handed to the engine
const int skipModeShown = 1;        // what win32PaceHooks.mode returns
const int autoModeShown = 2;
const int toChoiceModeShown = 3;
const LPARAM repeatBit = 1 << 30;   // a key-down of a key already down

// The View menu's commands, after the story's (40001-40007).
enum ViewCommand {
    viewSkip = win32SkipCommand,
    viewSkipUnread,
    viewAuto,
    viewSpeedFirst,  // Slow, Normal, Fast in turn
    viewSkipToChoice = viewSpeedFirst + 3,  // after the three speeds
    viewSkipSpeedFirst,                      // Skip Speed's items in turn
};
static_assert(viewSkipUnread == win32SkipUnreadCommand && viewAuto == win32AutoCommand &&
                  viewSkipToChoice == win32SkipToChoiceCommand,
              "the commands others name");
const char viewMenuText[] = "View";
const char skipItem[] = "Skip\tCtrl (held)";
const char skipToChoiceItem[] = "Skip to Next Choice";
const char skipUnreadItem[] = "Skip Unread Text";
const char autoItem[] = "Auto\tA";
const char speedMenuText[] = "Auto Speed";
const char* const speedNames[] = {"Slow", "Normal", "Fast"};
static_assert(std::size(speedNames) == win32AutoSpeeds, "one item per speed");
const char skipSpeedMenuText[] = "Skip Speed";
const char classicWindowItem[] = "Window as the Story Sets It";

const char settingsFile[] = "/settings.ini";
const char readingSection[] = "reading";  // as desktop.ini has it on Linux
const char skipUnreadKey[] = "skipUnread";
const char autoSpeedKey[] = "autoSpeed";
const char skipSpeedKey[] = "skipSpeed";
// Far above the few bytes the menu writes; the file is the user's to edit,
// but a longer one is no settings file and is not read.
const uint64_t maxSettingsFileBytes = 64 * 1024;

HWND paceWindow;  // the window the menu was added to
HMENU viewMenu, speedMenu, skipSpeedMenu;
int pressing;     // our own Down is on its way: not the reader's key
Win32PaceSettings chosen = {0, win32NormalAutoSpeed, 0};


void showMode() {
    int mode = win32PaceHooks.mode ? win32PaceHooks.mode() : 0;
    if (!viewMenu) return;
    CheckMenuItem(viewMenu, viewSkip, MF_BYCOMMAND | (mode == skipModeShown ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(viewMenu, viewAuto, MF_BYCOMMAND | (mode == autoModeShown ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(viewMenu, viewSkipToChoice, MF_BYCOMMAND | (mode == toChoiceModeShown ? MF_CHECKED : MF_UNCHECKED));
}

void showSettings() {
    if (!viewMenu || !speedMenu) return;
    CheckMenuItem(viewMenu, viewSkipUnread, MF_BYCOMMAND | (chosen.skipUnread ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuRadioItem(speedMenu, viewSpeedFirst, viewSpeedFirst + win32AutoSpeeds - 1,
                       viewSpeedFirst + chosen.autoSpeed, MF_BYCOMMAND);
    if (skipSpeedMenu)
        CheckMenuRadioItem(skipSpeedMenu, viewSkipSpeedFirst, viewSkipSpeedFirst + skipSpeedCount - 1,
                           viewSkipSpeedFirst + skipSpeedItemOf(chosen.skipSpeed), MF_BYCOMMAND);
}

void call(void (*hook)()) {
    if (!hook) return;
    hook();
    showMode();
}

void ctrl(int down) {
    if (!win32PaceHooks.ctrl) return;
    win32PaceHooks.ctrl(down);
    showMode();
}

// Either setting changed: the front end takes both, and they are kept.
void settingsChosen() {
    showSettings();
    win32PaceHooks.settings(chosen.skipUnread, chosen.autoSpeed);
    if (win32PaceHooks.skipSpeed) win32PaceHooks.skipSpeed(chosen.skipSpeed);
    std::string copy;
    int replaceable = 0;
    if (!win32OpenSettingsCopy(copy, replaceable)) return;
    WritePrivateProfileStringA(readingSection, skipUnreadKey, chosen.skipUnread ? "1" : "0", copy.c_str());
    char speed[2] = {static_cast<char>('0' + chosen.autoSpeed), '\0'};
    WritePrivateProfileStringA(readingSection, autoSpeedKey, speed, copy.c_str());
    WritePrivateProfileStringA(readingSection, skipSpeedKey, std::to_string(chosen.skipSpeed).c_str(), copy.c_str());
    if (replaceable) win32KeepSettingsCopy(copy);
    DeleteFileA(copy.c_str());
}

int isDown(int key) { return GetKeyState(key) < 0; }

int command(WPARAM wParam) {
    int id = LOWORD(wParam);
    if (id == win32ClassicWindowCommand && win32LeaveClassicWindow) {
        win32LeaveClassicWindow();
        return 1;
    }
    int speed = id - viewSpeedFirst, skipRow = id - viewSkipSpeedFirst;
    switch (id) {
    case viewSkip: call(win32PaceHooks.toggleSkip); return 1;
    case viewAuto: call(win32PaceHooks.toggleAuto); return 1;
    case viewSkipToChoice: call(win32PaceHooks.toggleSkipToChoice); return 1;
    }
    int skipSpeedChosen = skipRow >= 0 && skipRow < skipSpeedCount;
    if (id != viewSkipUnread && (speed < 0 || speed >= win32AutoSpeeds) && !skipSpeedChosen) {
        // A shortcut (Ctrl+C) is a key the reader pressed; its command goes on.
        if (HIWORD(wParam) == 1) call(win32PaceHooks.readerInput);
        return 0;
    }
    // A window without hooks (a scripted run's) changes nothing of the reader's.
    if (!win32PaceHooks.settings) return 1;
    if (id == viewSkipUnread) chosen.skipUnread = !chosen.skipUnread;
    else if (skipSpeedChosen) chosen.skipSpeed = skipSpeeds[skipRow].pagesPerSecond;
    else chosen.autoSpeed = speed;
    settingsChosen();
    return 1;
}

}  // namespace

// The folder is the user's; the system takes '\' in a full path of an
// .ini file, and '/' is never a byte inside a double-byte character.
std::string win32SettingsPath() {
    std::string folder = win32DataFolder();
    if (folder.empty()) return std::string();
    std::string path = folder + settingsFile;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// The profile functions read and write a private copy in the temporary
// folder, never settings.ini itself: the file is read and replaced through
// the kept files' calls, so a link, a device or a huge file there is no
// settings file (the defaults hold, and it is left as it is). 1 with copy
// named when the copy was made; replaceable: the file may be replaced
// with the copy afterwards (it was read, or it is missing).
int win32OpenSettingsCopy(std::string& copy, int& replaceable) {
    std::vector<uint8_t> bytes;
    std::string path = win32SettingsPath();
    if (path.empty()) return 0;
    int got = hostReadWholeFile(path, maxSettingsFileBytes, bytes);
    replaceable = got == keptFileRead || got == keptFileMissing;
    char folder[MAX_PATH + 1], name[MAX_PATH + 1];
    DWORD n = GetTempPathA(sizeof folder, folder);
    if (n == 0 || n >= sizeof folder || !GetTempFileNameA(folder, "tvs", 0, name)) return 0;
    copy = name;
    HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    DWORD written = 0;
    int ok = file != INVALID_HANDLE_VALUE &&
             (bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                                written == bytes.size()));
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (!ok) DeleteFileA(name);
    return ok;
}

// The copy, as the profile functions left it, replaces settings.ini.
void win32KeepSettingsCopy(const std::string& copy) {
    std::vector<uint8_t> bytes;
    std::string reason;
    if (hostReadWholeFile(copy, maxSettingsFileBytes, bytes) == keptFileRead &&
        hostMakeDirectories(win32DataFolder()))
        hostReplaceFile(win32SettingsPath(), bytes, reason);
}

Win32PaceSettings win32LoadPaceSettings() {
    Win32PaceSettings s = {0, win32NormalAutoSpeed, 0};
    std::string copy;
    int replaceable = 0;
    if (!win32OpenSettingsCopy(copy, replaceable)) return s;
    // Written by hand too: only the values the menu writes count.
    char value[8] = "";
    GetPrivateProfileStringA(readingSection, skipUnreadKey, "", value, sizeof value, copy.c_str());
    s.skipUnread = value[0] == '1' && value[1] == '\0';
    GetPrivateProfileStringA(readingSection, autoSpeedKey, "", value, sizeof value, copy.c_str());
    if (value[0] >= '0' && value[0] < '0' + win32AutoSpeeds && value[1] == '\0') s.autoSpeed = value[0] - '0';
    GetPrivateProfileStringA(readingSection, skipSpeedKey, "", value, sizeof value, copy.c_str());
    for (const SkipSpeedItem& item : skipSpeeds)
        if (value[0] && std::to_string(item.pagesPerSecond) == value) s.skipSpeed = item.pagesPerSecond;
    DeleteFileA(copy.c_str());
    return s;
}

Win32PaceSettings win32PaceShown() { return chosen; }

void win32ChoosePace(const Win32PaceSettings& s) {
    if (!win32PaceHooks.settings) return;
    chosen = s;
    settingsChosen();
}

void win32UsePaceSettings(const Win32PaceSettings& s) {
    chosen = s;
    showSettings();
}

void win32AddViewMenu(HWND window) {
    HMENU bar = GetMenu(window);
    HMENU view = bar ? CreatePopupMenu() : nullptr;
    HMENU speeds = view ? CreatePopupMenu() : nullptr;
    HMENU skipSpeedItems = speeds ? CreatePopupMenu() : nullptr;
    if (!skipSpeedItems) {
        if (speeds) DestroyMenu(speeds);
        if (view) DestroyMenu(view);
        return;
    }
    auto words = [](const char* text) { return win32UiText("Menu", text); };
    AppendMenuW(view, MF_STRING, viewSkip, words(skipItem).c_str());
    AppendMenuW(view, MF_STRING, viewSkipUnread, words(skipUnreadItem).c_str());
    AppendMenuW(view, MF_STRING, viewAuto, words(autoItem).c_str());
    for (int i = 0; i < win32AutoSpeeds; ++i)
        AppendMenuW(speeds, MF_STRING, viewSpeedFirst + i, words(speedNames[i]).c_str());
    AppendMenuW(view, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(speeds), words(speedMenuText).c_str());
    // Last, so that the items before it keep the places the reader's keys know.
    AppendMenuW(view, MF_STRING, viewSkipToChoice, words(skipToChoiceItem).c_str());
    for (int i = 0; i < skipSpeedCount; ++i)
        AppendMenuW(skipSpeedItems, MF_STRING, viewSkipSpeedFirst + i, words(skipSpeeds[i].text).c_str());
    AppendMenuW(view, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(skipSpeedItems), words(skipSpeedMenuText).c_str());
    AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(view), words(viewMenuText).c_str());
    DrawMenuBar(window);
    paceWindow = window;
    viewMenu = view;
    speedMenu = speeds;
    skipSpeedMenu = skipSpeedItems;
    showSettings();
    showMode();
}

void win32AddClassicWindowItem(HWND window) {
    if (!win32LeaveClassicWindow || window != paceWindow || !viewMenu) return;
    AppendMenuA(viewMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(viewMenu, MF_STRING | MF_CHECKED, win32ClassicWindowCommand, classicWindowItem);
    DrawMenuBar(window);
}

int win32PaceMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd != paceWindow) return 0;
    switch (message) {
    case WM_TIMER:
        if (wParam != paceTimerId) return 0;
        KillTimer(hwnd, paceTimerId);  // one-shot
        call(win32PaceHooks.timerFired);
        return 1;
    case WM_COMMAND: return lParam == 0 ? command(wParam) : 0;
    case WM_KEYDOWN:
        if (pressing) return 0;
        if (wParam == VK_CONTROL) {
            if (!(lParam & repeatBit)) ctrl(1);
            return 0;
        }
        // A alone is Auto's key, and no key of the story's: the engine never sees it.
        if (wParam == 'A' && !isDown(VK_CONTROL) && !isDown(VK_SHIFT)) {
            if (!(lParam & repeatBit)) call(win32PaceHooks.toggleAuto);
            return 1;
        }
        call(win32PaceHooks.readerInput);
        return 0;
    case WM_KEYUP:
        if (!pressing && wParam == VK_CONTROL) ctrl(0);
        return 0;
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MOUSEWHEEL: call(win32PaceHooks.readerInput); return 0;
    case WM_KILLFOCUS: ctrl(0); return 0;
    case WM_DESTROY:
        KillTimer(hwnd, paceTimerId);
        paceWindow = nullptr;
        viewMenu = speedMenu = skipSpeedMenu = nullptr;  // the menu bar takes its menus with it
        return 0;
    }
    return 0;
}

void win32ArmPaceTimer(int ms) {
    if (paceWindow) SetTimer(paceWindow, paceTimerId, static_cast<UINT>(ms > 0 ? ms : 0), nullptr);
}

void win32StopPaceTimer() {
    if (paceWindow) KillTimer(paceWindow, paceTimerId);
}

// As the keyboard sends Down: a key-down, then its key-up, through the whole procedure.
void win32PressDown() {
    if (!paceWindow) return;
    ++pressing;
    SendMessageA(paceWindow, WM_KEYDOWN, VK_DOWN, keyDownFlags);
    if (paceWindow) SendMessageA(paceWindow, WM_KEYUP, VK_DOWN, keyUpFlags);
    --pressing;
}
