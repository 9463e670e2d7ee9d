// reading_pace_test.cpp -- Skip and Auto over the real engine with a fake
// one-shot timer (no real waits): where they stop, the pauses Auto makes,
// and the record of pages read, its file, a new run and a damaged file.
#include "engine_fixture.h"

#include <string>
#include <vector>

#include "app/main_window.h"
#include "reader/bookmark_commands.h"
#include "reader/page_text.h"
#include "reader/read_pages.h"
#include "reader/reading_pace.h"
#include "reader/window_chain.h"
#include "platform/host_store.h"
#include "platform/text_watch.h"
#include "scenario/text_scenario.h"
#include "script/interpreter.h"

namespace {

// Four pages, the third with a wait inside, a fifth that asks a choice,
// and a last page that ends the script.
const char story[] =
    "one\n%n\n"
    "two is a longer page with many more words on it than the others\n%n\n"
    "three\n%w\nthree more\n%n\n"
    "four\n%n\n"
    "%s0 yes,aaa\n%s1 no,bbb\n%js1\n"
    "%taaa\nchose aaa\n%n\n"
    "%tbbb\nlast\n";

// The fake timer: the wait armed (-1 none) and the time it has let pass.
int armedMs = -1;
long long clockMs;
int downs;
int dialogsEnded;
HostWindow window;
void (*pageTextDialogEnded)(int);

void fakeArm(int ms) { armedMs = ms; }
void fakeStop() { armedMs = -1; }
void fakeDown() {
    ++downs;
    platSendMessage(window, msgKeyDown, keyDown, 1);
    platSendMessage(window, msgKeyUp, keyDown, keyUpFlags);
}
int fakeDialogs() { return dialogsEnded; }
void countDialog(int templateId) {
    ++dialogsEnded;
    if (pageTextDialogEnded) pageTextDialogEnded(templateId);
}

// The pace alone in front of the engine: what it sees of reading, nothing in between.
const ChainLink paceAlone[] = {{paceWindowProc, nullptr}, {mainWindowProc, nullptr}};

class PaceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        bookmarkFolder = makeTempDirectory("tvaro-pace");
        paceHost = {fakeArm, fakeStop, fakeDown, fakeDialogs, nullptr};
        useChain(paceAlone);
        skipUnread = 0;
        autoSpeed = autoNormal;
        skipSpeed = fastestSkipSpeed;
    }
    void TearDown() override {
        startPace();
        stopPageText();
        paceHost = PaceHost{};
        bookmarkFolder.clear();
        EngineTest::TearDown();
    }
    // A run of the program on script (the same files for every run of one test).
    void start(const std::string& script) {
        if (path.empty()) path = makeScenario(script);
        armedMs = -1;
        clockMs = 0;
        downs = 0;
        dialogsEnded = 0;
        startPace();
        startPageText();
        pageTextDialogEnded = textWatch.dialogEnded;
        textWatch.dialogEnded = countDialog;
        window = startEngine(path, paceWindowProc);
    }
    // The program ends (End), and a new run starts on the same story.
    void restart() {
        if (!headlessRecord.quitPosted) press("Q");
        resetEngine();
        start("");
    }
    // Lets the timer come round until nothing is armed; returns the Downs it pressed.
    int runTimer() {
        int before = downs;
        for (int ticks = 0; armedMs >= 0 && ticks < 1000; ++ticks) {
            clockMs += armedMs;
            armedMs = -1;
            paceTimerFired();
        }
        return downs - before;
    }
    std::string path;
};

TEST_F(PaceTest, SkipStopsAtTheFirstPageNotReadBefore) {
    start(story);
    // Page one was read to its end at start-up; two is new.
    paceToggleSkip();
    EXPECT_EQ(runTimer(), 1);
    EXPECT_EQ(paceMode(), paceOff);
    EXPECT_EQ(pageText(), "two is a longer page with many more words on it than the others");
    // In the middle of a new page it does not move at all.
    press("D");
    EXPECT_EQ(pageText(), "three");
    paceToggleSkip();
    EXPECT_EQ(runTimer(), 0);
    press("D");  // three read to its end
    // A new run knows pages one to three, and stops at four.
    restart();
    EXPECT_EQ(pageText(), "one");
    paceToggleSkip();
    EXPECT_EQ(runTimer(), 4);  // two, three, three more, four
    EXPECT_EQ(paceMode(), paceOff);
    EXPECT_EQ(pageText(), "four");
}

TEST_F(PaceTest, SkipUnreadGoesPastNewPagesAndStopsAtAChoice) {
    skipUnread = 1;
    start(story);
    headlessQueueKeys("1");  // the choice, when it is asked: bbb
    paceToggleSkip();
    EXPECT_EQ(runTimer(), 5);  // two, three, three more, four, the choice
    EXPECT_EQ(dialogsEnded, 1);
    EXPECT_EQ(pageText(), "last");
}

TEST_F(PaceTest, SkipStopsAtTheEndOfTheScript) {
    struct Case {
        const char* script;
        int downs;
        int restart;  // ends at a %z rather than at the last page
    };
    const Case cases[] = {
        {"one\n%n\ntwo\n%n\nthe end\n", 2, 0},
        {"one\n%n\ntwo\n%n\n%z\nthree\n", 2, 1},
    };
    for (const Case& c : cases) {
        skipUnread = 1;
        path.clear();
        start(c.script);
        paceToggleSkip();
        EXPECT_EQ(runTimer(), c.downs) << c.script;
        if (c.restart) EXPECT_EQ(lastStepResult, scriptReset) << c.script;
        else EXPECT_EQ(scriptPos, scriptSize) << c.script;
        // At the end it does not start again.
        paceToggleSkip();
        EXPECT_EQ(runTimer(), c.restart ? 3 : 1) << c.script;  // from the top to the restart again
        resetEngine();
    }
}

TEST_F(PaceTest, SkipToNextChoiceReadsNewPagesAndStopsAtTheChoiceOrTheEnd) {
    // Skip Unread Text is off: new pages do not stop it, only the choice.
    start(story);
    headlessQueueKeys("0");
    skipSpeed = 10;
    paceToggleSkipToChoice();
    EXPECT_EQ(armedMs, 100);  // ten pages a second
    EXPECT_EQ(runTimer(), 5);  // two, three, three more, four, the choice
    EXPECT_EQ(clockMs, 500);
    EXPECT_EQ(dialogsEnded, 1);
    EXPECT_EQ(paceMode(), paceOff);
    EXPECT_EQ(pageText(), "chose aaa");
    resetEngine();
    // With no choice ahead it reads to the last page, as fast as drawing allows.
    path.clear();
    skipSpeed = fastestSkipSpeed;
    start("one\n%n\ntwo\n%n\nthree\n%n\nthe end\n");
    paceToggleSkipToChoice();
    EXPECT_EQ(armedMs, 0);
    EXPECT_EQ(runTimer(), 3);
    EXPECT_EQ(scriptPos, scriptSize);
    EXPECT_EQ(paceSkipsToChoice(), 0);
    // Chosen again while it runs, it stops.
    resetEngine();
    path.clear();
    start("one\n%n\ntwo\n%n\n");
    paceToggleSkipToChoice();
    EXPECT_EQ(paceSkipsToChoice(), 1);
    paceToggleSkipToChoice();
    EXPECT_EQ(paceMode(), paceOff);
    EXPECT_EQ(skipToChoicePeriodMs(1), 200);   // below the slowest: the slowest
    EXPECT_EQ(skipToChoicePeriodMs(99), 16);   // above the fastest: the fastest
}

TEST_F(PaceTest, CtrlHeldSkipsAndLettingGoStops) {
    skipUnread = 1;
    start(story);
    paceCtrl(1);
    EXPECT_EQ(armedMs, ctrlHoldDelayMs);
    paceCtrl(1);  // the key repeating changes nothing
    EXPECT_EQ(armedMs, ctrlHoldDelayMs);
    armedMs = -1;
    paceTimerFired();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(armedMs, skipPeriodMs);
    paceCtrl(0);
    EXPECT_EQ(paceMode(), paceOff);
    EXPECT_EQ(armedMs, -1);
    // Another key while Ctrl is down (Ctrl+C) ends the skip before it starts.
    paceCtrl(1);
    paceReaderInput();
    EXPECT_EQ(armedMs, -1);
    EXPECT_EQ(runTimer(), 0);
}

TEST_F(PaceTest, AutoTurnsPagesAfterPausesThatGrowWithTheText) {
    start(story);
    for (int speed : {autoSlow, autoNormal, autoFast}) EXPECT_LT(autoPauseMs(10, speed), autoPauseMs(11, speed));
    EXPECT_GT(autoPauseMs(10, autoSlow), autoPauseMs(10, autoNormal));
    EXPECT_GT(autoPauseMs(10, autoNormal), autoPauseMs(10, autoFast));
    EXPECT_EQ(autoPauseMs(1 << 30, autoSlow), maxAutoPauseMs);
    paceToggleAuto();
    EXPECT_EQ(armedMs, autoPauseMs(3, autoNormal));  // "one" on the page
    armedMs = -1;
    paceTimerFired();
    EXPECT_EQ(armedMs, autoPauseMs(63, autoNormal));  // page two's line
    armedMs = -1;
    paceTimerFired();
    EXPECT_EQ(armedMs, autoPauseMs(5, autoNormal));  // "three", up to the wait
    armedMs = -1;
    paceTimerFired();
    EXPECT_EQ(armedMs, autoPauseMs(10, autoNormal));  // the line after the wait only, its break not counted
    // Any key stops it; it goes on only when asked again.
    paceReaderInput();
    EXPECT_EQ(armedMs, -1);
    EXPECT_EQ(paceMode(), paceOff);
    // A dialog shown while it waits (the bookmark list) stops it, no Down under it.
    paceToggleAuto();
    ++dialogsEnded;
    EXPECT_EQ(runTimer(), 0);
    EXPECT_EQ(paceMode(), paceOff);
    paceToggleAuto();
    headlessQueueKeys("0");
    EXPECT_EQ(runTimer(), 2);  // four, then the choice stops it
    EXPECT_EQ(dialogsEnded, 2);  // the choice after the one counted above
    EXPECT_EQ(pageText(), "chose aaa");
}

TEST_F(PaceTest, ReadPagesFileRoundTripAndDamage) {
    const uint64_t key = 0x1234;
    std::vector<uint8_t> good;
    writeReadPagesFile(key, {0, 7, 300, 70000}, good);
    std::vector<uint32_t> got;
    ASSERT_EQ(readReadPagesFile(good.data(), good.size(), key, got), readPagesFine);
    EXPECT_EQ(got, (std::vector<uint32_t>{0, 7, 300, 70000}));
    EXPECT_EQ(readReadPagesFile(good.data(), good.size(), key + 1, got), readPagesOtherStory);
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_EQ(readReadPagesFile(good.data(), n, key, got), readPagesTruncated) << "cut at " << n;
    for (size_t i = 0; i < good.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<uint8_t> bad = good;
            bad[i] ^= static_cast<uint8_t>(1 << bit);
            ReadPagesFault f = readReadPagesFile(bad.data(), bad.size(), key, got);
            // Every flip is found (one in the count may read as a cut file).
            EXPECT_NE(f, readPagesFine) << i << " " << bit;
            EXPECT_TRUE(got.empty());
        }
    // Offsets out of order with a CRC that holds.
    std::vector<uint8_t> unsorted;
    writeReadPagesFile(key, {7, 0}, unsorted);
    EXPECT_EQ(readReadPagesFile(unsorted.data(), unsorted.size(), key, got), readPagesDamaged);

    // The story's file: a damaged one is named, treated as nothing read, and kept.
    start(story);
    press("DQ");
    std::string file = readPagesPath();
    std::vector<uint8_t> kept;
    ASSERT_EQ(hostReadWholeFile(file, maxReadPagesFileBytes, kept), 1);
    kept.resize(kept.size() - 1);
    std::string reason;
    ASSERT_TRUE(hostReplaceFile(file, kept, reason)) << reason;
    restart();
    ASSERT_FALSE(headlessMessages().empty());
    EXPECT_NE(headlessMessages()[0].text.find("is truncated. It was left as it is"), std::string::npos);
    paceToggleSkip();
    EXPECT_EQ(runTimer(), 1);  // page two is not known to be read
    press("Q");
    std::vector<uint8_t> after;
    ASSERT_EQ(hostReadWholeFile(file, maxReadPagesFileBytes, after), 1);
    EXPECT_EQ(after, kept);
}

}  // namespace
