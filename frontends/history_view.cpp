// history_view.cpp -- the history's entries, and its pages shown through
// the backlog by the reader's own keys.
#include "frontends/history_view.h"

#include "app/main_window.h"
#include "render/composition.h"
#include "script/backlog.h"

namespace {


// Lists the pages of a reading history as text and brings a chosen one back on screen. An index
// into historyEntries is turned into a page number by historyEntryPage, and showHistoryPage
// reaches that page by sending the window the reader's own key messages, watching backlogActive
// and currentPage after each press.
void press(HostWindow window, int key) {
    platSendMessage(window, msgKeyDown, static_cast<uintptr_t>(key), keyDownFlags);
    platSendMessage(window, msgKeyUp, static_cast<uintptr_t>(key), keyUpFlags);
}

std::string entryText(const HistoryPage& page) {
    std::string s = page.text;
    // The choice follows an arrow on its own line; a page without text starts with the arrow, with
    // no blank line above it.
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

// Follows the order of historyEntries: with three kept pages, index 3 is the live page if it is
// shown. Any other index gives 0, which showHistoryPage refuses.
int historyEntryPage(const ReadingHistory& history, int index) {
    int kept = static_cast<int>(history.pages.size());
    if (index >= 0 && index < kept) return history.pages[static_cast<size_t>(index)].page;
    if (index == kept && history.liveShown) return history.live.page;
    return 0;
}

int showHistoryPage(HostWindow window, int page) {
    if (!window || page < 1 || page > pageCount) return 0;
    // Outside the backlog the newest page is already the one being read, so no key is needed.
    if (!backlogActive && page == pageCount) return 1;
    // Each press moves one page, so the backlog's size bounds the presses.
    for (int presses = 0; presses < 2 * maxPages; ++presses) {
        if (backlogActive && currentPage == page) return 1;
        int before = currentPage, wasBacklog = backlogActive;
        // While reading, Up comes first whatever the target, as it is the way into the backlog;
        // from there the direction depends on which side the page lies.
        press(window, !backlogActive || currentPage > page ? keyUp : keyDown);
        if (currentPage == before && backlogActive == wasBacklog) return 0;  // it goes no further
    }
    return 0;
}

int backlogAtFirstPage() { return backlogActive && currentPage == 1; }
