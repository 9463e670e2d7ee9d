// reader_view.h -- what every driver's reader's view decides alike, written
// once and toolkit-free: the zoom and Fit arithmetic, the whole page's size,
// where a choice dialog goes and which key chooses in it, when a Down leaves
// the backlog, the window's title, whether a story opens where it was left,
// the recent stories and the Preferences model.
//
// Plain structs and free functions over what the caller passes in: no
// window, no toolkit type, no engine state (a front end reads the engine's
// text area, pages and flags and hands them over). The Qt and the Win32
// drivers and their front ends call the same functions.
//
// Sections: ZOOM, PAGE, CHOICE, BACKLOG, TITLE, RESUME, RECENT, PREFERENCES.
#pragma once

#include <string>

// ---------------------------------------------------------------- ZOOM

const int fitZoomChoice = 0;  // View > Fit: the largest whole multiple the screen holds
const int maxMenuZoom = 4;    // the View menu's 1x to 4x
const int maxZoom = 16;       // no screen holds more than this of a story's page

// The largest whole multiple of unit that fits available; 1 at the least,
// even where not even zoom 1 fits. A unit of no size fits once.
int fitZoom(int availableWidth, int availableHeight, int unitWidth, int unitHeight);

// Ctrl+Plus (step 1) and Ctrl+Minus (-1) from zoom: never below 1, and
// never past fit going up, though a zoom already past it stays there.
int stepZoom(int zoom, int step, int fit);

// Where the picture of unit size lies in a client area: the largest whole
// scale that fits, centred. Smaller than the unit: scale 1 at the top-left,
// clipped, as a window of zoom 1 shows it. A freely resized window shows
// its page so, centred on black, and keeps the size the reader gave it.
struct ViewPlacement {
    int scale;
    int left, top;  // the picture's top-left in the client area
};
ViewPlacement placeView(int areaWidth, int areaHeight, int unitWidth, int unitHeight);

// ---------------------------------------------------------------- PAGE

// The client area below the menu for the story's display area (the size
// the scenario asks for) at zoom: exactly width x height times the zoom, the
// frame and the menu outside it. Zoom below 1 counts as 1; a side of no size
// is 1 pixel, so that a window can still be made.
struct ViewSize {
    int width, height;
};
ViewSize pageClientSize(int scenarioWidth, int scenarioHeight, int zoom);

// ---------------------------------------------------------------- CHOICE

// What the choice dialog's place depends on, in display pixels of zoom 1
// (page coordinates): the text window, the line offset of the next line
// (the newest line ends 4 pixels above it) and the font height, the page's
// height and the dialog's own height (the sum of its buttons).
struct ChoiceSpot {
    int textLeft, textTop, textWidth, textHeight;  // the text window
    int lineOffset;                                // below textTop: where the next line would start
    int fontHeight;                                // the newest line is this high, its gap included
    int pageHeight;                                // the story's display area
    int dialogHeight;
};
// The dialog's top in page coordinates: just below the newest line; where
// it does not fit there inside the text window, as low as it fits inside
// it; where that would cover the newest line, below the line inside the
// page, else above the line; only where nothing avoids the line, as low as
// it fits on the page (never above its top).
int placeChoiceDialog(const ChoiceSpot& spot);
// The newest line's rows, [top, bottom), in page coordinates: the rows the
// wait icon's scan reads, the height of one line of characters.
void newestLineRows(const ChoiceSpot& spot, int& top, int& bottom);

const int maxChoiceButtons = 4;
// The button a key chooses: the digit keys '1' to '4' (virtual-key codes,
// the same as their characters) give 0 to 3 where the dialog has that many
// buttons; -1 for every other key.
int choiceOfKey(int key, int buttons);
// The focus moved by step (+1 Down or Tab, -1 Up) among buttons, wrapping
// round; a focus on no button (-1) goes to the first (or, going up, the last).
int stepChoiceFocus(int focus, int step, int buttons);

// ---------------------------------------------------------------- BACKLOG

// The backlog's page as the reader sees it, read from the engine.
struct BacklogSpot {
    int backlogActive;  // 0 or 1
    int currentPage;    // the page shown
    int pageCount;      // the newest page
};
// 1 where a forward move (Down, a left click, the wheel towards the reader)
// is to leave the backlog as Space does: on the newest backlog page, where
// the engine's own Down would only show that page again.
int forwardLeavesBacklog(const BacklogSpot& spot);

// ---------------------------------------------------------------- TITLE

// The story's name from its file name (host text): the name without its
// extension ("丘の上.qxt" -> "丘の上"); a name without one stays whole.
std::string storyNameOf(const std::string& fileName);
// 1 where text is well-formed UTF-8 (a file name that is not was written
// in another encoding, Shift-JIS for a story's files).
int isUtf8(const std::string& text);
// The window's title: "STORY — tvaro", with "— page N" while reading and,
// in the backlog, "— backlog page N of M — Space: back to reading". page
// 0 (before the first) shows no page. An empty story name is "tvaro" alone.
std::string readerTitle(const std::string& storyName, const BacklogSpot& spot);

// ---------------------------------------------------------------- RESUME

// 1 where a story opening now goes to the page its automatic bookmark
// keeps: the reader's setting on (View > Resume Where I Left Off), no
// --from-start or Start Over for this run, and such a bookmark present.
int resumesOnOpen(int resumeSetting, int fromStart, int haveAutomaticBookmark);

// ---------------------------------------------------------------- RECENT

const int maxRecentStories = 10;
// File > Open Recent, the newest first; paths are host text, absolute.
struct RecentStories {
    int count;
    std::string paths[maxRecentStories];
};
// path to the front; an earlier entry of the same path goes, and the
// oldest falls off past maxRecentStories. An empty path changes nothing.
void addRecentStory(RecentStories& list, const std::string& path);
// Only the entries exists() answers 1 for stay, in their order.
void keepExistingStories(RecentStories& list, int (*exists)(const std::string& path));

// ---------------------------------------------------------------- PREFERENCES

// Auto's three speeds (View > Auto Speed: slow, normal, fast), each a
// pause before the characters count and a pause per character shown.
const int autoPresetCount = 3;
const int autoPresetBaseMs[autoPresetCount] = {1500, 1000, 500};   // slow: a learner's pace
const int autoPresetPerCharMs[autoPresetCount] = {150, 90, 45};
const int minAutoBaseMs = 500;  // Auto's pause before the characters count: 0.5 to 3 s
const int maxAutoBaseMs = 3000;
const int minAutoPerCharMs = 20;  // and for each character shown: 20 to 200 ms
const int maxAutoPerCharMs = 200;

// View > Skip Speed: Skip to Next Choice's pace, the menu's items in order
// (pages a second; 0 as fast as drawing allows).
struct SkipSpeedItem {
    const char* text;
    int pagesPerSecond;
};
const int skipSpeedCount = 6;
extern const SkipSpeedItem skipSpeeds[skipSpeedCount];
// The item of pagesPerSecond; the fastest for a pace no item offers.
int skipSpeedItemOf(int pagesPerSecond);

// What Edit > Preferences gathers, and the menus set one by one; kept in
// the driver's settings file.
struct ReaderPreferences {
    int zoom;           // 1 to maxMenuZoom, or fitZoomChoice
    int classicWindow;  // 1: the window as the story sets it (its outer size, title, dialog placement)
    int resume;         // 1: a story opens where it was left
    int skipUnread;     // 1: Skip goes on past text not read before
    int autoBaseMs;     // Auto's pause: this much, then
    int autoPerCharMs;  // this much more per character shown
};
// The defaults: zoom 1, the reader's window, resume on, Skip stopping at
// unread text, Auto at its normal pace (1 s and 90 ms a character).
ReaderPreferences defaultPreferences();
// Anything out of range (a hand-edited file) is that field's default.
ReaderPreferences settlePreferences(const ReaderPreferences& p);
// Auto's pause after chars characters under p, capped at a minute.
int preferredAutoPauseMs(const ReaderPreferences& p, int chars);
