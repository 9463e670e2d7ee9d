// page_text.cpp -- follows the text blocks drawn into the text window: the
// page shown, the text copied last and the transcript of the pages read.
#include "frontends/page_text.h"

#include <vector>

#include "app/main_window.h"
#include "app/startup.h"
#include "platform/cp932_text.h"
#include "platform/text_watch.h"
#include "render/composition.h"
#include "render/surfaces.h"
#include "render/wait_icon.h"
#include "resources/dialogs.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/interpreter.h"

WindowProc pageTextNextProc = mainWindowProc;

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
std::string transcript;                // pages read and finished, UTF-8
std::string copied;                    // UTF-8
int copiedAny;

std::string joinBlocks(const std::vector<std::string>& blocks) {
    std::string bytes;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i) bytes += '\n';
        bytes += blocks[i];
    }
    return decodeCp932(bytes.data(), static_cast<int>(bytes.size()));
}

std::string transcriptPage(const std::vector<std::string>& blocks, int number) {
    return "== page " + std::to_string(number) + "\n" + joinBlocks(blocks) + "\n";
}

void finishLivePage() {
    if (!liveBlocks.empty()) transcript += transcriptPage(liveBlocks, livePageNumber);
    liveBlocks.clear();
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
}

void textDrawn(HostContext context, const char* text) {
    if (context != textDC || !textDC) return;
    seeLineOffset();  // the block's own offset: it is not advanced yet
    keepBlock(text);
}

void timerKilled(int id) {
    if (id == waitIconTimerId) seeLineOffset();
}

void dialogEnded(int templateId) {
    if (templateId >= choiceDialogFirstId && templateId < choiceDialogFirstId + 3) pageCleared();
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
    transcript.clear();
    copied.clear();
    copiedAny = 0;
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
    if (!liveBlocks.empty()) all += transcriptPage(liveBlocks, livePageNumber);
    return all;
}

void pageTextAfterRestore() {
    finishLivePage();
    shownBlocks.clear();
    if (pageCount < 1 || currentPage < 1 || currentPage > pageCount) return;
    if (textArea.lineOffset != 0) shownBlocks = blocksFromScript(pageStart[currentPage], scriptPos);
    if (!backlogActive) {
        liveBlocks = shownBlocks;
        livePageNumber = pageCount;
    }
}

long pageTextWindowProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam) {
    int command = message == msgCommand ? static_cast<int>(wParam & 0xFFFF) : 0;
    if (command == menuCopyText) {
        if (engineReady) copyPageText();
        return 0;
    }
    ReadingMark before = readingMark();
    int wasKeeping = keepingLive;
    if (backlogActive) keepingLive = 0;
    long result = pageTextNextProc(window, message, wParam, lParam);
    keepingLive = wasKeeping;
    if (command == menuLoad && !sameMark(before, readingMark())) pageTextAfterRestore();
    return result;
}
