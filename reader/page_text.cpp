// page_text.cpp -- follows the text blocks drawn into the text window: the
// page shown, the text copied last and the transcript of the pages read.
#include "reader/page_text.h"

#include <cstring>
#include <vector>

#include "app/main_window.h"
#include "app/startup.h"
#include "reader/block_shown.h"
#include "reader/bookmark_commands.h"
#include "reader/reading_history.h"
#include "reader/window_chain.h"
#include "platform/cp932_text.h"
#include "platform/text_watch.h"
#include "render/composition.h"
#include "render/surfaces.h"
#include "render/wait_icon.h"
#include "resources/dialogs.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/choices.h"
#include "script/interpreter.h"


namespace {

// How the page's start shows at the drivers: clearing the text window is
// no platform call, but it sets lineOffset to 0, and a block or an empty
// line moves it down at least 4 pixels. So lineOffset 0 means nothing of
// the page is drawn yet, whenever it is seen. Every clear is seen so before
// anything is drawn after it: a step clears first and then stops the wait
// icon's timer; a choice clears right after its dialog has ended.
std::vector<std::string> shownBlocks;  // code page 932, in the order drawn
std::vector<std::string> liveBlocks;   // the page being read, backlog visits left out
int livePageNumber;                    // its number in the backlog
int keepingLive;                       // 0 while the live page is redrawn on leaving the backlog
std::string liveChoice;                // UTF-8, the choice taken on the live page; empty: none
std::string transcript;                // pages read and finished, UTF-8
std::string copied;                    // UTF-8
int copiedAny;
std::string historyReport;             // the history as the key H took it, JSON
int historyTaken;

std::string joinBlocks(const std::vector<std::string>& blocks) {
    std::string bytes;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i) bytes += '\n';
        bytes += blocks[i];
    }
    return decodeCp932(bytes.data(), static_cast<int>(bytes.size()));
}

int liveShowsAny() { return !liveBlocks.empty() || !liveChoice.empty(); }

HistoryPage livePage() { return {livePageNumber, joinBlocks(liveBlocks), liveChoice}; }

// The history follows the live page as the transcript does, but keeps its
// own copy: a bookmark puts back the history's page as it was read, where
// the transcript's is taken from the script. intoHistory 0: the history
// was just replaced by a bookmark's, which the page belongs to no more.
void finishLivePage(int intoHistory = 1) {
    if (liveShowsAny()) transcript += historyPageText(livePage());
    if (intoHistory) historyFinishLive();
    liveBlocks.clear();
    liveChoice.clear();
}

void pageCleared() {
    shownBlocks.clear();
    if (!replaying && keepingLive) finishLivePage();
}

void seeLineOffset() {
    if (textArea.lineOffset == 0) pageCleared();
}

void keepBlock(const char* text) {
    shownBlocks.push_back(text);
    if (replaying || !keepingLive) return;
    if (liveBlocks.empty()) livePageNumber = pageCount;
    liveBlocks.push_back(text);
    std::string utf8 = decodeCp932(text, static_cast<int>(std::strlen(text)));
    historyAddBlock(pageCount, utf8);
    blockShown(utf8);
}

void textDrawn(HostContext context, const char* text) {
    if (context != textDC || !textDC) return;
    seeLineOffset();  // the block's own offset: it is not advanced yet
    keepBlock(text);
}

void timerKilled(int id) {
    if (id == waitIconTimerId) seeLineOffset();
}

// The button pressed, told by where reading stands: a choice jumps to its
// label, so the first button whose label leads there was taken; -1 when
// none does (the dialog ended with no choice).
int takenChoice(int buttons) {
    int live = scriptPos, taken = -1;
    for (int i = 0; i < buttons && taken < 0; ++i) {
        scriptPos = -1;  // left so by a label defined nowhere
        jumpToLabel(choiceLabel[i]);
        if (scriptPos == live) taken = i;
    }
    scriptPos = live;
    return taken;
}

void noteChoice(int buttons) {
    int taken = takenChoice(buttons);
    if (taken < 0 || replaying || !keepingLive) return;
    if (!liveShowsAny()) livePageNumber = pageCount;
    liveChoice = decodeCp932(choiceText[taken], static_cast<int>(strnlen(choiceText[taken], choiceTextBytes)));
    historyNoteChoice(pageCount, liveChoice);
}

void dialogEnded(int templateId) {
    if (templateId < choiceDialogFirstId || templateId >= choiceDialogFirstId + 3) return;
    noteChoice(templateId - choiceDialogFirstId + 2);
    pageCleared();
}

// The text lines from the page's start to the position, as a step reads
// them: a line of a % command is no text but for the %j forms that draw
// themselves. Jumps are not followed: the page is read as the script
// holds it.
std::vector<std::string> blocksFromScript(int from, int to) {
    std::vector<std::string> blocks;
    if (!scriptData) return blocks;
    static char line[lineBufferBytes];
    int live = scriptPos;
    scriptPos = from;
    while (scriptPos < to && scriptPos < scriptSize) {
        readScriptLine(line);
        if (line[0] == 0) continue;
        bool drawn = line[0] != '%' ||
                     (line[1] == 'j' && line[2] != 's' && line[2] != 't' && line[2] != 'v');
        if (drawn) blocks.push_back(line);
    }
    scriptPos = live;
    return blocks;
}

struct ReadingMark {
    int pos, pageCount, currentPage, start, lineOffset, backlog;
};

ReadingMark readingMark() {
    int page = currentPage >= 0 && currentPage < maxPages ? currentPage : 0;
    return {scriptPos, pageCount, currentPage, pageStart[page], textArea.lineOffset, backlogActive};
}

bool sameMark(const ReadingMark& a, const ReadingMark& b) {
    return a.pos == b.pos && a.pageCount == b.pageCount && a.currentPage == b.currentPage && a.start == b.start &&
           a.lineOffset == b.lineOffset && a.backlog == b.backlog;
}

}  // namespace

void startPageText() {
    shownBlocks.clear();
    liveBlocks.clear();
    livePageNumber = 0;
    keepingLive = 1;
    liveChoice.clear();
    transcript.clear();
    copied.clear();
    copiedAny = 0;
    historyReport.clear();
    historyTaken = 0;
    resetHistory();
    textWatch = {textDrawn, timerKilled, dialogEnded};
}

void stopPageText() { textWatch = TextWatch{}; }

std::string pageText() {
    if (textArea.lineOffset == 0) return std::string();
    return joinBlocks(shownBlocks);
}

void copyPageText() {
    copied = pageText();
    copiedAny = 1;
}

int pageTextCopied() { return copiedAny; }

const std::string& copiedPageText() { return copied; }

std::string pageTranscript() {
    std::string all = transcript;
    if (liveShowsAny()) all += historyPageText(livePage());
    return all;
}

void takeHistoryReport() {
    historyReport = historyJson(readingHistory);
    historyTaken = 1;
}

int historyReportTaken() { return historyTaken; }

const std::string& takenHistoryReport() { return historyReport; }

void pageTextAfterRestore(int historyReplaced) {
    finishLivePage(!historyReplaced);
    shownBlocks.clear();
    if (pageCount < 1 || currentPage < 1 || currentPage > pageCount) return;
    if (textArea.lineOffset != 0) shownBlocks = blocksFromScript(pageStart[currentPage], scriptPos);
    if (!backlogActive) {
        liveBlocks = shownBlocks;
        livePageNumber = pageCount;
        // The page put back is new to the reader's tools, as if read anew.
        for (const std::string& block : liveBlocks) {
            std::string utf8 = decodeCp932(block.data(), static_cast<int>(block.size()));
            if (!historyReplaced) historyAddBlock(pageCount, utf8);
            blockShown(utf8);
        }
    }
}

int resumeAutomaticBookmark(HostWindow window) {
    if (!engineReady || !haveAutomaticBookmark()) return 0;
    long replacements = historyReplacements;
    if (!loadBookmark(window, 0)) return 0;
    pageTextAfterRestore(historyReplacements != replacements);
    return 1;
}

long pageTextWindowProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam) {
    int command = message == msgCommand ? static_cast<int>(wParam & 0xFFFF) : 0;
    if (command == menuCopyText) {
        if (engineReady) copyPageText();
        return 0;
    }
    // The key H; a view that shows the history takes the command after this.
    if (command == menuHistory) {
        if (engineReady) takeHistoryReport();
        return 0;
    }
    ReadingMark before = readingMark();
    long replacements = historyReplacements;
    int wasKeeping = keepingLive;
    if (backlogActive) keepingLive = 0;
    long result = nextProcedure(pageTextWindowProc)(window, message, wParam, lParam);
    keepingLive = wasKeeping;
    int historyReplaced = historyReplacements != replacements;
    // A bookmark of the very place leaves the live page as it is: the
    // history it put back ends before that page.
    if (command == menuLoad && !sameMark(before, readingMark())) pageTextAfterRestore(historyReplaced);
    return result;
}
