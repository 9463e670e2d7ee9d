// win32_driver.h -- the Win32 backend's records and what its front end drives it with.
//
// Host text on this backend is the system's ANSI code page: every call the
// backend makes is the "A" form, which takes that code page. Scenarios come
// from systems whose ANSI code page is 932, so there scenario text and host
// text are the same bytes. Host paths keep '/' between directories, as the
// engine does; the system takes either separator, and '/' never occurs
// inside a double-byte character, while '\' does.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/pace_hooks.h"
#include "platform/platform.h"

struct HostWindowRec {
    HWND hwnd;         // null until the system hands it over at creation
    WindowProc proc;   // the engine's window procedure
    int destroyed;     // 1 once the window has been destroyed
    Rect lastOuter;    // outer rectangle when last moved or asked for
};

struct HostDialogRec {
    HWND hwnd;          // null until WM_INITDIALOG
    int templateId;     // resource id it was made from
    HostWindow owner;
    DialogProc proc;    // the engine's dialog procedure
    HostDialog outer;   // the dialog open beneath it; null none
};

struct HostBitmapRec {
    HBITMAP bitmap;  // a DIB section
};

struct HostContextRec {
    HDC dc;          // a memory device context
    HostFont font;   // the font selected last; null: the context's own
};

struct HostFontRec {
    HFONT font;
};

// ---------------------------------------------------------------- STATE

extern HINSTANCE appInstance;   // the module: source of the menu and dialog templates
extern int appShowCommand;      // how WinMain was asked to show the window
extern HostWindow win32MainWindow;  // the main window once made; null before
extern HostDialog win32OpenDialog;  // the innermost open dialog; null none
extern int win32QuitReceived;       // the message loop ended at the quit message

// ---------------------------------------------------------------- HOOKS
// All null for a person at the keyboard; a scripted run sets them.

// The main message loop found its queue empty; returns 0 to end the loop
// (code 0) when there is nothing more to do.
extern int (*win32LoopIdle)();
// A modal dialog's loop found its queue empty.
extern void (*win32DialogIdle)(HostDialog dialog);
// A message box is about to show (host text); with win32DismissMessages set
// the box is then closed with OK as soon as it is active.
extern void (*win32MessageShown)(const char* text, const char* caption);
extern int win32DismissMessages;
// 1: the system's blink timer ticks are dropped and only ticks granted by
// win32GrantTick reach the engine, so a run does not depend on its speed.
extern int win32ScriptedTicks;
void win32GrantTick();

// ---------------------------------------------------------------- HELPERS

// Host text (ANSI code page) and code page 932 text to UTF-8.
int win32HostToUtf8(const char* text, int length, char* out, int outSize);
int win32Cp932ToUtf8(const char* text, int length, char* out, int outSize);
// Turns the system's '\' separators into '/' where they stand alone, never
// inside a double-byte character.
void win32ForwardSlashes(char* path);

// File > About: the modal dialog with the program's name, version and
// licence, over owner; returns when the reader closes it.
void win32ShowAbout(HWND owner);
// The system's message for error on one line, without its full stop, as
// the POSIX build gives strerror's.
std::string win32SystemReason(DWORD error);
// Every one of n bytes to file; 0, or the system's error.
DWORD win32WriteAll(HANDLE file, const void* data, size_t n);
// Writes n bytes to the new file temporary (open as file, closed here) and
// moves it over path only once they are all on the disk, so that a full
// disk or a crash before the move leaves the old file intact; on failure
// the temporary file is removed. 0, or the system's error.
DWORD win32StoreAndReplace(HANDLE file, const void* data, size_t n, const std::string& temporary,
                           const std::string& path);

// ---------------------------------------------------------------- EDIT MENU
// The reader's Edit menu, which the story's own menu resource does not hold.

// Appends Edit > Copy Text (Ctrl+C), which sends menuCopyText, to the menu bar.
void win32AddEditMenu(HWND window);
// Ctrl+C for the main window, as the menu's shortcut: 1 when msg was taken.
int win32TranslateEditKeys(MSG* msg);
// utf8 onto the clipboard as CF_UNICODETEXT; 0 when the clipboard cannot be had.
int win32SetClipboardText(const std::string& utf8);
// The clipboard's CF_UNICODETEXT as UTF-8; 0 when it holds none or cannot be had.
int win32ClipboardText(std::string& utf8);

// ---------------------------------------------------------------- VIEW MENU
// Skip and Auto (win32_pace.cpp): the View menu, which the story's own menu
// resource does not hold either, the one-shot timer, Ctrl and the reader's
// other keys and clicks, handed to the front end's hooks.

extern PaceHooks win32PaceHooks;  // all null: the menu's items and the keys do nothing
// Modal dialogs and message boxes shown so far (the About box is none).
extern int win32DialogsShown;

const int win32AutoSpeeds = 3;  // Slow, Normal, Fast
const int win32NormalAutoSpeed = 1;
struct Win32PaceSettings {
    int skipUnread;  // 1: Skip goes on through pages not read before
    int autoSpeed;   // 0 to win32AutoSpeeds - 1
};
// The settings kept in %APPDATA%\tvaro\settings.ini ([reading]); the
// defaults where there are none or they are out of range.
Win32PaceSettings win32LoadPaceSettings();
// The settings the menu shows (before the window is made, or after).
void win32UsePaceSettings(const Win32PaceSettings& settings);
// Appends the View menu to the menu bar.
void win32AddViewMenu(HWND window);
// The window's messages as Skip and Auto see them, before the engine does:
// 1 when the message was theirs alone (their timer, their menu items, A).
int win32PaceMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The one-shot timer: timerFired once, ms from now (again: the wait starts over).
void win32ArmPaceTimer(int ms);
void win32StopPaceTimer();
// Down, as the keyboard sends it, through the window's whole procedure.
void win32PressDown();
// %APPDATA%/tvaro, the user's folder of the program's files; empty when
// the system names none. Not made here.
std::string win32DataFolder();

// ---------------------------------------------------------------- PRINTED TEXT
// text (ASCII, '\n' lines) where the reader sees it: standard output when it
// goes into a file or a pipe, else the console of the command line that
// started the program, else a message box with caption. 0, or 1 when it
// could not be written.
int win32PrintText(const std::string& text, const char* caption);

// ---------------------------------------------------------------- COMPILE SCENARIO
// File > System > Compile Scenario's hooks (win32_compile.cpp), host text throughout.

// The system's save dialog over the main window, at suggested's folder and
// name; the path chosen with '/' separators, or 0 when cancelled.
int win32AskSavePath(const char* caption, const std::string& suggested, std::string& chosen);
// A message box with caption, as the engine's messages are shown.
void win32ShowReport(const char* caption, const std::string& text);
// Runs program with args (each quoted as the C runtime splits them), its
// standard output and error through one pipe into output, and waits for it
// a minute at most before stopping it. The exit status; -1 when it could not start.
int win32RunProgram(const std::string& program, const std::vector<std::string>& args, std::string& output);
