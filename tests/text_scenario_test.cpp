// The text form: configuration lines, the graphic list and its number runs, messages.
#include "engine_fixture.h"
#include "scenario/discovery.h"
#include "scenario/text_scenario.h"
#include "script/interpreter.h"

#include <cstring>

namespace {

class TextScenarioTest : public EngineTest {
protected:
    // Loads a scenario whose files are given raw (no CR LF conversion).
    void load(const std::string& config, const std::string& graphics, const std::string& script = "x\r\n") {
        std::string dir = makeDirectory({{"s.qxt", config}, {"s.txt", script}, {"g.txt", graphics}});
        std::strcpy(programDirectory, dir.c_str());
        std::strcpy(scenarioFileName, "s.qxt");
        compiledScenario = 0;
        loadScenario();
    }
    void loadList(const std::string& graphics) { load("s.txt\r\ng.txt\r\n640 240\r\n", graphics); }
    std::string messages() {
        std::string s;
        for (const RecordedMessage& m : headlessMessages()) s += m.caption + "|";
        return s;
    }
};

TEST_F(TextScenarioTest, ConfigurationReadsWithEmptyLinesAndTakesTheSize) {
    load("\r\n\r\ns.txt\r\n\r\ng.txt\r\n\r\n320 200\r\nignored\r\n", "#01 a.bmp,1,2\r\n", "hello\r\n");
    EXPECT_EQ(scriptSize, 7);
    EXPECT_EQ(std::memcmp(scriptData, "hello\r\n", 7), 0);
    EXPECT_EQ(scenarioWidth, 320);
    EXPECT_EQ(scenarioHeight, 200);
    EXPECT_STREQ(graphicTable[1].fileName, "a.bmp");
    EXPECT_EQ(textArea.width, 320);  // the interpreter was reset with the size
    EXPECT_EQ(messages(), "");
}

TEST_F(TextScenarioTest, SizeWarningUnlessWidthIsZero) {
    struct Case { const char* size; bool warns; } cases[] = {
        {"640 240", false}, {"641 240", true}, {"640 241", true}, {"000 999", false}};
    for (const Case& c : cases) {
        resetEngine();
        load(std::string("s.txt\r\ng.txt\r\n") + c.size + "\r\n", "*\r\n");
        EXPECT_EQ(messages(), c.warns ? "Warning|" : "") << c.size;
    }
    resetEngine();
    load("s.txt\r\ng.txt\r\n641 240\r\n", "*\r\n");
    EXPECT_EQ(headlessMessages()[0].text,
              "Scenario display area is larger than this machine.\n\n  scenario : 641 x 240\n  machine : 640 x 240");
}

// Each byte minus "0" as it stands, the terminator too where it ends a
// field; positions past it are no part of the line and count 0.
TEST_F(TextScenarioTest, ShortSizeLinesReadTheTerminatorAsAByte) {
    struct Case { const char* config; int width, height; } cases[] = {
        {"s.txt\r\ng.txt\r\n640 24\r\n", 640, 200 + 40 - 48},
        {"s.txt\r\ng.txt\r\n64\r\n", 600 + 40 - 48, 0},
        {"s.txt\r\ng.txt\r\n640 2\r\n", 640, 200},  // the terminator at 5, and 6 past it
        {"s.txt\r\ng.txt\r\n", 0, 0},                 // no size line at all
        {"s.txt\r\ng.txt\r\n6:0 2!0\r\n", 600 + 100 + 0, 200 - 150 + 0},
    };
    for (const Case& c : cases) {
        resetEngine();
        load(c.config, "*\r\n");
        EXPECT_EQ(scenarioWidth, c.width) << c.config;
        EXPECT_EQ(scenarioHeight, c.height) << c.config;
    }
}

TEST_F(TextScenarioTest, GraphicLines) {
    loadList(
        "#07 a b.bmp,120,16\r\n"   // blanks belong to the name
        "#08 c.bmp,10, 20\r\n"     // the blank ends y's run at once
        "#09 d.bmp,5\r\n"
        "#10 e.bmp\r\n"            // no comma: ignored
        "#x1 f.bmp,1,1\r\n"        // not two digits: ignored
        "#07 z.bmp,3,4\r\n"        // replaces entry 7
        "; comment\r\n");
    EXPECT_STREQ(graphicTable[7].fileName, "z.bmp");
    EXPECT_EQ(graphicTable[7].x, 3);
    EXPECT_EQ(graphicTable[7].y, 4);
    EXPECT_STREQ(graphicTable[8].fileName, "c.bmp");
    EXPECT_EQ(graphicTable[8].x, 10);
    EXPECT_EQ(graphicTable[8].y, 0);
    EXPECT_EQ(graphicTable[9].x, 5);
    EXPECT_EQ(graphicTable[9].y, 0);
    EXPECT_STREQ(graphicTable[10].fileName, "");
    EXPECT_STREQ(graphicTable[1].fileName, "");
}

TEST_F(TextScenarioTest, SceneLines) {
    loadList(
        "%12 3,7,20\r\n"
        "%13 3, 7\r\n"
        "%14\r\n"
        "%04 1,2,3,4,5\r\n"
        "%04 9\r\n"
        "%05 99999999999999999999\r\n"  // a run that long neither overflows nor wraps below 0
        "*\r\n"
        "%20 1\r\n");                    // after the end: never read
    auto slots = [](int s) {
        return std::to_string(sceneTable[s][0]) + "," + std::to_string(sceneTable[s][1]) + "," +
               std::to_string(sceneTable[s][2]) + "," + std::to_string(sceneTable[s][3]);
    };
    EXPECT_EQ(slots(12), "3,7,20,-1");
    EXPECT_EQ(slots(13), "3,-1,-1,-1");
    EXPECT_EQ(slots(14), "0,-1,-1,-1");
    EXPECT_EQ(slots(4), "9,2,3,4");
    EXPECT_GT(sceneTable[5][0], 0);
    EXPECT_EQ(slots(20), "-1,-1,-1,-1");
}

TEST_F(TextScenarioTest, LineEndingsLongLinesAndAListWithoutEnd) {
    // LF alone does not end a line: the whole file is one line.
    loadList("#01 a.bmp,1,1\n#02 b.bmp,2,2\n");
    EXPECT_EQ(graphicTable[1].y, 1);
    EXPECT_STREQ(graphicTable[2].fileName, "");
    // CR alone eats the next line's first character.
    resetEngine();
    loadList("%01 5\r%02 6\r\n");
    EXPECT_EQ(sceneTable[1][0], 5);
    EXPECT_EQ(sceneTable[2][0], -1);
    // A line over 255 bytes keeps its first 255; the rest of the line is dropped.
    resetEngine();
    loadList("#03 " + std::string(260, 'n') + ",1,1\r\n#04 b.bmp,4,4");
    EXPECT_STREQ(graphicTable[3].fileName, "");  // its comma was cut off
    EXPECT_STREQ(graphicTable[4].fileName, "b.bmp");  // the last line needs no CR LF
    EXPECT_EQ(graphicTable[4].y, 4);
}

TEST_F(TextScenarioTest, FilesThatCannotBeOpened) {
    struct Case { const char* config; const char* caption; const char* pathTail; bool scriptLoaded; } cases[] = {
        {nullptr, "File not Open (config)", "s.qxt", false},
        {"missing.txt\r\ng.txt\r\n640 240\r\n", "File not Open", "missing.txt", false},
        {"s.txt\r\nmissing.txt\r\n640 240\r\n", "File not Open (graphic)", "missing.txt", true},
        {"s.txt\r\n\r\n", "File not Open (graphic)", "/", true},  // no list named: the directory itself
    };
    for (const Case& c : cases) {
        resetEngine();
        std::map<std::string, std::string> files = {{"s.txt", "x\r\n"}, {"g.txt", "*\r\n"}};
        if (c.config) files["s.qxt"] = c.config;
        std::string dir = makeDirectory(files);
        std::strcpy(programDirectory, dir.c_str());
        std::strcpy(scenarioFileName, "s.qxt");
        loadScenario();
        ASSERT_EQ(headlessMessages().size(), 1u) << c.caption;
        const RecordedMessage& m = headlessMessages()[0];
        EXPECT_EQ(m.caption, c.caption);
        EXPECT_EQ(m.text, c.pathTail[0] == '/' ? dir : dir + c.pathTail);
        EXPECT_EQ(scriptData != nullptr, c.scriptLoaded) << c.caption;
        if (!c.scriptLoaded) {
            EXPECT_EQ(scenarioWidth, 0);
        }
    }
}

}  // namespace
