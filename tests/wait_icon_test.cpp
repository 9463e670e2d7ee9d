// The wait icon: where it draws, its colours, and its blink.
#include "engine_fixture.h"
#include "render/composition.h"
#include "render/surfaces.h"
#include "render/wait_icon.h"
#include "app/main_window.h"

#include <vector>

namespace {

// Holds the wait icon's drawing to exact pixels: two zero-filled vectors serve as the surfaces
// behind baseBits and picBuf, and the window's procedure does nothing. Each test places the icon,
// draws or starts it, then reads the display back through displayPixel, with repaints and the
// timer taken from headlessRecord. SetUp has to run first, because the drawing reaches its
// surfaces through those two global pointers.
class WaitIconTest : public EngineTest {
protected:
    std::vector<uint8_t> display = std::vector<uint8_t>(surfaceBytes, 0);
    std::vector<uint8_t> picture = std::vector<uint8_t>(surfaceBytes, 0);
    HostWindow window = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        baseBits = display.data();
        picBuf = picture.data();
        window = platCreateMainWindow([](HostWindow, int, uintptr_t, intptr_t) -> long { return 0; });
    }
    void TearDown() override {
        // The globals point into this fixture's vectors, so they are cleared before the vectors go
        // with it.
        baseBits = picBuf = nullptr;
        platDestroyWindow(window);
        EngineTest::TearDown();
    }
    // The icon's 8 x 8 cells as '#' (text colour) and '.' (anything else).
    std::string cells(const char* setColour) {
        std::string s;
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) s += displayPixel(waitIconX + c, waitIconY + r) == setColour ? '#' : '.';
            s += '\n';
        }
        return s;
    }
};

TEST_F(WaitIconTest, DrawsOnlyItsSquareAndAsksForItsRepaint) {
    fillRgb(picBuf, 255, 255, 255);
    std::vector<uint8_t> before = display;
    setWaitIconPosition(100, 50);
    startWaitIcon(window, pageIcon);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            bool inside = x >= 100 && x < 108 && y >= 50 && y < 58;
            // Rows are stored bottom up, three bytes to a pixel: (100, 50) lies at ((599 - 50) *
            // 800 + 100) * 3 = 1317900.
            int offset = ((599 - y) * 800 + x) * 3;
            if (!inside) {
                ASSERT_EQ(display[offset], before[offset]) << x << "," << y;
            }
        }
    const Rect& r = headlessRecord.recentInvalidations.back();
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right, 108);
    EXPECT_EQ(r.bottom, 84);
    EXPECT_EQ(cells("0,0,0"), "..#####.\n.##...#.\n.#....#.\n.#....#.\n.#....#.\n.#....#.\n.#....#.\n.######.\n");
    EXPECT_EQ(displayPixel(100, 50), "254,254,254");  // clear cells: the tinted picture
    EXPECT_TRUE(headlessRecord.timerRunning);
}

TEST_F(WaitIconTest, TicksAlternateThePhases) {
    setWaitIconPosition(0, 0);
    startWaitIcon(window, arrowIcon);
    std::string phase0 = cells("0,0,0");
    // A row of cells is 9 characters with its line break, so 18 characters are the top two rows.
    EXPECT_EQ(phase0.substr(0, 18), "........\n........\n");
    toggleWaitIcon(window);
    EXPECT_EQ(waitIconPhase, 1);
    EXPECT_EQ(cells("0,0,0").substr(0, 9), "#######.\n");
    toggleWaitIcon(window);
    EXPECT_EQ(cells("0,0,0"), phase0);
}

TEST_F(WaitIconTest, BacklogAndGraphicModesChooseTheColours) {
    writePixelRgb(picBuf, 7, 0, 10, 20, 30);  // a clear cell of every pattern
    setWaitIconPosition(0, 0);
    struct Case { int mode, backlog; const char* clear; } cases[] = {
        {0, 0, "132,137,142"}, {2, 0, "132,137,142"}, {1, 0, "10,20,30"}, {3, 0, "10,20,30"}, {0, 1, "0,0,0"}};
    // Modes 0 and 2 tint the picture, modes 1 and 3 show it as it is; a backlog draws white on
    // black and hides the picture even in mode 0.
    for (const Case& c : cases) {
        graphicMode = c.mode;
        backlogActive = c.backlog;
        drawWaitIcon(window, hollowArrowIcon, 1);
        EXPECT_EQ(displayPixel(7, 0), c.clear) << c.mode << " " << c.backlog;
        EXPECT_EQ(displayPixel(0, 0), c.backlog ? "255,255,255" : "0,0,0");
    }
}

TEST_F(WaitIconTest, StopErasesAndAnIconAtTheEdgeIsClipped) {
    setWaitIconPosition(796, 592);
    startWaitIcon(window, arrowIcon);
    const Rect& r = headlessRecord.recentInvalidations.back();
    // The repaint rectangle keeps its full width, 796 + 8 = 804, though the display ends at column
    // 799.
    EXPECT_EQ(r.right, 804);
    stopWaitIcon(window);
    EXPECT_EQ(waitIconKind, blankIcon);
    EXPECT_FALSE(headlessRecord.timerRunning);
    // The picture is all zeros here, so 128 is its tinted black, distinct from the ink and from a
    // display never drawn, both 0.
    EXPECT_EQ(displayPixel(796, 594), "128,128,128");
    stopWaitIcon(window);  // harmless when nothing is shown
    EXPECT_FALSE(headlessRecord.timerRunning);
}

}  // namespace
