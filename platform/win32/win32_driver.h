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
#include "platform/reader_view.h"

struct HostWindowRec {
    HWND hwnd;         // null until the system hands it over at creation
    WindowProc proc;   // the engine's window procedure
    int destroyed;     // 1 once the window has been destroyed
    Rect lastOuter;    // outer rectangle when last moved or asked for
};

// A picture beside a list entry: rows top to bottom, red, green, blue.
struct Win32ListPicture {
    int width, height;  // 0 x 0: none
    std::vector<uint8_t> rgb;
};

struct HostDialogRec {
    HWND hwnd;          // null until WM_INITDIALOG
    int templateId;     // resource id it was made from
    HostWindow owner;
    DialogProc proc;    // the engine's dialog procedure
    HostDialog outer;   // the dialog open beneath it; null none
    int scale;          // 0: placed as asked; else a choice over the zoomed page, scaled by this
    HFONT scaledFont;   // the buttons' font at that scale (or the list's at the zoom); null none
    int pictureList;    // id of the list drawn with its entries' pictures (the reader's view); 0 none
    int pictureScale;   // device pixels a picture pixel takes there
    int pictureWidth;   // room kept left of the entries' text for the widest picture
    std::vector<Win32ListPicture> pictures;  // by row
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

// The system's font for messages, pixels high (the reader's own dialogs, at the page's zoom).
HFONT win32MessageFont(int pixels);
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

// ---------------------------------------------------------------- OWN WORDS

// The program's own words (win32_ui_text.cpp): the language kept in
// settings.ini [view] language (-1: none), the user's UI language, and the
// one shown from now on; a text of ours in it, wide for the W calls.
int win32KeptUiLanguage();
void win32KeepUiLanguage(int language);  // -1: none kept, the user's UI language from then on
int win32UiLanguageKeptNow();             // 1 once Preferences kept one in this run
int win32SystemUiLanguage();
void win32UseUiLanguage(int language);
int win32UiLanguageShown();
std::wstring win32UiText(const char* context, const char* text);
// 1 while the program's own words are Japanese; 1 when text is one of them
// (a caption that says its message is the program's own, in UTF-8).
int win32OwnWordsJapanese();
int win32IsOwnJapanese(const char* text);
// A text of ours that may hold host text (a path, a story's line), wide:
// whole UTF-8 sequences as UTF-8, every other byte as host text; and the
// same in host text for the A calls (what the code page lacks turns to ?).
std::wstring win32OwnText(const char* text);
// In Japanese, a dialog of the template's English words: its title and each
// control whose text the table holds in context, named anew.
void win32NameControls(HWND dialog, const char* context);
std::string win32HostOfOwnText(const char* text);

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
// The View menu's Skip, Skip Unread Text and Auto, after the story's commands (40001-40007).
const int win32SkipCommand = 40101;
const int win32SkipUnreadCommand = 40102;
const int win32AutoCommand = 40103;
const int win32SkipToChoiceCommand = 40107;  // after Auto Speed's three
// Modal dialogs and message boxes shown so far (the About box is none).
extern int win32DialogsShown;

const int win32AutoSpeeds = 3;  // Slow, Normal, Fast
const int win32NormalAutoSpeed = 1;
struct Win32PaceSettings {
    int skipUnread;  // 1: Skip goes on through pages not read before
    int autoSpeed;   // 0 to win32AutoSpeeds - 1
    int skipSpeed;   // Skip to Next Choice's pages a second (View > Skip Speed); 0 as fast as drawing allows
};
// The settings kept in %APPDATA%\tvaro\settings.ini ([reading]); the
// defaults where there are none or they are out of range.
Win32PaceSettings win32LoadPaceSettings();
// The settings the menu shows (before the window is made, or after).
void win32UsePaceSettings(const Win32PaceSettings& settings);
Win32PaceSettings win32PaceShown();
// The reader chose them elsewhere (Edit > Preferences): taken and kept as the menu's are.
void win32ChoosePace(const Win32PaceSettings& settings);
// Appends the View menu to the menu bar.
void win32AddViewMenu(HWND window);
// The classic window settings.ini chose has no Preferences: the way back
// to the reader's view is View's last item, checked, which calls this.
// Set by the front end for that window alone; null: no such item.
extern void (*win32LeaveClassicWindow)();
const int win32ClassicWindowCommand = 40501;  // after Share Text's
// Appends that item to the View menu (after Share Text) where the hook is set.
void win32AddClassicWindowItem(HWND window);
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

// ---------------------------------------------------------------- READER'S VIEW
// Zoom, Fit, fullscreen, the DPI, the mouse and the window's first place
// (win32_view.cpp). Until the front end turns it on, every call here does
// nothing and returns 0, and the window is the plain one.

struct Win32ViewSettings {
    int zoom;          // 1 to maxMenuZoom, or fitZoomChoice
    int fullscreen;    // 0 or 1
    int havePosition;  // 1 when x and y hold the window's last outer top-left
    int x, y;
    int classicWindow; // 1: the window as the story sets it, no reader's view
    int resume;        // 1: a story opens where the reader left it (the default)
};
// The settings kept in settings.ini ([view], [window]); defaults where
// there are none or they are out of range.
Win32ViewSettings win32LoadViewSettings();
// Turns the view on for the window about to be made, starting from kept.
void win32UseReaderView(const Win32ViewSettings& kept);
int win32ViewOn();
// The main window's title, UTF-8.
void win32ViewSetTitle(const std::string& utf8);
// Device pixels a display pixel takes in the client area now (1 with the view off).
int win32ViewScale();
// The zoom chosen (1 to maxMenuZoom, or fitZoomChoice), and another chosen:
// kept, and the window takes it as from the View menu.
int win32ViewZoomChoice();
void win32ViewChooseZoom(int choice);
// What the view keeps for the next run, and the window's form and resuming kept anew.
Win32ViewSettings win32ViewKept();
void win32ViewKeepForm(int classicWindow, int resume);
// The zoom alone, the DPI's part left out: what a dialog laid out for the
// DPI is scaled by to match the page (1 with the view off).
int win32ViewZoom();
// The window was made, its menu bar whole: the zoom items go into View.
void win32ViewWindowMade(HWND hwnd);
// The engine sizes the window to its display area: 1 when the view placed
// the window instead (that area is the page, zoomed, the frame around it).
int win32ViewMoveWindow(HWND hwnd, int x, int y, int width, int height);
// The window was shown: fullscreen if the run starts so.
void win32ViewShown();
// Paints the display of width x height in source, scaled and centred on
// black; 0 where the view is off and the plain copy paints.
int win32ViewPaint(HDC dc, HDC source, int width, int height);
// A place and size in the page at zoom 1 onto the screen as the page is shown.
int win32ViewDialogPlace(int& x, int& y, int& width, int& height);
// The window's messages as the view sees them, after Skip and Auto's and
// before the engine's: 1 when the message was the view's alone (result set).
int win32ViewMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
// Where a choice dialog of width x height goes in the page (zoom 1, from the
// page's top-left); set by the front end with the view. Null: at the place asked.
extern void (*win32ChoiceInPage)(int width, int height, int& x, int& y);
// ---- The reader's File menu and keys (win32_reader_menu.cpp), with the view.

// Another story (host path) was asked for: File > Open..., Open Recent, a
// story dropped on the window; fromStart: File > Start Over (the path empty:
// the story playing). Set by the front end.
extern void (*win32OpenStory)(const std::string& hostPath, int fromStart);
// The recent stories kept in settings.ini ([recent]), those that still exist.
RecentStories win32LoadRecentStories();
void win32SaveRecentStories(const RecentStories& list);
// Open Recent shows list from now on.
void win32ShowRecentStories(const RecentStories& list);
// The window was made: mnemonics, the shortcuts, Open..., Open Recent (as
// settings.ini keeps them), Start Over and dropped files, where the view is on.
void win32ReaderMenuMade(HWND hwnd);
// The window's messages for them, before the engine's: 1 when one was theirs.
int win32ReaderMenuMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// A message box is about to show: it goes over the window; and it has gone.
void win32ViewMessageComing();
void win32ViewMessageGone();
// settings.ini's full path, the system's separators; empty when the system names no data folder.
std::string win32SettingsPath();
// The profile functions read and write a private copy of settings.ini,
// never the file itself, which is read and replaced through the kept
// files' calls. 1 with copy named when it was made; replaceable: the file
// may be replaced with it afterwards. The caller deletes the copy.
int win32OpenSettingsCopy(std::string& copy, int& replaceable);
// The copy, as the profile functions left it, replaces settings.ini.
void win32KeepSettingsCopy(const std::string& copy);

// ---- The bookmark lists with their pictures (win32_list_pictures.cpp), with the view.

// The dialog was made: a bookmark list over the main window is laid out at
// the page's zoom, its list drawn by the view from here on. Else nothing.
void win32ReadyPictureList(HostDialog dialog);
// The picture (rgb rows, width x height) of row index of list id, where the view draws that list.
void win32AddListPicture(HostDialog dialog, int id, int index, const uint8_t* rgb, int width, int height);
// WM_MEASUREITEM and WM_DRAWITEM of that list: 1 when answered.
int win32PictureListMessage(HostDialog dialog, UINT message, LPARAM lParam);

// ---- Edit > Preferences (win32_preferences.cpp), with the view.

// What the menus set one by one, in one modal dialog over owner; what the
// reader takes is kept as the menus keep it.
void win32ShowPreferences(HWND owner);

// ---------------------------------------------------------------- HISTORY
// View > History (win32_history.cpp), with the view.

// The pages read (entries, UTF-8, the newest last; note a line above them,
// or empty) in a modal window over the main window, as large as the page
// is zoomed; a click on an entry hands its index to showPage. Returns when
// the reader closes it.
void win32ShowHistory(const std::vector<std::string>& entries, const std::string& note, void (*showPage)(int index));
// Before each Up the wheel turned away from the reader presses: 1 when the
// front end took the turn instead (past the backlog's first page the
// history opens). Set by the front end; null: the wheel only pages.
extern int (*win32WheelUpTaken)();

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
