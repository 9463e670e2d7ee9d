// Real novels in code page 932, made into scripts with page ends, read page
// by page to their end.
#include "engine_fixture.h"
#include "render/wait_icon.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/interpreter.h"
#include "app/main_window.h"

#include <fstream>
#include <sstream>

namespace {

using NovelTest = EngineTest;

// The novel's lines as text lines, a page end after every linesPerPage.
std::string novelScript(const std::string& text, int linesPerPage, int& pages) {
    std::string script;
    int lines = 0;
    pages = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        script += text.substr(start, end - start) + "\r\n";
        if (++lines % linesPerPage == 0) script += "%n\r\n", ++pages;
        start = end + 2;
    }
    return script;
}

TEST_F(NovelTest, ReadsEveryPageToTheEnd) {
    for (const char* name : {"akutagawa_rashomon.txt", "natsume_bocchan.txt"}) {
        resetEngine();
        std::ifstream in(std::string(TVARO_TESTDATA) + "/aozora/" + name, std::ios::binary);
        if (!in) GTEST_SKIP() << "the Aozora texts are not in " << TVARO_TESTDATA;
        std::stringstream buffer;
        buffer << in.rdbuf();
        int pages = 0;
        std::string script = novelScript(buffer.str(), 6, pages);
        std::string dir = makeDirectory({{"n.qxt", "n.txt\r\ng.txt\r\n640 240\r\n"}, {"n.txt", script}, {"g.txt", "*\r\n"}});
        startEngine(dir + "n.qxt");
        int presses = 0;
        while (scriptPos < scriptSize && presses <= pages + 1) {
            ASSERT_EQ(lastStepResult, pageEnd) << name << " page " << pageCount;
            ASSERT_GT(textPixels(0, 0, 640, 240), 0) << name << " page " << pageCount;
            press("D");
            ++presses;
        }
        EXPECT_EQ(scriptPos, scriptSize) << name;
        EXPECT_EQ(pageCount, std::min(pages + 1, 1999)) << name;
        EXPECT_TRUE(headlessMessages().empty()) << name;
    }
}

}  // namespace
