// Pixel access: the bottom-up layout, bounds and channel truncation.
#include "engine_fixture.h"
#include "render/surfaces.h"

#include <vector>

namespace {

// Runs the pixel functions on a heap buffer of surfaceBytes bytes. The buffer starts filled with
// 7, a value the tests never write, so a stray write shows up. The tests write through the
// functions and then check the raw bytes, the values read back or the whole buffer.
class SurfacesTest : public EngineTest {
protected:
    std::vector<uint8_t> surface = std::vector<uint8_t>(surfaceBytes, 7);
};

TEST_F(SurfacesTest, PixelsLieBottomRowFirstInBlueGreenRedOrder) {
    // The offset is (599 - y) * 2400 + x * 3: pixel (799, 0) lies at 599 * 2400 + 2397 = 1439997.
    struct Case { int x, y, offset; } cases[] = {
        {0, 0, 1437600}, {0, 599, 0}, {799, 599, 2397}, {799, 0, 1439997}};
    for (const Case& c : cases) {
        writePixelRgb(surface.data(), c.x, c.y, 1, 2, 3);
        EXPECT_EQ(surface[c.offset], 3) << c.x << "," << c.y;
        EXPECT_EQ(surface[c.offset + 1], 2);
        EXPECT_EQ(surface[c.offset + 2], 1);
        int r = 0, g = 0, b = 0;
        readPixelRgb(surface.data(), c.x, c.y, r, g, b);
        EXPECT_EQ(r * 100 + g * 10 + b, 123);
    }
}

TEST_F(SurfacesTest, OffSurfaceWritesAreDroppedAndReadsLeaveOutputs) {
    std::vector<uint8_t> before = surface;
    int positions[][2] = {{-1, 0}, {800, 0}, {0, -1}, {0, 600}};
    for (auto& p : positions) {
        writePixelRgb(surface.data(), p[0], p[1], 9, 9, 9);
        int r = 41, g = 42, b = 43;
        readPixelRgb(surface.data(), p[0], p[1], r, g, b);
        EXPECT_EQ(r * 10000 + g * 100 + b, 414243);
    }
    EXPECT_EQ(surface, before);
}

TEST_F(SurfacesTest, WritesKeepTheLowEightBitsAndFillCoversEverything) {
    // Only the low eight bits stay: 256 gives 0, while -1 and 511 both give 255.
    writePixelRgb(surface.data(), 5, 5, 256, -1, 511);
    int r = 0, g = 0, b = 0;
    readPixelRgb(surface.data(), 5, 5, r, g, b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 255);
    fillRgb(surface.data(), 255, 255, 255);
    EXPECT_EQ(std::vector<uint8_t>(surfaceBytes, 255), surface);
}

}  // namespace
