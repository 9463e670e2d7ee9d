// reader_view_test.cpp -- the reader's view rules every driver shares.
#include "platform/reader_view.h"

#include <gtest/gtest.h>

#include <iterator>

#include "reader/reading_pace.h"

// Checks the reader's view rules through direct calls with plain values, opening no window and
// starting no engine. The calls are independent of each other except in the recent stories test,
// where one list is changed step by step and each expectation rests on the steps before it. Choice
// placement is checked twice, against a table of rows and against the rule that the newest line
// stays uncovered. The skip speed items are run through the pace code, so the menu and the timer
// period cannot drift apart.
TEST(ReaderView, PageClientSizeIsTheStorysAreaTimesTheZoom) {
    EXPECT_EQ(pageClientSize(640, 240, 1).width, 640);
    EXPECT_EQ(pageClientSize(640, 240, 1).height, 240);
    EXPECT_EQ(pageClientSize(640, 240, 2).height, 480);
    EXPECT_EQ(pageClientSize(640, 240, 0).width, 640);   // below 1 is 1
    // Sizes are raised to one pixel before the zoom is applied, so the height of -5 gives 1 * 3 =
    // 3.
    EXPECT_EQ(pageClientSize(0, -5, 3).height, 3);       // a side of no size is one pixel
    EXPECT_EQ(pageClientSize(99999, 240, 99).width, 800 * maxZoom);
}

// The line's offset counts from the text window's top at 20, so offset 40 puts the dialog at row
// 60. With offset 150 the same sum gives 170, and 170 + 52 = 222 passes the window's end at 220,
// so the dialog moves up to 220 - 52 = 168, still under the line.
TEST(ReaderView, ChoiceGoesBelowTheNewestLineOrAsLowAsItFitsWithoutCoveringIt) {
    struct Case {
        int lineOffset, fontHeight, pageHeight, dialogHeight, top;
        const char* what;
    };
    // The text window (10, 20, 600, 200): it ends at row 220.
    const Case cases[] = {
        {40, 12, 240, 60, 60, "just below the newest line, inside the text window"},
        {120, 12, 240, 80, 140, "exactly fills the rest of the text window"},
        {150, 12, 240, 52, 168, "too low: as low as fits inside the text window, under the line (rows 158-166)"},
        {150, 12, 240, 70, 170, "the text window's lowest would cover the line: below it inside the page"},
        {190, 12, 240, 60, 138, "nothing fits below: above the newest line (rows 198-206)"},
        {190, 12, 240, 210, 30, "covering cannot be avoided: as low as fits on the page"},
        {190, 12, 240, 300, 0, "taller than the page: at its top"},
        {0, 12, 240, 300, 0, "no line yet, and taller than the window"},
    };
    for (const Case& c : cases) {
        ChoiceSpot spot = {10, 20, 600, 200, c.lineOffset, c.fontHeight, c.pageHeight, c.dialogHeight};
        int top = placeChoiceDialog(spot);
        EXPECT_EQ(top, c.top) << c.what;
        int lineTop = 0, lineBottom = 0;
        newestLineRows(spot, lineTop, lineBottom);
        // Touching is not covering: in the fifth case the dialog ends at 138 + 60 = 198, just
        // where the line begins.
        bool covers = top < lineBottom && top + c.dialogHeight > lineTop;
        // Room below is measured to the page's end, not the text window's. In the sixth case 210
        // rows fit neither below the line (240 - 206 = 34) nor above it (198), so covering is
        // allowed.
        bool avoidable = c.dialogHeight <= c.pageHeight - lineBottom || c.dialogHeight <= lineTop;
        if (avoidable && c.lineOffset > 0) {
            EXPECT_FALSE(covers) << c.what;
        }
    }
}

// Keys count from 1 and choices from 0. Digits past 4 pick nothing even when the count is larger.
// A focus of -1 means none yet: stepping forward lands on the first choice, stepping back on the
// last.
TEST(ReaderView, ChoiceKeysAndFocus) {
    EXPECT_EQ(choiceOfKey('1', 2), 0);
    EXPECT_EQ(choiceOfKey('2', 2), 1);
    EXPECT_EQ(choiceOfKey('3', 2), -1);
    EXPECT_EQ(choiceOfKey('4', 4), 3);
    EXPECT_EQ(choiceOfKey('0', 4), -1);
    EXPECT_EQ(choiceOfKey('5', 9), -1);
    EXPECT_EQ(stepChoiceFocus(0, 1, 3), 1);
    EXPECT_EQ(stepChoiceFocus(2, 1, 3), 0);
    EXPECT_EQ(stepChoiceFocus(0, -1, 3), 2);
    EXPECT_EQ(stepChoiceFocus(-1, 1, 3), 0);
    EXPECT_EQ(stepChoiceFocus(-1, -1, 3), 2);
    EXPECT_EQ(stepChoiceFocus(0, 1, 0), -1);
}

TEST(ReaderView, OnlyTheNewestBacklogPageLeadsOutForward) {
    EXPECT_EQ(forwardLeavesBacklog({1, 5, 5}), 1);
    EXPECT_EQ(forwardLeavesBacklog({1, 4, 5}), 0);
    EXPECT_EQ(forwardLeavesBacklog({0, 5, 5}), 0);
}

TEST(ReaderView, TitleNamesTheStoryAndThePage) {
    EXPECT_EQ(storyNameOf("demo.qxt"), "demo");
    // The dot in the folder name must not be taken for the start of an extension.
    EXPECT_EQ(storyNameOf("/a/b.c/丘の上.qxn"), "丘の上");
    EXPECT_EQ(storyNameOf("README"), "README");
    EXPECT_EQ(storyNameOf(".qxt"), ".qxt");
    EXPECT_EQ(readerTitle("demo", {0, 7, 7}), "demo \u2014 tvaro \u2014 page 7");
    EXPECT_EQ(readerTitle("demo", {0, 0, 0}), "demo \u2014 tvaro");
    EXPECT_EQ(readerTitle("", {0, 0, 0}), "tvaro");
    EXPECT_EQ(readerTitle("demo", {1, 3, 7}),
              "demo \u2014 tvaro \u2014 backlog page 3 of 7 \u2014 Space: back to reading");
    EXPECT_EQ(isUtf8("丘の上"), 1);
    EXPECT_EQ(isUtf8("abc"), 1);
    EXPECT_EQ(isUtf8("\x8B\x75\x82\xCC"), 0);  // Shift-JIS bytes
    EXPECT_EQ(isUtf8("\xE4\xB8"), 0);          // cut short
    EXPECT_EQ(isUtf8("\xC0\x80"), 0);          // overlong
}

// Starting from the one combination that resumes, each later call changes a single argument, so
// each condition is shown to block on its own.
TEST(ReaderView, ResumeNeedsTheSettingABookmarkAndNoFromStart) {
    EXPECT_EQ(resumesOnOpen(1, 0, 1), 1);
    EXPECT_EQ(resumesOnOpen(0, 0, 1), 0);
    EXPECT_EQ(resumesOnOpen(1, 1, 1), 0);
    EXPECT_EQ(resumesOnOpen(1, 0, 0), 0);
}

namespace {
// Answers from the path's text alone, so the test needs no story files on disk.
int existsUnlessGone(const std::string& path) { return path.find("gone") == std::string::npos; }
}  // namespace

TEST(ReaderView, RecentStoriesKeepTenNewestFirstWithoutRepeatsOrMissingOnes) {
    RecentStories list = {};
    for (int i = 0; i < 12; ++i) addRecentStory(list, "/s/" + std::to_string(i) + ".qxt");
    ASSERT_EQ(list.count, maxRecentStories);
    EXPECT_EQ(list.paths[0], "/s/11.qxt");
    // Twelve stories go in, 0 to 11; the two oldest, 0 and 1, fall off the end.
    EXPECT_EQ(list.paths[9], "/s/2.qxt");
    addRecentStory(list, "/s/5.qxt");  // again: to the front, not twice
    EXPECT_EQ(list.count, maxRecentStories);
    EXPECT_EQ(list.paths[0], "/s/5.qxt");
    EXPECT_EQ(list.paths[1], "/s/11.qxt");
    // Story 5 stood at index 6, so only the entries ahead of it move down by one; 4 keeps index 7.
    EXPECT_EQ(list.paths[7], "/s/4.qxt");
    EXPECT_EQ(list.paths[9], "/s/2.qxt");
    addRecentStory(list, "");
    EXPECT_EQ(list.paths[0], "/s/5.qxt");
    list.paths[1] = "/s/gone.qxt";
    keepExistingStories(list, existsUnlessGone);
    EXPECT_EQ(list.count, maxRecentStories - 1);
    EXPECT_EQ(list.paths[1], "/s/10.qxt");
    // The slot freed at the end is emptied too, so no old path lingers past the count.
    EXPECT_TRUE(list.paths[9].empty());
}

TEST(ReaderView, PreferencesSettleOutOfRangeFieldsToTheirDefaults) {
    ReaderPreferences d = defaultPreferences();
    EXPECT_EQ(d.resume, 1);
    EXPECT_EQ(d.classicWindow, 0);
    ReaderPreferences wild = {9, 2, -1, 1, 100, 900};
    ReaderPreferences s = settlePreferences(wild);
    EXPECT_EQ(s.zoom, d.zoom);
    EXPECT_EQ(s.classicWindow, d.classicWindow);
    EXPECT_EQ(s.resume, d.resume);
    // The only field of the six within its range is kept: fields settle one by one, not as a
    // whole.
    EXPECT_EQ(s.skipUnread, 1);
    EXPECT_EQ(s.autoBaseMs, d.autoBaseMs);
    EXPECT_EQ(s.autoPerCharMs, d.autoPerCharMs);
    ReaderPreferences edge = {fitZoomChoice, 1, 0, 0, maxAutoBaseMs, minAutoPerCharMs};
    EXPECT_EQ(preferredAutoPauseMs(edge, 10), maxAutoBaseMs + 10 * minAutoPerCharMs);
    // At 2 ms or more per character this product passes a 32-bit int, so the cap has to hold for
    // huge texts too.
    EXPECT_EQ(preferredAutoPauseMs(d, 1 << 30), 60000);
}

// Every Skip Speed item is a pace Skip to Next Choice takes as it is, and
// a kept pace no item offers shows as the fastest.
TEST(ReaderView, SkipSpeedItemsArePacesTheSkipTakesAsTheyAre) {
    for (int i = 0; i < skipSpeedCount; ++i) {
        int pages = skipSpeeds[i].pagesPerSecond;
        EXPECT_TRUE(pages == fastestSkipSpeed || (pages >= minSkipSpeed && pages <= maxSkipSpeed)) << pages;
        // The way back from pace to item must give the same index, which fails if two items share
        // a pace.
        EXPECT_EQ(skipSpeedItemOf(pages), i);
        if (pages != fastestSkipSpeed) {
            EXPECT_EQ(skipToChoicePeriodMs(pages), 1000 / pages);
        }
    }
    EXPECT_EQ(skipSpeeds[skipSpeedItemOf(7)].pagesPerSecond, fastestSkipSpeed);
    EXPECT_EQ(skipSpeeds[skipSpeedItemOf(-1)].pagesPerSecond, fastestSkipSpeed);
}
