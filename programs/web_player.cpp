// web_player.cpp -- the web page's front end: the story the page put into
// the in-memory file system, played over the browser driver; the state
// report on the page's request.
//
// The page starts one instance of the program for each story it opens, with
// the story's path as the one argument: a .qxt or .qxn file played
// directly, or a folder searched for scenarios (the list when it holds
// several).
//
// Around the engine, as the desktop has them: the page's text (Copy Text,
// and the page's live region), Skip and Auto with the pages read, and the
// bookmarks in the page's store, with two commands of the page's own: keep
// the place (the page is hidden or closed) and resume it (a new visit).
// The history (View > History, the wheel past the backlog's first page) as
// the page's own panel, a click paging the backlog to its page; the lines
// drawn, for the page's selectable text layer over the canvas; each new
// block of text, for the page to share on the clipboard.
#include <emscripten.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/startup.h"
#include "reader/bookmark_commands.h"
#include "reader/bookmark_list.h"
#include "reader/history_view.h"
#include "programs/model_report.h"
#include "reader/page_text.h"
#include "reader/read_pages.h"
#include "reader/reading_history.h"
#include "reader/reading_pace.h"
#include "reader/state_report.h"
#include "platform/cp932_text.h"
#include "reader/window_chain.h"
#include "platform/host_store.h"
#include "platform/text_engine.h"
#include "platform/text_watch.h"
#include "platform/web/web_driver.h"
#include "platform/web/web_text.h"
#include "render/surfaces.h"
#include "resources/dialogs.h"
#include "scenario/discovery.h"
#include "script/interpreter.h"

EM_JS(void, webCopyText, (const char* text), { Module.page.copyText(UTF8ToString(text)); });
EM_JS(void, webDescribePage, (const char* text), { Module.page.describePage(UTF8ToString(text)); });
EM_JS(void, webPaceShown, (int mode), { Module.page.paceShown(mode); });
EM_JS(void, webResumed, (), { Module.page.resumed(); });
EM_JS(void, webStoryNamed, (const char* name), { Module.page.storyNamed(UTF8ToString(name)); });
EM_JS(void, webShowHistory, (const char* json), { Module.page.showHistory(JSON.parse(UTF8ToString(json))); });
EM_JS(void, webHistoryShown, (int index, int shown), { Module.page.historyShown(index, shown); });
EM_JS(void, webTextLayer, (const char* json), { Module.page.textLayer(JSON.parse(UTF8ToString(json))); });
EM_JS(void, webNewBlock, (const char* text), { Module.page.newBlock(UTF8ToString(text)); });

namespace {

std::string lastReport;  // kept for the page to read
std::string describedText;  // the page's text the live region holds
int paceShown = -1;         // the pace's mode the page's buttons show
int storyNamed;             // the page was told the story's bookmark file

// The page's own commands (web/page.js sends them as menu commands).
const int commandKeepPlace = 40101;  // the page is hidden or closed, or another story opened:
                                     // the automatic bookmark and the pages read
const int commandResume = 40102;     // a new visit: back to the automatic bookmark, when there is one
const int commandHistoryEntry = 40103;  // lParam: an entry of the history panel, shown through the backlog
const int commandWheelBack = 40104;     // the wheel turned up: Up, or past the backlog's first page the history

static_assert(paceOff == 0 && paceSkip == 1 && paceAuto == 2, "the modes as the page's buttons count them");

int endsWithScenarioExtension(const std::string& p) {
    if (p.size() < 4) return 0;
    std::string tail = p.substr(p.size() - 4);
    for (char& ch : tail) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return tail == ".qxt" || tail == ".qxn";
}

// The path the page gives is absolute and its own: nothing is resolved.
int settlePath(const std::string& path) {
    if (path.empty()) return 1;
    if (endsWithScenarioExtension(path)) return chooseScenarioPath(path.c_str());
    std::string folder = path.back() == '/' ? path : path + "/";
    if (folder.size() + 1 > sizeof searchDirectoryOverride) return 0;
    std::memcpy(searchDirectoryOverride, folder.c_str(), folder.size() + 1);
    return 1;
}

void describeHost(ReportedHost& host, ReportedDialog& dialog) { describeRecordedHost(host, dialog, webRecord); }

// ---- The reader around the engine

int dialogsShown() { return webRecord.dialogsShown; }
// 3 while Skip to Next Choice runs, as the page's buttons count it.
int modeShown() { return paceSkipsToChoice() ? 3 : static_cast<int>(paceMode()); }

void showPace() {
    int mode = modeShown();
    if (mode == paceShown) return;
    paceShown = mode;
    webPaceShown(mode);
}

void paceSettings(int unread, int speed) {
    skipUnread = unread ? 1 : 0;
    autoSpeed = speed >= 0 && speed < autoSpeedCount ? speed : autoNormal;
}
void ctrlShown(int down) {
    paceCtrl(down);
    showPace();
}
void readerInputShown() {
    paceReaderInput();
    showPace();
}
void toggleSkipShown() {
    paceToggleSkip();
    showPace();
}
void toggleAutoShown() {
    paceToggleAuto();
    showPace();
}
void timerShown() {
    paceTimerFired();
    showPace();
}
void toggleSkipToChoiceShown() {
    paceToggleSkipToChoice();
    showPace();
}
void skipSpeedChosen(int pagesPerSecond) {
    skipSpeed = pagesPerSecond == fastestSkipSpeed || (pagesPerSecond >= minSkipSpeed && pagesPerSecond <= maxSkipSpeed)
                    ? pagesPerSecond
                    : skipSpeed;
}

// ---- The history

// The history as the panel opened with it: paging the backlog from it reads nothing new.
ReadingHistory shownHistory;

void openHistory() {
    shownHistory = readingHistory;
    std::string json = "{\"note\": " + jsonString(historyDroppedLine(shownHistory)) +
                       ", \"nearest\": " + jsonString(historyNearestNote) + ", \"entries\": [";
    std::vector<std::string> entries = historyEntries(shownHistory);
    for (size_t i = 0; i < entries.size(); ++i) json += (i ? ", " : "") + jsonString(entries[i]);
    webShowHistory((json + "]}").c_str());
}

void showHistoryEntry(HostWindow window, int index) {
    webHistoryShown(index, showHistoryEntryPage(window, shownHistory, index));
}

// The wheel reads as Up, as a press of it; at the backlog's first page it opens the history.
void wheelBack(HostWindow window) {
    if (engineReady && backlogAtFirstPage()) return openHistory();
    readerInputShown();
    platSendMessage(window, msgKeyDown, keyUp, 1);
    platSendMessage(window, msgKeyUp, keyUp, static_cast<intptr_t>(0xC0000001u));
}

// ---- The text layer and the blocks shared

TextWatch pageTextWatch;   // page_text's, which this one goes before
std::string layerShown;    // the lines the page's text layer holds, as sent

// A block drawn at the text window's top starts a page: the lines drawn
// before it are no longer shown. A block the history takes is new to the
// reader (the backlog's, and the live page drawn again, are not).
void layerTextDrawn(HostContext context, const char* text) {
    if (context == textDC && textDC && textArea.lineOffset == 0) webForgetDrawnLines();
    const ReadingHistory& h = readingHistory;
    size_t pages = h.pages.size(), liveBytes = h.live.text.size();
    long dropped = h.dropped;
    int shown = h.liveShown;
    if (pageTextWatch.textDrawn) pageTextWatch.textDrawn(context, text);
    bool taken = h.liveShown &&
                 (!shown || h.pages.size() != pages || h.dropped != dropped || h.live.text.size() != liveBytes);
    if (taken && paceMode() != paceSkip) webNewBlock(decodeCp932(text, static_cast<int>(std::strlen(text))).c_str());
}

// The lines shown in the text window, in display pixels; none while the
// plain picture is shown or the window holds no text.
std::string layerJson() {
    std::string json = "[";
    if (!pictureView && textBits && textArea.lineOffset != 0) {
        int n = 0;
        for (const WebDrawnLine& line : webDrawnLines) {
            const Rect& r = line.ink;
            if (line.bits != textBits || r.right <= r.left || line.text.empty()) continue;
            json += (n++ ? ", " : "") + std::string("{\"text\": ") + jsonString(line.text) +
                    ", \"x\": " + std::to_string(r.left) + ", \"y\": " + std::to_string(r.top) +
                    ", \"w\": " + std::to_string(r.right - r.left) + ", \"h\": " + std::to_string(r.bottom - r.top) + "}";
        }
    }
    return json + "]";
}

// What the layer was last made from: the same, and the lines sent stand
// (the page's procedure runs for every message, most of which draw nothing).
struct LayerSource {
    int pictureView;
    const uint8_t* textBits;
    int lineOffset;
    unsigned linesChanges;
    bool operator==(const LayerSource& o) const {
        return pictureView == o.pictureView && textBits == o.textBits && lineOffset == o.lineOffset &&
               linesChanges == o.linesChanges;
    }
};
LayerSource layerSource = {-1, nullptr, -1, 0};

void showLayer() {
    LayerSource source = {pictureView ? 1 : 0, textBits, textArea.lineOffset, webDrawnLinesChanges};
    if (source == layerSource) return;
    layerSource = source;
    std::string json = layerJson();
    if (json == layerShown) return;
    layerShown = json;
    webTextLayer(json.c_str());
}

void keepPlace(HostWindow window) {
    if (!engineReady) return;
    saveBookmark(window, 0);
    saveReadPages();
}

// Only an automatic bookmark that is there and fits is taken; anything
// else leaves the story at its start, and Load names what is wrong. The
// pages of the backlog it brings back count as read: they were.
void resumePlace(HostWindow window) {
    if (!resumeAutomaticBookmark(window)) return;
    webResumed();
}

// In front of the page's text: the page's own commands, the clipboard, and
// the live region following the page's text.
long webReaderProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam) {
    int command = message == msgCommand ? static_cast<int>(wParam & 0xFFFF) : 0;
    long result = 0;
    if (command == commandKeepPlace) keepPlace(window);
    else if (command == commandResume) resumePlace(window);
    else if (command == commandHistoryEntry) showHistoryEntry(window, static_cast<int>(lParam));
    else if (command == commandWheelBack) wheelBack(window);
    else result = nextProcedure(webReaderProc)(window, message, wParam, lParam);
    if (command == menuCopyText && engineReady) webCopyText(copiedPageText().c_str());
    if (command == menuHistory && engineReady) openHistory();
    // The page reads the story's bookmarks while it is open, to keep the place as it goes.
    if (engineReady && !storyNamed) {
        storyNamed = 1;
        std::string path = bookmarkPath();
        webStoryNamed(path.substr(path.rfind('/') + 1).c_str());
    }
    // A screen reader speaks the region once per change: only real changes go to it.
    if (message != msgDestroy) {
        std::string text = pageText();
        if (text != describedText) {
            describedText = text;
            webDescribePage(text.c_str());
        }
        showLayer();
    }
    showPace();
    return result;
}

// The page's chain, first to last: each procedure passes a message on to
// the next. A feature of the reader goes in as one row, in its place.
const ChainLink webChain[] = {
    {webReaderProc, nullptr},       // the page's commands, the clipboard, the live region
    {pageTextWindowProc, nullptr},  // Copy Text, the history, the transcript
    {paceWindowProc, nullptr},      // Skip and Auto, the pages read
    {bookmarkWindowProc, nullptr},  // Save, Load, the automatic bookmark
    {mainWindowProc, nullptr},      // the engine
};

void startReader() {
    bookmarkFolder.clear();
    bookmarkAskSlot = askBookmarkSlot;
    automaticBookmark = 1;
    startPageText();
    pageTextWatch = textWatch;
    textWatch = {layerTextDrawn, pageTextWatch.timerKilled, pageTextWatch.dialogEnded};
    paceHost = {webArmPaceTimer, webStopPaceTimer, webPressDown, dialogsShown, nullptr};
    webPaceHooks = {ctrlShown,    readerInputShown, toggleSkipShown,         toggleAutoShown, timerShown,
                    modeShown,    paceSettings,     toggleSkipToChoiceShown, skipSpeedChosen};
    startPace();
    useChain(webChain);
}

}  // namespace

// Whether the bookmark file the page put at /import.tvbm (in the in-memory
// file system) is one the story being read can take: a BookmarkFault, or
// -1 with no story or no file.
extern "C" EMSCRIPTEN_KEEPALIVE int tvaroCheckBookmarks() {
    std::vector<uint8_t> bytes;
    if (!engineReady || hostReadWholeFile("/import.tvbm", maxBookmarkFileBytes, bytes) != keptFileRead) return -1;
    BookmarkFile file;
    return static_cast<int>(readBookmarkFile(bytes.data(), bytes.size(), storyKey(), file));
}

// The reading state as `tvaro --headless --state` writes it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tvaroStateReport() {
    ReportedHost host = {};
    ReportedDialog dialog = {};
    host.dialog = nullptr;
    describeHost(host, dialog);
    lastReport = stateReport(host);
    return lastReport.c_str();
}

int main(int argc, char** argv) {
    if (!settlePath(argc > 1 ? argv[1] : "")) {
        platUseDriver(&webDriver);
        platMessageBox("the scenario's path is too long", "tvaro");
        return 2;
    }
    platUseDriver(&webDriver);
    startReader();
    return runPlayer(chainTop());
}
