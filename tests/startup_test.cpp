// Start-up and the main window: the first page, failures, and the reading
// states driven by the keys.
#include "engine_fixture.h"
#include "render/composition.h"
#include "render/surfaces.h"
#include "render/wait_icon.h"
#include "resources/dialogs.h"
#include "scenario/discovery.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/interpreter.h"
#include "app/main_window.h"
#include "app/startup.h"

#include <cstring>

namespace {

using StartupTest = EngineTest;

// Joins all recorded messages in order, each closed by a bar. Comparing the whole string therefore
// checks the number of messages as well as their wording, and an empty string means none was
// shown.
std::string captions() {
    std::string s;
    for (const RecordedMessage& m : headlessMessages()) s += m.caption + ": " + m.text + "|";
    return s;
}

TEST_F(StartupTest, TheFirstPageIsReadyBeforeTheWindowShows) {
    HostWindow window = startEngine(makeScenario("first page\n%w\n", "*\n", "320 200"));
    EXPECT_EQ(engineReady, 1);
    EXPECT_EQ(pageCount, 1);
    // The script stopped at its %w, so the first page was already laid out when startEngine
    // returned.
    EXPECT_EQ(lastStepResult, keyWait);
    EXPECT_GT(textPixels(0, 0, 320, 20), 0);
    Rect outer = platWindowRect(window);
    EXPECT_EQ(outer.right - outer.left, 320);  // the outer size, frame included
    EXPECT_EQ(outer.bottom - outer.top, 200);
    EXPECT_EQ(captions(), "");
}

TEST_F(StartupTest, NoScenarioClosesTheWindowAndEndsWithZero) {
    // The directory holds a text file but no scenario, so the search has somewhere to look and
    // finds nothing.
    std::strcpy(searchDirectoryOverride, makeDirectory({{"x.txt", ""}}).c_str());
    EXPECT_EQ(runPlayer(), 0);
    EXPECT_EQ(captions(), "Error: No scenario file exists|");
    EXPECT_TRUE(headlessRecord.windowClosed);
    EXPECT_EQ(headlessRecord.paints, 0);
    // runPlayer leaves the closed window's object behind for the checks above, so the test
    // destroys it itself.
    platDestroyWindow(headlessRecord.window);
}

TEST_F(StartupTest, ASurfaceThatCannotBeMadeGivesOneMessageAndTheWindowCloses) {
    const char* expected[] = {"baseBmp error (12)", "baseDC error (12)", "textBmp error (12)", "textDC error (12)"};
    for (int failing = 1; failing <= 4; ++failing) {
        // Each round compares the complete message list and expects a single beep, so nothing may
        // remain from the round before.
        resetEngine();
        std::string path = makeScenario("text\n%w\n");
        // The number picks which creation fails: 1 gives the baseBmp message and 4 the textDC one,
        // hence the index failing - 1 below.
        platFailCreation(failing);
        chooseScenarioPath(path.c_str());
        EXPECT_EQ(runPlayer(), 1);
        EXPECT_EQ(captions(), std::string("Error: ") + expected[failing - 1] + "|");
        EXPECT_EQ(headlessRecord.beeps, 1);
        EXPECT_EQ(scriptData, nullptr);  // nothing was loaded
        EXPECT_TRUE(headlessRecord.windowClosed);
        platDestroyWindow(headlessRecord.window);
    }
}

TEST_F(StartupTest, AScenarioWithoutItsScriptClosesButAMissingGraphicListReadsOn) {
    // The scenario file names the script on its first line and the graphic list on its second.
    // Here the script is the missing one, and runPlayer gives 1, not the 0 of a start without a
    // scenario.
    std::string dir = makeDirectory({{"s.qxt", "none.txt\r\ng.txt\r\n640 240\r\n"}});
    chooseScenarioPath((dir + "s.qxt").c_str());
    EXPECT_EQ(runPlayer(), 1);
    EXPECT_EQ(captions(), "File not Open: " + dir + "none.txt|");
    platDestroyWindow(headlessRecord.window);

    // Second half: now the script exists and only the graphic list is missing, which is reported
    // but does not stop the start.
    resetEngine();
    dir = makeDirectory({{"s.qxt", "s.txt\r\nnone.txt\r\n640 240\r\n"}, {"s.txt", "hello\r\n%w\r\n"}});
    startEngine(dir + "s.qxt");
    EXPECT_EQ(captions(), "File not Open (graphic): " + dir + "none.txt|");
    EXPECT_EQ(engineReady, 1);
    EXPECT_EQ(lastStepResult, keyWait);
    press("D");  // keys act; nothing breaks
}

TEST_F(StartupTest, KeysMoveBetweenTheReadingStates) {
    startEngine(makeScenario("one\n%w\ntwo\n%w\nthree\n%w\n"));
    // Kept to tell reading on from merely changing state: the position must stay put until the
    // Down at the end.
    int pos = scriptPos;
    press("X");  // Esc and other keys do nothing
    EXPECT_EQ(scriptPos, pos);
    EXPECT_FALSE(headlessRecord.windowClosed);

    press("S");  // picture view: the plain picture, no icon
    EXPECT_EQ(pictureView, 1);
    EXPECT_EQ(waitIconKind, blankIcon);
    EXPECT_FALSE(headlessRecord.timerRunning);
    // The pixel shows which picture is on display: 255 in each channel for the plain picture, 254
    // once the text is back.
    EXPECT_EQ(displayPixel(1, 1), "255,255,255");
    press("U");  // Up does nothing in picture view
    EXPECT_EQ(pictureView, 1);
    EXPECT_EQ(backlogActive, 0);

    press("F");  // F23 leaves it like Space: text back, a blank icon that blinks
    EXPECT_EQ(pictureView, 0);
    EXPECT_EQ(waitIconKind, blankIcon);
    EXPECT_TRUE(headlessRecord.timerRunning);
    EXPECT_EQ(displayPixel(1, 1), "254,254,254");
    EXPECT_EQ(scriptPos, pos);

    // Space enters picture view again, then a single Down has to do both things. The arrow icon
    // shows that the next page's wait was reached, not just the old text restored.
    press("SD");  // Down in picture view restores the text and advances in one press
    EXPECT_EQ(pictureView, 0);
    EXPECT_GT(scriptPos, pos);
    EXPECT_EQ(waitIconKind, arrowIcon);
}

TEST_F(StartupTest, TimerTicksBlinkAndEndQuits) {
    HostWindow window = startEngine(makeScenario("one\n%w\n"));
    // One tick turns the phase from 0 to 1, and the message sent next turns it back, whatever
    // timer identifier it carries.
    press("T");
    EXPECT_EQ(waitIconPhase, 1);
    platSendMessage(window, msgTimer, 77, 0);  // any identifier blinks
    EXPECT_EQ(waitIconPhase, 0);
    long paints = headlessRecord.paints;
    press("D");
    EXPECT_GT(headlessRecord.paints, paints);  // the key's invalidation was painted
    // None of these menu commands may end the program; the quit flag is checked before Q is
    // pressed so that only Q can have set it.
    for (int id : {menuSave, menuLoad, menuCompileScenario, menuAbout}) platSendMessage(window, msgCommand, id, 0);
    EXPECT_FALSE(headlessRecord.quitPosted);
    press("Q");
    EXPECT_TRUE(headlessRecord.quitPosted);
    EXPECT_EQ(headlessRecord.quitCode, 0);
    EXPECT_TRUE(headlessRecord.windowClosed);
}

TEST_F(StartupTest, KeysAtTheEndOfTheScriptDoNotGrowTheHistory) {
    startEngine(makeScenario("only page\n%n\n"));
    // Far more presses than there are pages: if each Down at the end added a page, the count would
    // run into the thousands instead of staying at 2 or below.
    press(std::string(3000, 'D').c_str());
    EXPECT_LE(pageCount, 2);
    EXPECT_EQ(scriptPos, scriptSize);
}

}  // namespace
