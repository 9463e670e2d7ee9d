// graphic_loader_test.cpp -- loadGraphic on generated bitmaps, malformed headers and real BMP files.
#include <QImage>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "render/composition.h"
#include "render/surfaces.h"
#include "scenario/byte_order.h"
#include "scenario/discovery.h"
#include "render/graphic_loader.h"
#include "scenario/text_scenario.h"

namespace {

const Rgb background = {10, 20, 30};

class GraphicLoaderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        picBuf = static_cast<uint8_t*>(std::malloc(surfaceBytes));  // released by resetEngine
        fillRgb(picBuf, background.r, background.g, background.b);
        useDirectory(makeDirectory({}));
    }

    void useDirectory(const std::string& dir) {
        std::snprintf(programDirectory, maxPathBytes, "%s", dir.c_str());
    }

    // Writes file as graphic n's bitmap at x, y and loads it.
    void load(const Bytes& file, int x, int y, int n = 1, const std::string& name = "g.bmp") {
        std::ofstream(std::string(programDirectory) + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), file.size());
        define(n, name, x, y);
        loadGraphic(n);
    }

    void define(int n, const std::string& name, int x, int y) {
        std::snprintf(graphicTable[n].fileName, maxFileNameBytes, "%s", name.c_str());
        graphicTable[n].x = x;
        graphicTable[n].y = y;
    }

    static Rgb at(int x, int y) {
        Rgb c = {-1, -1, -1};
        readPixelRgb(picBuf, x, y, c.r, c.g, c.b);
        return c;
    }

    static int changedPixels() {
        int n = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) n += !(at(x, y) == background);
        return n;
    }

    // Every picture-buffer pixel is the bitmap's (inside its top-left
    // 640 x 240 placed at x, y) or the background.
    template <typename Expected>
    static void expectPicture(int x, int y, int width, int height, Expected expected) {
        int64_t visibleWidth = std::min(width, 640), visibleHeight = std::min(height, 240);
        int wrong = 0;
        for (int py = 0; py < 600; ++py)
            for (int px = 0; px < 800; ++px) {
                int64_t c = int64_t(px) - x, r = int64_t(py) - y;
                bool inside = c >= 0 && c < visibleWidth && r >= 0 && r < visibleHeight;
                Rgb want = inside ? expected(int(c), int(r)) : background;
                if (!(at(px, py) == want) && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << px << "," << py << " is " << at(px, py) << ", not " << want;
            }
        EXPECT_EQ(wrong, 0);
    }

    static void expectBitmap(const BmpShape& shape, int x, int y) {
        expectPicture(x, y, shape.width, shape.height,
                      [&](int c, int r) { return expectedColour(shape, c, r); });
    }

    static std::string lastCaption() {
        return headlessMessages().empty() ? "" : headlessMessages().back().caption;
    }
    static std::string lastText() { return headlessMessages().empty() ? "" : headlessMessages().back().text; }
};

TEST_F(GraphicLoaderTest, EveryBitCountDecodesThroughItsPalette) {
    const BmpShape cases[] = {
        {13, 7, 1}, {33, 5, 1}, {13, 7, 2}, {37, 3, 2}, {13, 7, 4}, {7, 3, 4},
        {13, 7, 8}, {5, 9, 8},  {13, 7, 24}, {6, 4, 24},
    };
    for (const BmpShape& shape : cases) {
        SCOPED_TRACE(std::to_string(shape.bits) + " bits, " + std::to_string(shape.width) + " wide");
        fillRgb(picBuf, background.r, background.g, background.b);
        load(makeBmp(shape), 30, 20);
        expectBitmap(shape, 30, 20);
    }
    EXPECT_TRUE(headlessMessages().empty());
}

TEST_F(GraphicLoaderTest, MachineSizedBitmapFillsTheTopLeftExactly) {
    BmpShape shape{640, 240, 24};
    load(makeBmp(shape), 0, 0);
    expectBitmap(shape, 0, 0);
}

TEST_F(GraphicLoaderTest, LargerBitmapsPlaceTheirTopLeft640By240) {
    // 700 wide: the rest of each row is passed over (at 24 bits a row is
    // longer than the row buffer); 300 high: the bottom 60 rows are skipped.
    const BmpShape cases[] = {{700, 10, 8}, {700, 10, 24}, {30, 300, 8}, {700, 300, 24}, {1000, 250, 1}};
    for (const BmpShape& shape : cases) {
        SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height));
        fillRgb(picBuf, background.r, background.g, background.b);
        load(makeBmp(shape), 0, 0);
        expectBitmap(shape, 0, 0);
    }
}

TEST_F(GraphicLoaderTest, PlacementClipsAtThePictureBufferEdges) {
    BmpShape shape{400, 150, 24};
    const int places[][2] = {{500, 0}, {0, 500}, {790, 590}, {799, 0}, {2147483000, 0}, {0, 2147483000}};
    for (const auto& place : places) {
        SCOPED_TRACE(std::to_string(place[0]) + "," + std::to_string(place[1]));
        fillRgb(picBuf, background.r, background.g, background.b);
        load(makeBmp(shape), place[0], place[1]);
        expectBitmap(shape, place[0], place[1]);
    }
}

TEST_F(GraphicLoaderTest, RowLengthComesFromTheDataArea) {
    // Bytes behind the pixels vanish in the division by the height; a data
    // area exactly 1008 bytes longer than the unfilled pixels means rows
    // stored without fill bytes.
    BmpShape cases[] = {{640, 240, 24}, {13, 7, 8}, {13, 5, 24}, {7, 4, 8}, {640, 240, 24}};
    cases[0].extraBytes = 2;
    cases[1].extraBytes = 6;
    cases[2].unfilledRows = true, cases[2].extraBytes = 1008;
    cases[3].unfilledRows = true, cases[3].extraBytes = 1008;
    cases[4].unfilledRows = true, cases[4].extraBytes = 1008;  // 1920 bytes a row either way
    for (const BmpShape& shape : cases) {
        SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height) + " +" +
                     std::to_string(shape.extraBytes));
        fillRgb(picBuf, background.r, background.g, background.b);
        load(makeBmp(shape), 3, 4);
        expectBitmap(shape, 3, 4);
    }
}

TEST_F(GraphicLoaderTest, PaletteFollowsTheHeaderItsSizeFieldNames) {
    // 108 and 124 bytes are what image editors write by default; a palette
    // of 300 entries fills the 256 the area holds and the rest is passed
    // over; values a shorter palette does not supply are black.
    BmpShape cases[] = {{21, 6, 8}, {21, 6, 8}, {21, 6, 8}, {21, 6, 4}, {21, 6, 8}, {21, 6, 2}};
    cases[0].headerSize = 108;
    cases[1].headerSize = 124;
    cases[2].paletteEntries = 300;
    cases[3].headerSize = 64, cases[3].paletteEntries = 5;
    cases[4].paletteEntries = 4;
    cases[5].paletteEntries = 0;
    for (const BmpShape& shape : cases) {
        SCOPED_TRACE("header " + std::to_string(shape.headerSize) + ", " + std::to_string(shape.paletteEntries) +
                     " entries");
        fillRgb(picBuf, background.r, background.g, background.b);
        load(makeBmp(shape), 0, 0);
        expectBitmap(shape, 0, 0);
    }
    EXPECT_TRUE(headlessMessages().empty());
}

TEST_F(GraphicLoaderTest, KindsThatAreNotDrawnDrawNothingAndSayNothing) {
    struct Case {
        const char* what;
        BmpShape shape;
    };
    Case cases[] = {
        {"16 bits", {8, 8, 16}},       {"32 bits", {8, 8, 32}},        {"3 bits", {8, 8, 3}},
        {"run-length 8", {8, 8, 8}},   {"run-length 4", {8, 8, 4}},    {"bit fields", {8, 8, 24}},
        {"top row first", {8, -8, 8}}, {"height 0", {8, 0, 8}},        {"width 0", {0, 8, 8}},
        {"width -5", {-5, 8, 24}},
    };
    cases[3].shape.compression = 1;
    cases[4].shape.compression = 2;
    cases[5].shape.compression = 3;
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.shape.bits == 16 || c.shape.bits == 32 || c.shape.bits == 3) c.shape.paletteEntries = 0;
        if (c.shape.height < 0) {
            // The generator writes rows for a positive height; the header says otherwise.
            BmpShape positive = c.shape;
            positive.height = -c.shape.height;
            Bytes file = makeBmp(positive);
            putLe32(&file[22], static_cast<uint32_t>(c.shape.height));
            load(file, 0, 0);
        } else if (c.shape.width <= 0 || c.shape.height == 0) {
            BmpShape shape = c.shape;
            shape.width = shape.height = 8;
            Bytes file = makeBmp(shape);
            putLe32(&file[18], static_cast<uint32_t>(c.shape.width));
            putLe32(&file[22], static_cast<uint32_t>(c.shape.height));
            load(file, 0, 0);
        } else {
            load(makeBmp(c.shape), 0, 0);
        }
        EXPECT_EQ(changedPixels(), 0);
    }
    EXPECT_TRUE(headlessMessages().empty());
}

// A 2 x 1 24-bit bitmap: red, green.
const uint8_t tinyBmp[] = {
    'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                      // file header
    40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,        // size, width, height, planes, bits, compression
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,          // image size, resolution, colours
    0, 0, 255, 0, 255, 0, 0, 0,                                          // one row, filled to 8 bytes
};
static_assert(sizeof tinyBmp == 62, "file header, information header, one row");

TEST_F(GraphicLoaderTest, TinyBitmapDrawsItsTwoPixels) {
    load(Bytes(tinyBmp, tinyBmp + sizeof tinyBmp), 5, 6);
    EXPECT_EQ(at(5, 6), (Rgb{255, 0, 0}));
    EXPECT_EQ(at(6, 6), (Rgb{0, 255, 0}));
    EXPECT_EQ(changedPixels(), 2);
}

TEST_F(GraphicLoaderTest, HeadersThatContradictTheFileSayFileIrregal) {
    struct Patch {
        const char* what;
        size_t at;     // where the 32-bit value goes; size_t(-1): cut the file instead
        uint32_t value;
    };
    const Patch patches[] = {
        {"type MB", 0, 0},  // the first two bytes swapped
        {"header size 8", 14, 8},
        {"header size 11", 14, 11},
        {"pixel data inside the header", 10, 50},
        {"pixel data beyond the file", 10, 63},
        {"pixel data offset near 2^32", 10, 0xFFFFFFF0u},
        {"header running past the pixel data", 14, 0x7FFFFFFF},
        {"cut inside the file header", size_t(-1), 9},
        {"cut inside the information header", size_t(-1), 30},
    };
    for (const Patch& p : patches) {
        SCOPED_TRACE(p.what);
        headlessReset();
        Bytes file(tinyBmp, tinyBmp + sizeof tinyBmp);
        if (p.at == size_t(-1)) file.resize(p.value);
        else if (p.at == 0) file[0] = 'M', file[1] = 'B';
        else putLe32(&file[p.at], p.value);
        load(file, 0, 0);
        EXPECT_EQ(changedPixels(), 0);
        ASSERT_EQ(headlessMessages().size(), 1u);
        EXPECT_EQ(lastCaption(), "File Irregal");
        EXPECT_EQ(lastText(), std::string(programDirectory) + "g.bmp");
    }
}

TEST_F(GraphicLoaderTest, HugeSizesNeitherOverflowNorRunAway) {
    // Width and height near 2^31 with a few bytes of pixels: the products
    // pass 32 and 64 bits, the rows are far longer than the file.
    const int32_t sizes[][3] = {
        {2147483647, 2147483647, 24}, {2147483647, 1, 8}, {1, 2147483647, 8},
        {3000000, 2000000, 24},       {2147483647, 3, 1}, {65536, 65536, 24},
    };
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s[0]) + " x " + std::to_string(s[1]));
        Bytes file = makeBmp(BmpShape{2, 2, s[2]});
        putLe32(&file[18], s[0]);
        putLe32(&file[22], s[1]);
        file.resize(file.size() + 100, 0x55);
        load(file, 0, 0);
        EXPECT_EQ(changedPixels(), 0);
    }
    EXPECT_TRUE(headlessMessages().empty());
}

TEST_F(GraphicLoaderTest, FileCutBeforeItsLastRowKeepsTheRowsRead) {
    // 10 x 10 at 24 bits: rows of 32 bytes, stored bottom row first; the
    // file ends inside the fourth stored row.
    BmpShape shape{10, 10, 24};
    Bytes file = makeBmp(shape);
    file.resize(54 + 3 * 32 + 10);
    load(file, 0, 0);
    expectPicture(0, 7, 10, 3, [&](int c, int r) { return expectedColour(shape, c, r + 7); });
    EXPECT_TRUE(headlessMessages().empty());
}

TEST_F(GraphicLoaderTest, GraphicsWithoutAFileSayFileNotOpen) {
    load(makeBmp(BmpShape{4, 4, 24}), 0, 0, 1, "g.bmp");
    define(2, "missing.bmp", 0, 0);
    loadGraphic(2);
    ASSERT_EQ(headlessMessages().size(), 1u);
    EXPECT_EQ(lastCaption(), "File not Open");
    EXPECT_EQ(lastText(), std::string(programDirectory) + "missing.bmp");
    // No file name, or a number a scene line may give beyond the table: the
    // path is the program directory itself.
    for (int n : {3, 150, -1}) {
        headlessReset();
        loadGraphic(n);
        ASSERT_EQ(headlessMessages().size(), 1u);
        EXPECT_EQ(lastCaption(), "File not Open");
        EXPECT_EQ(lastText(), programDirectory);
    }
    EXPECT_EQ(changedPixels(), 16);  // graphic 1 only
}

TEST_F(GraphicLoaderTest, SceneDrawsSlotsFromLastToFirst) {
    baseBmp = platCreateBitmap(800, 600, &baseBits);
    ASSERT_NE(baseBmp, nullptr);
    load(solidBmp(50, 50, {255, 0, 0}), 0, 0, 2, "red.bmp");
    load(solidBmp(50, 50, {0, 255, 0}), 20, 20, 7, "green.bmp");
    load(solidBmp(50, 50, {0, 0, 255}), 40, 40, 5, "blue.bmp");
    const int order[] = {5, -1, 7, 2};  // slots 0 to 3
    std::memcpy(sceneTable[12], order, sizeof order);
    drawScene(nullptr, 12);
    EXPECT_EQ(at(10, 10), (Rgb{255, 0, 0}));
    EXPECT_EQ(at(30, 30), (Rgb{0, 255, 0}));   // green covers red
    EXPECT_EQ(at(45, 45), (Rgb{0, 0, 255}));   // blue covers both
    EXPECT_EQ(at(69, 69), (Rgb{0, 0, 255}));
    EXPECT_EQ(at(60, 10), (Rgb{255, 255, 255}));  // the scene's background
    int r = 0, g = 0, b = 0;
    readPixelRgb(baseBits, 30, 30, r, g, b);
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{0, 255, 0}));
}

// ---------------------------------------------------------------- real files

struct Reference {
    const char* bmp;  // under the test data directory
    const char* png;  // its expected rendering; null: the BMP itself, read by QImage
};

const Reference references[] = {
    {"bmpsuite/g/pal1.bmp", "bmpsuite/r/pal1.png"},
    {"bmpsuite/g/pal1wb.bmp", "bmpsuite/r/pal1.png"},
    {"bmpsuite/g/pal1bg.bmp", "bmpsuite/r/pal1bg.png"},
    {"bmpsuite/q/pal1p1.bmp", "bmpsuite/r/pal1p1.png"},
    {"bmpsuite/q/pal2.bmp", "bmpsuite/r/pal2.png"},
    {"bmpsuite/q/pal2color.bmp", "bmpsuite/r/pal2color.png"},
    {"bmpsuite/g/pal4.bmp", "bmpsuite/r/pal4.png"},
    {"bmpsuite/g/pal4gs.bmp", "bmpsuite/r/pal4gs.png"},
    {"bmpsuite/g/pal8.bmp", "bmpsuite/r/pal8.png"},
    {"bmpsuite/g/pal8-0.bmp", "bmpsuite/r/pal8.png"},
    {"bmpsuite/g/pal8gs.bmp", "bmpsuite/r/pal8gs.png"},
    {"bmpsuite/g/pal8w124.bmp", "bmpsuite/r/pal8w124.png"},
    {"bmpsuite/g/pal8w125.bmp", "bmpsuite/r/pal8w125.png"},
    {"bmpsuite/g/pal8w126.bmp", "bmpsuite/r/pal8w126.png"},
    {"bmpsuite/g/pal8v4.bmp", "bmpsuite/r/pal8.png"},
    {"bmpsuite/g/pal8v5.bmp", "bmpsuite/r/pal8.png"},
    {"bmpsuite/g/rgb24.bmp", "bmpsuite/r/rgb24.png"},
    {"bmpsuite/g/rgb24pal.bmp", "bmpsuite/r/rgb24.png"},
    {"bmpsuite/q/pal8offs.bmp", "bmpsuite/r/pal8.png"},
    {"bmpsuite/q/pal8oversizepal.bmp", "bmpsuite/r/pal8.png"},
    {"bmpsuite/q/pal8os2v2-40sz.bmp", "bmpsuite/r/pal8.png"},
    {"bmpsuite/q/rgb24largepal.bmp", "bmpsuite/r/rgb24.png"},
    // The oldest header (16-bit sizes, 3-byte palette entries) and the
    // shorter and longer second-generation ones.
    {"bmpsuite/g/pal8os2.bmp", "bmpsuite/r/pal8.png"},
    {"bmpsuite/q/pal8os2-sz.bmp", "bmpsuite/r/pal8.png"},
    {"bmpsuite/q/pal8os2-hs.bmp", "bmpsuite/r/pal8.png"},
    {"bmpsuite/q/pal8os2sp.bmp", "bmpsuite/r/pal8.png"},
    {"bmpsuite/q/pal8os2v2.bmp", "bmpsuite/r/pal8.png"},
    {"bmpsuite/q/pal8os2v2-16.bmp", "bmpsuite/r/pal8.png"},
    {"bmpsuite/q/pal8os2v2-sz.bmp", "bmpsuite/r/pal8.png"},
    {"other-bmp/go-x-image/bmp_1bpp.bmp", "other-bmp/go-x-image/bmp_1bpp.png"},
    {"other-bmp/go-x-image/bmp_4bpp.bmp", "other-bmp/go-x-image/bmp_4bpp.png"},
    {"other-bmp/go-x-image/bmp_8bpp.bmp", "other-bmp/go-x-image/bmp_8bpp.png"},
    {"other-bmp/go-x-image/video-001.bmp", "other-bmp/go-x-image/video-001.png"},
    {"other-bmp/go-x-image/colormap.bmp", "other-bmp/go-x-image/colormap.png"},
    {"other-bmp/go-x-image/colormap-0.bmp", "other-bmp/go-x-image/colormap-0.png"},
    {"other-bmp/go-x-image/colormap-251.bmp", "other-bmp/go-x-image/colormap-251.png"},
    {"other-bmp/sdl/sample.bmp", nullptr},
    {"other-bmp/sdl/icon.bmp", nullptr},
};

// Compressed, bit-field, 16-, 32- and 64-bit, embedded JPEG or PNG, and top
// row first: nothing is drawn and nothing is said.
const char* const undrawnFiles[] = {
    "bmpsuite/g/pal8topdown.bmp", "bmpsuite/g/pal4rle.bmp",     "bmpsuite/g/pal8rle.bmp",
    "bmpsuite/q/pal4rletrns.bmp", "bmpsuite/q/pal8rlecut.bmp",  "bmpsuite/q/rgb24rle24.bmp",
    "bmpsuite/q/pal1huffmsb.bmp", "bmpsuite/g/rgb16.bmp",       "bmpsuite/g/rgb16-565.bmp",
    "bmpsuite/g/rgb32.bmp",       "bmpsuite/g/rgb32bf.bmp",     "bmpsuite/q/rgb24jpeg.bmp",
    "bmpsuite/q/rgb24png.bmp",    "bmpsuite/q/rgba64.bmp",      "bmpsuite/q/rgba32h56.bmp",
    "other-bmp/go-x-image/yellow_rose-small.bmp", "other-bmp/go-x-image/yellow_rose-small-v5.bmp",
};

// Not bitmaps of this kind at all: no "BM" type.
const char* const refusedFiles[] = {
    "bmpsuite/x/ba-bm.bmp",
    "other-bmp/cppbmploader-v1/2.bmp",
    "other-bmp/cppbmploader-v1/16.bmp",
    "other-bmp/cppbmploader-v1/256.bmp",
};

std::string testData(const std::string& relative) { return std::string(TVARO_TESTDATA) + "/" + relative; }

class RealFilesTest : public GraphicLoaderTest {
protected:
    // Loads a file of the test data as graphic 1 at x, y. A missing file
    // fails the case: the loader would only say "File not Open" for it.
    void loadFile(const std::string& relative, int x, int y) {
        std::filesystem::path path(testData(relative));
        if (!std::filesystem::is_regular_file(path)) ADD_FAILURE() << "test data missing: " << path.string();
        useDirectory(path.parent_path().string() + "/");
        define(1, path.filename().string(), x, y);
        fillRgb(picBuf, background.r, background.g, background.b);
        headlessReset();
        loadGraphic(1);
    }
};

TEST_F(RealFilesTest, InScopeFilesMatchTheirReferences) {
    for (const Reference& ref : references) {
        SCOPED_TRACE(ref.bmp);
        std::string reference = testData(ref.png ? ref.png : ref.bmp);
        QImage image(QString::fromStdString(reference));
        ASSERT_FALSE(image.isNull()) << "test data missing or unreadable: " << reference;
        image = image.convertToFormat(QImage::Format_RGB32);
        loadFile(ref.bmp, 7, 3);
        expectPicture(7, 3, image.width(), image.height(), [&](int c, int r) {
            QRgb p = image.pixel(c, r);
            return Rgb{qRed(p), qGreen(p), qBlue(p)};
        });
        EXPECT_TRUE(headlessMessages().empty());
    }
}

TEST_F(RealFilesTest, UndrawnKindsDrawNothingAndSayNothing) {
    for (const char* file : undrawnFiles) {
        SCOPED_TRACE(file);
        loadFile(file, 0, 0);
        EXPECT_EQ(changedPixels(), 0);
        EXPECT_TRUE(headlessMessages().empty());
    }
}

TEST_F(RealFilesTest, FilesOfAnotherKindSayFileIrregal) {
    for (const char* file : refusedFiles) {
        SCOPED_TRACE(file);
        loadFile(file, 0, 0);
        EXPECT_EQ(changedPixels(), 0);
        ASSERT_EQ(headlessMessages().size(), 1u);
        EXPECT_EQ(lastCaption(), "File Irregal");
        EXPECT_EQ(lastText(), testData(file));
    }
}

TEST_F(RealFilesTest, BadFilesStayInsideTheirBounds) {
    // Address and undefined-behaviour checks watch every read and write;
    // whatever is drawn stays inside the bitmap's own rectangle.
    int files = 0;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(testData("bmpsuite/b"), missing)) {
        SCOPED_TRACE(entry.path().string());
        loadFile("bmpsuite/b/" + entry.path().filename().string(), 100, 100);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                bool inside = x >= 100 && y >= 100 && x < 100 + 127 && y < 100 + 64;
                if (!inside) {
                    ASSERT_EQ(at(x, y), background);
                }
            }
        ++files;
    }
    EXPECT_FALSE(missing) << "test data missing: " << testData("bmpsuite/b");
    EXPECT_EQ(files, 20);
}

}  // namespace
