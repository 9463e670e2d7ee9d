// platform.h -- the one seam between the engine and the host system.
//
// Every file, surface, font, window, timer, dialog and message box operation
// the engine needs is a free function here. The engine includes this header
// and never a toolkit or system header. Two implementations stand behind it:
// posix/ (POSIX files, Qt Gui's fonts and images) over one of three window
// drivers, qt/ (the desktop window), headless/ (tests and authors) and web/
// (the browser, with a text engine of its own), which share its files,
// surfaces and text, so all three draw the same pixels; and win32/, which is
// its own window driver.
//
// Text conventions: "host text" is UTF-8 (file system names, message boxes,
// list box entries, dialog captions); "scenario text" is code page 932 bytes
// as a scenario's files hold them (script lines, choice captions, names
// inside a scenario's files).
//
// Sections: TYPES, FILES, DIRECTORY, SURFACES, TEXT, WINDOW, PAINTING, TIMER,
// DIALOGS, MESSAGES.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------- TYPES

struct Rect {
    int left, top, right, bottom;  // right and bottom exclusive
};

struct HostWindowRec;
struct HostFileRec;
struct HostSearchRec;
struct HostBitmapRec;
struct HostContextRec;
struct HostFontRec;
struct HostDialogRec;
typedef HostWindowRec* HostWindow;    // the main window
typedef HostFileRec* HostFile;        // an open read-only file; null: none
typedef HostSearchRec* HostSearch;    // a running directory search
typedef HostBitmapRec* HostBitmap;    // a 24-bit bottom-up bitmap
typedef HostContextRec* HostContext;  // a drawing context holding one bitmap and one font
typedef HostFontRec* HostFont;        // a font made from a LogFont
typedef HostDialogRec* HostDialog;    // an open modal dialog

// Window and dialog messages, with the meanings of their parameters.
enum HostMessage {
    msgCreate = 1,    // window being created
    msgDestroy,       // window destroyed
    msgClose,         // close requested (frame, or sent)
    msgPaint,         // repaint the client area
    msgCommand,       // wParam low 16 bits: command or control id; high 16 bits: notification
    msgTimer,         // wParam: timer id
    msgKeyDown,       // wParam: virtual-key code; lParam: repeat count and flags
    msgKeyUp,         // wParam: virtual-key code
    msgInitDialog,    // dialog being created, before it shows
};

typedef long (*WindowProc)(HostWindow window, int message, uintptr_t wParam, intptr_t lParam);
typedef int (*DialogProc)(HostDialog dialog, int message, uintptr_t wParam, intptr_t lParam);

// Virtual-key codes the engine and the drivers exchange.
enum HostKey {
    keyEscape = 0x1B,
    keyReturn = 0x0D,
    keySpace = 0x20,
    keyUp = 0x26,
    keyDown = 0x28,
    keyF23 = 0x86,
};
// A key message's lParam, as a keyboard's first press and its release give it.
const intptr_t keyDownFlags = 1;                                  // repeat count 1, key previously up
const intptr_t keyRepeatFlag = intptr_t(1) << 30;                 // with keyDownFlags: the key was already down
const intptr_t keyUpFlags = static_cast<intptr_t>(0xC0000001u);  // repeat count 1, key previously down, being released

const int maxPathBytes = 4096;  // a host path; longer ones are refused, never cut

// Command ids of the dialog manager.
enum HostCommand {
    commandOk = 1,      // Enter in a dialog
    commandCancel = 2,  // Esc or the close box of a dialog
};
const int listDoubleClick = 2;  // list box notification: an entry was double-clicked

// A font description in the 60-byte layout the engine stores and the choice
// buttons are made from.
const int faceNameBytes = 32;
struct LogFont {
    int32_t height;        // >0: cell height; <0: character height; pixels
    int32_t width;
    int32_t escapement;
    int32_t orientation;
    int32_t weight;
    uint8_t italic;
    uint8_t underline;
    uint8_t strikeOut;
    uint8_t charSet;
    uint8_t outPrecision;
    uint8_t clipPrecision;
    uint8_t quality;
    uint8_t pitchAndFamily;
    char faceName[faceNameBytes];  // scenario text (code page 932), NUL-terminated
};
static_assert(sizeof(LogFont) == 60, "LogFont keeps its 60-byte layout");

// ---------------------------------------------------------------- FILES

// Opens an existing regular file for reading, never waiting on a pipe or a
// device; a directory, a pipe, a device or a missing file gives null. path
// is host text.
HostFile platOpenFile(const char* path);
// Reads up to count bytes, never past the size the file had when opened;
// returns the count read, 0 at the end of the file (buffer then untouched).
uint32_t platReadFile(HostFile file, void* buffer, uint32_t count);
enum SeekOrigin { seekBegin, seekCurrent };
// Moves the position; returns 0 when the position would fall before the start.
int platSeekFile(HostFile file, int64_t offset, SeekOrigin origin);
// The file's size in bytes when it was opened.
int64_t platFileSize(HostFile file);
void platCloseFile(HostFile file);

// Builds the host path of a name written inside a scenario's files: name is
// scenario text relative to directory (host text ending in '/'); a backslash
// between components is a separator, and where a component does not exist
// with that exact name a case-insensitive match in its directory is taken.
// Writes host text into out; returns 0 when it does not fit (nothing usable).
int platScenarioPath(const char* directory, const char* name, char* out, int outSize);

// Scenario text to host text, for messages and reports. Always terminates out.
void platScenarioTextToHost(const char* text, int length, char* out, int outSize);

// ---------------------------------------------------------------- DIRECTORY

// The running executable's full path (host text); returns 0 when unknown.
int platExecutablePath(char* out, int outSize);
// Starts a search over every entry of directory ("." and ".." included);
// gives the first name in name. Null when the search cannot start.
HostSearch platFindFirst(const char* directory, char* name, int nameSize);
// The next entry's name; 0 when none is left.
int platFindNext(HostSearch search, char* name, int nameSize);
void platFindClose(HostSearch search);

// ---------------------------------------------------------------- SURFACES

// A bottom-up 24-bit bitmap of width x height with rows padded to 4 bytes;
// *bits receives its pixel memory. Null on failure (see platLastError).
HostBitmap platCreateBitmap(int width, int height, uint8_t** bits);
// A memory drawing context; null on failure.
HostContext platCreateContext();
// From now on text drawn through context lands in bitmap's pixels.
void platSelectBitmap(HostContext context, HostBitmap bitmap);

// ---------------------------------------------------------------- TEXT

// The default system font's description.
void platSystemFont(LogFont* out);
// Readies the host's fonts in a program that opens no window (a tool that
// measures text); does nothing where a driver or a window has done so.
void platPrepareText();
// Makes a font; null on failure.
HostFont platCreateFont(const LogFont* description);
// Makes font the context's current font and returns the one it replaces.
HostFont platSelectFont(HostContext context, HostFont font);
void platDeleteFont(HostFont font);

enum TextFlags {
    textWordBreak = 1,    // wrap at the rectangle's width
    textCenter = 2,       // centre each line
    textMeasureOnly = 4,  // lay out and measure, draw nothing
};
// Draws scenario text (NUL-terminated, LF breaks a line) in black into the
// context's bitmap, wrapped to rect and clipped to it, with the context's
// current font. Returns the height of the text: lines x line height.
int platDrawText(HostContext context, const char* text, const Rect* rect, int flags);

// ---------------------------------------------------------------- WINDOW

// Creates the main window; proc receives msgCreate before this returns.
HostWindow platCreateMainWindow(WindowProc proc);
void platShowWindow(HostWindow window);
// Handles message through the window's procedure before returning.
long platSendMessage(HostWindow window, int message, uintptr_t wParam, intptr_t lParam);
// What a window does with a message its procedure leaves alone: msgClose
// destroys the window (which then receives msgDestroy).
long platDefaultWindowProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam);
// Ends the message loop with code once the current message is handled.
void platPostQuit(int code);
// Runs the message loop until the quit message; returns its code.
int platRunMessageLoop();
// Outer rectangle in screen coordinates, frame included.
Rect platWindowRect(HostWindow window);
// Sets the outer position and size, frame, caption and menu bar included.
void platMoveWindow(HostWindow window, int x, int y, int width, int height);
void platSetForeground(HostWindow window);

// ---------------------------------------------------------------- PAINTING

// Marks rect (null: the whole client area) for a later repaint.
void platInvalidate(HostWindow window, const Rect* rect);
// Inside msgPaint: copies width x height from context's bitmap to the
// client area at (0, 0).
void platPaint(HostWindow window, HostContext context, int width, int height);

// ---------------------------------------------------------------- TIMER

// Starts or restarts timer id: msgTimer about every periodMs until killed.
void platSetTimer(HostWindow window, int id, int periodMs);
// Stops timer id; harmless when it is not running.
void platKillTimer(HostWindow window, int id);

// ---------------------------------------------------------------- DIALOGS

// Runs dialog template templateId (see resources/) modally, owned by owner;
// proc receives msgInitDialog and commands. Returns the platEndDialog value.
int platDialogBox(HostWindow owner, int templateId, DialogProc proc);
void platEndDialog(HostDialog dialog, int result);
HostWindow platDialogOwner(HostDialog dialog);
// List box control id: add (sorted when the template says so), select, read.
void platListAdd(HostDialog dialog, int id, const char* hostText);
void platListSetSelection(HostDialog dialog, int id, int index);
int platListSelection(HostDialog dialog, int id);  // -1: none
int platListText(HostDialog dialog, int id, int index, char* out, int outSize);
// A small picture beside entry index (rgb: rows top to bottom, red, green,
// blue a pixel, copied); a driver with no pictures in its lists leaves it out.
void platListSetPicture(HostDialog dialog, int id, int index, const uint8_t* rgb, int width, int height);
// Push buttons and other controls.
void platSetItemText(HostDialog dialog, int id, const char* scenarioText);
void platSetItemFont(HostDialog dialog, int id, HostFont font);
void platMoveItem(HostDialog dialog, int id, int x, int y, int width, int height);
void platSetItemFocus(HostDialog dialog, int id);
// The dialog's own outer rectangle, in screen coordinates.
void platMoveDialog(HostDialog dialog, int x, int y, int width, int height);
Rect platDialogRect(HostDialog dialog);

// ---------------------------------------------------------------- MESSAGES

// A modal box with no owner and only OK; returns when dismissed. Host text.
void platMessageBox(const char* text, const char* caption);
// The system's information sound.
void platBeep();
// The system's code for the latest failure.
int platLastError();
