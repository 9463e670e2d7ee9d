// The page history and the backlog, driven by the keys as a reader would.
#include "engine_fixture.h"
#include "render/surfaces.h"
#include "render/wait_icon.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/interpreter.h"
#include "script/text_output.h"
#include "app/main_window.h"
#include "render/composition.h"

#include <cstring>
#include <vector>

namespace {

// Five pages; the fifth waits inside and goes on after the wait.
const char fivePages[] = "P1\n%n\nP2\n%n\nP3\n%n\nP4\n%n\nP5\n%w\nP5 goes on\n%n\n";

int dialogsOpened;
void countDialog() { ++dialogsOpened; }

class BacklogTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dialogsOpened = 0;
    }
    // Starts script (ASCII, "\n" as CR LF) and presses keys after start-up.
    void run(const std::string& script, const char* keys) {
        script_ = crlf(script);
        startEngine(makeScenario(script));
        headlessKeysRanOutInDialog = countDialog;
        press(keys);
    }
    // Offset behind the first occurrence of lines (joined with CR LF).
    int behind(const std::string& lines) const {
        std::string l = crlf(lines + "\n");
        size_t at = script_.find(l);
        EXPECT_NE(at, std::string::npos) << lines;
        return static_cast<int>(at + l.size());
    }
    std::string script_;
};

// Display pixels of colour in the rows of the text window's first lines.
int displayPixelsOf(const char* colour, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < 640; ++x) n += displayPixel(x, y) == colour;
    return n;
}

struct Surfaces {
    std::vector<uint8_t> display, text;
};
Surfaces surfaces() { return {{baseBits, baseBits + surfaceBytes}, {textBits, textBits + surfaceBytes}}; }

TEST_F(BacklogTest, UpAndDownThroughFivePages) {
    run(fivePages, "DDDD");
    ASSERT_EQ(pageCount, 5);
    int live = scriptPos;
    ASSERT_EQ(live, behind("P5\n%w"));
    struct Step { const char* key; int page; int pos; int icon; } steps[] = {
        {"U", 4, behind("P4\n%n"), hollowArrowIcon},
        {"U", 3, behind("P3\n%n"), hollowArrowIcon},
        {"D", 4, behind("P4\n%n"), hollowArrowIcon},
        {"D", 5, live, hollowArrowIcon},  // the newest page, up to where reading stopped
        {"D", 5, live, hollowArrowIcon},  // and no further
        {"UUUUUU", 1, behind("P1\n%n"), hollowArrowIcon},
    };
    for (const Step& s : steps) {
        press(s.key);
        EXPECT_EQ(currentPage, s.page) << s.key << " to page " << s.page;
        EXPECT_EQ(scriptPos, s.pos) << s.page;
        EXPECT_EQ(waitIconKind, s.icon) << s.page;
        EXPECT_EQ(backlogActive, 1);
        EXPECT_EQ(replaying, 1);
        EXPECT_EQ(pageCount, 5);
        EXPECT_EQ(resumePos, live);
        // One line of white text on black: the page alone, without pictures.
        EXPECT_GT(displayPixelsOf("255,255,255", 0, 8), 0) << s.page;
        EXPECT_EQ(displayPixel(300, 100), "0,0,0");
        EXPECT_EQ(textPixels(0, 12, 640, 240), 0) << "page " << s.page << " shows only its own line";
    }
}

TEST_F(BacklogTest, UpOnTheOnlyPageShowsItUpToTheLivePosition) {
    run("P1\n%w\nP1 goes on\n%n\n", "");
    int live = scriptPos;
    press("U");
    EXPECT_EQ(currentPage, 1);
    EXPECT_EQ(scriptPos, live);
    EXPECT_EQ(waitIconKind, hollowArrowIcon);
    EXPECT_GT(textPixels(0, 0, 640, 12), 0);
    EXPECT_EQ(textPixels(0, 12, 640, 240), 0);
    press("UD");
    EXPECT_EQ(currentPage, 1);
    EXPECT_EQ(scriptPos, live);
}

// Leaving rebuilds the live page exactly and reading goes on from there,
// wherever reading stood; the newest page is never recorded twice.
TEST_F(BacklogTest, LeavingReturnsToTheLivePage) {
    struct Case { const char* name; const char* keys; int icon; } cases[] = {
        {"inside a page", "DDDD", arrowIcon},
        {"at a page end", "DDD", pageIcon},
        {"at the end of the script", "DDDDDD", pageIcon},
    };
    for (const Case& c : cases) {
        resetEngine();
        run(std::string("%bc 000  008\n%g00\n%fc 000  0F0\n%d010 020 300 200\n") + fivePages, c.keys);
        int count = pageCount, pos = scriptPos, pending = recordPending, clear = clearPending;
        Surfaces before = surfaces();
        ASSERT_EQ(waitIconKind, c.icon) << c.name;

        press("UUUDS");
        EXPECT_EQ(backlogActive, 0) << c.name;
        EXPECT_EQ(replaying, 0) << c.name;
        EXPECT_EQ(pageCount, count) << c.name;
        EXPECT_EQ(currentPage, count) << c.name;
        EXPECT_EQ(scriptPos, pos) << c.name;
        EXPECT_EQ(recordPending, pending) << c.name;
        EXPECT_EQ(clearPending, clear) << c.name;
        EXPECT_EQ(waitIconKind, c.icon) << c.name;
        EXPECT_EQ(textArea.width, 300) << c.name;
        Surfaces after = surfaces();
        EXPECT_TRUE(after.display == before.display) << c.name << ": the live scene, text and icon";
        EXPECT_TRUE(after.text == before.text) << c.name;

        // The next Down goes on, recording a new page only after a page end.
        press("D");
        EXPECT_EQ(pageCount, count + pending) << c.name;
        if (pending) {
            EXPECT_EQ(pageStart[pageCount], pos) << c.name;
        }
        EXPECT_NE(pageStart[pageCount - 1], pageStart[pageCount]) << c.name;
    }
}

// A slot set later in the page sends its rebuild another way: the rebuild
// follows it through the page end it meets, recording the next page, until
// it comes to the live position.
TEST_F(BacklogTest, LeavingStepsOnThroughPageEndsToTheLivePosition) {
    run("first page\n%n\n%jv0\n%v0 XYZ\n%tMID\nAAA\n%w\nmore\n%n\n%tXYZ\ndetour\n%n\n%jtMID\n", "D");
    int live = scriptPos;
    ASSERT_EQ(live, behind("AAA\n%w"));
    ASSERT_EQ(pageCount, 2);
    press("US");
    EXPECT_EQ(scriptPos, live);
    EXPECT_EQ(pageCount, 3);
    EXPECT_EQ(pageStart[3], behind("detour\n%n"));
    EXPECT_EQ(waitIconKind, arrowIcon);
    EXPECT_EQ(clearPending, 0);
    EXPECT_EQ(recordPending, 0);
    EXPECT_EQ(dialogsOpened, 0);
}

TEST_F(BacklogTest, APageThatEndedWithAChoiceEndsThereWithoutADialog) {
    run("P1\n%n\nWhich?\n%s0 a,aaa\n%s1 b,bbb\n%js1\n%taaa\nA\n%n\n%tbbb\nB\n%n\n", "D1");
    ASSERT_EQ(pageCount, 3);
    ASSERT_EQ(dialogsOpened, 0);
    int live = scriptPos;
    press("U");
    EXPECT_EQ(currentPage, 2);
    EXPECT_EQ(scriptPos, behind("%js1"));
    EXPECT_EQ(dialogsOpened, 0);
    EXPECT_GT(textPixels(0, 0, 640, 12), 0);
    press("DS");
    EXPECT_EQ(scriptPos, live);
    EXPECT_EQ(pageCount, 3);
    EXPECT_EQ(dialogsOpened, 0);
}

TEST_F(BacklogTest, ARestartKeepsTheHistoryAndTheBacklogCrossesIt) {
    const char script[] = "%v0 abc\nP1\n%w\nP1 ends\n%n\nP2\n%w\nP2 goes on\n%z\n";
    run(script, "DDD");  // reading stands right behind the restart
    ASSERT_EQ(pageCount, 2);
    ASSERT_EQ(scriptPos, 0);

    // The newest page ends with the restart: shown whole, up to it.
    press("UD");
    EXPECT_EQ(currentPage, 2);
    EXPECT_EQ(waitIconKind, hollowArrowIcon);
    EXPECT_GT(textPixels(0, 12, 640, 24), 0) << "the text behind the wait";
    press("S");
    EXPECT_EQ(scriptPos, 0);
    EXPECT_EQ(pageCount, 2);
    EXPECT_EQ(recordPending, 1);

    press("D");  // the story starts again: the history goes on counting
    EXPECT_EQ(pageCount, 3);
    EXPECT_EQ(pageStart[3], 0);
    EXPECT_EQ(std::string(labelSlot[0], labelBytes), "abc");
    int live = scriptPos;

    // Showing the page that ended with the restart changes nothing live.
    press("U");
    EXPECT_EQ(currentPage, 2);
    EXPECT_EQ(std::string(labelSlot[0], labelBytes), "abc");
    EXPECT_EQ(recordPending, 0);
    EXPECT_GT(textPixels(0, 12, 640, 24), 0);
    EXPECT_EQ(textPixels(0, 24, 640, 240), 0) << "and nothing of the story's start behind it";
    press("US");
    EXPECT_EQ(scriptPos, live);
    press("D");
    EXPECT_EQ(pageCount, 3);
    press("D");
    EXPECT_EQ(pageCount, 4);
    EXPECT_EQ(pageStart[4], behind("P1 ends\n%n"));
}

// Scripts whose replay would go round for ever: a circle through label
// slots that a later page changed, and a newest page that takes another
// way when rebuilt with the live slots.
TEST_F(BacklogTest, ReplaysEndOnScriptsThatGoRound) {
    struct Case { const char* name; const char* script; const char* keys; int page; } cases[] = {
        {"one-step circle", "%v0 out\n%tlop\nX\n%w\n%jv0\n%tout\nY\n%n\n%v0 lop\nZ\n%n\n", "DDU", 1},
        {"two-step circle", "%v0 out\n%tlop\nX\n%w\nW\n%w\n%jv0\n%tout\nY\n%n\n%v0 lop\nZ\n%n\n", "DDDU", 1},
        {"newest page astray", "%v1 aaa\nP1\n%n\n%jv1\n%taaa\nA\n%v1 bbb\n%w\n%tbbb\nB\n%w\n%jtbbb\n", "DU", 1},
    };
    for (const Case& c : cases) {
        resetEngine();
        run(c.script, c.keys);
        EXPECT_EQ(currentPage, c.page) << c.name;
        int live = resumePos;
        press("S");
        EXPECT_EQ(scriptPos, live) << c.name << ": reading goes on where it stood";
        EXPECT_EQ(replaying, 0) << c.name;
        int count = pageCount;
        press("UDS");
        EXPECT_EQ(pageCount, count) << c.name;
    }
}

// Replays that come round through one, two or three positions: an older
// page whose %jv reads a slot a later page changed (Up), and a newest page
// that the live slots send into a circle when it is rebuilt (Space). Each
// ends as soon as it has come round, having drawn a round or two of text,
// however much script follows; the bytes behind the last line stand for
// the megabytes of a long story.
TEST_F(BacklogTest, CirclesEndAsSoonAsTheyComeRound) {
    const std::string tail(4096, 'a');
    const int block = 8 + 4;  // one text line at the start-up font
    struct Case { const char* name; std::string script; const char* keys; int page; int icon; int maxBlocks; } cases[] = {
        {"older page, two positions",
         "%v0 nxt\n%tabc\nhello\n%w\n%jv0\n%tdef\nworld\n%w\n%jtabc\n%tnxt\n%n\n%v0 def\npage two\n%w\n", "DDU", 1,
         hollowArrowIcon, 6},
        {"older page, three positions",
         "%v0 nxt\n%tabc\nA\n%w\n%jv0\n%tdef\nB\n%w\n%jtghi\n%tghi\nC\n%w\n%jtabc\n%tnxt\n%n\n%v0 def\nP2\n%w\n",
         "DDU", 1, hollowArrowIcon, 9},
        {"newest page rebuilt",
         "page one\n%n\n%jv1\n%v1 cir\ntext A\n%w\n%tcir\ncircle\n%w\n%jtci2\n%tci2\nround\n%w\n%jtcir\n", "DUS", 2,
         pageIcon, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetEngine();
        run(c.script + tail, c.keys);
        EXPECT_EQ(currentPage, c.page);
        EXPECT_EQ(waitIconKind, c.icon);
        EXPECT_GT(textArea.lineOffset, 0);
        EXPECT_LE(textArea.lineOffset, c.maxBlocks * block);
        EXPECT_EQ(pageCount, 2);
        EXPECT_EQ(dialogsOpened, 0);
    }
    // Left after the circle, reading goes on where it stood.
    int live = scriptPos;
    EXPECT_EQ(live, behind("text A\n%w"));
    EXPECT_EQ(replaying, 0);
    press("D");
    EXPECT_EQ(lastStepResult, keyWait);
    EXPECT_EQ(scriptPos, behind("%tcir\ncircle\n%w"));
}

TEST_F(BacklogTest, AFullHistoryKeepsTheNewestPages) {
    const int pages = 2100;
    for (int i = 1; i <= pages; ++i) {
        scriptPos = i;
        fontHeight = static_cast<uint8_t>(i % 50);
        recordPage();
    }
    ASSERT_EQ(pageCount, maxPages - 1);
    EXPECT_EQ(currentPage, maxPages - 1);
    const int dropped = pages - (maxPages - 1);
    for (int page : {1, 2, 1000, maxPages - 1}) {
        EXPECT_EQ(pageStart[page], dropped + page) << page;
        EXPECT_EQ(pageFontHeight[page], (dropped + page) % 50) << page;
    }
    EXPECT_EQ(pageStart[0], 0);
}

}  // namespace
