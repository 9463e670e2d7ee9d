// win32_reader.cpp -- the Windows reader's view around the engine: the
// choice's place, Down out of the newest backlog page, the title, resuming
// where the reader left off, the recent stories and another story opened
// in a new process.
#include "programs/win32_reader.h"

#include <vector>

#include "app/startup.h"
#include "reader/bookmark_commands.h"
#include "reader/history_view.h"
#include "reader/page_text.h"
#include "reader/window_chain.h"
#include "platform/host_files.h"
#include "platform/reader_view.h"
#include "platform/ui_language.h"
#include "platform/ui_text.h"
#include "platform/win32/win32_driver.h"
#include "render/composition.h"
#include "resources/dialogs.h"
#include "scenario/discovery.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/interpreter.h"
#include "script/text_output.h"

namespace {

Win32ReaderOptions options;
std::string titleShown;  // UTF-8, the title the window holds
std::string askedPath;   // host text: the story to open once this one has ended
int askedFromStart;
// View > History: the history as it was when the window opened (paging the
// backlog from it reads nothing new), and the main window it pages.
ReadingHistory shownHistory;
HostWindow historyOwner;

BacklogSpot backlogNow() { return {backlogActive, currentPage, pageCount}; }

std::string utf8OfHost(const std::string& s) {
    std::vector<char> out(s.size() * 3 + 1);
    win32HostToUtf8(s.c_str(), static_cast<int>(s.size()), out.data(), static_cast<int>(out.size()));
    return out.data();
}

void showTitle() {
    std::string name = utf8OfHost(storyNameOf(scenarioFileName));
    std::string title = readerTitle(name, engineReady ? backlogNow() : BacklogSpot{0, 0, 0});
    if (title == titleShown) return;
    titleShown = title;
    win32ViewSetTitle(title);
}

// At the text window's left, its top by the shared rule: below the newest line.
void choiceInPage(int, int height, int& x, int& y) {
    const TextArea& a = textArea;
    ChoiceSpot spot = {a.left, a.top, a.width, a.height, a.lineOffset, fontHeight, scenarioHeight, height};
    x = a.left;
    y = placeChoiceDialog(spot);
}

// Past a full backlog the page may be older than it holds: the nearest is
// shown, and said, as the desktop's history says it.
void showHistoryEntry(int index) {
    if (showHistoryEntryPage(historyOwner, shownHistory, index) == historyNearestShown)
        platMessageBox(uiText("Message", historyNearestNote), uiText("Dialog", "History"));
}

void openHistory(HostWindow window) {
    shownHistory = readingHistory;
    historyOwner = window;
    win32ShowHistory(historyEntries(shownHistory), historyDroppedLine(shownHistory), showHistoryEntry);
    historyOwner = nullptr;
}

// The wheel turned further back than the backlog's first page opens the history.
int wheelOpensHistory() {
    HostWindow main = win32MainWindow;
    if (!engineReady || !main || main->destroyed || !backlogAtFirstPage()) return 0;
    PostMessageA(main->hwnd, WM_COMMAND, menuHistory, 0);
    return 1;
}

// Another story, or this one from its start: this one ends as End does
// (the automatic bookmark first), and a new process takes its place once
// the window has gone, so that every engine module starts afresh.
void askToOpen(const std::string& hostPath, int fromStart) {
    askedPath = hostPath.empty() ? std::string(programDirectory) + scenarioFileName : hostPath;
    askedFromStart = fromStart;
    if (win32MainWindow && !win32MainWindow->destroyed)
        PostMessageA(win32MainWindow->hwnd, WM_COMMAND, menuEnd, 0);
}

// The story now playing goes to the front of Open Recent.
void noteRecent() {
    std::string full;
    if (!hostFullPath(std::string(programDirectory) + scenarioFileName, 1, full)) return;
    for (char& c : full)
        if (c == '/') c = '\\';  // as the system shows a path
    RecentStories recent = win32LoadRecentStories();
    addRecentStory(recent, full);
    win32SaveRecentStories(recent);
    win32ShowRecentStories(recent);
}

// A command line argument as the C runtime splits them: quoted, with the
// backslashes before a quote doubled.
std::string quoted(const std::string& arg) {
    std::string out = "\"";
    size_t slashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        out.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
        slashes = 0;
        out += c;
    }
    out.append(slashes * 2, '\\');
    return out + "\"";
}

}  // namespace

void startWin32Reader(const Win32ReaderOptions& o) {
    options = o;
    titleShown.clear();
    askedPath.clear();
    win32ChoiceInPage = choiceInPage;
    win32OpenStory = askToOpen;
    win32WheelUpTaken = wheelOpensHistory;
}

long win32ReaderProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam) {
    // On the newest backlog page the engine's Down would show it again:
    // forward leads out of the backlog as Space does.
    if (message == msgKeyDown && (wParam & 0xFFFF) == keyDown && engineReady && forwardLeavesBacklog(backlogNow()))
        wParam = (wParam & ~uintptr_t(0xFFFF)) | keySpace;
    long result = nextProcedure(win32ReaderProc)(window, message, wParam, lParam);
    // The page's text took the command (the history's report); the window shows it.
    if (message == msgCommand && (wParam & 0xFFFF) == menuHistory && engineReady) openHistory(window);
    if (message == msgCreate && engineReady) {
        noteRecent();
        if (resumesOnOpen(options.resume, options.fromStart, 1)) resumeAutomaticBookmark(window);
    }
    if (message != msgDestroy) showTitle();
    return result;
}

void reopenInReaderView() {
    options = Win32ReaderOptions{};
    askToOpen(std::string(), 0);
}

int openAskedStory() {
    if (askedPath.empty()) return 0;
    char self[MAX_PATH] = "";
    DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
    std::string line = quoted(n > 0 && n < sizeof self ? self : "tvaro.exe");
    if (options.classic) line += " --classic-window";
    if (options.language >= 0 && !win32UiLanguageKeptNow()) line += std::string(" --lang ") + uiLanguageCode(options.language);
    if (askedFromStart) line += " --from-start";
    line += " " + quoted(askedPath);
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION made = {};
    std::vector<char> command(line.begin(), line.end());
    command.push_back('\0');
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &made)) {
        std::string text = askedPath + "\n" + win32SystemReason(GetLastError());
        MessageBoxA(nullptr, text.c_str(), "File not Open", MB_OK);
        return 1;
    }
    CloseHandle(made.hThread);
    CloseHandle(made.hProcess);
    return 0;
}
