// history_view.cpp -- the history's entries, and its pages shown through
// the backlog by the reader's own keys.
#include "reader/history_view.h"

#include "app/main_window.h"
#include "reader/page_text.h"
#include "render/composition.h"
#include "platform/ui_text.h"
#include "script/backlog.h"

const char historyNearestNote[] =
    UI_TEXT("Message", "That page is older than the backlog still holds: its oldest page is shown.");

namespace {


void press(HostWindow window, int key) {
    platSendMessage(window, msgKeyDown, static_cast<uintptr_t>(key), keyDownFlags);
    platSendMessage(window, msgKeyUp, static_cast<uintptr_t>(key), keyUpFlags);
}

std::string entryText(const HistoryPage& page) {
    std::string s = page.text;
    if (!page.choice.empty()) s += (s.empty() ? "" : "\n") + std::string("\xE2\x86\x92 ") + page.choice;
    return s;
}

}  // namespace

std::vector<std::string> historyEntries(const ReadingHistory& history) {
    std::vector<std::string> entries;
    for (const HistoryPage& p : history.pages) entries.push_back(entryText(p));
    if (history.liveShown) entries.push_back(entryText(history.live));
    return entries;
}

int historyEntryPage(const ReadingHistory& history, int index) {
    int kept = static_cast<int>(history.pages.size());
    if (index >= 0 && index < kept) return history.pages[static_cast<size_t>(index)].page;
    if (index == kept && history.liveShown) return history.live.page;
    return 0;
}

int showHistoryPage(HostWindow window, int page) {
    if (!window || page < 1 || page > pageCount) return 0;
    if (!backlogActive && page == pageCount) return 1;
    // Each press moves one page, so the backlog's size bounds the presses.
    for (int presses = 0; presses < 2 * maxPages; ++presses) {
        if (backlogActive && currentPage == page) return 1;
        int before = currentPage, wasBacklog = backlogActive;
        press(window, !backlogActive || currentPage > page ? keyUp : keyDown);
        if (currentPage == before && backlogActive == wasBacklog) return 0;  // it goes no further
    }
    return 0;
}

// The text of entry index as it was read (its choice aside); the live page's
// for the index after the kept pages.
const std::string& entryPageText(const ReadingHistory& history, int index) {
    int kept = static_cast<int>(history.pages.size());
    return index < kept ? history.pages[static_cast<size_t>(index)].text : history.live.text;
}

int showHistoryEntryPage(HostWindow window, const ReadingHistory& history, int index) {
    if (!window || historyEntryPage(history, index) < 1) return historyNotShown;
    // Below a full backlog no page was dropped: the numbers still hold.
    if (pageCount < maxPages - 1)
        return showHistoryPage(window, historyEntryPage(history, index)) ? historyPageShown : historyNotShown;
    // From the live page back, each backlog page is matched with the newest
    // entry not met yet. A page the history does not have (it showed
    // nothing) matches none and is passed; so is one whose text reads
    // otherwise in the backlog. The walk is the reader's Up presses, as
    // far as the entry's page: no more than the backlog holds.
    if (backlogActive) press(window, keySpace);
    if (backlogActive) return historyNotShown;
    int next = static_cast<int>(history.pages.size()) + (history.liveShown ? 1 : 0) - 1;
    for (int presses = 0; presses < maxPages; ++presses) {
        if (next >= index && pageText() == entryPageText(history, next)) {
            if (next == index) return historyPageShown;
            --next;
        }
        if (backlogActive && currentPage <= 1) break;
        int before = currentPage, wasBacklog = backlogActive;
        press(window, keyUp);
        if (currentPage == before && backlogActive == wasBacklog) break;
    }
    // Page 1 is shown, the oldest the backlog holds: nearest to the entry's.
    return backlogActive ? historyNearestShown : historyNotShown;
}

int backlogAtFirstPage() { return backlogActive && currentPage == 1; }
