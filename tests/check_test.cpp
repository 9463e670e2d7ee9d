// check_test.cpp -- the scenario checker: one small broken scenario per problem, each with exactly its
// diagnostics; the test data, the novel and the demo with no error; packages; the two output forms.
#include <dirent.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "scenario/package_format.h"
#include "testing/novel_text.h"
#include "tools/check.h"

namespace {

using CheckTest = EngineTest;

// Names are relative to the folder that makeDirectory makes of the map. The values are raw bytes,
// so one map can mix code page 932 text, UTF-8 text and binary pictures.
typedef std::map<std::string, std::string> Files;

// The diagnostics of the scenario at dir + name, each formatted with dir left out.
std::vector<std::string> checked(const std::string& dir, const std::string& name) {
    // Keeps the order in which checkScenario reports, since callers compare the whole vector: a
    // diagnostic too many, too few or out of place fails them.
    std::vector<std::string> out;
    for (const Diagnostic& d : checkScenario(dir + name)) {
        std::string line = formatDiagnostic(d);
        // Cuts dir only where the line begins with it, so that "s.txt:2:4: error: ..." stays the
        // same from run to run although the folder's name changes. dir has to end in '/', both for
        // this and for dir + name above.
        if (line.compare(0, dir.size(), dir) == 0) line.erase(0, dir.size());
        out.push_back(line);
    }
    return out;
}

// A scenario s.qxt of script s.txt and list g.txt, text given in UTF-8
// with "\n" line ends (stored as code page 932 and CR LF); bitmaps a.bmp
// (8 x 8) and any further files as given, byte for byte.
Files scenario(const std::string& script, const std::string& list = "#01 a.bmp,0,0\n%01 1\n*\n",
               const Files& more = {}) {
    // The three lines of s.qxt name the script, name the graphic list and give the display size;
    // both names have to match the keys below. The default list defines scene 1 even for scripts
    // that never show it, which the checker does not report.
    Files files = {{"s.qxt", crlf("s.txt\ng.txt\n640 240\n")},
                   {"s.txt", sjis(script)},
                   {"g.txt", sjis(list)},
                   {"a.bmp", bytesText(solidBmp(8, 8, Rgb{1, 2, 3}))}};
    // A file in more replaces a default of the same name. That is how a case stores bytes that
    // sjis would change, such as a UTF-8 script or a broken character: it gives "s.txt" or "g.txt"
    // here, and the text passed for it as script or list is then never used.
    for (const auto& [name, bytes] : more) files[name] = bytes;
    return files;
}

struct BrokenCase {
    // Printed when the case fails; the checker never sees it.
    const char* problem;
    // The whole folder, not additions to a default one: a case about a file that is not found
    // simply leaves it out.
    Files files;
    // Each entry reads file:line:column, both counted from 1, and columns count stored bytes, not
    // characters. In "%s1 いいえ,noo" the command takes 4 bytes, the three kana 6 in code page 932
    // and the comma 1, so the label stands at column 12. A message that says "position" counts
    // from 0 instead.
    std::vector<std::string> expected;
};

Bytes bmpWith(BmpShape shape) { return makeBmp(shape); }

// Signature (8 bytes), chunk length (4) and "IHDR" (4) make the 16 given here. The length must be
// spelled out, because a string built from the literal alone would stop at its first zero byte.
// With nothing behind the chunk's name the file is recognised as PNG but cannot be decoded.
std::string pngBytes() { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); }

// Plain ASCII, so bytes and columns agree. Of 1200 bytes the player keeps 998, and the warning
// stands at column 999, the first byte dropped. A choice text of 300 starts at column 5 behind
// "%s0 " and keeps 254, which puts its warning at column 259.
std::string longText(size_t bytes) { return std::string(bytes, 'a'); }

// Misread numbers in the expected texts follow from taking each character's code less that of '0',
// without a check. "02O" gives 0 + 20 + 31 = 51, as 'O' is 79 and '0' is 48. In "64  <40" the
// width "64 " gives 600 + 40 - 16 = 624 and the height "<40" gives 1200 + 40 = 1240. Text lines
// lie 12 rows apart and are 8 high: in a window of 30 rows the third covers rows 24 to 31 and is
// cut, and the fourth would start at 36.
const std::vector<BrokenCase>& brokenCases() {
    // A new case should end its script in %z, or the warning about an end without it joins the
    // expected list. Some literals depend on exact bytes. The second byte of 表 in code page 932 is
    // 0x5C, the backslash, so an 'n' behind it looks like a line break. "\x20" and "c" are
    // separate literals because a hex escape would take the c as another digit. 空 is E7 A9 BA in
    // UTF-8, which code page 932 reads as the '遨ｺ' in the expected message.
    static const std::vector<BrokenCase> cases = {
        {"a %jt to an undefined label", scenario("一\n%jtxyz\n%z\n"),
         {"s.txt:2:4: error: label 'xyz' is not defined: the player does not jump and reading runs on"}},
        {"a choice to an undefined label",
         scenario("%s0 はい,yes\n%s1 いいえ,noo\n%js1\n%tyes\n%z\n"),
         {"s.txt:2:12: error: label 'noo' is not defined: pressing this choice, reading runs on after the %js"}},
        {"a slot of %jv set to an undefined label", scenario("%v3 zzz\n%jv3\n%z\n"),
         {"s.txt:1:5: error: label 'zzz' is not defined: a %jv to this slot does not jump"}},
        {"a %jv to a slot no %v sets", scenario("%jv4\n%z\n"),
         {"s.txt:1:4: error: no %v4 sets slot 4: its label is blank and the jump does nothing"}},
        {"a %jv to a slot no %v sets, and a label of three blanks", scenario("%jv4\n%t   \n%z\n"),
         {"s.txt:1:4: warning: no %v4 sets slot 4: its label is blank and the jump goes to the label of three "
          "blanks at line 2"}},
        {"a choice without a label, and a label of three blanks",
         scenario("%s0 はい,yes\n%js1\n%tyes\n%t   \n%z\n"),
         {"s.txt:2:1: warning: choice 1 has no text here: its button is blank"}},
        {"a choice shown without its text and label", scenario("%s0 はい,yes\n%js1\n%tyes\n%z\n"),
         {"s.txt:2:1: warning: choice 1 has no text here: its button is blank",
          "s.txt:2:1: error: choice 1 has no label here (no %s1 before): pressing it, reading runs on after the %js"}},
        {"a label defined twice", scenario("%jtabc\n%tabc\n一\n%tabc\n二\n%z\n"),
         {"s.txt:4:3: error: label 'abc' is defined again: every jump reaches the first definition, at line 2"}},
        {"more behind a label on its line", scenario("%jtabc\n%tabc xA\n%z\n"),
         {"s.txt:2:6: error: more follows the label on its line: a jump to 'abc' goes on two bytes behind the "
          "label, and the player reads 'A' as a line"}},
        {"a %d too short", scenario("%d010 020 600\n%z\n"),
         {"s.txt:1:1: error: passed over: %d needs four three-digit fields at positions 2-4, 6-8, 10-12 and 14-16 "
          "(17 bytes); the line has 13"}},
        {"a %d misread", scenario("%d010 02O 600 100\n%z\n"),
         {"s.txt:1:7: error: the top '02O' is not three digits: the player reads it as 51"}},
        {"a %js beyond four choices", scenario("%js4\n%z\n"),
         {"s.txt:1:1: error: passed over: %js needs 1, 2 or 3 at position 3 (the last of choices 0-3 shown)"}},
        {"a colour that is no hex digit", scenario("%gc 8AG  FFF\n%z\n"),
         {"s.txt:1:7: error: 'G' at position 6 is not a hex digit: the player reads it as 0"}},
        {"an unknown command", scenario("%W\n%z\n"),
         {"s.txt:1:1: error: unknown command '%W': the player passes the line over (commands are lower case: '%w')"}},
        {"a %j line that is no jump", scenario("%jx\n%z\n"),
         {"s.txt:1:1: error: '%jx' is no command: the player draws the line as text"}},
        {"a scene the graphic list does not hold", scenario("%g05\n%z\n"),
         {"s.txt:1:3: warning: scene 5 is not in the graphic list: the player shows the background alone"}},
        {"a graphic position misread", scenario("%g01\n%z\n", "#01 a.bmp,10, 20\n%01 1\n*\n"),
         {"g.txt:1:14: error: y is not a number here (one separator after x): the player reads it as 0"}},
        {"a script that is missing", {{"s.qxt", crlf("none.txt\ng.txt\n640 240\n")}, {"g.txt", crlf("*\n")}},
         {"s.qxt:1:1: error: the script 'none.txt' is not found (the player shows 'File not Open')"}},
        {"a bitmap that is missing", scenario("%g01\n%z\n", "#01 gone.bmp,0,0\n%01 1\n*\n"),
         {"g.txt:1:5: error: graphic 1's file 'gone.bmp' is not found (the player shows 'File not Open')"}},
        {"a PNG renamed .bmp", scenario("%g01\n%z\n", "#01 p.bmp,0,0\n%01 1\n*\n", {{"p.bmp", pngBytes()}}),
         {"g.txt:1:5: error: graphic 1's file 'p.bmp' is a PNG file that cannot be read as a picture, so it is "
          "not converted to BMP (the player shows 'File Irregal'): save it again, as PNG or BMP"}},
        {"a compressed bitmap",
         scenario("%g01\n%z\n", "#01 r.bmp,0,0\n%01 1\n*\n",
                  {{"r.bmp", bytesText(bmpWith(BmpShape{8, 8, 8, 40, -1, 0, false, 1}))}}),
         {"g.txt:1:5: error: graphic 1's file 'r.bmp' is run-length coded at 8 bits (RLE8): the player draws "
          "nothing of it; save it uncompressed"}},
        {"a bitmap of a depth the player cannot draw",
         scenario("%g01\n%z\n", "#01 d.bmp,0,0\n%01 1\n*\n", {{"d.bmp", bytesText(bmpWith(BmpShape{8, 8, 16}))}}),
         {"g.txt:1:5: error: graphic 1's file 'd.bmp' has 16 bits per pixel: the player draws nothing of it (it "
          "draws 1, 2, 4, 8 and 24); save it at 24 or 8 bits"}},
        {"a graphic larger than the picture",
         scenario("%g01\n%z\n", "#01 w.bmp,0,0\n%01 1\n*\n", {{"w.bmp", bytesText(solidBmp(700, 10, Rgb{0, 0, 0}))}}),
         {"g.txt:1:5: warning: graphic 1's file 'w.bmp' is 700 x 10: the player places only its top-left 640 x 240 "
          "pixels"}},
        {"a scene naming an undefined graphic", scenario("%g01\n%z\n", "#01 a.bmp,0,0\n%01 1,5\n*\n"),
         {"g.txt:2:7: error: scene 1 names graphic 5, which no # line defines: the player shows 'File not Open'"}},
        {"a graphic number out of range", scenario("%g01\n%z\n", "#01 a.bmp,0,0\n%01 1,150\n*\n"),
         {"g.txt:2:7: error: graphic 150 is out of range (0-99): the player finds no file for it and shows 'File "
          "not Open'"}},
        {"a scene list misread", scenario("%g01\n%z\n", "#01 a.bmp,0,0\n#02 a.bmp,0,0\n%01 1, 2\n*\n"),
         {"g.txt:3:7: error: the list of graphics ends here (one separator between numbers, then a digit): ' 2' "
          "is not read"}},
        {"a text line longer than the player keeps", scenario(longText(1200) + "\n%z\n"),
         {"s.txt:1:999: warning: the line is longer than the 998 bytes the player keeps: the rest of it is "
          "dropped"}},
        {"a choice text longer than the player keeps",
         scenario("%s0 " + longText(300) + ",abc\n%s1 b,abc\n%js1\n%tabc\n%z\n"),
         {"s.txt:1:259: warning: the choice text is 300 bytes: the player keeps 254 and drops the rest"}},
        {"text that runs below the text window",
         scenario("%d000 000 640 030\n一\n二\n三\n四\n%z\n"),
         {"s.txt:4:1: warning: the text runs below the text window: it is cut (the text window ends at row 29, "
          "the text at row 32)",
          "s.txt:5:1: warning: the text runs below the text window and none of it shows: it would start at row 36, "
          "the text window ends at row 29"}},
        {"an end without %z", scenario("一\n%n\n"),
         {"s.txt:2:1: warning: reading reaches the end of the script without a %z after this line: the reader is "
          "left on a page icon with nothing after it; end the story with %z or a jump"}},
        {"a way that goes round without a stop", scenario("一\n%tabc\n二\n%jtabc\n%z\n"),
         {"s.txt:4:1: error: reading goes round without a stop: from here back to line 3 no %w, %n, choice or scene "
          "waits for a key, so the reader is stuck (each Down goes round once more)",
          "s.txt:5:1: warning: unreachable: reading never comes here: the line before it always jumps away, and no "
          "jump comes here"}},
        {"unreachable text after a jump", scenario("%jtend\n迷子\n%tend\n%z\n"),
         {"s.txt:2:1: warning: unreachable: reading never comes here: the line before it always jumps away, and "
          "no jump comes here"}},
        {"a script with LF line ends",
         {{"s.qxt", crlf("s.txt\ng.txt\n640 240\n")}, {"s.txt", "one\n%z\n"}, {"g.txt", crlf("*\n")}},
         {"s.txt:1:4: error: the line ends are LF alone: the player ends a line at CR LF only and reads the whole "
          "script as one line; save it with CR LF line ends"}},
        {"a script with CR line ends",
         {{"s.qxt", crlf("s.txt\ng.txt\n640 240\n")}, {"s.txt", "one\r%z\r"}, {"g.txt", crlf("*\n")}},
         {"s.txt:1:4: error: the line ends are CR alone: the player ends a line at CR LF only and reads the whole "
          "script as one line; save it with CR LF line ends"}},
        {"sizes typed wrong, and a size over 999 as tvaro-pack --unpack writes it",
         {{"s.qxt", crlf("s.txt\ng.txt\n64  <40\n")}, {"s.txt", crlf("%z\n")}, {"g.txt", crlf("*\n")}},
         {"s.qxt:3:1: error: the width is not three digits at positions 0-2: the player reads it as 624",
          "s.qxt:3:1: warning: the display area 624 x 1240 is larger than the 640 x 240 machine: the player warns "
          "at every start",
          "s.qxt:3:5: warning: the height at positions 4-6 is written past the digits: the player reads it as 1240"}},
        {"a configuration with LF line ends",
         {{"s.qxt", "s.txt\ng.txt\n640 240\n"}, {"s.txt", crlf("%z\n")}, {"g.txt", crlf("*\n")}},
         {"s.qxt:1:6: error: a line ends in LF without CR: the player ends lines at CR LF only, so its first line "
          "reads 's.txt\\ng.txt\\n640 240\\n'; save the file with CR LF line ends"}},
        {"a graphic list with LF line ends",
         {{"s.qxt", crlf("s.txt\ng.txt\n640 240\n")}, {"s.txt", crlf("%z\n")}, {"g.txt", "#01 a.bmp,0,0\n*\n"}},
         {"g.txt:1:14: error: a line ends in LF without CR: the player ends lines at CR LF only, so its first line "
          "reads '#01 a.bmp,0,0\\n*\\n'; save the file with CR LF line ends"}},
        // A folder all in UTF-8 is read as it stands; one file in Shift-JIS beside it is not.
        {"a script saved as UTF-8 in a Shift-JIS folder",
         {{"s.qxt", crlf("s.txt\ng.txt\n640 240\n")}, {"s.txt", crlf("%w\n雨の夜\n%z\n")},
          {"g.txt", crlf("; " + sjis("絵") + "\n*\n")}},
         {"s.txt:2:1: error: the script is written in UTF-8 but the configuration or the graphic list is not: the "
          "player shows its text garbled; save all three as UTF-8 and the tools and the player read the folder as "
          "it stands (or convert it with tvaro-pack --from-utf8 SRC_DIR OUT_DIR)"}},
        {"a Shift-JIS script that begins with a byte order mark",
         scenario("", "*\n", {{"s.txt", "\xEF\xBB\xBF" + sjis("雨") + "\r\n%z\r\n"}}),
         {"s.txt:1:1: error: the script begins with a UTF-8 byte order mark (EF BB BF) but is written in Shift-JIS: "
          "the player draws those three bytes as text; save it as Shift-JIS without the mark"}},
        {"a file name written in UTF-8 in a Shift-JIS folder",
         scenario("%g01\n雨\n%z\n", "", {{"g.txt", crlf("#01 空.bmp,0,0\n%01 1\n*\n")}}),
         {"g.txt:1:5: error: graphic 1's file '遨ｺ.bmp' is written in UTF-8; the player reads names in Shift-JIS "
          "and would look for '遨ｺ.bmp': convert the scenario with tvaro-pack --from-utf8 SRC_DIR OUT_DIR"}},
        {"a UTF-8 folder: a missing picture named at the character it stands",
         scenario("", "", {{"s.txt", crlf("%g01\n雨\n%z\n")}, {"g.txt", crlf("#01 空.bmp,0,0\n%01 1\n*\n")}}),
         {"g.txt:1:5: error: graphic 1's file '空.bmp' is not found (the player shows 'File not Open')"}},
        {"bytes that are not Shift-JIS",
         scenario("", "#01 a.bmp,0,0\n%01 1\n*\n", {{"s.txt", "ok\r\nab\x81\x20" "c\r\n\xA0\r\n%z\r\n"}}),
         {"s.txt:2:3: error: the byte 0x81 is no Shift-JIS character: the player shows an unknown glyph",
          "s.txt:3:1: error: the byte 0xA0 is no Shift-JIS character: the player shows an unknown glyph"}},
        {"a double-byte character whose second byte makes \\n",
         scenario("", "#01 a.bmp,0,0\n%01 1\n*\n", {{"s.txt", sjis("表") + "n\r\n%z\r\n"}}),
         {"s.txt:1:1: error: '表' followed by 'n': the player reads its second byte and the n as a line break "
          "(\\n) and shows the character broken"}},
    };
    // The table is built at the first call and lives until the program ends, so the reference
    // stays valid for callers.
    return cases;
}

TEST_F(CheckTest, EachProblemGivesExactlyItsDiagnostic) {
    for (const BrokenCase& c : brokenCases()) {
        // A fresh folder for each case, so that no file of an earlier one can satisfy a name that
        // should not be found.
        std::string dir = makeDirectory(c.files);
        // An expectation rather than an assertion: one wrong case is reported by its problem and
        // the rest still run.
        EXPECT_EQ(checked(dir, "s.qxt"), c.expected) << c.problem;
    }
}

// Past 1,000 diagnostics the rest are counted in one last line, an error
// when any of them is.
TEST_F(CheckTest, DiagnosticsPastTheLimitAreCounted) {
    std::string script;
    // Each line is an unknown command and gives exactly one error, while the closing %z gives
    // none. So 1200 are found, the first 1000 are listed, and the last entry counts the other 200.
    for (int i = 0; i < 1200; ++i) script += "%W\n";
    std::string dir = makeDirectory(scenario(script + "%z\n"));
    std::vector<Diagnostic> found = checkScenario(dir + "s.qxt");
    // Has to stop the test on failure, since the lines below index entry 999 and use the last one.
    ASSERT_EQ(found.size(), 1001u);
    // The listed ones are the first in script order: entry 999 is the thousandth bad line.
    EXPECT_EQ(found[999].line, 1000);
    // The closing entry takes its severity from what it counts, here 200 errors.
    EXPECT_TRUE(found.back().error);
    EXPECT_EQ(found.back().message, "and 200 more errors and 0 more warnings, not listed");
}

// The scenarios of the test data, the novel and every scenario of demo/:
// nothing the player would get wrong.
TEST_F(CheckTest, TestDataNovelAndDemoHaveNoError) {
    // The two macros have to be string literals, as they are joined to the paths at compile time.
    std::vector<std::string> paths = {TVARO_TESTDATA "/gfx/gfx.qxt", TVARO_TESTDATA "/bookmarks/story.qxt",
                                      TVARO_TESTDATA "/page_text/story.qxt", TVARO_TESTDATA "/desktop/choice.qxt"};
    std::string demo = TVARO_TESTS "/../demo/";
    DIR* d = opendir(demo.c_str());
    ASSERT_NE(d, nullptr) << demo;
    int demos = 0;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        // The length test comes first because size() - 4 would wrap round for "." and "..", which
        // readdir also returns. A name that is nothing but an ending is passed over too.
        std::string end = name.size() > 4 ? name.substr(name.size() - 4) : "";
        // The comma keeps both actions under the one if: demos counts only what was added to
        // paths.
        if (end == ".qxt" || end == ".qxn") paths.push_back(demo + name), ++demos;
    }
    closedir(d);
    // Without this the demo part would pass on nothing if the folder held no scenario; the paths
    // listed above would hide that.
    EXPECT_GT(demos, 0) << "demo/ holds no scenario";

    // The novel, six paragraphs a page, ending in a restart.
    std::string novel = novelText(400);
    std::string script;
    int lines = 0;
    // Copies one paragraph a round, with its CR LF. The novel must end in CR LF: otherwise find
    // returns npos, end + 2 wraps round to 1, and the loop starts over near the beginning.
    for (size_t start = 0; start < novel.size();) {
        size_t end = novel.find("\r\n", start);
        script += novel.substr(start, end + 2 - start);
        // A page end follows paragraphs 6, 12, 18 and so on. Paragraphs left over form a shorter
        // last page, which the %z below closes.
        if (++lines % 6 == 0) script += "%n\r\n";
        start = end + 2;
    }
    script += "%z\r\n";
    // The script goes in as it is, since its line ends are CR LF already; only the configuration
    // and the list need crlf.
    std::string dir = makeDirectory({{"n.qxt", crlf("n.txt\ng.txt\n640 240\n")}, {"n.txt", script},
                                     {"g.txt", crlf("*\n")}});
    paths.push_back(dir + "n.qxt");

    for (const std::string& path : paths) {
        std::vector<Diagnostic> found = checkScenario(path);
        // Warnings are allowed here. A failure prints the diagnostic itself, with its full path,
        // which tells the scenarios apart.
        for (const Diagnostic& f : found) EXPECT_FALSE(f.error) << formatDiagnostic(f);
    }
}

// Every bitmap of the BMP suite's good set: an error exactly for the kinds
// the player draws nothing of.
TEST_F(CheckTest, BmpSuiteGoodFilesAreErrorsExactlyWhereNothingIsDrawn) {
    // True marks the kinds of which nothing is drawn: run-length coded, top-down, and 16 or 32
    // bits per pixel. Both loops below walk this map, and its sorted order gives each file the
    // same number n in both, so a file can be added anywhere in the list.
    const std::map<std::string, bool> undrawn = {
        {"pal1.bmp", false}, {"pal1bg.bmp", false}, {"pal1wb.bmp", false}, {"pal4.bmp", false},
        {"pal4gs.bmp", false}, {"pal4rle.bmp", true}, {"pal8-0.bmp", false}, {"pal8.bmp", false},
        {"pal8gs.bmp", false}, {"pal8os2.bmp", false}, {"pal8rle.bmp", true}, {"pal8topdown.bmp", true},
        {"pal8v4.bmp", false}, {"pal8v5.bmp", false}, {"pal8w124.bmp", false}, {"pal8w125.bmp", false},
        {"pal8w126.bmp", false}, {"rgb16-565.bmp", true}, {"rgb16.bmp", true}, {"rgb24.bmp", false},
        {"rgb24pal.bmp", false}, {"rgb32.bmp", true}, {"rgb32bf.bmp", true},
    };
    std::string list;
    // The script shows no scene at all: the checker judges the files from the graphic list alone.
    Files files = {{"s.qxt", crlf("s.txt\ng.txt\n640 240\n")}, {"s.txt", crlf("%z\n")}};
    int n = 1;
    for (const auto& [name, unused] : undrawn) {
        std::ifstream in(TVARO_TESTDATA "/bmpsuite/g/" + name, std::ios::binary);
        // A picture that cannot be opened stops the test here, rather than going on as an empty
        // file.
        ASSERT_TRUE(in) << name;
        files[name] = std::string(std::istreambuf_iterator<char>(in), {});
        // The list wants two digits, so numbers below 10 get a zero in front. This holds for up to
        // 99 files.
        std::string number = (n < 10 ? "0" : "") + std::to_string(n);
        list += "#" + number + " " + name + ",0,0\n%" + number + " " + std::to_string(n) + "\n";
        ++n;
    }
    files["g.txt"] = crlf(list + "*\n");
    std::string dir = makeDirectory(files);
    std::vector<Diagnostic> found = checkScenario(dir + "s.qxt");
    n = 1;
    for (const auto& [name, isUndrawn] : undrawn) {
        bool error = false;
        for (const Diagnostic& f : found)
            if (f.line == 2 * n - 1 && f.error) error = true;
        EXPECT_EQ(error, isUndrawn) << name;
        ++n;
    }
}

// A package in memory: header, the script masked, records appended.
struct PackageBytes {
    // Public, so that a test can damage single header bytes after the package has been built.
    Bytes bytes;
    // The header starts as zeros and only the fields a test needs are filled in. The directory
    // stays zero, so the package holds no record for any graphic. The script is stored as given,
    // so its line ends must be CR LF already.
    explicit PackageBytes(const std::string& script) : bytes(packageHeaderBytes, 0) {
        std::memcpy(bytes.data(), packageMagic, packageMagicBytes);
        putLe16(&bytes[packageSizeOffset], 640);
        putLe16(&bytes[packageSizeOffset + 2], 240);
        // Marks every slot of every scene empty, so that the checker reports only the slots a test
        // sets itself.
        for (int i = packageSceneTableOffset; i < packageDirectoryOffset; ++i) bytes[i] = packageEmptySlot;
        // Has to match the number of bytes appended below. The length is stored plain; only the
        // script is masked.
        putLe32(&bytes[packageScriptLengthOffset], static_cast<uint32_t>(script.size()));
        // The mask is an exclusive or, so applying it a second time gives the script back.
        for (char c : script) bytes.push_back(static_cast<uint8_t>(c) ^ scriptMask);
    }
};

TEST_F(CheckTest, PackageFaultsNameTheRecordAndScriptFaultsTheirLine) {
    // The label 'non' is defined nowhere. Its error shows that script lines are still counted from
    // 1 inside a package, while faults of the package itself stand at 0:0.
    PackageBytes p(crlf("%g01\n%jtnon\n%z\n"));
    p.bytes[packageSceneTableOffset + 4 * 1] = 7;    // scene 1 slot 0: graphic 7, which has no record
    // Slots are one byte and a scene has four, so scene 1 starts at byte 16 + 4 = 20 and this is
    // byte 21. 150 lies past the highest graphic number, 99, and gives only a warning, as the
    // player leaves such a slot empty.
    p.bytes[packageSceneTableOffset + 4 * 1 + 1] = 150;
    // "QXN!" fails on both counts, its fourth byte not being zero and its length being far below
    // the header's. One diagnostic is expected and nothing after it.
    std::string dir = makeDirectory({{"p.qxn", bytesText(p.bytes)}, {"bad.qxn", "QXN!"}});
    // The order is part of the check: faults of the scene table come first, by slot, then those of
    // the script.
    EXPECT_EQ(checked(dir, "p.qxn"),
              (std::vector<std::string>{
                  "p.qxn:0:0: error: scene 1 slot 0 (byte 20) names graphic 7, for which the package holds no "
                  "record (the player shows 'File Irregal')",
                  "p.qxn:0:0: warning: scene 1 slot 1 (byte 21) holds 150, which names no graphic: the player "
                  "leaves the slot empty",
                  "p.qxn:2:4: error: label 'non' is not defined: the player does not jump and reading runs on"}));
    EXPECT_EQ(checked(dir, "bad.qxn"),
              (std::vector<std::string>{"bad.qxn:0:0: error: not a package: it does not begin with QXN and a zero "
                                        "byte, or is shorter than its 820-byte header (the player shows 'File "
                                        "irregal (config)')"}));
}

TEST_F(CheckTest, JsonHoldsEveryDiagnosticWithItsFields) {
    std::vector<Diagnostic> d = {{"a \"b\".txt", 3, 7, true, "tab\there"}, {"c.txt", 0, 0, false, "bad \xFF byte"}};
    EXPECT_EQ(diagnosticsJson(d),
              "[\n {\"file\": \"a \\\"b\\\".txt\", \"line\": 3, \"column\": 7, \"severity\": \"error\", \"message\": "
              "\"tab\\u0009here\"},\n {\"file\": \"c.txt\", \"line\": 0, \"column\": 0, \"severity\": \"warning\", "
              "\"message\": \"bad \xEF\xBF\xBD byte\"}\n]");
    // An empty list has no line break inside its brackets, unlike a filled one.
    EXPECT_EQ(diagnosticsJson({}), "[]");
    // Only the first of the two is an error; the warning is not counted.
    EXPECT_EQ(errorCount(d), 1);
}

}  // namespace
