// Composition: the tint, the plain and backlog forms, the text overlay and scenes.
#include "engine_fixture.h"
#include "render/composition.h"
#include "render/surfaces.h"
#include "scenario/text_scenario.h"
#include "app/main_window.h"

#include <cstring>
#include <vector>

namespace {

class CompositionTest : public EngineTest {
protected:
    std::vector<uint8_t> display = std::vector<uint8_t>(surfaceBytes, 0);
    std::vector<uint8_t> picture = std::vector<uint8_t>(surfaceBytes, 0);
    std::vector<uint8_t> text = std::vector<uint8_t>(surfaceBytes, 255);
    HostWindow window = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        baseBits = display.data();
        picBuf = picture.data();
        textBits = text.data();
        textRowsChanged();
        window = platCreateMainWindow([](HostWindow, int, uintptr_t, intptr_t) -> long { return 0; });
    }
    void TearDown() override {
        baseBits = picBuf = textBits = nullptr;
        platDestroyWindow(window);
        EngineTest::TearDown();
    }
};

TEST_F(CompositionTest, TintChannelTruncatesTowardZero) {
    struct Case { int v, low, high, expected; } cases[] = {
        {0, 128, 255, 128}, {64, 128, 255, 159}, {128, 128, 255, 191}, {255, 128, 255, 254},
        {255, 255, 0, 1},   {128, 255, 0, 128},  {1, 255, 0, 255},     {0, 255, 0, 255},
        {77, 34, 34, 34},
    };
    for (const Case& c : cases) EXPECT_EQ(tintChannel(c.v, c.low, c.high), c.expected) << c.v << " " << c.low << " " << c.high;
}

TEST_F(CompositionTest, ComposeTintsPlainOrFillsByMode) {
    writePixelRgb(picBuf, 3, 4, 128, 64, 0);
    writePixelRgb(picBuf, 5, 4, 255, 255, 255);
    composeDisplay();
    EXPECT_EQ(displayPixel(3, 4), "191,159,128");
    EXPECT_EQ(displayPixel(5, 4), "254,254,254");
    EXPECT_EQ(displayPixel(0, 0), "128,128,128");
    graphicMode = 1;
    composeDisplay();
    EXPECT_EQ(display, picture);
    graphicMode = 2;
    composeDisplay();
    EXPECT_EQ(displayPixel(3, 4), "191,159,128");
    backlogActive = 1;
    colourSettings.backlogBackground = {17, 34, 51};
    composeDisplay();
    EXPECT_EQ(displayPixel(3, 4), "17,34,51");
    EXPECT_EQ(displayPixel(799, 599), "17,34,51");
}

// Every byte of the whole display is its picture byte through tintChannel,
// whichever way each channel's range runs, wherever the byte stands in the
// surface (the vector passes work it in blocks and runs, the rest pixel by
// pixel).
TEST_F(CompositionTest, ComposeTintsEveryByteAsTintChannelDoes) {
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 7 + i / 2400);
    const struct {
        RgbColour low, high;
    } cases[] = {
        {{136, 136, 136}, {255, 255, 255}},  // the demo's
        {{255, 0, 119}, {0, 255, 119}},      // falling, rising, flat
        {{0, 0, 0}, {255, 255, 255}},
        {{255, 255, 255}, {0, 0, 0}},        // a negative
        {{17, 238, 85}, {204, 34, 85}},
        {{-17, 300, 0}, {255, 0, 510}},      // past a byte: the pixel loop
    };
    for (const auto& c : cases) {
        colourSettings.tintLow = c.low;
        colourSettings.tintHigh = c.high;
        composeDisplay();
        const int lows[3] = {c.low.blue, c.low.green, c.low.red}, highs[3] = {c.high.blue, c.high.green, c.high.red};
        int wrong = 0;
        size_t first = 0;
        for (size_t i = 0; i < display.size(); ++i)
            if (display[i] != tintChannel(picture[i], lows[i % 3], highs[i % 3]) && wrong++ == 0) first = i;
        EXPECT_EQ(wrong, 0) << "first at byte " << first << ", low " << c.low.red << " high " << c.high.red;
    }
}

TEST_F(CompositionTest, OverlayPaintsPixelsWhoseRedIsZeroAndRepaintsBelow) {
    writePixelRgb(textBits, 10, 10, 0, 200, 200);  // text: only red counts
    writePixelRgb(textBits, 11, 10, 1, 0, 0);      // not text
    writePixelRgb(baseBits, 11, 10, 9, 9, 9);
    overlayText(window, 0, 0, 639, 239);
    EXPECT_EQ(displayPixel(10, 10), "0,0,0");
    EXPECT_EQ(displayPixel(11, 10), "9,9,9");
    const Rect& r = headlessRecord.recentInvalidations.back();
    EXPECT_EQ(r.left + r.top + r.right + r.bottom, 0 + 0 + 639 + 265);
    backlogActive = 1;
    overlayText(window, 0, 0, 20, 20);
    EXPECT_EQ(displayPixel(10, 10), "255,255,255");
    // Empty and off-surface rectangles draw nothing but still ask for a repaint.
    long before = headlessRecord.invalidations;
    overlayText(window, 900, 900, 950, 950);
    overlayText(window, 5, 5, 5, 9);
    EXPECT_EQ(headlessRecord.invalidations, before + 2);
}

// Over rectangles of every width and offset (the vector passes work rows in
// blocks and runs, their ends pixel by pixel) exactly the pixels whose text
// red is 0 take the text colour.
TEST_F(CompositionTest, OverlayTakesExactlyTheInkedPixelsOfEveryRectangle) {
    for (size_t i = 0; i < text.size(); ++i) text[i] = (i * 2654435761u >> 13) % 3 == 0 ? 0 : static_cast<uint8_t>(i);
    const struct {
        int x0, y0, x1, y1;
    } rects[] = {{0, 0, 800, 600}, {1, 3, 799, 9}, {7, 10, 40, 12}, {5, 20, 6, 21}, {33, 30, 800, 31}, {0, 40, 131, 44}};
    for (const auto& r : rects) {
        for (size_t i = 0; i < display.size(); ++i) display[i] = static_cast<uint8_t>(i / 3);
        const std::vector<uint8_t> before = display;
        colourSettings.textColour[0] = {12, 34, 56};
        overlayText(window, r.x0, r.y0, r.x1, r.y1);
        int wrong = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                size_t at = static_cast<size_t>(pixelOffset(x, y));
                bool inked = x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1 && text[at + 2] == 0;
                const uint8_t expected[3] = {inked ? uint8_t{56} : before[at], inked ? uint8_t{34} : before[at + 1],
                                             inked ? uint8_t{12} : before[at + 2]};
                wrong += std::memcmp(&display[at], expected, 3) != 0;
            }
        EXPECT_EQ(wrong, 0) << r.x0 << "," << r.y0 << " to " << r.x1 << "," << r.y1;
    }
}

// The overlay passes over the rows and runs the text surface's row map says
// hold no text; through a clear, draws, overlays that learn the rows and a
// surface written whole, it still takes exactly the inked pixels.
TEST_F(CompositionTest, OverlayFollowsTheTextSurfaceThroughClearsAndDraws) {
    colourSettings.textColour[0] = {12, 34, 56};
    auto inkedPixelsWrong = [&](int x0, int y0, int x1, int y1) {
        for (size_t i = 0; i < display.size(); ++i) display[i] = static_cast<uint8_t>(i / 3);
        const std::vector<uint8_t> before = display;
        overlayText(window, x0, y0, x1, y1);
        int wrong = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                size_t at = static_cast<size_t>(pixelOffset(x, y));
                bool inked = x >= x0 && x < x1 && y >= y0 && y < y1 && text[at + 2] == 0;
                wrong += inked ? display[at] != 56 || display[at + 1] != 34 || display[at + 2] != 12
                               : std::memcmp(&display[at], &before[at], 3) != 0;
            }
        return wrong;
    };
    textRowsCleared();
    EXPECT_EQ(inkedPixelsWrong(0, 0, 800, 600), 0);
    // Text lands on rows 50 to 69: at a row's two ends, in one run of many,
    // in a run's last pixel and the next run's first.
    const int inked[][2] = {{0, 50}, {799, 50}, {300, 55}, {31, 60}, {32, 60}, {640, 69}};
    for (const auto& p : inked) writePixelRgb(textBits, p[0], p[1], 0, 0, 0);
    textRowsDrawn({0, 50, 800, 70});
    for (int pass = 0; pass < 3; ++pass) {  // from the text, then the rows learnt, then by what was learnt
        EXPECT_EQ(inkedPixelsWrong(0, 0, 800, 600), 0) << pass;
        EXPECT_EQ(inkedPixelsWrong(1, 50, 32, 61), 0) << pass;
        EXPECT_EQ(inkedPixelsWrong(300, 55, 301, 56), 0) << pass;
    }
    // More text on rows already known, and on rows below them.
    writePixelRgb(textBits, 400, 55, 0, 0, 0);
    writePixelRgb(textBits, 5, 300, 0, 0, 0);
    textRowsDrawn({0, 55, 800, 600});
    EXPECT_EQ(inkedPixelsWrong(0, 0, 800, 600), 0);
    std::memset(text.data(), 255, text.size());
    textRowsCleared();
    EXPECT_EQ(inkedPixelsWrong(0, 0, 800, 600), 0);
    // The surface written whole, as a restore writes it.
    for (size_t i = 0; i < text.size(); ++i) text[i] = (i * 2654435761u >> 11) % 5 == 0 ? 0 : 255;
    textRowsChanged();
    EXPECT_EQ(inkedPixelsWrong(0, 0, 800, 600), 0);
    EXPECT_EQ(inkedPixelsWrong(17, 3, 500, 400), 0);
    EXPECT_EQ(inkedPixelsWrong(0, 0, 800, 600), 0);
}

TEST_F(CompositionTest, SceneZeroAndScenesOutsideTheTableShowTheBackgroundOnly) {
    colourSettings.pictureBackground = {34, 68, 102};
    sceneTable[0][0] = 1;  // would be a missing graphic if drawn
    for (int scene : {0, -5, 100, 375}) {
        drawScene(window, scene);
        EXPECT_EQ(displayPixel(0, 0), "34,68,102") << scene;
        EXPECT_EQ(display, picture) << scene;
    }
    EXPECT_TRUE(headlessMessages().empty());
}

}  // namespace
