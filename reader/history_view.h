// history_view.h -- what every view of the reader's history does alike:
// its entries as shown, and a page of it shown through the engine's own
// backlog (entered and paged back to), so that picture and text are the
// engine's.
#pragma once

#include <string>
#include <vector>

#include "reader/reading_history.h"
#include "platform/platform.h"

// One entry per page of history, the live page last: the page's text and,
// where one was taken, "→ CHOICE" on a line of its own.
std::vector<std::string> historyEntries(const ReadingHistory& history);
// The backlog number of entry index; 0 when there is none.
int historyEntryPage(const ReadingHistory& history, int index);

// Pages the backlog to page with Up and Down, as the reader would; 1 when
// it shows it (the live page, out of the backlog, counts), 0 when the
// backlog no longer holds it.
int showHistoryPage(HostWindow window, int page);

// What showing an entry came to.
enum HistoryShown {
    historyNotShown = 0,      // no such entry, or no backlog to show it in
    historyPageShown = 1,     // the entry's own page
    historyNearestShown = 2,  // the page is older than the backlog holds: its oldest page
};
// What a view says when it showed the nearest page in place of the entry's.
extern const char historyNearestNote[];
// Shows entry index of history through the backlog. Once the backlog is
// full it drops its oldest page at each new one, so an entry's number no
// longer names its page there: the pages are then met by their text,
// newest first, in the order the history has them.
int showHistoryEntryPage(HostWindow window, const ReadingHistory& history, int index);
// 1 when the backlog shows its first page: the wheel turned further opens the history.
int backlogAtFirstPage();
