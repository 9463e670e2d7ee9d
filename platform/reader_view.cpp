// reader_view.cpp -- the reader's view rules every driver shares: zoom,
// the whole page, the choice's place and keys, the way out of the backlog,
// the title, resuming, recent stories and the preferences.
#include "platform/reader_view.h"

#include <cstdint>
#include <cstdio>

#include "platform/ui_text.h"

// ---------------------------------------------------------------- ZOOM

int fitZoom(int availableWidth, int availableHeight, int unitWidth, int unitHeight) {
    // No size of the picture to divide by, so the division below is never reached with zero.
    if (unitWidth <= 0 || unitHeight <= 0) return 1;
    int across = availableWidth / unitWidth, down = availableHeight / unitHeight;
    int fit = across < down ? across : down;
    // An area smaller than the picture still gets zoom 1. With room for 1300 by 900 and a picture
    // of 640 by 400 the counts are 2 and 2; at 1300 by 700 the height allows 1, and the smaller
    // count wins.
    if (fit < 1) return 1;
    return fit > maxZoom ? maxZoom : fit;
}

int stepZoom(int zoom, int step, int fit) {
    if (zoom < 1) zoom = 1;
    if (zoom > maxZoom) zoom = maxZoom;
    int next = zoom + step;
    // A step up stops at fit, but a zoom already past it stays put instead of jumping back: at
    // zoom 3 with fit 2, a step of 1 gives 3. Steps down ignore fit.
    if (step > 0 && next > fit) next = zoom > fit ? zoom : fit;
    if (next < 1) next = 1;
    return next > maxZoom ? maxZoom : next;
}

ViewPlacement placeView(int areaWidth, int areaHeight, int unitWidth, int unitHeight) {
    ViewPlacement p = {1, 0, 0};
    if (unitWidth <= 0 || unitHeight <= 0) return p;
    p.scale = fitZoom(areaWidth, areaHeight, unitWidth, unitHeight);
    // The spare room is halved, an odd pixel going to the right or bottom. Where the picture is
    // larger than the area the spare is negative and the place stays 0, so its top-left corner
    // remains in view.
    int spareX = areaWidth - p.scale * unitWidth, spareY = areaHeight - p.scale * unitHeight;
    p.left = spareX > 0 ? spareX / 2 : 0;
    p.top = spareY > 0 ? spareY / 2 : 0;
    return p;
}

// ---------------------------------------------------------------- PAGE

ViewSize pageClientSize(int scenarioWidth, int scenarioHeight, int zoom) {
    // A story asks for sizes of three digits; anything else is cut to the
    // surfaces' size so that the product stays far from overflow.
    const int largest = 800;
    if (zoom < 1) zoom = 1;
    if (zoom > maxZoom) zoom = maxZoom;
    int w = scenarioWidth < 1 ? 1 : scenarioWidth > largest ? largest : scenarioWidth;
    int h = scenarioHeight < 1 ? 1 : scenarioHeight > largest ? largest : scenarioHeight;
    return {w * zoom, h * zoom};
}

// ---------------------------------------------------------------- CHOICE

namespace {

const int lineGap = 4;  // a text block advances the line offset by its height and this

}  // namespace

// lineOffset already stands past the newest line and its gap, so both rows are measured back from
// it. With textTop 20, lineOffset 60 and fontHeight 20 the rows run from 60 up to, not including,
// 76.
void newestLineRows(const ChoiceSpot& spot, int& top, int& bottom) {
    bottom = spot.textTop + spot.lineOffset - lineGap;
    top = spot.textTop + spot.lineOffset - spot.fontHeight;
    if (top > bottom) top = bottom;
}

// Tries places in order of preference: right under the text inside the text window, at that
// window's bottom, under the text but further down the page, above the newest line, and last the
// page's bottom. With textTop 0, textHeight 400, lineOffset 380, fontHeight 20 and a dialog 60
// high, a page of 480 gives 380, while a page of 400 gives 300, just above the line that starts at
// 360.
int placeChoiceDialog(const ChoiceSpot& spot) {
    const int h = spot.dialogHeight > 0 ? spot.dialogHeight : 0;
    const int below = spot.textTop + spot.lineOffset;
    const int textBottom = spot.textTop + spot.textHeight;
    int lineTop = 0, lineBottom = 0;
    newestLineRows(spot, lineTop, lineBottom);
    const bool noLine = spot.lineOffset <= 0;  // nothing drawn on the page yet
    if (below + h <= textBottom) return below;
    int low = textBottom - h;
    // With a line on the page this only holds when the dialog is short of room by at most lineGap
    // rows, which it then takes from the blank gap.
    if (noLine || low >= lineBottom) return low < 0 ? 0 : low;
    // Inside the text window it would cover the newest line.
    if (below + h <= spot.pageHeight) return below;
    if (lineTop - h >= 0) return lineTop - h;
    // No place leaves the line free, so keeping the dialog on the page comes first.
    int lowest = spot.pageHeight - h;
    return lowest < 0 ? 0 : lowest;
}

int choiceOfKey(int key, int buttons) {
    if (buttons > maxChoiceButtons) buttons = maxChoiceButtons;
    // Keys below '1' give a negative index and fail the range test, as does '3' with two buttons.
    int i = key - '1';
    return i >= 0 && i < buttons ? i : -1;
}

int stepChoiceFocus(int focus, int step, int buttons) {
    if (buttons <= 0) return -1;
    // No valid focus yet: forward enters at the first button, backward at the last.
    if (focus < 0 || focus >= buttons) return step < 0 ? buttons - 1 : 0;
    int next = (focus + (step < 0 ? -1 : 1)) % buttons;
    // The remainder keeps its sign in C++: from button 0 of 3 a step back gives -1, which becomes
    // 2.
    return next < 0 ? next + buttons : next;
}

// ---------------------------------------------------------------- BACKLOG

int forwardLeavesBacklog(const BacklogSpot& spot) {
    return spot.backlogActive && spot.currentPage >= spot.pageCount ? 1 : 0;
}

// ---------------------------------------------------------------- TITLE

namespace {

const char programName[] = "tvaro";
const char dash[] = " \u2014 ";  // an em dash between the title's parts

}  // namespace

std::string storyNameOf(const std::string& fileName) {
    std::string::size_type slash = fileName.find_last_of("/\\");
    std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    std::string::size_type dot = name.find_last_of('.');
    // A name that starts with its only dot is kept whole; otherwise just the last extension goes.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

int isUtf8(const std::string& text) {
    size_t i = 0, n = text.size();
    while (i < n) {
        uint8_t c = static_cast<uint8_t>(text[i]);
        // Continuation bytes the lead byte announces; -1 for a byte that cannot start a character.
        int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // 0xC0 and 0xC1 could only start overlong forms. A sequence cut off by the end of the text
        // fails here too, before the loop below reads past it.
        if (more < 0 || (more == 1 && c < 0xC2) || i + more >= n + (more ? 0 : 1)) return 0;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) return 0;
        i += more + 1;
    }
    return 1;
}

std::string readerTitle(const std::string& storyName, const BacklogSpot& spot) {
    std::string title = storyName.empty() ? std::string(programName) : storyName + dash + programName;
    if (spot.backlogActive) {
        char where[96];
        // The text from uiText is the format, so a translation must keep both %d, current page
        // first.
        std::snprintf(where, sizeof where, uiText("Title", "backlog page %d of %d"), spot.currentPage, spot.pageCount);
        title += dash + std::string(where) + dash + uiText("Title", "Space: back to reading");
    } else if (spot.pageCount > 0) {
        char where[64];
        std::snprintf(where, sizeof where, uiText("Title", "page %d"), spot.pageCount);
        title += dash + std::string(where);
    }
    return title;
}

// ---------------------------------------------------------------- RESUME

int resumesOnOpen(int resumeSetting, int fromStart, int haveAutomaticBookmark) {
    return resumeSetting && !fromStart && haveAutomaticBookmark ? 1 : 0;
}

// ---------------------------------------------------------------- RECENT

void addRecentStory(RecentStories& list, const std::string& path) {
    if (path.empty()) return;
    if (list.count < 0) list.count = 0;
    if (list.count > maxRecentStories) list.count = maxRecentStories;
    // Also the slot that takes the shift: adding B to A, B, C moves only A, giving B, A, C.
    int at = list.count < maxRecentStories ? list.count : maxRecentStories - 1;  // the slot that goes
    for (int i = 0; i < list.count; ++i)
        if (list.paths[i] == path) {
            at = i;
            break;
        }
    for (int i = at; i > 0; --i) list.paths[i] = list.paths[i - 1];
    list.paths[0] = path;
    // Holds only for a new path with room left; a repeated path or a full list keeps its count.
    if (at == list.count) ++list.count;
}

void keepExistingStories(RecentStories& list, int (*exists)(const std::string& path)) {
    // kept never runs ahead of i, so entries move down in place without overwriting one still to
    // be checked.
    int kept = 0;
    for (int i = 0; i < list.count && i < maxRecentStories; ++i)
        if (exists && exists(list.paths[i])) list.paths[kept++] = list.paths[i];
    for (int i = kept; i < maxRecentStories; ++i) list.paths[i].clear();
    list.count = kept;
}

// ---------------------------------------------------------------- PREFERENCES

const SkipSpeedItem skipSpeeds[skipSpeedCount] = {
    {"5 Pages a Second", 5},
    {"10 Pages a Second", 10},
    {"20 Pages a Second", 20},
    {"30 Pages a Second", 30},
    {"60 Pages a Second", 60},
    {"As Fast as Drawing Allows", 0},
};
static_assert(sizeof skipSpeeds / sizeof skipSpeeds[0] == 6, "five speeds and the fastest");

int skipSpeedItemOf(int pagesPerSecond) {
    for (int i = 0; i < skipSpeedCount; ++i)
        if (skipSpeeds[i].pagesPerSecond == pagesPerSecond) return i;
    // A speed not in the table, such as 15, shows as the fastest item.
    return skipSpeedCount - 1;
}

namespace {

const int normalAutoBaseMs = autoPresetBaseMs[1];
const int normalAutoPerCharMs = autoPresetPerCharMs[1];
const int maxPauseMs = 60000;

// A value out of range is replaced by otherwise, not pulled to the nearest limit.
int within(int value, int low, int high, int otherwise) { return value >= low && value <= high ? value : otherwise; }

}  // namespace

ReaderPreferences defaultPreferences() { return {1, 0, 1, 0, normalAutoBaseMs, normalAutoPerCharMs}; }

ReaderPreferences settlePreferences(const ReaderPreferences& p) {
    ReaderPreferences d = defaultPreferences(), s;
    s.zoom = within(p.zoom, fitZoomChoice, maxMenuZoom, d.zoom);
    s.classicWindow = within(p.classicWindow, 0, 1, d.classicWindow);
    s.resume = within(p.resume, 0, 1, d.resume);
    s.skipUnread = within(p.skipUnread, 0, 1, d.skipUnread);
    s.autoBaseMs = within(p.autoBaseMs, minAutoBaseMs, maxAutoBaseMs, d.autoBaseMs);
    s.autoPerCharMs = within(p.autoPerCharMs, minAutoPerCharMs, maxAutoPerCharMs, d.autoPerCharMs);
    return s;
}

int preferredAutoPauseMs(const ReaderPreferences& p, int chars) {
    ReaderPreferences s = settlePreferences(p);
    if (chars < 0) chars = 0;
    // Compared by division so that a huge chars cannot overflow the product. With a base of 1000
    // and 50 per character the limit is 1180 characters, exactly 60000 ms.
    if (chars > (maxPauseMs - s.autoBaseMs) / s.autoPerCharMs) return maxPauseMs;
    return s.autoBaseMs + chars * s.autoPerCharMs;
}
