// package_test.cpp -- compiled packages: header, scene table, script, graphic records and their faults.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "render/surfaces.h"
#include "scenario/discovery.h"
#include "render/graphic_loader.h"
#include "scenario/package.h"
#include "scenario/text_scenario.h"
#include "script/interpreter.h"

namespace {


// A package in memory, laid out as the player reads it.
struct Package {
    Bytes bytes;

    Package(int width, int height, const std::string& script, uint8_t mask = scriptMask)
        : bytes(packageHeaderBytes, 0) {
        std::memcpy(bytes.data(), packageMagic, packageMagicBytes);
        putLe16(&bytes[packageSizeOffset], width);
        putLe16(&bytes[packageSizeOffset + 2], height);
        for (int i = packageSceneTableOffset; i < packageDirectoryOffset; ++i) bytes[i] = packageEmptySlot;
        putLe32(&bytes[packageScriptLengthOffset], static_cast<uint32_t>(script.size()));
        for (char c : script) bytes.push_back(static_cast<uint8_t>(c) ^ mask);
    }

    void slot(int scene, int k, uint8_t value) { bytes[packageSceneTableOffset + sceneSlots * scene + k] = value; }
    void entry(int n, uint32_t offset) { putLe32(&bytes[packageDirectoryOffset + 4 * n], offset); }

    // Appends a record; lengthField 0 gives the bitmap's own length.
    uint32_t record(int x, int y, const Bytes& bitmap, uint32_t lengthField = 0) {
        uint32_t offset = static_cast<uint32_t>(bytes.size());
        bytes.resize(offset + packageRecordHeaderBytes);
        putLe16(&bytes[offset], x);
        putLe16(&bytes[offset + 2], y);
        putLe32(&bytes[offset + 4], lengthField ? lengthField : static_cast<uint32_t>(bitmap.size()));
        bytes.insert(bytes.end(), bitmap.begin(), bitmap.end());
        return offset;
    }
};

const char* const twoLines = "%g01\r\nFirst line.\r\n";

class PackageTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        picBuf = static_cast<uint8_t*>(std::malloc(surfaceBytes));  // released by resetEngine
        fillRgb(picBuf, 0, 0, 0);
        directory = makeDirectory({});
    }

    // Writes the package as s.qxn and loads it as the chosen scenario.
    void load(const Bytes& bytes) {
        std::ofstream(directory + "s.qxn", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::snprintf(programDirectory, maxPathBytes, "%s", directory.c_str());
        std::snprintf(scenarioFileName, maxFileNameBytes, "s.qxn");
        compiledScenario = 1;
        loadScenario();
    }

    std::string path() const { return directory + "s.qxn"; }

    std::string script() const {
        return scriptData ? std::string(reinterpret_cast<const char*>(scriptData), scriptSize) : "<none>";
    }

    static int pixelRed(int x, int y) {
        int r = -1, g = -1, b = -1;
        readPixelRgb(picBuf, x, y, r, g, b);
        return r;
    }

    // The package was refused: the one message, and nothing taken over.
    void expectRefused(const char* caption) {
        ASSERT_EQ(headlessMessages().size(), 1u);
        EXPECT_EQ(headlessMessages()[0].caption, caption);
        EXPECT_EQ(headlessMessages()[0].text, path());
        EXPECT_EQ(scriptData, nullptr);
        EXPECT_EQ(scenarioWidth, 0);
        EXPECT_EQ(scenarioHeight, 0);
        EXPECT_EQ(sceneTable[1][0], -1);
        EXPECT_EQ(clearPending, 0);  // the interpreter was not reset
    }

    std::string directory;
};

TEST_F(PackageTest, HeaderScenesAndScriptAreTakenOver) {
    Package p(1280, 1000, twoLines);  // sizes above 999 fit the package
    p.slot(1, 0, 7);
    p.slot(1, 1, 0);
    p.slot(1, 2, 99);
    p.slot(1, 3, 100);  // 100 or more names no directory entry: empty
    p.slot(2, 0, 255);
    load(p.bytes);
    EXPECT_TRUE(headlessMessages().empty());
    EXPECT_EQ(scenarioWidth, 1280);
    EXPECT_EQ(scenarioHeight, 1000);
    EXPECT_EQ(sceneTable[1][0], 7);
    EXPECT_EQ(sceneTable[1][1], 0);
    EXPECT_EQ(sceneTable[1][2], 99);
    EXPECT_EQ(sceneTable[1][3], -1);
    EXPECT_EQ(sceneTable[2][0], -1);
    EXPECT_EQ(script(), twoLines);
    EXPECT_EQ(clearPending, 1);  // the interpreter was reset
    EXPECT_EQ(textArea.width, 1280);
}

TEST_F(PackageTest, EmptyScriptIsAnEmptyScript) {
    load(Package(640, 240, "").bytes);
    EXPECT_TRUE(headlessMessages().empty());
    ASSERT_NE(scriptData, nullptr);
    EXPECT_EQ(scriptSize, 0);
    EXPECT_EQ(clearPending, 1);
}

TEST_F(PackageTest, ScriptOfAnotherCompilersMaskStillReads) {
    // Only 0x33 makes the last two bytes CR LF: the package's mask is 0x33.
    load(Package(640, 240, twoLines, 0x33).bytes);
    EXPECT_EQ(script(), twoLines);
}

TEST_F(PackageTest, ScriptWithoutLineEndKeepsTheFixedMask) {
    load(Package(640, 240, "%g01").bytes);
    EXPECT_EQ(script(), "%g01");
}

TEST_F(PackageTest, WrongMagicOrShortHeaderIsRefused) {
    struct Case {
        const char* what;
        size_t at;       // byte to change
        uint8_t value;
        size_t cutTo;    // 0: keep the whole file
    };
    const Case cases[] = {
        {"QXN and 1", 3, 1, 0},       {"QXM", 2, 'M', 0},           {"lower case", 0, 'q', 0},
        {"cut after the magic", 0, 'Q', 4}, {"cut inside the directory", 0, 'Q', 500},
        {"cut before the script length ends", 0, 'Q', 818},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetEngine();
        Package p(640, 240, twoLines);
        p.slot(1, 0, 3);
        p.bytes[c.at] = c.value;
        if (c.cutTo) p.bytes.resize(c.cutTo);
        load(p.bytes);
        expectRefused("File irregal (config)");
    }
}

TEST_F(PackageTest, ScriptLengthPastTheEndIsRefused) {
    for (uint32_t length : {uint32_t(std::strlen(twoLines) + 1), 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(length);
        resetEngine();
        Package p(640, 240, twoLines);
        p.slot(1, 0, 3);
        putLe32(&p.bytes[packageScriptLengthOffset], length);
        load(p.bytes);
        expectRefused("File irregal (config)");
    }
}

TEST_F(PackageTest, MissingPackageSaysFileNotOpen) {
    std::snprintf(programDirectory, maxPathBytes, "%s", directory.c_str());
    std::snprintf(scenarioFileName, maxFileNameBytes, "s.qxn");
    compiledScenario = 1;
    loadScenario();
    expectRefused("File not Open (config)");
}

TEST_F(PackageTest, GraphicsComeFromTheirRecordsInAnyOrder) {
    Package p(640, 240, twoLines);
    // Graphic 2's record comes first; 3 and 4 share one record. Positions
    // are 16 bits: beyond 599 the buffer clips.
    uint32_t second = p.record(700, 500, solidBmp(20, 10, {200, 0, 0}));
    uint32_t first = p.record(5, 6, solidBmp(10, 10, {100, 0, 0}));
    uint32_t shared = p.record(300, 40, solidBmp(4, 4, {50, 0, 0}));
    p.entry(1, first);
    p.entry(2, second);
    p.entry(3, shared);
    p.entry(4, shared);
    load(p.bytes);
    for (int n = 1; n <= 4; ++n) loadGraphic(n);
    EXPECT_TRUE(headlessMessages().empty());
    EXPECT_EQ(pixelRed(5, 6), 100);
    EXPECT_EQ(pixelRed(14, 15), 100);
    EXPECT_EQ(pixelRed(15, 16), 0);
    EXPECT_EQ(pixelRed(700, 500), 200);
    EXPECT_EQ(pixelRed(719, 509), 200);
    EXPECT_EQ(pixelRed(303, 43), 50);

    int x = -1, y = -1;
    uint32_t length = 0;
    ASSERT_TRUE(lookupPackageGraphic(4, x, y, length));
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(length, solidBmp(4, 4, {50, 0, 0}).size());
}

TEST_F(PackageTest, RecordsOutsideTheFileAreNoRecords) {
    Package p(640, 240, twoLines);
    uint32_t good = p.record(0, 0, solidBmp(2, 2, {9, 9, 9}));
    uint32_t end = static_cast<uint32_t>(p.bytes.size());
    p.entry(1, good);
    p.entry(2, 0);          // unused
    p.entry(3, 100);        // inside the header
    p.entry(4, end);        // just past the end
    p.entry(5, end - 4);    // record header cut by the end
    p.entry(6, 0xFFFFFFF8u);
    load(p.bytes);
    int x = 0, y = 0;
    uint32_t length = 0;
    EXPECT_TRUE(lookupPackageGraphic(1, x, y, length));
    for (int n : {2, 3, 4, 5, 6, 7, -1, 100}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(lookupPackageGraphic(n, x, y, length));
    }
    // Drawn, a graphic without a record is as irregular as a record
    // without a bitmap; the message shows the scenario path.
    headlessReset();
    loadGraphic(4);
    ASSERT_EQ(headlessMessages().size(), 1u);
    EXPECT_EQ(headlessMessages()[0].caption, "File Irregal");
    EXPECT_EQ(headlessMessages()[0].text, path());
}

TEST_F(PackageTest, RecordWithoutABitmapSaysFileIrregal) {
    Package p(640, 240, twoLines);
    p.entry(1, packageHeaderBytes);  // the script
    load(p.bytes);
    loadGraphic(1);
    ASSERT_EQ(headlessMessages().size(), 1u);
    EXPECT_EQ(headlessMessages()[0].caption, "File Irregal");
    EXPECT_EQ(headlessMessages()[0].text, path());
}

TEST_F(PackageTest, BitmapLengthIsClippedToTheFile) {
    Package p(640, 240, twoLines);
    Bytes bitmap = solidBmp(8, 8, {77, 0, 0});
    p.entry(1, p.record(0, 0, bitmap, 0xFFFFFFFFu));
    load(p.bytes);
    int x = 0, y = 0;
    uint32_t length = 0;
    ASSERT_TRUE(lookupPackageGraphic(1, x, y, length));
    EXPECT_EQ(length, bitmap.size());
    loadGraphic(1);
    EXPECT_TRUE(headlessMessages().empty());
    EXPECT_EQ(pixelRed(7, 7), 77);
}

TEST_F(PackageTest, DecodingStaysInsideItsRecord) {
    // Graphic 1's length ends inside its fourth stored row; the record that
    // follows holds bytes that would paint red if they were taken as pixels.
    Package p(640, 240, twoLines);
    Bytes bitmap = solidBmp(10, 10, {0, 0, 90});
    uint32_t cut = 54 + 3 * 32 + 10;
    Bytes rest(bitmap.begin() + cut, bitmap.end());
    bitmap.resize(cut);
    p.entry(1, p.record(0, 0, bitmap));
    p.bytes.insert(p.bytes.end(), 400, 0xFF);
    load(p.bytes);
    loadGraphic(1);
    EXPECT_TRUE(headlessMessages().empty());
    int r = -1, g = -1, b = -1;
    readPixelRgb(picBuf, 0, 9, r, g, b);
    EXPECT_EQ(b, 90);  // bottom rows drawn
    readPixelRgb(picBuf, 0, 6, r, g, b);
    EXPECT_EQ(b, 0);   // the rest not
    EXPECT_EQ(r, 0);
}

}  // namespace
