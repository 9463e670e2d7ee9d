// reading_history.cpp -- the pages read with their choices: kept bounded,
// listed for the state report and the views, saved with a bookmark.
#include "reader/reading_history.h"

#include <climits>
#include <cstdio>
#include <utility>

#include "reader/byte_cursor.h"
#include "reader/state_report.h"
#include "platform/ui_text.h"

ReadingHistory readingHistory;
long historyReplacements;

namespace {

const char choiceMark[] = "\xE2\x86\x92 ";  // U+2192 RIGHTWARDS ARROW and a blank

void putText(std::vector<uint8_t>& out, const std::string& text) {
    size_t n = text.size() < maxHistoryTextBytes ? text.size() : maxHistoryTextBytes;
    putLe(out, n, 4);
    out.insert(out.end(), text.begin(), text.begin() + static_cast<long>(n));
}

// A length is checked against what is left before anything is copied.
int takeText(Cursor& c, std::string& text) {
    uint64_t n = takeLe(c, 4);
    if (c.failed || n > maxHistoryTextBytes || n > c.end - c.at) return 0;
    text.assign(reinterpret_cast<const char*>(c.data + c.at), static_cast<size_t>(n));
    c.at += static_cast<size_t>(n);
    return 1;
}

int takePage(Cursor& c, HistoryPage& p) {
    uint64_t number = takeLe(c, 4);
    if (c.failed || number > 0x7FFFFFFF || !takeText(c, p.text) || !takeText(c, p.choice)) return 0;
    p.page = static_cast<int>(number);
    return 1;
}

std::string pageJson(const HistoryPage& p) {
    std::string s = "{\"page\": " + std::to_string(p.page) + ", \"text\": " + jsonString(p.text);
    if (!p.choice.empty()) s += ", \"choice\": " + jsonString(p.choice);
    return s + "}";
}

void putPage(std::vector<uint8_t>& out, const HistoryPage& p) {
    putLe(out, static_cast<uint32_t>(p.page), 4);
    putText(out, p.text);
    putText(out, p.choice);
}

}  // namespace

void resetHistory() { readingHistory = ReadingHistory{}; }

void replaceHistory(ReadingHistory&& history) {
    readingHistory = std::move(history);
    ++historyReplacements;
}

void historyAddBlock(int page, const std::string& block) {
    ReadingHistory& h = readingHistory;
    if (!h.liveShown) h.live = {page, std::string(), std::string()};
    else if (h.live.text.empty()) h.live.page = page;  // a choice came first; its page starts here
    else h.live.text += '\n';
    h.live.text += block;
    h.liveShown = 1;
}

void historyNoteChoice(int page, const std::string& choice) {
    ReadingHistory& h = readingHistory;
    if (!h.liveShown) h.live = {page, std::string(), std::string()};
    h.live.choice = choice;
    h.liveShown = 1;
}

void historyFinishLive() {
    ReadingHistory& h = readingHistory;
    if (!h.liveShown) return;
    std::vector<HistoryPage>& pages = h.pages;
    // Moving the 5,000 kept pages' strings down is a few microseconds a page.
    if (pages.size() >= static_cast<size_t>(historyPagesKept)) {
        size_t drop = pages.size() - historyPagesKept + 1;
        pages.erase(pages.begin(), pages.begin() + static_cast<long>(drop));
        h.dropped += static_cast<long>(drop);
    }
    pages.push_back(std::move(h.live));
    h.live = HistoryPage{};
    h.liveShown = 0;
}

std::string historyJson(const ReadingHistory& history) {
    std::string s = "[";
    for (size_t i = 0; i < history.pages.size(); ++i) s += (i ? ", " : "") + pageJson(history.pages[i]);
    if (history.liveShown) s += (history.pages.empty() ? "" : ", ") + pageJson(history.live);
    return s + "]";
}

std::string historyPageText(const HistoryPage& page) {
    std::string s = "== page " + std::to_string(page.page) + "\n" + page.text + "\n";
    if (!page.choice.empty()) s += choiceMark + page.choice + "\n";
    return s;
}

std::string historyDroppedLine(const ReadingHistory& history) {
    if (history.dropped <= 0) return std::string();
    const char* format = history.dropped == 1 ? uiText("Message", "(%d older page is no longer kept)")
                                              : uiText("Message", "(%d older pages are no longer kept)");
    char text[96];
    std::snprintf(text, sizeof text, format, history.dropped > INT_MAX ? INT_MAX : static_cast<int>(history.dropped));
    return text;
}

// u32 dropped, u32 page count, then each page: u32 number, u32 text bytes
// and the text, u32 choice bytes and the choice (UTF-8); then u8 1 and the
// live page the same way, or u8 0.
void captureHistory(const ReadingHistory& history, std::vector<uint8_t>& out) {
    // A slot holds at most maxCapturedHistoryBytes of history, so every
    // file written can be read back: the oldest pages go first, counted as
    // dropped, and a live page too long on its own is left out.
    std::vector<uint8_t> live, one;
    int liveKept = history.liveShown;
    if (liveKept) putPage(live, history.live);
    if (live.size() + 9 > maxCapturedHistoryBytes) liveKept = 0, live.clear();
    std::vector<size_t> sizes(history.pages.size());
    uint64_t total = 9 + live.size();
    for (size_t i = 0; i < history.pages.size(); ++i) {
        one.clear();
        putPage(one, history.pages[i]);
        sizes[i] = one.size();
        total += one.size();
    }
    size_t first = 0;
    while (total > maxCapturedHistoryBytes && first < sizes.size()) total -= sizes[first++];
    putLe(out, static_cast<uint64_t>(history.dropped) + first, 4);
    putLe(out, history.pages.size() - first, 4);
    for (size_t i = first; i < history.pages.size(); ++i) putPage(out, history.pages[i]);
    putLe(out, liveKept ? 1 : 0, 1);
    out.insert(out.end(), live.begin(), live.end());
}

int restoreHistory(const uint8_t* data, size_t size, ReadingHistory& history) {
    history = ReadingHistory{};
    Cursor c = {data, 0, size, 0};
    uint64_t dropped = takeLe(c, 4), count = takeLe(c, 4);
    // Each page takes at least 12 bytes, so a count the data cannot hold is refused before any is kept.
    if (c.failed || dropped > 0x7FFFFFFF || count > static_cast<uint64_t>(historyPagesKept) ||
        count * 12 > size - c.at)
        return 0;
    ReadingHistory read;
    read.dropped = static_cast<long>(dropped);
    read.pages.resize(static_cast<size_t>(count));
    for (HistoryPage& p : read.pages)
        if (!takePage(c, p)) return 0;
    uint64_t live = takeLe(c, 1);
    if (c.failed || live > 1 || (live && !takePage(c, read.live))) return 0;
    read.liveShown = static_cast<int>(live);
    if (c.at != c.end) return 0;
    history = std::move(read);
    return 1;
}
