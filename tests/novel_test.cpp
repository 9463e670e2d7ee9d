// A long novel in code page 932, made here, turned into a script with page
// ends and read page by page to its end.
#include "engine_fixture.h"
#include "testing/novel_text.h"
#include "render/wait_icon.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/interpreter.h"
#include "app/main_window.h"
#include "platform/text_engine.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using NovelTest = EngineTest;

// What the novel holds, found by walking its characters.
struct NovelKinds {
    int halfWidthKatakana = 0, necRow13 = 0, ibm = 0, necSelectedIbm = 0, fullWidth = 0;
    int longestParagraph = 0;
    int cutAtLineLimit = 0;  // paragraphs cut by the line limit inside a character
    int bareLineEnds = 0;
};

NovelKinds kindsOf(const std::string& text) {
    NovelKinds k;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        k.longestParagraph = std::max(k.longestParagraph, int(end - start));
        for (size_t i = start; i < end; ++i) {
            uint8_t b = uint8_t(text[i]);
            if (b == '\r' || b == '\n') ++k.bareLineEnds;
            if (b >= 0xA1 && b <= 0xDF) {
                ++k.halfWidthKatakana;
                continue;
            }
            if (b < 0x81) continue;
            if (b == 0x87) ++k.necRow13;
            else if (b >= 0xFA && b <= 0xFC) ++k.ibm;
            else if (b == 0xED || b == 0xEE) ++k.necSelectedIbm;
            else ++k.fullWidth;
            if (i - start == size_t(lineBufferBytes - 3)) ++k.cutAtLineLimit;  // the last byte kept
            ++i;
        }
        start = end + 2;
    }
    return k;
}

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

TEST_F(NovelTest, MadeNovelHoldsEveryKindOfCharacter) {
    // The converter stops at a character code page 932 lacks; a sentence
    // cut short would leave its kind out unseen.
    for (int i = 0; i < novelSentenceCount; ++i) {
        const char* s = novelSentences[i];
        std::string bytes = sjis(s);
        EXPECT_EQ(decodeCp932(bytes.data(), int(bytes.size())), s);
    }
    NovelKinds k = kindsOf(novelText(400));
    EXPECT_GT(k.halfWidthKatakana, 0);
    EXPECT_GT(k.necRow13, 0);
    EXPECT_GT(k.ibm, 0);
    EXPECT_GT(k.necSelectedIbm, 0);
    EXPECT_GT(k.fullWidth, 0);
    EXPECT_GE(k.longestParagraph, 5000);
    EXPECT_GT(k.cutAtLineLimit, 0);
    EXPECT_EQ(k.bareLineEnds, 0);
}

TEST_F(NovelTest, ReadsEveryPageToTheEnd) {
    // A short story and a long novel: a page end after every six paragraphs.
    for (int paragraphs : {63, 401}) {
        SCOPED_TRACE(paragraphs);
        resetEngine();
        int pages = 0;
        std::string script = novelScript(novelText(paragraphs), 6, pages);
        std::string dir = makeDirectory({{"n.qxt", "n.txt\r\ng.txt\r\n640 240\r\n"}, {"n.txt", script}, {"g.txt", "*\r\n"}});
        startEngine(dir + "n.qxt");
        int presses = 0;
        while (scriptPos < scriptSize && presses <= pages + 1) {
            ASSERT_EQ(lastStepResult, pageEnd) << "page " << pageCount;
            ASSERT_GT(textPixels(0, 0, 640, 240), 0) << "page " << pageCount;
            press("D");
            ++presses;
        }
        EXPECT_EQ(scriptPos, scriptSize);
        EXPECT_EQ(pageCount, std::min(pages + 1, 1999));
        EXPECT_TRUE(headlessMessages().empty());
    }
}

}  // namespace
