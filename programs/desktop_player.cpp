// desktop_player.cpp -- the desktop front end: `tvaro [--zoom N] [--fullscreen] [--classic-window]
// [--from-start] [--watch] [--text-socket [PORT]] [PATH]`
// in a real window, with the reader's view and bookmarks kept between runs.
#include "programs/desktop_player.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/startup.h"
#include "reader/bookmark_commands.h"
#include "reader/bookmark_list.h"
#include "programs/desktop_reader.h"
#include "reader/history_view.h"
#include "reader/compile_scenario.h"
#include "reader/live_reload.h"
#include "reader/page_text.h"
#include "reader/read_aloud.h"
#include "reader/read_pages.h"
#include "reader/reading_pace.h"
#include "reader/reading_panel.h"
#include "programs/scenario_argument.h"
#include "programs/source_scenario.h"
#include "programs/start_at.h"
#include "reader/text_share.h"
#include "reader/window_chain.h"
#include "platform/host_files.h"
#include "platform/qt/qt_driver.h"
#include "platform/qt/qt_panel.h"
#include "platform/ui_language.h"
#include "platform/ui_text.h"
#include "resources/dialogs.h"
#include "tvaro_version.h"
#include "scenario/discovery.h"

namespace {

const int usageStatus = 2;

std::string describedText;  // the page's text the window's description holds

const char usageText[] = UI_TEXT("Help",
    "usage: tvaro [--zoom N] [--fullscreen] [--classic-window] [--from-start] [--watch] [--text-socket [PORT]]\n"
    "             [--lang en|ja] [PATH]\n"
    "  PATH: a .qxt or .qxn scenario to play, or a directory to look for scenarios in\n"
    "  --zoom N: 1 to 4, or fit, for this run; --fullscreen: start fullscreen\n"
    "  --classic-window: the window as the story sets it, for this run\n"
    "  (without them the window opens as the reader left it last time)\n"
    "  --from-start: page 1, not the page the story was left at\n"
    "  --watch: PATH a .qxt scenario, loaded again whenever one of its files changes\n"
    "  --text-socket [PORT]: each new line of text to WebSocket clients on 127.0.0.1:PORT (6677), this run\n"
    "  --lang en|ja: the player's menus, dialogs and messages in English or Japanese, for this run\n"
    "  (without it: as Edit > Preferences sets it, else as the system's locale says)\n"
    "  --start LABEL or --page N: open at a label or page, read to it from the start, each choice on\n"
    "  the way answered by --choices 0,1,... (the first button when none is given); --headless too\n"
    "  tvaro --headless ... plays without a window (--snapshot-dialogs: an open dialog in its snapshots)\n");

// The window's menu shows the pace's own speeds and modes.
static_assert(autoSpeedChoices == autoSpeedCount && normalAutoSpeed == autoNormal, "the same speeds");
static_assert(paceOff == 0 && paceSkip == 1 && paceAuto == 2, "the modes as the window's hooks count them");

int dialogsShown() { return desktopDialogsShown; }

// View > History: the history as it was when the window opened (paging the
// backlog from it reads nothing new), and the main window it pages.
ReadingHistory shownHistory;
HostWindow historyOwner;

// Past a full backlog the page may be older than it holds: the nearest is shown, and said.
const char* showHistoryEntry(int index) {
    int shown = showHistoryEntryPage(historyOwner, shownHistory, index);
    return shown == historyNearestShown ? uiText("Message", historyNearestNote) : nullptr;
}

void openHistory(HostWindow window) {
    shownHistory = readingHistory;
    historyOwner = window;
    desktopShowHistory(historyEntries(shownHistory), historyDroppedLine(shownHistory), showHistoryEntry);
    historyOwner = nullptr;
}

// The wheel turned further back than the backlog's first page opens the history.
int wheelOpensHistory() {
    HostWindow main = desktopWindow();
    if (!engineReady || !main || main->destroyed || !backlogAtFirstPage()) return 0;
    platSendMessage(main, msgCommand, menuHistory, 0);
    return 1;
}
int modeShown() { return paceSkipsToChoice() ? 3 : static_cast<int>(paceMode()); }
void paceSkipSpeed(int pagesPerSecond) { skipSpeed = pagesPerSecond; }
void paceSettings(int unread, int speed) {
    skipUnread = unread;
    autoSpeed = speed;
}
void ownPace(int baseMs, int perCharMs) {
    autoBaseMs = baseMs;
    autoPerCharMs = perCharMs;
}
// File > About.
const char aboutCaption[] = UI_TEXT("Dialog", "About tvaro");
const char aboutText[] = UI_TEXT("Dialog",
    "Plays illustrated stories told in Japanese text.\n\n"
    "Copyright (c) 2026 the tvaro authors.\n"
    "Released under the MIT License.");
const char aboutName[] = "tvaro " TVARO_VERSION "\n";

int usage(const char* reason) {
    std::fprintf(stderr, "tvaro: %s\n%s", uiText("Help", reason), uiText("Help", usageText));
    return usageStatus;
}

// The arguments left once the toolkit has taken its own.
// The zoom an option names: 1 to maxMenuZoom or fit; -1 for anything else.
int zoomOption(const std::string& value) {
    if (value == "fit") return fitZoomChoice;
    if (value.size() == 1 && value[0] >= '1' && value[0] < '1' + maxMenuZoom) return value[0] - '0';
    return -1;
}

// A text scenario's configuration, by its name.
bool isConfigurationPath(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& ch : tail) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return tail == ".qxt";
}

// Load with no bookmark file yet: a first-time reader is told only that.
const char firstNoBookmarks[] = UI_TEXT("Message", "There are no bookmarks for this story yet.");

// Another story, or this one from its start, in a fresh process in place of
// this one: every engine module starts from its program-start state, as
// the engine has no way back to it short of a new start-up.
struct Reopen {
    int asked;
    std::string path;
    int how;            // a DesktopOpen
    int classicForced;  // --classic-window held for this run: it holds for the next
    int socketPort;     // the text's WebSocket was on, at this port: it stays on; 0 off
    int language;       // --lang held for this run (-1: none): it holds for the next
    int keptLanguage;   // the reader's kept language as the run began
};
Reopen reopen;

int playInWindow(int argc, char** argv) {
    std::string path;
    ViewSettings kept = loadViewSettings();
    int zoom = kept.zoom, fullscreen = kept.fullscreen, watching = 0;
    if (const char* reason = takeStartOptions(argc, argv)) return usage(reason);
    int classicWindow = kept.classicWindow, classicForced = 0, fromStart = 0;
    int textSocket = 0, socketPort = defaultTextSocketPort;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--fullscreen") {
            fullscreen = 1;
            continue;
        }
        if (a == "--classic-window") {
            classicWindow = classicForced = 1;
            continue;
        }
        if (a == "--from-start") {
            fromStart = 1;
            continue;
        }
        if (a == "--watch") {
            watching = 1;
            continue;
        }
        if (a == "--text-socket") {
            textSocket = 1;
            // The port is optional: a following argument of digits only is it.
            if (i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9') {
                socketPort = textSocketPort(argv[++i]);
                if (!socketPort) return usage(UI_TEXT("Help", "--text-socket takes a port from 1 to 65535"));
            }
            continue;
        }
        if (a == "--zoom") {
            zoom = i + 1 < argc ? zoomOption(argv[++i]) : -1;
            if (zoom < 0) return usage(UI_TEXT("Help", "--zoom takes 1, 2, 3, 4 or fit"));
            continue;
        }
        if (a.size() > 1 && a[0] == '-') return usage((uiText("Help", "unknown option ") + a).c_str());
        if (!path.empty()) return usage(UI_TEXT("Help", "only one PATH may be given"));
        path = a;
    }
    if (watching && !isConfigurationPath(path)) return usage(UI_TEXT("Help", "--watch takes a .qxt scenario file"));
    if (path.empty()) path = installedDemoDirectory();
    if (const char* reason = settleScenarioArgument(path)) return usage(reason);
    offerGivenScenario(path, watching);
    platUseDriver(&desktopDriver);
    if (watching) {
        waitUntilLoadable(std::string(programDirectory) + scenarioFileName);
        startLiveReload(std::string(programDirectory) + scenarioFileName);
    }
    // The options hold for this run; what the reader chooses in it is kept.
    desktopUseReaderView(zoom, fullscreen, kept);
    desktopUseClassicWindow(classicWindow);
    bookmarkNoneText = firstNoBookmarks;  // told in the reader's language, as every bookmark message
    std::string full;
    if (hostFullPath(std::string(programDirectory) + scenarioFileName, 1, full)) {
        RecentStories recent = loadRecentStories();
        addRecentStory(recent, full);
        saveRecentStories(recent);
    }
    // Bookmarks in the per-user data folder: the slot list for Save and
    // Load, the automatic one at End and when the window is closed.
    bookmarkFolder.clear();
    bookmarkAskSlot = askBookmarkSlot;
    automaticBookmark = 1;
    startDesktopPageText();
    startDesktopPace(loadPaceSettings());
    startDesktopTextShare(textSocket, socketPort);
    startDesktopReadAloud(loadSpeechSettings().readAloud);
    // An author's --start or --page reads from page 1, never from where a reader left off.
    if (startRequested()) fromStart = 1;
    startDesktopReader({classicWindow, kept.resume, fromStart});
    useDesktopChain();
    int status = runPlayer(chainTop());
    reopen.classicForced = classicForced;
    reopen.asked = takeReopen(reopen.path, reopen.how);
    if (watching) stopLiveReload();
    reopen.socketPort = textShare.socketOn ? textShare.port : 0;
    stopTextShare();
    stopPageText();
    saveViewSettings(desktopRememberedView());
    return status;
}

// The window's chain, first to last: each procedure passes a message on to
// the next. A feature of the reader goes in as one row, in its place.
const ChainLink desktopChain[] = {
    {desktopReaderProc, nullptr},              // the title, Down out of the newest backlog page, resuming
    {startAtWindowProc, startRequested},       // --start LABEL, --page N: read to it
    {liveReloadWindowProc, liveReloadRunning},  // --watch: the story loaded again as its files change
    {desktopPageTextProc, nullptr},            // About, Compile Scenario, History, the clipboard, the description
    {pageTextWindowProc, nullptr},             // Copy Text, the history, the transcript
    {readAloudWindowProc, nullptr},            // Read Aloud: the next Down stops the voice
    {paceWindowProc, nullptr},                 // Skip and Auto, the pages read
    {bookmarkWindowProc, nullptr},             // Save, Load, the automatic bookmark
    {mainWindowProc, nullptr},                 // the engine
};

}  // namespace

void useDesktopChain() { useChain(desktopChain); }

void startDesktopPageText() {
    desktopWheelUpTaken = wheelOpensHistory;
    compileHost = {desktopAskSavePath, desktopShowReport, desktopRunProgram, packToolBeside};
    desktopPanelShown = readingPanelShown;
    startPageText();
    describedText.clear();
}

void startDesktopPace(const PaceSettings& kept) {
    paceHost = {desktopArmPaceTimer, desktopStopPaceTimer, desktopPressDown, dialogsShown, nullptr};
    desktopPaceHooks = {paceCtrl,       paceReaderInput, paceToggleSkip, paceToggleAuto, paceTimerFired,
                        modeShown,      paceSettings,    paceToggleSkipToChoice, paceSkipSpeed};
    paceSettings(kept.skipUnread, kept.autoSpeed);
    ownPace(kept.autoBaseMs, kept.autoPerCharMs);
    desktopAutoPace = ownPace;
    paceSkipSpeed(kept.skipSpeed);
    startPace();
}

void startDesktopTextShare(int socketForced, int port) {
    textShareHost = {desktopOpenTextSocket, desktopCloseTextSocket, desktopSendText, desktopSetClipboardText,
                     desktopTellSharing};
    desktopShareHooks = {shareTextBySocket, shareTextByClipboard, [] { return textShare.socketOn; },
                         [] { return textShare.clipboardOn; }};
    ShareSettings kept = loadShareSettings();
    startTextShare(socketForced || kept.socket, kept.clipboard, port);
}

void startDesktopReadAloud(int on) {
    speechHost = {desktopSpeak, desktopStopSpeech, desktopSpeaking};
    desktopReadAloudChosen = chooseReadAloud;
    desktopSpeechEnded = readAloudSpeechEnded;
    startReadAloud(on);
}

long desktopPageTextProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam) {
    if (message == msgCommand && static_cast<int>(wParam & 0xFFFF) == menuAbout) {
        desktopAboutBox(uiText("Dialog", aboutCaption), (aboutName + std::string(uiText("Dialog", aboutText))).c_str());
        return 0;
    }
    if (message == msgCommand && static_cast<int>(wParam & 0xFFFF) == menuCompileScenario && engineReady) {
        compileOpenScenario();
        return 0;
    }
    long result = nextProcedure(desktopPageTextProc)(window, message, wParam, lParam);
    bool copying = message == msgCommand && static_cast<int>(wParam & 0xFFFF) == menuCopyText;
    if (message == msgCommand && static_cast<int>(wParam & 0xFFFF) == menuHistory && engineReady) openHistory(window);
    if (copying && engineReady) desktopSetClipboardText(copiedPageText());  // as pageTextWindowProc copied it
    // Any message may change the page (a key, a timer, a dialog's end): the
    // description follows only real changes, so a screen reader speaks
    // each page once.
    if (message != msgDestroy) {
        std::string text = pageText();
        if (text != describedText) {
            describedText = text;
            desktopDescribePage(text);
        }
        readingPanelFollow(text);  // nothing while the reading panel is closed
    }
    return result;
}

void writeDesktopUsage(std::FILE* out) { std::fputs(uiText("Help", usageText), out); }

const char* takeDesktopLanguage(int& argc, char** argv) {
    int given = -1;
    const char* reason = takeLanguageOption(argc, argv, given);
    reopen.language = given;
    reopen.keptLanguage = loadLanguageSetting();
    desktopUseLanguage(chosenUiLanguage(given, reopen.keptLanguage));
    return reason;
}

int runDesktopPlayer(int argc, char** argv) {
    if (const char* reason = takeDesktopLanguage(argc, argv)) return usage(reason);
    if (!desktopHaveDisplay()) return usage(UI_TEXT("Help", "no display to open a window on (DISPLAY is not set)"));
    int status = desktopRunApplication(argc, argv, playInWindow);
    if (!reopen.asked) return status;
    // The reader chose the window's form: the kept setting holds from now on.
    if (reopen.how == desktopOpenWindowChanged) reopen.classicForced = 0;
    char self[maxPathBytes];
    if (!platExecutablePath(self, sizeof self)) return status;
    std::vector<std::string> args = {self};
    if (reopen.classicForced) args.push_back("--classic-window");
    if (reopen.how == desktopOpenFromStart) args.push_back("--from-start");
    if (reopen.socketPort) {
        args.push_back("--text-socket");
        args.push_back(std::to_string(reopen.socketPort));
    }
    // A language chosen in Preferences meanwhile holds from now on.
    if (reopen.language >= 0 && loadLanguageSetting() == reopen.keptLanguage) {
        args.push_back("--lang");
        args.push_back(uiLanguageCode(reopen.language));
    }
    args.push_back(reopen.path);
    std::vector<char*> list;
    for (std::string& a : args) list.push_back(&a[0]);
    list.push_back(nullptr);
    std::fflush(nullptr);
    execv(self, list.data());
    std::fprintf(stderr, uiText("Message", "tvaro: %s could not be opened in a new window\n"), reopen.path.c_str());
    return status;
}
