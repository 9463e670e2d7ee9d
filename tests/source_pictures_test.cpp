// source_pictures_test.cpp -- an author's picture as a BMP file, read back through the player's own loader.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "engine_fixture.h"
#include "render/graphic_loader.h"
#include "render/surfaces.h"
#include "scenario/byte_order.h"
#include "scenario/discovery.h"
#include "scenario/text_scenario.h"
#include "tools/source_pictures.h"

namespace {

class SourcePicturesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        picBuf = static_cast<uint8_t*>(std::malloc(surfaceBytes));  // released by resetEngine
        fillRgb(picBuf, 1, 2, 3);
        std::snprintf(programDirectory, maxPathBytes, "%s", makeDirectory({}).c_str());
    }

    // The picture as the tools convert it, drawn by loadGraphic at 0, 0.
    std::string drawn(const DecodedPicture& p, PictureColour background, int& composited) {
        std::string bmp = pictureAsBmp(p, background, composited);
        std::ofstream(std::string(programDirectory) + "p.bmp", std::ios::binary).write(bmp.data(), bmp.size());
        std::snprintf(graphicTable[1].fileName, maxFileNameBytes, "p.bmp");
        graphicTable[1].x = graphicTable[1].y = 0;
        loadGraphic(1);
        return bmp;
    }

    static void expectPixel(int x, int y, int r, int g, int b) {
        int rr = -1, gg = -1, bb = -1;
        readPixelRgb(picBuf, x, y, rr, gg, bb);
        EXPECT_EQ(rr, r) << x << "," << y;
        EXPECT_EQ(gg, g) << x << "," << y;
        EXPECT_EQ(bb, b) << x << "," << y;
    }
};

// Each pixel from its position: w x h, colours the position gives, alpha a.
DecodedPicture picture(int w, int h, int colours, uint8_t alpha = 255) {
    DecodedPicture p{w, h, {}, alpha != 255};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int c = (y * w + x) % colours;
            p.rgba.insert(p.rgba.end(), {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8),
                                         static_cast<uint8_t>(255 - (c & 0xFF)), alpha});
        }
    return p;
}

TEST_F(SourcePicturesTest, PaletteUpTo256ColoursElse24BitsDrawnAsThePicture) {
    // 256 colours keep a palette, 257 do not; a width of 5 fills each row
    // with three bytes at 8 bits, one at 24.
    struct Case {
        int w, h, colours, bits;
    } cases[] = {{5, 4, 1, 8}, {5, 60, 256, 8}, {5, 60, 257, 24}, {640, 2, 640, 24}};
    for (const Case& c : cases) {
        SetUp();
        int composited = 1;
        std::string bmp = drawn(picture(c.w, c.h, c.colours), {0, 0, 0}, composited);
        const uint8_t* b = reinterpret_cast<const uint8_t*>(bmp.data());
        EXPECT_EQ(le16(b + 28), c.bits) << c.w << "x" << c.h << ", " << c.colours << " colours";
        EXPECT_EQ(composited, 0);
        for (int y : {0, c.h - 1})
            for (int x : {0, c.w / 2, c.w - 1}) {
                int k = (y * c.w + x) % c.colours;
                expectPixel(x, y, k & 0xFF, k >> 8, 255 - (k & 0xFF));
            }
        expectPixel(c.w, 0, 1, 2, 3);  // nothing beside it
        TearDown();
    }
}

// 8 bits, 5 wide and 336 high: the fill bytes come to 1008, which the
// player would take for rows stored without them; the file says otherwise.
TEST_F(SourcePicturesTest, FillBytesOf1008AreNotTakenForUnfilledRows) {
    int composited = 0;
    std::string bmp = drawn(picture(5, 336, 7), {0, 0, 0}, composited);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(bmp.data());
    uint32_t data = static_cast<uint32_t>(bmp.size()) - le32(b + 10);
    EXPECT_NE(data - 5 * 336, 1008u);
    for (int y : {0, 100, 239})
        for (int x = 0; x < 5; ++x) {
            int k = (y * 5 + x) % 7;
            expectPixel(x, y, k, 0, 255 - k);
        }
}

TEST_F(SourcePicturesTest, TransparencyIsDrawnOverTheBackground) {
    int composited = 0;
    drawn(picture(4, 4, 1, 0), {0, 0, 255}, composited);  // colour 0: (0, 0, 255), clear
    EXPECT_EQ(composited, 1);
    expectPixel(0, 0, 0, 0, 255);
    drawn(picture(4, 4, 1, 128), {255, 255, 255}, composited);
    expectPixel(3, 3, 127, 127, 255);
}

TEST(SourcePictureKinds, PngAndJpegAreKnownByTheirFirstBytes) {
    EXPECT_TRUE(isConvertiblePicture(std::string("\x89PNG\r\n\x1A\n", 8)));
    EXPECT_TRUE(isConvertiblePicture(std::string("\xFF\xD8\xFF\xE0", 4)));
    EXPECT_FALSE(isConvertiblePicture("BM"));
    EXPECT_FALSE(isConvertiblePicture(std::string("\x89PNG", 4)));
}

}  // namespace
