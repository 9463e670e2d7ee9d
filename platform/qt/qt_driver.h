// qt_driver.h -- the desktop window driver's table, and what its
// files (the window, the reader's view, the dialogs) share.
#pragma once

#include <QRect>

#include <string>
#include <vector>

#include "platform/posix/posix_host_driver.h"
#include "platform/pace_hooks.h"
#include "platform/share_hooks.h"
#include "platform/qt/qt_view.h"

class QWidget;

extern const HostDriver desktopDriver;

// The main window's top-level widget and its client area; null while there
// is no main window (before creation, after destruction).
QWidget* desktopFrame();
QWidget* desktopClientArea();
// The latest main window made, destroyed or not; kept to the end of the process.
HostWindow desktopWindow();
// 1 when there is a display to open a window on; without one Qt would abort.
int desktopHaveDisplay();
// Runs program with the toolkit up: the application object is made from
// argc and argv, taking its own options (-platform, -display) out of them,
// and the main window's widgets are released before it goes.
int desktopRunApplication(int argc, char** argv, int (*program)(int argc, char** argv));
// Deletes what is left of the main window's widgets; the front end calls it
// before the application object goes, tests between runs.
void desktopReleaseWindow();

// 1 once the program's quit has been posted; the message loop then ends.
int desktopQuitPosted();
// Modal dialogs and message boxes open now: the main window takes no close
// from its frame meanwhile, as an owner disabled by a modal dialog.
extern int desktopModalDepth;

// The page's text for the reader's tools: utf8 onto the system clipboard
// (Copy Text), and as the client area's accessible description, told to
// screen readers as a description change.
void desktopSetClipboardText(const std::string& utf8);
void desktopDescribePage(const std::string& utf8);

// Skip and Auto, which the front end runs through these hooks.
extern PaceHooks desktopPaceHooks;
// Auto's own pause from Preferences (0, 0: the speed's again); set by the front end.
extern void (*desktopAutoPace)(int baseMs, int perCharMs);
// The one-shot timer: timerFired once, ms from now (again: the wait starts over).
void desktopArmPaceTimer(int ms);
void desktopStopPaceTimer();
// One Down, as the keyboard sends it.
void desktopPressDown();
// Modal dialogs and message boxes shown so far in this process.
extern int desktopDialogsShown;

// View > Share Text (qt_share.cpp): the menu's items call these hooks,
// which the front end sets.
extern ShareHooks desktopShareHooks;
// The WebSocket server on 127.0.0.1:port only; 0 with the reason when it
// cannot listen (the port in use). Closing drops every client.
int desktopOpenTextSocket(int port, std::string& reason);
void desktopCloseTextSocket();
// One text message to every client connected now.
void desktopSendText(const std::string& utf8);
// A problem of sharing, on standard error and in a box that does not stop reading.
void desktopTellSharing(const std::string& message);

// View > Read Aloud (qt_speech.cpp): the setting, the voice (a name
// of the engine's; empty: its own for Japanese) and the rate (-10 slow to
// 10 fast, 0 the engine's normal pace), kept in the same settings file.
struct SpeechSettings {
    int readAloud;      // View > Read Aloud: 0 or 1
    int rate;           // minSpeechRate to maxSpeechRate
    std::string voice;  // UTF-8
};
const int minSpeechRate = -10;
const int maxSpeechRate = 10;
const int maxVoiceNameChars = 200;
SpeechSettings loadSpeechSettings();
void saveSpeechSettings(const SpeechSettings& settings);
// Says utf8 after what was given since the last stop, once the event loop
// runs again; 0 where no speech engine could be started (the menu item then
// says so). The engine is made at the first call.
int desktopSpeak(const std::string& utf8);
void desktopStopSpeech();
int desktopSpeaking();  // 1 from desktopSpeak until the speech ends or is stopped
// Set by the front end: the menu item was chosen; the speech ended (said
// to its end, stopped, or the engine failed).
extern void (*desktopReadAloudChosen)(int on);
extern void (*desktopSpeechEnded)();

// View > History (qt_history.cpp): the pages read, one entry each
// (UTF-8), oldest first, in a modal window over the main one, the newest
// shown; note, when not empty, a line above them. A click on an entry calls
// showPage with its index, which returns a line to say under the note (UTF-8;
// null or empty: none). Esc closes it.
void desktopShowHistory(const std::vector<std::string>& pages, const std::string& note,
                        const char* (*showPage)(int index));
// Asked before each notch of the wheel turned away from the reader presses
// Up; 1 when the front end took the notch (the History window opened). Null: none.
extern int (*desktopWheelUpTaken)();

// The player's own texts' language (qt_language.cpp), a UiLanguage:
// loads its translations and sets the texts' hook (English: none, the
// texts as written); the application takes them when it is made, or at
// once when it is there. The reader's kept choice: -1 follows the system.
void desktopUseLanguage(int language);
void desktopInstallLanguage();
int desktopLanguage();
int loadLanguageSetting();
void saveLanguageSetting(int language);

// The dialogs (qt_dialogs.cpp).
void desktopRunDialog(HostDialog dialog);
void desktopMoveDialog(HostDialog dialog);
void desktopMessageBox(const char* text, const char* caption);
// File > About: the program's name, version and licence, with its icon.
void desktopAboutBox(const char* caption, const char* text);
// File > System > Compile Scenario: a save dialog for a package, starting at
// suggested; 0 when cancelled. A report of several lines, in a fixed-width
// face. A program run to its end, its standard output and error gathered
// (the exit status; -1 when it could not start).
int desktopAskSavePath(const char* caption, const std::string& suggested, std::string& chosen);
void desktopShowReport(const char* caption, const std::string& text);
int desktopRunProgram(const std::string& program, const std::vector<std::string>& args, std::string& output);

// The reader's view: the Edit menu (Copy Text), the View menu (zoom, Fit,
// fullscreen, Skip and Auto), the picture scaled to the window, the mouse as keys. Off unless the front end turns it
// on before the window is made; then zoom (1 to maxMenuZoom, or
// fitZoomChoice) and fullscreen start the window, and remembered is what the
// reader's own choices update, for desktopRememberedView to hand back.
void desktopUseReaderView(int zoom, int fullscreen, const ViewSettings& remembered);
ViewSettings desktopRememberedView();
// With the reader's view on: 1 keeps the window as the story sets it
// (today's outer size, title, class and dialog placement), 0 gives the
// whole page below the menu and the reader's names. 1 until told; the
// plain window is always so.
void desktopUseClassicWindow(int on);
int desktopClassicWindow();
// Over the whole page: the top, in page coordinates, of a choice dialog of
// dialogHeight; the front end reads the text window. Null: the engine's place.
extern int (*desktopChoiceTop)(int dialogHeight);
// 1 where choice dialogs take the reader's keys (1-4, Up, Down, Return,
// Space): the reader's view is on.
int desktopReaderChoices();
// Another story in place of this one, set by the front end: File > Open,
// Open Recent and a story dropped on the window (desktopOpenOther, path
// host text), Start Over (desktopOpenFromStart) and the window's form
// changed (desktopOpenWindowChanged), both with an empty path: this story.
enum DesktopOpen { desktopOpenOther, desktopOpenFromStart, desktopOpenWindowChanged };
extern void (*desktopOpenStory)(const std::string& path, int how);
// The main window's title (host text), where there is a main window.
void desktopSetTitle(const std::string& utf8);
// The reader's view off again for the windows made from now on (tests).
void desktopPlainWindow();
// The main window's picture now: its scale and where it lies in the client area.
ViewPlacement desktopViewPlacement();
// Where a dialog owned by the main window lies on the screen, its outer
// rectangle being in the coordinates of zoom 1; returns the scale its
// contents are shown at (1 where the window shows the picture unscaled).
int desktopMapDialog(HostDialog dialog, QRect& onScreen);
