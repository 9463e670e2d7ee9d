// hostile_test.cpp -- the table of hostile inputs: one row per case, each with
// the behaviour the player keeps for it. Every case ends in the system's
// message or in being passed over, never in a crash, an access outside a
// buffer, an endless loop or memory that grows without bound.
//
// Cases already held elsewhere, and where:
// - a script of 0 bytes, without a single CR LF, ending in the middle of a CR
//   LF or of a double-byte character: InterpreterTest.ScriptsWithoutLineEndsAndEmptyScripts
// - label search over a script ending in %t and one or two bytes:
//   InterpreterTest.LabelSearchNeverReadsPastTheScript; labels defined
//   nowhere: InterpreterTest.JumpsAndLabels; a circle of jumps without
//   text: InterpreterTest.ACircleOfJumpsEndsTheStep; replays that go round:
//   BacklogTest.CirclesEndAsSoonAsTheyComeRound
// - lines over 998 bytes: InterpreterTest.LinesEscapesAndLength; operands out
//   of range and lines too short for their command:
//   InterpreterTest.SlotsEmptyTheirChoiceAndBadOperandsPassOver,
//   InterpreterTest.ChoiceTextsAreCutAt254Bytes
// - graphic list lines over 255 bytes, LF or CR alone, no "*":
//   TextScenarioTest.LineEndingsLongLinesAndAListWithoutEnd; numbers that
//   are no digits, "#" lines without a comma, runs that would overflow:
//   TextScenarioTest.GraphicLines, TextScenarioTest.SceneLines
// - BMP sizes near 2^31 and products past 32 bits:
//   GraphicLoaderTest.HugeSizesNeitherOverflowNorRunAway; pixel data offsets
//   beyond the file, inside the header or below 54, header sizes that run
//   past the pixels: GraphicLoaderTest.HeadersThatContradictTheFileSayFileIrregal;
//   height 0, other bit counts, compression: GraphicLoaderTest.KindsThatAreNotDrawnDrawNothingAndSayNothing;
//   rows longer than the row buffer: GraphicLoaderTest.LargerBitmapsPlaceTheirTopLeft640By240;
//   palettes past the header area or shorter than the values:
//   GraphicLoaderTest.PaletteFollowsTheHeaderItsSizeFieldNames; files that
//   end before their last row: GraphicLoaderTest.FileCutBeforeItsLastRowKeepsTheRowsRead;
//   the BMP Suite's bad files: RealFilesTest.BadFilesStayInsideTheirBounds
// - package offsets into its own header or past its end, a record header cut
//   by the end, bitmap lengths past the end: PackageTest.RecordsOutsideTheFileAreNoRecords,
//   PackageTest.BitmapLengthIsClippedToTheFile, PackageTest.DecodingStaysInsideItsRecord;
//   script lengths past the end: PackageTest.ScriptLengthPastTheEndIsRefused;
//   short headers: PackageTest.WrongMagicOrShortHeaderIsRefused; slot bytes
//   of 100 and more: PackageTest.HeaderScenesAndScriptAreTakenOver
// - scenes outside 0-99 drawn: CompositionTest.SceneZeroAndScenesOutsideTheTableShowTheBackgroundOnly
// - more than 255 scenario files: DiscoveryTest.MoreThan255CandidatesKeepTheFirst255
// - a window whose start-up failed or whose script did not load closes, so
//   no key reaches an engine that is not ready: StartupTest.ASurfaceThatCannotBeMadeGivesOneMessageAndTheWindowCloses,
//   StartupTest.AScenarioWithoutItsScriptClosesButAMissingGraphicListReadsOn
// - more than 1999 pages: BacklogTest.AFullHistoryKeepsTheNewestPages;
//   leaving the backlog at a page end records no copy of the newest page:
//   BacklogTest.LeavingReturnsToTheLivePage
// - Down pressed at the end of the script 3000 times: StartupTest.KeysAtTheEndOfTheScriptDoNotGrowTheHistory
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's count of the bytes the program holds on the heap.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "engine_fixture.h"
#include "render/surfaces.h"
#include "scenario/discovery.h"
#include "render/graphic_loader.h"
#include "render/wait_icon.h"
#include "scenario/package.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/interpreter.h"
#include "script/text_output.h"
#include "app/main_window.h"
#include "app/startup.h"

namespace {

// A file's content that makes a directory of that name instead, or a pipe
// (a FIFO) with no writer.
const char* const aDirectory = "<directory>";
const char* const aPipe = "<pipe>";

// A pipe opened for reading waits for a writer that never comes: should the
// player wait on one again, the test ends with a failure instead of holding
// the suite.
struct Watchdog {
    explicit Watchdog(unsigned seconds) {
        signal(SIGALRM, [](int) {
            const char said[] = "watchdog: the test waited on a pipe\n";
            (void)!write(2, said, sizeof said - 1);
            _exit(1);
        });
        alarm(seconds);
    }
    ~Watchdog() { alarm(0); }
};

// Messages as "caption: text|", with the scenario directory written as "$".
std::string messagesIn(const std::string& dir) {
    std::string s;
    for (const RecordedMessage& m : headlessMessages()) {
        std::string text = m.text;
        for (size_t at = text.find(dir); at != std::string::npos; at = text.find(dir)) text.replace(at, dir.size(), "$");
        s += m.caption + ": " + text + "|";
    }
    return s;
}

std::string scenarioDirectory(const std::map<std::string, std::string>& files) {
    std::map<std::string, std::string> plain;
    for (const auto& [name, bytes] : files)
        if (bytes != aDirectory && bytes != aPipe) plain[name] = bytes;
    std::string dir = makeDirectory(plain);
    for (const auto& [name, bytes] : files) {
        if (bytes == aDirectory) mkdir((dir + name).c_str(), 0700);
        if (bytes == aPipe) {
            EXPECT_EQ(mkfifo((dir + name).c_str(), 0600), 0) << name;
        }
    }
    return dir;
}

// A file of size bytes that takes no room on disk: only its length is read.
void makeSparseFile(const std::string& path, int64_t size, const std::string& head = "") {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    if (!head.empty()) {
        ASSERT_EQ(write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    }
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

const char config[] = "s.txt\r\ng.txt\r\n640 240\r\n";

// A 2 x 1 bitmap at 24 bits.
const uint8_t tinyBmp[] = {
    'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                      // file header
    40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,        // size, width, height, planes, bits
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 255, 0, 255, 0, 0, 0,                                          // one row, filled to 8 bytes
};
static_assert(sizeof tinyBmp == 62, "file header, information header, one row");

// ---------------------------------------------------------------- TEXT SCENARIOS

// One text scenario started as the program starts it, and what comes of it.
struct ScenarioRow {
    const char* hazard;
    std::map<std::string, std::string> files;  // name -> bytes, or aDirectory
    const char* messages;                      // "caption: text|" with the directory as "$"
    int ready;                                 // whether the engine reads
    std::function<void()> check;               // further expectations; may be empty
};

const std::string hundredsOfN(300, 'n');

const ScenarioRow scenarioRows[] = {
    {"configuration of 0 bytes: the script name is empty, the directory itself is no file",
     {{"s.qxt", ""}},
     "File not Open: $|", 0, nullptr},
    {"configuration without a single CR LF: the one line names the script, no list",
     {{"s.qxt", "s.txt"}, {"s.txt", "x\r\n%w\r\n"}},
     "File not Open (graphic): $|", 1, [] { EXPECT_EQ(scenarioWidth, 0); }},
    {"configuration ending in the middle of a CR LF",
     {{"s.qxt", "s.txt\r\ng.txt\r\n640 240\r"}, {"s.txt", "x\r\n%w\r\n"}, {"g.txt", "*\r\n"}},
     "", 1, [] { EXPECT_EQ(scenarioHeight, 240); }},
    {"configuration ending in the lead byte of a double-byte character",
     {{"s.qxt", "s.txt\r\ng.txt\r\n640 24\x82"}, {"s.txt", "x\r\n%w\r\n"}, {"g.txt", "*\r\n"}},
     "", 1, [] { EXPECT_EQ(scenarioHeight, 200 + 40 + ('\x82' - '0')); }},
    {"a .qxt that is a directory",
     {{"s.qxt", aDirectory}},
     "File not Open (config): $s.qxt|", 0, nullptr},
    {"a script that is a directory",
     {{"s.qxt", config}, {"s.txt", aDirectory}, {"g.txt", "*\r\n"}},
     "File not Open: $s.txt|", 0, nullptr},
    {"a graphic list that is a directory: reading goes on without graphics",
     {{"s.qxt", config}, {"s.txt", "x\r\n%w\r\n"}, {"g.txt", aDirectory}},
     "File not Open (graphic): $g.txt|", 1, [] { EXPECT_EQ(lastStepResult, keyWait); }},
    {"a configuration line of 300 bytes: the name keeps its first 255",
     {{"s.qxt", hundredsOfN + "\r\ng.txt\r\n640 240\r\n"}},
     nullptr, 0, [] {
         ASSERT_EQ(headlessMessages().size(), 1u);
         EXPECT_EQ(headlessMessages()[0].caption, "File not Open");
         EXPECT_NE(headlessMessages()[0].text.find(std::string(255, 'n')), std::string::npos);
         EXPECT_EQ(headlessMessages()[0].text.find(std::string(256, 'n')), std::string::npos);
     }},
    {"a size line of bytes that are no digits: taken as the fields say, no test",
     {{"s.qxt", "s.txt\r\ng.txt\r\n\xff\xff\xff \x80\x80\x80\r\n"}, {"s.txt", "x\r\n%w\r\n"}, {"g.txt", "*\r\n"}},
     "", 1, [] {
         const int d = '\xff' - '0', e = '\x80' - '0';
         EXPECT_EQ(scenarioWidth, 111 * d);
         EXPECT_EQ(scenarioHeight, 111 * e);
     }},
    {"a graphic list ending in the middle of a CR LF: its last line still counts",
     {{"s.qxt", config}, {"s.txt", "x\r\n%w\r\n"}, {"g.txt", "#01 a.bmp,1,2\r"}},
     "", 1, [] { EXPECT_EQ(graphicTable[1].y, 2); }},
    {"a graphic list ending in a lead byte inside a name: the line has no comma",
     {{"s.qxt", config}, {"s.txt", "x\r\n%w\r\n"}, {"g.txt", "#01 a.bm\x82"}},
     "", 1, [] { EXPECT_STREQ(graphicTable[1].fileName, ""); }},
    {"a scene whose four graphics are all missing: four messages, the background alone",
     {{"s.qxt", config}, {"s.txt", "%g01\r\n%w\r\n"}, {"g.txt", "#02 none.bmp,0,0\r\n%01 2,3,150,4\r\n*\r\n"}},
     "File not Open: $|File not Open: $|File not Open: $|File not Open: $none.bmp|", 1,  // slot 3 first
     [] { EXPECT_EQ(displayPixel(10, 10), "255,255,255"); }},
    {"a graphic that is a directory",
     {{"s.qxt", config}, {"s.txt", "%g01\r\n%w\r\n"}, {"g.txt", "#01 pic,0,0\r\n%01 1\r\n"}, {"pic", aDirectory}},
     "File not Open: $pic|", 1, nullptr},
    // Pipes say what a missing file says, at once: nothing waits for a writer.
    {"a .qxt that is a pipe", {{"s.qxt", aPipe}}, "File not Open (config): $s.qxt|", 0, nullptr},
    {"a script that is a pipe",
     {{"s.qxt", config}, {"s.txt", aPipe}, {"g.txt", "*\r\n"}},
     "File not Open: $s.txt|", 0, nullptr},
    {"a graphic list that is a pipe: reading goes on without graphics",
     {{"s.qxt", config}, {"s.txt", "x\r\n%w\r\n"}, {"g.txt", aPipe}},
     "File not Open (graphic): $g.txt|", 1, [] { EXPECT_EQ(lastStepResult, keyWait); }},
    {"a graphic that is a pipe",
     {{"s.qxt", config}, {"s.txt", "%g01\r\n%w\r\n"}, {"g.txt", "#01 pic,0,0\r\n%01 1\r\n"}, {"pic", aPipe}},
     "File not Open: $pic|", 1, nullptr},
};

class HostileTest : public EngineTest {};

TEST_F(HostileTest, TextScenarios) {
    Watchdog watchdog(60);
    for (const ScenarioRow& row : scenarioRows) {
        SCOPED_TRACE(row.hazard);
        resetEngine();
        std::string dir = scenarioDirectory(row.files);
        HostWindow window = startEngine(dir + "s.qxt");
        if (row.messages) {
            EXPECT_EQ(messagesIn(dir), row.messages);
        }
        EXPECT_EQ(engineReady, row.ready);
        EXPECT_EQ(headlessRecord.windowClosed, !row.ready);
        if (row.check) row.check();
        if (row.ready) press("DUSD");  // and reading goes on
        (void)window;
    }
}

TEST_F(HostileTest, PathsPastTheLimitAreRefusedNeverCut) {
    // The directory and the scenario's name together would not fit a path.
    std::string longDir = "/" + std::string(maxPathBytes - 6, 'd') + "/";
    std::strcpy(programDirectory, longDir.c_str());
    std::strcpy(scenarioFileName, "s.qxt");
    loadScenario();
    EXPECT_EQ(messagesIn(longDir), "File not Open (config): s.qxt|");
    EXPECT_EQ(scriptData, nullptr);
    // A graphic whose path would not fit: its message shows as much as fits.
    resetEngine();
    picBuf = static_cast<uint8_t*>(std::malloc(surfaceBytes));  // released by resetEngine
    std::strcpy(programDirectory, longDir.c_str());
    std::strcpy(graphicTable[1].fileName, "abcdefghij.bmp");
    loadGraphic(1);
    ASSERT_EQ(headlessMessages().size(), 1u);
    EXPECT_EQ(headlessMessages()[0].caption, "File not Open");
    EXPECT_EQ(headlessMessages()[0].text.size(), static_cast<size_t>(maxPathBytes - 1));
}

// ---------------------------------------------------------------- SIZE LIMITS

TEST_F(HostileTest, AScriptPastTheCeilingIsRefusedWithoutBeingRead) {
    std::string dir = makeDirectory({{"s.qxt", config}, {"g.txt", "*\r\n"}});
    makeSparseFile(dir + "s.txt", maxScriptBytes + 1);
    startEngine(dir + "s.qxt");
    EXPECT_EQ(messagesIn(dir), "File not Open: $s.txt|");
    EXPECT_EQ(scriptData, nullptr);
    EXPECT_EQ(engineReady, 0);
    unlink((dir + "s.txt").c_str());
}

TEST_F(HostileTest, AGraphicListOfHundredsOfMegabytesIsReadInBlocks) {
    // 200 MB of one line of zeros, then a graphic: read through in a moment,
    // where a read per byte took minutes.
    const int64_t size = 200LL * 1024 * 1024;
    std::string dir = makeDirectory({{"s.qxt", config}, {"s.txt", "x\r\n%w\r\n"}});
    makeSparseFile(dir + "g.txt", size);
    {
        std::ofstream list(dir + "g.txt", std::ios::binary | std::ios::app);
        list << "\r\n#01 a.bmp,1,2\r\n%01 1\r\n";
    }
    std::strcpy(programDirectory, dir.c_str());
    std::strcpy(scenarioFileName, "s.qxt");
    loadScenario();
    EXPECT_EQ(messagesIn(dir), "");
    EXPECT_STREQ(graphicTable[1].fileName, "a.bmp");
    EXPECT_EQ(graphicTable[1].y, 2);
    EXPECT_EQ(sceneTable[1][0], 1);
    unlink((dir + "g.txt").c_str());
}

TEST_F(HostileTest, APackageScriptPastTheCeilingIsRefusedWithoutBeingRead) {
    // The header claims a script of the ceiling and one byte, and the file is
    // that long: nothing is allocated for it.
    std::string header(packageHeaderBytes, '\0');
    std::memcpy(&header[0], packageMagic, packageMagicBytes);
    putLe32(reinterpret_cast<uint8_t*>(&header[packageScriptLengthOffset]), static_cast<uint32_t>(maxScriptBytes + 1));
    std::string dir = makeDirectory({});
    makeSparseFile(dir + "s.qxn", packageHeaderBytes + maxScriptBytes + 1, header);
    startEngine(dir + "s.qxn");
    EXPECT_EQ(messagesIn(dir), "File irregal (config): $s.qxn|");
    EXPECT_EQ(scriptData, nullptr);
    unlink((dir + "s.qxn").c_str());
}

#if defined(__SANITIZE_ADDRESS__)
TEST_F(HostileTest, AScriptOfHundredsOfMegabytesIsHeldOnce) {
    const int64_t size = 200LL * 1024 * 1024;
    std::string dir = makeDirectory({{"s.qxt", config}, {"g.txt", "*\r\n"}});
    makeSparseFile(dir + "s.txt", size);
    size_t before = __sanitizer_get_current_allocated_bytes();
    std::strcpy(programDirectory, dir.c_str());
    std::strcpy(scenarioFileName, "s.qxt");
    loadScenario();
    size_t after = __sanitizer_get_current_allocated_bytes();
    ASSERT_NE(scriptData, nullptr);
    EXPECT_EQ(scriptSize, size);
    EXPECT_LT(after - before, static_cast<size_t>(size) + 1024 * 1024);  // one block, no second copy
    unlink((dir + "s.txt").c_str());
}
#endif

// ---------------------------------------------------------------- PACKAGES

struct PackageRow {
    const char* hazard;
    std::string bytes;
    const char* messages;
    int ready;
};

std::string packageHeader(uint32_t scriptLength) {
    std::string h(packageHeaderBytes, '\0');
    uint8_t* p = reinterpret_cast<uint8_t*>(&h[0]);
    std::memcpy(p, packageMagic, packageMagicBytes);
    putLe16(p + packageSizeOffset, 640);
    putLe16(p + packageSizeOffset + 2, 240);
    std::memset(p + packageSceneTableOffset, packageEmptySlot, sceneCount * sceneSlots);
    putLe32(p + packageScriptLengthOffset, scriptLength);
    return h;
}

// "%g01" and a wait, masked; scene 1 names graphics 5 to 8, which have no record.
std::string packageWithMissingScene() {
    std::string script = "%g01\r\n%w\r\n";
    std::string p = packageHeader(static_cast<uint32_t>(script.size()));
    for (int k = 0; k < sceneSlots; ++k) p[packageSceneTableOffset + sceneSlots * 1 + k] = static_cast<char>(5 + k);
    for (char c : script) p += static_cast<char>(c ^ scriptMask);
    return p;
}

const PackageRow packageRows[] = {
    {"a package of 0 bytes", "", "File irregal (config): $s.qxn|", 0},
    {"a package of its magic alone", std::string("QXN\0", 4), "File irregal (config): $s.qxn|", 0},
    {"a package whose script is empty: nothing to read, nothing broken", packageHeader(0), "", 1},
    {"a package whose scene's four graphics have no record: four messages",
     packageWithMissingScene(),
     "File Irregal: $s.qxn|File Irregal: $s.qxn|File Irregal: $s.qxn|File Irregal: $s.qxn|", 1},
};

TEST_F(HostileTest, Packages) {
    Watchdog watchdog(60);
    for (const PackageRow& row : packageRows) {
        SCOPED_TRACE(row.hazard);
        resetEngine();
        std::string dir = makeDirectory({{"s.qxn", row.bytes}});
        startEngine(dir + "s.qxn");
        EXPECT_EQ(messagesIn(dir), row.messages);
        EXPECT_EQ(engineReady, row.ready);
        if (row.ready) press("DUSDDD");
    }
    resetEngine();
    std::string dir = scenarioDirectory({{"s.qxn", aDirectory}});
    startEngine(dir + "s.qxn");
    EXPECT_EQ(messagesIn(dir), "File not Open (config): $s.qxn|") << "a .qxn that is a directory";
    resetEngine();
    dir = scenarioDirectory({{"s.qxn", aPipe}});
    startEngine(dir + "s.qxn");
    EXPECT_EQ(messagesIn(dir), "File not Open (config): $s.qxn|") << "a .qxn that is a pipe";
}

// ---------------------------------------------------------------- FILES

TEST_F(HostileTest, FilesReadNoFurtherThanTheSizeTheyReport) {
    // The kernel's files report size 0 and hold text all the same: they read
    // as empty, so a read never waits on what the kernel has yet to say.
    HostFile file = platOpenFile("/proc/self/status");
    ASSERT_NE(file, nullptr);
    char buffer[64];
    EXPECT_EQ(platFileSize(file), 0);
    EXPECT_EQ(platReadFile(file, buffer, sizeof buffer), 0u);
    platCloseFile(file);
    // A file that grows after it was opened reads as it was.
    std::string dir = makeDirectory({{"f", "abc"}});
    file = platOpenFile((dir + "f").c_str());
    ASSERT_NE(file, nullptr);
    {
        std::ofstream more(dir + "f", std::ios::binary | std::ios::app);
        more << "def";
    }
    EXPECT_EQ(platReadFile(file, buffer, sizeof buffer), 3u);
    ASSERT_EQ(platSeekFile(file, 1, seekBegin), 1);
    EXPECT_EQ(platReadFile(file, buffer, sizeof buffer), 2u);
    EXPECT_EQ(std::string(buffer, 2), "bc");
    EXPECT_EQ(platReadFile(file, buffer, sizeof buffer), 0u);
    platCloseFile(file);
}

// Small reads are served from a block read ahead; whatever mix of reads and
// seeks, each read gives the file's bytes at the position, as the plain
// reads of the file would.
TEST_F(HostileTest, ReadsAndSeeksGiveTheFilesBytesAtEveryPosition) {
    std::string bytes(200000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 2654435761u >> 11);
    std::string dir = makeDirectory({{"f", bytes}});
    HostFile file = platOpenFile((dir + "f").c_str());
    ASSERT_NE(file, nullptr);
    const struct {
        int seek;          // 0 none, 1 from the start, 2 from the position
        int64_t offset;
        uint32_t count;    // then read this many
    } steps[] = {
        {0, 0, 1},         {0, 0, 1919},       {0, 0, 70000},   // small, small, past the block
        {2, -5000, 3},     {2, 4, 1920},       {2, 60000, 10},  // back inside it, forward past it
        {1, 65535, 2},     {1, 0, 65536},      {0, 0, 7},       // across a block's end, one block exactly
        {1, 199990, 100},  {0, 0, 5},          {1, 300000, 4},  // the end, past the end
        {2, -400000, 1},   {1, 10, 1},         {2, -11, 0},     // a seek before the start fails
        {1, 131072, 64},   {2, INT64_MAX, 1},  {0, 0, 9},
    };
    int64_t position = 0;
    std::vector<char> got(70000);
    for (size_t i = 0; i < std::size(steps); ++i) {
        const auto& s = steps[i];
        if (s.seek) {
            int64_t to = s.seek == 1 ? s.offset : (s.offset > INT64_MAX - position ? -1 : position + s.offset);
            EXPECT_EQ(platSeekFile(file, s.offset, s.seek == 1 ? seekBegin : seekCurrent), to >= 0 ? 1 : 0) << i;
            if (to >= 0) position = to;
        }
        int64_t expected = std::max<int64_t>(0, std::min<int64_t>(s.count, static_cast<int64_t>(bytes.size()) - position));
        uint32_t n = platReadFile(file, got.data(), s.count);
        ASSERT_EQ(n, static_cast<uint32_t>(expected)) << "step " << i;
        EXPECT_EQ(std::string(got.data(), n), bytes.substr(static_cast<size_t>(std::min<int64_t>(position, bytes.size())), n))
            << "step " << i;
        position += n;
    }
    platCloseFile(file);
}

// ---------------------------------------------------------------- SCRIPTS

struct ScriptRow {
    const char* hazard;
    std::string script;  // bytes as stored
    const char* keys;
    std::function<void()> check;
};

const ScriptRow scriptRows[] = {
    {"a scene number of bytes that are no digits: the background alone, the step stops",
     "%g\xff\xff\r\nafter\r\n%w\r\n", "",
     [] {
         EXPECT_EQ(currentScene, 10 * ('\xff' - '0') + ('\xff' - '0'));
         EXPECT_EQ(pictureView, 1);
         EXPECT_EQ(displayPixel(5, 5), "255,255,255");
     }},
    {"a text window of bytes that are no digits: the text falls off the surfaces",
     "%d\xff\xff\xff \x80\x80\x80 999 999\r\ntext\r\n%w\r\n", "UUSD",
     [] { EXPECT_EQ(textArea.left, 111 * ('\xff' - '0')); }},
    {"font heights 0 and 99", "%f00\r\nsmall\r\n%w\r\n%f99\r\nlarge\r\n%w\r\n", "DUUS", [] {
         EXPECT_EQ(fontHeight, 99);
     }},
    {"a step that goes round drawing text ends once it has come round",
     "%tabc\r\nround\r\n%jtabc\r\n", "",
     [] {
         // Each text block moves the next one 12 pixels down: the circle's
         // text is drawn twice before the step ends as a page end.
         EXPECT_EQ(lastStepResult, pageEnd);
         EXPECT_GT(textArea.lineOffset, 0);
         EXPECT_LE(textArea.lineOffset, 3 * 12);
     }},
    {"a circle through a choice dialog that the keys left without a choice ends",
     "%s0 x,abc\r\n%s1 y,abc\r\n%tabc\r\n%js1\r\n%jtabc\r\n", "",
     [] {
         EXPECT_EQ(lastStepResult, pageEnd);
         EXPECT_EQ(waitIconKind, pageIcon);
     }},
    {"a circle of scene changes that the Down command steps through under graphic mode 1 ends",
     "%mg1\r\n%tabc\r\n%g01\r\n%jtabc\r\n", "D",
     [] {
         EXPECT_EQ(lastStepResult, pageEnd);
         EXPECT_EQ(currentScene, 1);
     }},
    {"a NUL byte inside a line ends the text there, not the line", std::string("ab\0cd\r\n%w\r\n", 11), "",
     [] { EXPECT_EQ(lastStepResult, keyWait); }},
    {"a backslash as the last byte of the script", "text\\", "DD", [] { EXPECT_EQ(scriptPos, scriptSize); }},
};

TEST_F(HostileTest, Scripts) {
    for (const ScriptRow& row : scriptRows) {
        SCOPED_TRACE(row.hazard);
        resetEngine();
        std::string dir = makeDirectory({{"s.qxt", config}, {"s.txt", row.script}, {"g.txt", "*\r\n"}});
        startEngine(dir + "s.qxt");
        ASSERT_EQ(engineReady, 1);
        press(row.keys);
        row.check();
        EXPECT_GE(scriptPos, 0);
        EXPECT_LE(scriptPos, scriptSize);
    }
}

TEST_F(HostileTest, KeysAtTheEndOfTheScriptGrowNeitherTheHistoryNorMemory) {
    // Every key, for a long time, at the end of a script whose last page
    // shows a picture: the history, the position and the heap stay as they are.
    std::string dir = makeDirectory({{"s.qxt", config},
                                     {"s.txt", "one\r\n%n\r\n%g01\r\ntwo\r\n%n\r\n"},
                                     {"g.txt", "#05 a.bmp,3,4\r\n%01 5\r\n*\r\n"},
                                     {"a.bmp", std::string(reinterpret_cast<const char*>(tinyBmp), sizeof tinyBmp)}});
    startEngine(dir + "s.qxt");
    press("DDDDUUSDSFTT");
    ASSERT_EQ(messagesIn(dir), "");
    int pages = pageCount, pos = scriptPos;
#if defined(__SANITIZE_ADDRESS__)
    size_t before = __sanitizer_get_current_allocated_bytes();
#endif
    std::string keys;
    for (int i = 0; i < 60; ++i) keys += "DDDTFFDSDSUUUDDDS";
    press(keys.c_str());
    EXPECT_EQ(pageCount, pages);
    EXPECT_EQ(scriptPos, pos);
    EXPECT_EQ(messagesIn(dir), "");
#if defined(__SANITIZE_ADDRESS__)
    size_t after = __sanitizer_get_current_allocated_bytes();
    EXPECT_LT(after, before + 64 * 1024);
#endif
}

}  // namespace
