// reading_history.h -- the reader's history: the text of every page read
// in this reading, in reading order, with the choice taken on it. The page
// text's watch feeds it; a bookmark keeps it; the views list it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

const int historyPagesKept = 5000;       // the newest; older pages are dropped and counted
const uint32_t maxHistoryTextBytes = 1u << 20;  // of one page's text or choice, far above a text window's
const uint32_t maxCapturedHistoryBytes = 16u << 20;  // of a bookmark slot's history: 5,000 pages of 3 KB

struct HistoryPage {
    int page;            // its number in the backlog when it was read
    std::string text;    // UTF-8, as Copy Text gives it
    std::string choice;  // UTF-8, the choice taken on it; empty: none
};

struct ReadingHistory {
    std::vector<HistoryPage> pages;  // finished, oldest first, at most historyPagesKept
    long dropped;                    // older pages no longer kept
    HistoryPage live;                // the page being read, as far as it was read
    int liveShown;                   // 1 once the live page showed a block or took a choice
};
extern ReadingHistory readingHistory;
extern long historyReplacements;  // counts the times a bookmark put its history in place of the reading's

// An empty history, as a new reading starts.
void resetHistory();
// A text block (UTF-8) drawn on the live page, page its number in the backlog.
void historyAddBlock(int page, const std::string& block);
// The choice (UTF-8) taken on the live page.
void historyNoteChoice(int page, const std::string& choice);
// The live page is finished: it joins the pages, the oldest going once
// historyPagesKept are kept.
void historyFinishLive();

// The pages, the live one last, as the state report lists them: a JSON
// array of objects with page, text and choice (only where one was taken).
std::string historyJson(const ReadingHistory& history);
// One page as the transcript and the History window give it: a line
// "== page N", the page's text, and "→ CHOICE" where a choice was taken.
std::string historyPageText(const HistoryPage& page);
// The line that says how many older pages are no longer kept; empty when none.
std::string historyDroppedLine(const ReadingHistory& history);

// The history as bytes, for a bookmark, and back (the live page too); 0
// when data is no history (history then left empty).
void captureHistory(const ReadingHistory& history, std::vector<uint8_t>& out);
int restoreHistory(const uint8_t* data, size_t size, ReadingHistory& history);
// A bookmark's history takes the place of the reading's.
void replaceHistory(ReadingHistory&& history);
