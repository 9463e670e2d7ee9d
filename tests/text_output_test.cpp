// Text blocks: where they are drawn, how far they move the next one, and
// where the wait icon goes behind them.
#include "engine_fixture.h"
#include "render/surfaces.h"
#include "render/wait_icon.h"
#include "script/interpreter.h"
#include "script/text_output.h"

#include <cstring>

namespace {

class TextOutputTest : public EngineTest {
protected:
    HostWindow window = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        window = startEngine(makeScenario("%w\n"));
        textArea = {10, 20, 600, 200, 0};
        drawTextBlock(window, nullptr);
    }
    // Rightmost text column in rows [y0, y1); -1 when there is none.
    int rightmostText(int y0, int y1) {
        for (int x = 799; x >= 0; --x)
            if (textPixels(x, y0, x + 1, y1) > 0) return x;
        return -1;
    }
};

TEST_F(TextOutputTest, ABlockAdvancesByItsHeightAndTheIconFollowsItsLastCharacter) {
    drawTextBlock(window, sjis("一行の文章").c_str());
    EXPECT_EQ(textArea.lineOffset, 8 + 4);  // one line of 8-pixel characters, then 4
    EXPECT_EQ(textPixels(0, 0, 800, 20), 0);
    EXPECT_EQ(textPixels(0, 28, 800, 600), 0);
    EXPECT_EQ(textPixels(0, 0, 10, 600), 0);
    int last = rightmostText(24, 32);  // the scan's rows: top + lineOffset - 12 ... + 7
    ASSERT_GT(last, 10);
    EXPECT_EQ(waitIconX, last + 2);
    EXPECT_EQ(waitIconY, 20 + 12 - 14);
    // The overlay laid the block over the display in the reading colour.
    for (int y = 20; y < 28; ++y)
        if (textPixels(last, y, last + 1, y + 1)) {
            EXPECT_EQ(displayPixel(last, y), "0,0,0");
        }
}

TEST_F(TextOutputTest, LineBreaksCountInOneBlock) {
    drawTextBlock(window, "ab\ncd");
    EXPECT_EQ(textArea.lineOffset, 2 * 8 + 4);
    int last = rightmostText(28, 36);  // the second line
    EXPECT_EQ(waitIconX, last + 2);
    EXPECT_EQ(waitIconY, 20 + 20 - 14);
}

TEST_F(TextOutputTest, TheIconGoesToTheNextLineWithoutTextOrAtTheMargin) {
    drawTextBlock(window, "      ");  // spaces: no text pixel
    EXPECT_EQ(waitIconX, 10);
    EXPECT_EQ(waitIconY, 20 + textArea.lineOffset + 12 - 14);

    // A line that fills the width to the margin: the icon starts the next line.
    drawTextBlock(window, nullptr);
    std::string full;
    while (true) {
        std::string longer = full + "\x88\xea";  // 一
        LogFont face = {};
        face.height = -8;
        std::memcpy(face.faceName, textBlockFace, sizeof textBlockFace);
        HostFont font = platCreateFont(&face);
        HostFont old = platSelectFont(textDC, font);
        Rect rect = {10, 0, 609, 199};
        int h = platDrawText(textDC, longer.c_str(), &rect, textWordBreak | textMeasureOnly);
        platDeleteFont(platSelectFont(textDC, old));
        if (h > 8) break;
        full = longer;
    }
    drawTextBlock(window, full.c_str());
    EXPECT_EQ(textArea.lineOffset, 12);
    EXPECT_GE(rightmostText(20, 28), 10 + 600 - 1 - 12 - 8);
    if (rightmostText(20, 28) >= 10 + 600 - 1 - 12) {
        EXPECT_EQ(waitIconX, 10);
        EXPECT_EQ(waitIconY, 20 + 12 + 12 - 14);
    }

    drawTextBlock(window, nullptr);
    fontHeight = 4;
    drawTextBlock(window, "abc");
    EXPECT_EQ(waitIconX, 10);
}

TEST_F(TextOutputTest, ClearingWhitensTheSurfaceAndStartsAtTheTop) {
    drawTextBlock(window, "text");
    ASSERT_GT(textPixels(0, 0, 800, 600), 0);
    drawTextBlock(window, nullptr);
    EXPECT_EQ(textPixels(0, 0, 800, 600), 0);
    EXPECT_EQ(textArea.lineOffset, 0);
    EXPECT_EQ(displayPixel(15, 24), "254,254,254");
}

TEST_F(TextOutputTest, TextBelowTheAreaIsClippedAndTheOffsetNeverOverflows) {
    textArea.lineOffset = 190;
    drawTextBlock(window, "abc\ndef\nghi");
    EXPECT_EQ(textPixels(0, 219, 800, 600), 0);  // bottom edge: top + height - 1
    for (int i = 0; i < 100; ++i) advanceLineOffset(1 << 30);
    EXPECT_GT(textArea.lineOffset, 0);
    drawTextBlock(window, "far below");
    EXPECT_GT(textArea.lineOffset, 0);
}

TEST_F(TextOutputTest, SetFontHeightChangesTheSystemFontsHeight) {
    setFontHeight(20);
    EXPECT_EQ(fontHeight, 20);
    EXPECT_EQ(logFont.height, 20);
    EXPECT_NE(textFont, nullptr);
    drawTextBlock(window, "x");
    EXPECT_EQ(textArea.lineOffset, 16 + 4);  // characters of fontHeight - 4
}

}  // namespace
