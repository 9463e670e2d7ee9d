// The script reader and the commands, run through the engine as a reader would.
#include "engine_fixture.h"
#include "render/composition.h"
#include "render/wait_icon.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/interpreter.h"
#include "script/text_output.h"
#include "app/main_window.h"

#include <cstring>

namespace {

class InterpreterTest : public EngineTest {
protected:
    // Starts a scenario with script (UTF-8, "\n" as CR LF) and presses keys.
    void run(const std::string& script, const char* keys = "") {
        startEngine(makeScenario(script));
        press(keys);
    }
    // Starts a scenario whose script bytes are given exactly.
    void runRaw(const std::string& bytes, const char* keys = "") {
        std::string dir = makeDirectory({{"s.qxt", "s.txt\r\ng.txt\r\n640 240\r\n"}, {"s.txt", bytes}, {"g.txt", "*\r\n"}});
        startEngine(dir + "s.qxt");
        press(keys);
    }
    static std::string label(const char* l) { return std::string(l, labelBytes); }
};

TEST_F(InterpreterTest, StopsAtWaitsPageEndsAndTheEnd) {
    run("one\n%w\ntwo\n%n\nthree\n");
    EXPECT_EQ(lastStepResult, keyWait);
    EXPECT_EQ(waitIconKind, arrowIcon);
    EXPECT_EQ(pageCount, 1);
    press("D");
    EXPECT_EQ(lastStepResult, pageEnd);
    EXPECT_EQ(waitIconKind, pageIcon);
    EXPECT_EQ(clearPending, 1);
    EXPECT_EQ(recordPending, 1);
    press("D");  // the last page runs into the end of the script
    EXPECT_EQ(pageCount, 2);
    EXPECT_EQ(scriptPos, scriptSize);
    EXPECT_EQ(lastStepResult, pageEnd);
    EXPECT_EQ(clearPending, 0);
    EXPECT_EQ(recordPending, 0);
    int pixels = textPixels(0, 0, 640, 240);
    EXPECT_GT(pixels, 0);
    press("DDDDDDDDDD");  // stays at the end: no new pages, the text stays
    EXPECT_EQ(pageCount, 2);
    EXPECT_EQ(textPixels(0, 0, 640, 240), pixels);
}

TEST_F(InterpreterTest, ScriptsWithoutLineEndsAndEmptyScripts) {
    struct Case { const char* bytes; int size; int pos; } cases[] = {
        {"", 0, 0},
        {"text without end", 16, 16},
        {"%w", 2, 2},
        {"a\r", 2, 2},  // ends in the middle of a CR LF
        {"\x82", 1, 1},  // ends in the middle of a double-byte character
    };
    for (const Case& c : cases) {
        resetEngine();
        runRaw(std::string(c.bytes, c.size), "DDD");
        EXPECT_EQ(scriptSize, c.size);
        EXPECT_EQ(scriptPos, c.pos) << c.bytes;
        EXPECT_LE(pageCount, 2);
    }
}

TEST_F(InterpreterTest, LinesEscapesAndLength) {
    // \n inside a line is a line break; a backslash before CR LF is a byte.
    // Past 998 bytes the line is passed over up to its CR LF, lone CRs,
    // escapes and a backslash before the CR LF included.
    std::string bytes = "a\\nb\\\r\n" + std::string(1200, 'x') + "\r\\n\r\r\\\r\nnext\r\n";
    runRaw(bytes);
    scriptPos = 0;
    char line[lineBufferBytes];
    readScriptLine(line);
    EXPECT_STREQ(line, "a\nb\\");
    readScriptLine(line);
    EXPECT_EQ(std::strlen(line), 998u);  // cut; the rest of the line is dropped
    readScriptLine(line);
    EXPECT_STREQ(line, "next");
}

TEST_F(InterpreterTest, EmptyLinesMoveTheNextBlockDown) {
    run("\n\n%w\n");
    EXPECT_EQ(textArea.lineOffset, 2 * (12 + 1));
    EXPECT_EQ(textPixels(0, 0, 800, 600), 0);
}

TEST_F(InterpreterTest, SettingCommands) {
    // Colour fields stand at 4-6 and 9-11.
    run("%d010 020 300 100\n%fc 08F  1A2\n%bc 123  456\n%gc 000  FFF\n%mg2\n%f16\n%s1 行く,abc\n%s2 ,xyz\n%v7 l07\n%w\n");
    EXPECT_EQ(textArea.left, 10);
    EXPECT_EQ(textArea.top, 20);
    EXPECT_EQ(textArea.width, 300);
    EXPECT_EQ(textArea.height, 100);
    const ColourSettings& c = colourSettings;
    EXPECT_EQ(c.textColour[0].red * 1000000 + c.textColour[0].green * 1000 + c.textColour[0].blue, 136255);
    EXPECT_EQ(c.textColour[1].red * 1000000 + c.textColour[1].green * 1000 + c.textColour[1].blue, 17170034);
    EXPECT_EQ(c.pictureBackground.blue, 51);
    EXPECT_EQ(c.backlogBackground.red, 68);
    EXPECT_EQ(c.tintLow.green, 0);
    EXPECT_EQ(c.tintHigh.blue, 255);
    EXPECT_EQ(graphicMode, 2);
    EXPECT_EQ(fontHeight, 16);
    EXPECT_EQ(logFont.height, 16);
    EXPECT_EQ(std::string(choiceText[1]), sjis("行く"));
    EXPECT_EQ(label(choiceLabel[1]), "abc");
    EXPECT_STREQ(choiceText[2], "");
    EXPECT_EQ(label(choiceLabel[2]), "xyz");
    EXPECT_EQ(label(labelSlot[7]), "l07");
}

TEST_F(InterpreterTest, SlotsEmptyTheirChoiceAndBadOperandsPassOver) {
    run("%s1 one,aaa\n%s3 three,ccc\n%v1 bbb\n%v7 ggg\n"
        "%s5 x,zzz\n%sx x,zzz\n%s0 no comma\n%s0 short,ab\n%vx qqq\n%v2\n%d1\n%fc 1\n%js9\n%jsx\n%jv\n%jvx\n%w\n");
    EXPECT_STREQ(choiceText[1], "");
    EXPECT_EQ(label(labelSlot[1]), "bbb");
    EXPECT_STREQ(choiceText[3], "three");
    EXPECT_STREQ(choiceText[0], "");
    EXPECT_EQ(label(choiceLabel[0]), "   ");
    EXPECT_EQ(label(labelSlot[2]), "   ");
    EXPECT_EQ(textArea.width, 640);
    EXPECT_EQ(colourSettings.textColour[0].red, 0);
    EXPECT_EQ(lastStepResult, keyWait);
    EXPECT_EQ(textPixels(0, 0, 800, 600), 0);  // nothing was drawn as text
}

TEST_F(InterpreterTest, FontHeightTakesItsTwoBytesAsTheyStand) {
    // Each byte is its value less "0", digit or not; a height below 0 or
    // past 255, or a line too short for both bytes, leaves 16 as it was.
    struct {
        std::string command;
        int height;
    } cases[] = {
        {"%f12", 12},
        {"%f00", 0},
        {"%f1:", 20},                // ':' is 10
        {"%f0a", 49},                // 'a' is 49
        {"%f:0", 100},
        {"%fI5", 255},               // 'I' is 25: the largest height there is
        {"%fI6", 16},                // 256
        {"%f/0", 16},                // '/' is -1: -10
        {"%f0/", 16},                // -1
        {"%f\xff\xff", 16},          // bytes past 0x7F count below "0"
        {"%f5", 16},                 // too short
        {"%f", 16},
        {"%f12345", 12},             // the bytes after the two are not read
    };
    for (const auto& c : cases) {
        resetEngine();
        runRaw("%f16\r\n" + c.command + "\r\nx\r\n%w\r\n");
        EXPECT_EQ(fontHeight, c.height) << c.command;
        EXPECT_EQ(logFont.height, c.height) << c.command;
    }
}

TEST_F(InterpreterTest, ChoiceTextsAreCutAt254Bytes) {
    run("%s0 " + std::string(300, 'c') + ",lab\n%w\n");
    EXPECT_EQ(std::strlen(choiceText[0]), 254u);
    EXPECT_EQ(label(choiceLabel[0]), "lab");
}

TEST_F(InterpreterTest, JumpsAndLabels) {
    run("%jtend\n%tend\nfirst\n%w\n%tend\nsecond\n%w\n");
    jumpToLabel("end");
    int first = scriptPos;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(scriptData) + first, 5), "first");
    jumpToLabel("nul");  // defined nowhere: the position stays
    EXPECT_EQ(scriptPos, first);
    resetEngine();
    run("%v3 bbb\n%jv3\n%taaa\nA\n%w\n%tbbb\nB\n%w\n");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(scriptData) + scriptPos - 4, 2), "%w");
    EXPECT_GT(scriptPos, 30);
}

TEST_F(InterpreterTest, LabelSearchNeverReadsPastTheScript) {
    for (const char* tail : {"%t", "%ta", "%tab", "%tabc"}) {
        resetEngine();
        runRaw(std::string("%jtabc\r\n") + tail);
        EXPECT_LE(scriptPos, scriptSize) << tail;
    }
}

// A step ends early only where it has come round: back behind a jump with
// the same label slots and graphic mode. It then ends at once, as a page
// end with the page icon, having drawn the circle's text a round or two.
TEST_F(InterpreterTest, ACircleOfJumpsEndsTheStep) {
    const int block = 8 + 4;  // one text line at the start-up font
    struct Case { const char* name; const char* script; int maxBlocks; } cases[] = {
        {"a jump to itself", "%tabc\n%jtabc\n", 0},
        {"through two labels, drawing text", "%tabc\nA\n%jtdef\n%tdef\nB\n%jtabc\n", 4},
        {"through a slot", "%v3 abc\n%tabc\nA\n%jv3\n", 2},
    };
    for (const Case& c : cases) {
        resetEngine();
        run(c.script);
        EXPECT_EQ(lastStepResult, pageEnd) << c.name;
        EXPECT_EQ(waitIconKind, pageIcon) << c.name;
        EXPECT_EQ(clearPending, 0) << c.name;  // the next Down goes on inside the circle
        EXPECT_LE(textArea.lineOffset, c.maxBlocks * block) << c.name;
        press("D");  // and ends the same way
        EXPECT_EQ(lastStepResult, pageEnd) << c.name;
        EXPECT_EQ(pageCount, 1) << c.name;
        EXPECT_LE(scriptPos, scriptSize);
    }
}

// Coming back to a position is no circle while the state the way depends on
// differs: here the slot that %jv reads, and the graphic mode that decides
// whether a Down steps through a scene change.
TEST_F(InterpreterTest, APositionMetAgainWithOtherSlotsOrModeIsNoCircle) {
    run("%v0 one\n%jtlop\n%tone\n%v0 two\n%jtlop\n%ttwo\nB\n%w\n%tlop\nA\n%jv0\n");
    EXPECT_EQ(lastStepResult, keyWait);
    EXPECT_EQ(waitIconKind, arrowIcon);
    EXPECT_EQ(textArea.lineOffset, 3 * (8 + 4));  // A, A, B
    resetEngine();
    run("%mg1\n%jtlop\n%tlop\n%g01\n%mg0\n%jtlop\n");
    EXPECT_EQ(lastStepResult, sceneChange);  // the second pass stops for the scene
    EXPECT_EQ(pictureView, 1);
}

// Reading forward has no cap: a Down runs through any number of scene
// changes under a graphic mode other than 0, and a page holds any number
// of lines that are passed over.
TEST_F(InterpreterTest, ForwardReadingHasNoCap) {
    auto repeat = [](const std::string& line, int n) {
        std::string r;
        for (int i = 0; i < n; ++i) r += line;
        return r;
    };
    run("%mg2\n" + repeat("%g01\n", 21) + "text\n%w\n");
    EXPECT_EQ(lastStepResult, keyWait);
    EXPECT_EQ(waitIconKind, arrowIcon);
    EXPECT_EQ(pictureView, 0);
    EXPECT_EQ(textArea.lineOffset, 8 + 4);
    EXPECT_GT(textPixels(0, 0, 640, 240), 0);

    resetEngine();
    run("one\n" + repeat("%anote\n", 5000) + "two\n%w\n");
    EXPECT_EQ(lastStepResult, keyWait);
    EXPECT_EQ(pageCount, 1);
    EXPECT_EQ(textArea.lineOffset, 2 * (8 + 4));  // one page, both lines

    // Pages of many scene changes and long runs of passed-over lines read as
    // pages of a few do: each Down to its stop, the backlog through them.
    // The jumps go forward, each to a label of its own.
    resetEngine();
    auto page = [&](int first) {
        std::string jumps;
        for (int n = first; n < first + 300; ++n) jumps += "%jt" + std::to_string(n) + "\n%t" + std::to_string(n) + "\n";
        return repeat("%g01\n%g02\n", 30) + repeat("%atnote\n", 3000) + "text\n" + jumps + "more\n";
    };
    run("%mg1\n" + page(100) + "%w\n" + page(400) + "%n\n" + page(700) + "%n\n");
    struct Stop { StepResult result; int icon; int pages; int blocks; } stops[] = {
        {keyWait, arrowIcon, 1, 2}, {pageEnd, pageIcon, 1, 4}, {pageEnd, pageIcon, 2, 2}};
    for (const Stop& stop : stops) {
        EXPECT_EQ(lastStepResult, stop.result);
        EXPECT_EQ(waitIconKind, stop.icon);
        EXPECT_EQ(pageCount, stop.pages);
        EXPECT_EQ(textArea.lineOffset, stop.blocks * (8 + 4));
        EXPECT_EQ(currentScene, 2);
        press("D");
    }
    press("U");
    EXPECT_EQ(currentPage, 2);
    EXPECT_EQ(waitIconKind, hollowArrowIcon);
    EXPECT_EQ(textArea.lineOffset, 2 * (8 + 4));
    press("S");
    EXPECT_EQ(lastStepResult, pageEnd);
    EXPECT_EQ(scriptPos, scriptSize);
}

TEST_F(InterpreterTest, PassedOverAndOtherJLines) {
    run("%\n%a\n%b\n%m\n%x\n%atnote\n%jq text\n%w\n");
    EXPECT_EQ(lastStepResult, keyWait);
    EXPECT_GT(textPixels(0, 0, 640, 40), 0);  // only "%jq text" was drawn
    EXPECT_EQ(textArea.lineOffset, 8 + 4);
}

TEST_F(InterpreterTest, ScenesStopOnlyForANumberOtherThanZero) {
    run("%g00\n%w\n");
    EXPECT_EQ(lastStepResult, keyWait);
    resetEngine();
    run("%g05\nafter\n%w\n");
    EXPECT_EQ(currentScene, 5);
    EXPECT_EQ(pictureView, 1);  // graphicMode 0: the scene is shown plain
    press("D");
    EXPECT_EQ(pictureView, 0);
    EXPECT_EQ(lastStepResult, keyWait);
    resetEngine();
    run("%mg1\n%g05\n%g06\nafter\n%w\n");  // any other mode runs on through scenes
    EXPECT_EQ(currentScene, 6);
    EXPECT_EQ(lastStepResult, keyWait);
    EXPECT_EQ(pictureView, 0);
}

TEST_F(InterpreterTest, ResetStartsOverAndKeepsTheHistory) {
    run("%d010 010 100 100\n%f16\n%v1 abc\nA\n%z\n");
    EXPECT_EQ(lastStepResult, scriptReset);
    EXPECT_EQ(scriptPos, 0);
    EXPECT_EQ(textArea.left, 0);
    EXPECT_EQ(textArea.width, 640);
    EXPECT_EQ(fontHeight, 16);
    EXPECT_EQ(label(labelSlot[1]), "   ");
    EXPECT_EQ(waitIconX * 1000 + waitIconY, 250);
    EXPECT_GT(textPixels(0, 0, 800, 600), 0);  // the text stays until the next step
    press("D");
    EXPECT_EQ(pageCount, 2);
    EXPECT_EQ(pageStart[2], 0);
}

TEST_F(InterpreterTest, ReplayLeavesTheStoryStateAlone) {
    run("%w\n");
    replaying = 1;
    scriptPos = scriptSize;
    std::string script = crlf("%d010 010 100 100\n%fc FFF  FFF\n%g05\n%mg1\n%s0 a,bbb\n%v1 ccc\n%f16\n%w\n%js1\n");
    free(scriptData);
    scriptData = static_cast<uint8_t*>(malloc(script.size()));
    memcpy(scriptData, script.data(), script.size());
    scriptSize = static_cast<int>(script.size());
    scriptPos = 0;
    EXPECT_EQ(stepScript(headlessRecord.window), keyWait);
    EXPECT_EQ(waitIconKind, blankIcon);  // no icon while replaying
    EXPECT_EQ(stepScript(headlessRecord.window), pageEnd);  // %js without a dialog
    EXPECT_EQ(clearPending, 1);
    EXPECT_EQ(textArea.width, 640);
    EXPECT_EQ(colourSettings.textColour[0].red, 0);
    EXPECT_EQ(currentScene, 0);
    EXPECT_EQ(graphicMode, 0);
    EXPECT_STREQ(choiceText[0], "");
    EXPECT_EQ(fontHeight, 16);  // the font height still changes
    replaying = 0;
}

}  // namespace
