// win32_player.cpp -- the Windows program's entry: the player, or a scripted run through the real window.
//
//   tvaro.exe [PATH]
//   tvaro.exe --help | --version
//   tvaro.exe [--keys KEYS] [--keys-file FILE] [--snapshot FILE.png] [--snapshots DIR] [--state FILE.json]
//             [--data-dir DIR] [--transcript FILE] [PATH]
//
// A scripted run plays the keys of the headless player's contract, posted
// to the real window and its dialogs as key messages (V, L, Q and C as the
// menu's commands) whenever the message loop that runs (the main one or a
// dialog's) has nothing left to do, and writes the same snapshots, state
// report and transcript. Message boxes are shown and closed with OK at
// once, and printed as "CAPTION: TEXT" on standard error.
//
// Sections: STATE REPORT, READER, KEYS, ENTRY.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/startup.h"
#include "reader/bookmark_commands.h"
#include "reader/bookmark_list.h"
#include "reader/compile_scenario.h"
#include "reader/page_text.h"
#include "reader/reading_pace.h"
#include "programs/scenario_argument.h"
#include "programs/scripted_run.h"
#include "reader/text_share.h"
#include "programs/win32_reader.h"
#include "reader/window_chain.h"
#include "platform/script_keys.h"
#include "platform/ui_language.h"
#include "platform/ui_text.h"
#include "platform/win32/win32_driver.h"
#include "platform/win32/win32_share.h"
#include "render/wait_icon.h"
#include "resources/dialogs.h"
#include "scenario/discovery.h"
#include "tvaro_version.h"

namespace {


// ---------------------------------------------------------------- STATE REPORT

std::string clipboardCopy;  // the text copied last as the clipboard gave it back (the scripted run)

struct ShownMessage {
    std::string caption;  // host text
    std::string text;
};
std::vector<ShownMessage> messages;  // the first reportedMessagesKept
long messagesDropped;                 // shown after those, counted only

std::string utf8OfHost(const std::string& s) {
    std::vector<char> out(s.size() * 3 + 1);
    win32HostToUtf8(s.c_str(), static_cast<int>(s.size()), out.data(), static_cast<int>(out.size()));
    return out.data();
}

std::string scenarioToUtf8(const char* bytes, int length) {
    std::vector<char> out(static_cast<size_t>(length) * 3 + 1);
    win32Cp932ToUtf8(bytes, length, out.data(), static_cast<int>(out.size()));
    return out.data();
}

Rect rectOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// The open dialog as the system has placed it.
void describeDialog(HostDialog d, ReportedDialog& dialog) {
    dialog.isList = d->templateId == scenarioListDialogId;
    RECT outer = {0, 0, 0, 0};
    GetWindowRect(d->hwnd, &outer);
    dialog.outer = rectOf(outer);
    const DialogTemplate* t = findDialogTemplate(d->templateId);
    for (int i = 0; t && i < t->controlCount && i < maxTemplateControls; ++i) {
        if (t->controls[i].kind != controlButton) continue;
        RECT r = {0, 0, 0, 0};
        GetWindowRect(GetDlgItem(d->hwnd, t->controls[i].id), &r);
        dialog.buttons.push_back(rectOf(r));
    }
    dialog.selection = -1;
    if (!dialog.isList) return;
    HWND box = GetDlgItem(d->hwnd, scenarioListBoxId);
    LRESULT count = box ? SendMessageA(box, LB_GETCOUNT, 0, 0) : 0;
    for (LRESULT i = 0; i < count; ++i) {
        char entry[maxFileNameBytes] = "";
        platListText(d, scenarioListBoxId, static_cast<int>(i), entry, sizeof entry);
        dialog.entries.push_back(utf8OfHost(entry));
    }
    dialog.selection = platListSelection(d, scenarioListBoxId);
}

void describeHost(ReportedHost& host, ReportedDialog& dialog) {
    HostWindow w = win32MainWindow;
    host.windowClosed = !w || w->destroyed || win32QuitReceived;
    host.outer = w ? platWindowRect(w) : Rect{0, 0, 0, 0};
    host.timerRunning = waitIconTimerRunning;
    host.programDirectory = utf8OfHost(programDirectory);
    host.scenarioFileName = utf8OfHost(scenarioFileName);
    host.scenarioToUtf8 = scenarioToUtf8;
    for (const ShownMessage& m : messages) host.messages.push_back({utf8OfHost(m.caption), utf8OfHost(m.text)});
    host.messagesDropped = messagesDropped;
    if (pageTextCopied()) host.pageText = &clipboardCopy;
    if (historyReportTaken()) host.history = &takenHistoryReport();
    if (win32OpenDialog && win32OpenDialog->hwnd) {
        describeDialog(win32OpenDialog, dialog);
        host.dialog = &dialog;
    }
}

const ScriptedProgram win32Program = {"tvaro.exe", nullptr, describeHost, pageTranscript};

// Line breaks are shown as \n so that one message stays one line; every
// message is printed, the first ones kept for the report.
void messageShown(const char* text, const char* caption) {
    if (messages.size() < reportedMessagesKept) messages.push_back({caption, text});
    else ++messagesDropped;
    std::string shown;
    for (char ch : utf8OfHost(text)) shown += ch == '\n' ? std::string("\\n") : std::string(1, ch);
    std::fprintf(stderr, "%s: %s\n", utf8OfHost(caption).c_str(), shown.c_str());
    std::fflush(stderr);
}

// ---------------------------------------------------------------- READER

int classicWindow;  // --classic-window: the window as the story sets it, no reader's view around the engine
int readingScripted;  // the scripted run: a copy is read back from the clipboard for the report

// Copy Text puts the page's text on the clipboard. A scripted run reports
// what the clipboard then holds, so the report shows what a reader would
// paste; when the clipboard cannot be had it says so and reports the copy.
void copyToClipboard() {
    const std::string& text = copiedPageText();
    int placed = win32SetClipboardText(text);
    if (!readingScripted) return;
    if (placed && win32ClipboardText(clipboardCopy)) return;
    clipboardCopy = text;
    std::fprintf(stderr, "tvaro: the clipboard could not be had; pageText is the text copied\n");
}

std::string packToolBesideExe() { return programBeside("tvaro-pack.exe"); }

// Compile Scenario (a reader's only: a scripted run leaves compileHost
// empty), then the page's text, the pace and the bookmarks, in front of the
// main window's procedure, as the desktop player has them.
long readerWindowProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam) {
    int command = message == msgCommand ? static_cast<int>(wParam & 0xFFFF) : 0;
    if (command == menuCompileScenario && engineReady && compileHost.run) {
        compileOpenScenario();
        return 0;
    }
    long result = nextProcedure(readerWindowProc)(window, message, wParam, lParam);
    if (command == menuCopyText && engineReady) copyToClipboard();  // as pageTextWindowProc copied it
    return result;
}

// The menu shows the pace's own speeds and modes.
static_assert(win32AutoSpeeds == autoSpeedCount && win32NormalAutoSpeed == autoNormal, "the same speeds");
static_assert(paceOff == 0 && paceSkip == 1 && paceAuto == 2, "the modes as the window's hooks count them");

int dialogsShown() { return win32DialogsShown; }
int modeShown() { return paceSkipsToChoice() ? 3 : static_cast<int>(paceMode()); }
void paceSettings(int unread, int speed) {
    skipUnread = unread;
    autoSpeed = speed;
}
void paceSkipSpeed(int pagesPerSecond) { skipSpeed = pagesPerSecond; }

// Skip and Auto, and the pages read beside the bookmarks (bookmarkFolder
// set first): between the page's text and the bookmarks. A scripted run
// keeps the pages read only in a folder it was given, as the headless
// player does, and has no keys for Skip and Auto.
void startReadingPace(int scripted) {
    startPace();
    win32PaceHooks = PaceHooks{};
    if (scripted) return;
    paceHost = {win32ArmPaceTimer, win32StopPaceTimer, win32PressDown, dialogsShown, nullptr};
    win32PaceHooks = {paceCtrl,       paceReaderInput, paceToggleSkip, paceToggleAuto,
                      paceTimerFired, modeShown,       paceSettings,   paceToggleSkipToChoice,
                      paceSkipSpeed};
    Win32PaceSettings kept = win32LoadPaceSettings();
    paceSettings(kept.skipUnread, kept.autoSpeed);
    paceSkipSpeed(kept.skipSpeed);
    win32UsePaceSettings(kept);
}

int readerViewShown() { return !readingScripted && !classicWindow; }
int readPagesKept() { return !readingScripted || !bookmarkFolder.empty(); }

// The window's chain, first to last: each procedure passes a message on to
// the next. A feature of the reader goes in as one row, in its place.
const ChainLink win32Chain[] = {
    {win32ReaderProc, readerViewShown},  // the title, Down out of the newest backlog page, resuming
    {readerWindowProc, nullptr},         // Compile Scenario, the clipboard
    {pageTextWindowProc, nullptr},       // Copy Text, the history, the transcript
    {paceWindowProc, readPagesKept},     // Skip and Auto, the pages read
    {bookmarkWindowProc, nullptr},       // Save, Load, the automatic bookmark
    {mainWindowProc, nullptr},           // the engine
};

void startReader(int scripted) {
    readingScripted = scripted;
    startPageText();
    startReadingPace(scripted);
    useChain(win32Chain);
}

// ---------------------------------------------------------------- KEYS

size_t nextKey;      // position in the key script
int keysDelivered;   // keys taken so far
int snapshotDue;     // number of the key whose snapshot waits for its messages to be handled

// The key posted last has been handled as far as it goes: its snapshot.
void settleLastKey() {
    if (snapshotDue) snapshotAfterKey(snapshotDue);
    snapshotDue = 0;
}

void postKey(HWND target, WPARAM key) {
    PostMessageA(target, WM_KEYDOWN, key, keyDownFlags);
    PostMessageA(target, WM_KEYUP, key, keyUpFlags);
}

// The key code a letter presses; 0 for letters that press none.
WPARAM virtualKey(char c) {
    const ScriptKey* k = findScriptKey(c);
    return k && k->kind == scriptKeyPress ? static_cast<WPARAM>(k->key) : 0;
}

// Posts what key c means to the main window; 0 when it means nothing there.
int pressInWindow(char c) {
    HostWindow w = win32MainWindow;
    if (!w || !w->hwnd || w->destroyed) return 0;
    if (WPARAM key = virtualKey(c)) {
        postKey(w->hwnd, key);
        return 1;
    }
    const ScriptKey* k = findScriptKey(c);
    if (!k) return 0;
    switch (k->kind) {
    case scriptKeyMenuEnd: return PostMessageA(w->hwnd, WM_COMMAND, menuEnd, 0) != 0;
    // Save and Load name their slot, as a menu command never does: no list opens.
    case scriptKeyMenuSave: return PostMessageA(w->hwnd, WM_COMMAND, menuSave, k->key) != 0;
    case scriptKeyMenuLoad: return PostMessageA(w->hwnd, WM_COMMAND, menuLoad, k->key) != 0;
    case scriptKeyMenuCopy: return PostMessageA(w->hwnd, WM_COMMAND, menuCopyText, 0) != 0;
    case scriptKeyMenuHistory: return PostMessageA(w->hwnd, WM_COMMAND, menuHistory, 0) != 0;
    case scriptKeyTick:
        if (!waitIconTimerRunning) return 0;  // a stopped timer sends nothing
        win32GrantTick();
        return PostMessageA(w->hwnd, WM_TIMER, waitIconTimerId, 0) != 0;
    default: return 0;  // choice digits reach only an open choice dialog
    }
}

// Keys go where the keyboard's would: the control with the focus, or the
// dialog itself when none has it.
HWND keyTarget(HostDialog dialog) {
    HWND focus = GetFocus();
    return focus && (focus == dialog->hwnd || IsChild(dialog->hwnd, focus)) ? focus : dialog->hwnd;
}

// Posts what key c means to an open dialog; 0 when the dialog takes no such key.
int pressInDialog(HostDialog dialog, char c) {
    if (dialog->templateId == scenarioListDialogId) {
        HWND list = GetDlgItem(dialog->hwnd, scenarioListBoxId);
        if ((c == 'D' || c == 'U') && list) postKey(list, virtualKey(c));
        else if (c == 'R' || c == 'X') postKey(keyTarget(dialog), virtualKey(c));
        else return 0;
        return 1;
    }
    if (c >= '0' && c <= '3') {
        // A button is pressed by its id, as the button itself reports a click.
        int id = choiceButtonFirstId + (c - '0');
        HWND button = GetDlgItem(dialog->hwnd, id);
        if (!button) return 0;
        return PostMessageA(dialog->hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button)) != 0;
    }
    if (c != 'R' && c != 'X') return 0;
    postKey(keyTarget(dialog), virtualKey(c));
    return 1;
}

// The main loop has nothing left to do: the next key, or the end.
int loopIdle() {
    settleLastKey();
    while (nextKey < scriptedOptions.keys.size()) {
        int posted = pressInWindow(scriptedOptions.keys[nextKey++]);
        ++keysDelivered;
        if (posted) {
            snapshotDue = keysDelivered;
            return 1;
        }
        snapshotAfterKey(keysDelivered);
    }
    return 0;
}

// A dialog's loop has nothing left to do: the next key into the dialog; when
// the keys run out the dialog is reported open and the run ends.
void dialogIdle(HostDialog dialog) {
    settleLastKey();
    while (nextKey < scriptedOptions.keys.size()) {
        int posted = pressInDialog(dialog, scriptedOptions.keys[nextKey++]);
        ++keysDelivered;
        if (posted) {
            snapshotDue = keysDelivered;
            return;
        }
        snapshotAfterKey(keysDelivered);
    }
    endInOpenDialog();
}

int runScripted() {
    // Bookmarks: the keys V and L; closing writes the automatic one only
    // into a folder the run was given, never into the reader's own.
    bookmarkFolder = scriptedOptions.dataDir;
    automaticBookmark = !bookmarkFolder.empty();
    startReader(1);
    win32LoopIdle = loopIdle;
    win32DialogIdle = dialogIdle;
    win32MessageShown = messageShown;
    win32DismissMessages = 1;
    win32ScriptedTicks = 1;
    return runScriptedPlayer();
}

const char firstNoBookmarks[] = "There are no bookmarks for this story yet.";  // as the desktop says it
int fromStart;      // --from-start: not where the reader left off, this run
int givenLanguage = -1;  // --lang: the language of the window's own words, this run
int textSocket;     // --text-socket [PORT]: the page's text to WebSocket clients, this run
int socketPort = defaultTextSocketPort;

// The program's own words: --lang's language, else the kept one, else the user's.
void useOwnLanguage() {
    int keptLanguage = givenLanguage >= 0 ? -1 : win32KeptUiLanguage();
    win32UseUiLanguage(givenLanguage >= 0 ? givenLanguage
                       : keptLanguage >= 0 ? keptLanguage
                                           : win32SystemUiLanguage());
}

// View > Share Text, as the desktop program has it: the WebSocket where
// --text-socket or the reader left it on, the clipboard as left.
void startSharing() {
    textShareHost = {win32OpenTextSocket, win32CloseTextSocket, win32SendText, [](const std::string& utf8) {
                         win32SetClipboardText(utf8);
                     }, win32TellSharing};
    win32ShareHooks = {shareTextBySocket, shareTextByClipboard, [] { return textShare.socketOn; },
                       [] { return textShare.clipboardOn; }};
    Win32ShareSettings kept = win32LoadShareSettings();
    startTextShare(textSocket || kept.socket, kept.clipboard, socketPort);
}

// View > Window as the Story Sets It unticked: kept, and the story opens
// again in the reader's view, where it was.
void leaveClassicWindow() {
    win32ViewKeepForm(0, win32LoadViewSettings().resume);
    reopenInReaderView();
}

// Bookmarks in the per-user data folder: the slot list for Save and Load,
// the automatic one at End and when the window is closed; the reader's view
// unless the window is to be as the story sets it.
int runReader() {
    useOwnLanguage();
    Win32ViewSettings kept = win32LoadViewSettings();
    int classicForced = classicWindow;
    if (kept.classicWindow) classicWindow = 1;
    if (!classicWindow) win32UseReaderView(kept);
    bookmarkFolder.clear();
    bookmarkAskSlot = askBookmarkSlot;
    automaticBookmark = 1;
    compileHost = {win32AskSavePath, win32ShowReport, win32RunProgram, packToolBesideExe};
    startReader(0);
    startSharing();
    if (classicWindow) {
        // The classic window settings.ini chose has View's way back; one
        // forced for this run keeps to itself.
        if (!classicForced) win32LeaveClassicWindow = leaveClassicWindow;
        int status = runPlayer(chainTop());
        stopTextShare();
        if (!classicForced) openAskedStory();
        return status;
    }
    bookmarkNoneText = firstNoBookmarks;
    startWin32Reader({kept.resume, fromStart, classicForced, givenLanguage});
    int status = runPlayer(chainTop());
    stopTextShare();
    openAskedStory();
    return status;
}

}  // namespace

// ---------------------------------------------------------------- ENTRY

namespace {

const char printedCaption[] = "tvaro";
const char playerUsage[] = UI_TEXT("Help",
    "usage: tvaro.exe [PATH]\n"
    "  PATH: a .qxt or .qxn scenario to play, or a directory to look for scenarios in\n"
    "  (without it: the scenario beside tvaro.exe)\n"
    "  --classic-window: the window as the story sets it, for this run\n"
    "  --from-start: page 1, not where the reader left off, for this run\n"
    "  --text-socket [PORT]: each new line of text to WebSocket clients on 127.0.0.1:PORT (6677), this run\n"
    "  --lang en|ja: the window's menus, dialogs and messages in English or Japanese, for this run\n"
    "  (without it: as Edit > Preferences sets it, else as the user's display language)\n"
    "  tvaro.exe --keys ... plays a key script through the window\n");

// As the Linux program has them, answered before a window or a scenario is
// looked for; in the window's language.
int help() {
    useOwnLanguage();
    char first[256];
    std::snprintf(first, sizeof first,
                  uiText("Help", "tvaro %s: plays illustrated stories told in Japanese text (.qxt scenarios, .qxn packages)\n"),
                  TVARO_VERSION);
    std::string text = first;
    text += uiText("Help", playerUsage);
    text += scriptedUsageText(win32Program);
    text += uiText("Help", "  tvaro.exe --help: this text; tvaro.exe --version: the version\n");
    return win32PrintText(text, printedCaption);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    appInstance = instance;
    appShowCommand = showCommand;
    const char* badLanguage = takeLanguageOption(__argc, __argv, givenLanguage);
    for (int i = 1; i < __argc; ++i) {
        if (std::strcmp(__argv[i], "--help") == 0) return help();
        if (std::strcmp(__argv[i], "--version") == 0)
            return win32PrintText("tvaro " TVARO_VERSION "\n", printedCaption);
    }
    if (badLanguage) {
        useOwnLanguage();
        win32PrintText(std::string("tvaro: ") + uiText("Help", badLanguage) + "\n", printedCaption);
        return 2;
    }
    // The reader's own options are the window's, never a scripted run's.
    std::vector<char*> args;
    for (int i = 0; i < __argc; ++i) {
        if (i > 0 && std::strcmp(__argv[i], "--classic-window") == 0) classicWindow = 1;
        else if (i > 0 && std::strcmp(__argv[i], "--from-start") == 0) fromStart = 1;
        else if (i > 0 && std::strcmp(__argv[i], "--text-socket") == 0) {
            textSocket = 1;
            // The port is optional: a following argument of digits only is it.
            if (i + 1 < __argc && __argv[i + 1][0] >= '0' && __argv[i + 1][0] <= '9') {
                socketPort = textSocketPort(__argv[++i]);
                if (!socketPort) {
                    win32PrintText("tvaro: --text-socket takes a port from 1 to 65535\n", printedCaption);
                    return 2;
                }
            }
        }
        else args.push_back(__argv[i]);
    }
    if (int status = parseScriptedArguments(win32Program, static_cast<int>(args.size()), args.data())) return status;
    if (int status = settleScriptedRun()) return status;
    return scriptedOptions.scripted ? runScripted() : runReader();
}
