// scenario_names_test.cpp -- names from a scenario's files resolved against real files, and host text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/posix/posix_host_driver.h"
#include "platform/platform.h"

namespace {

// A scratch directory with the files the cases name, removed afterwards.
class ScenarioNames : public testing::Test {
protected:
    std::string root;  // ends in '/'
    // The two names under "twice" differ only in letter case, so the scratch directory must be on
    // a file system that tells case apart; otherwise both would be one file.
    const char* files[6] = {"Data/Pic.BMP", "表紙.bmp", "ソフト/a.txt", "twice/ab", "twice/AB", "Ａ.txt"};

    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char scratch[] = "/tmp/tvaro-names-XXXXXX";
        ASSERT_NE(mkdtemp(scratch), nullptr);
        root = std::string(scratch) + "/";
        for (const char* f : files) {
            std::string path = root + f;
            // The search starts past the root, so only folders below it are made. "twice" comes up
            // for two files; its second mkdir fails harmlessly, and a folder that is really
            // missing shows up at the fopen check.
            for (size_t slash = path.find('/', root.size()); slash != std::string::npos;
                 slash = path.find('/', slash + 1))
                mkdir(path.substr(0, slash).c_str(), 0755);
            FILE* out = fopen(path.c_str(), "w");
            ASSERT_NE(out, nullptr) << path;
            fclose(out);
        }
    }
    void TearDown() override {
        std::string command = "rm -rf '" + root + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }
    std::string resolve(const char* name) {
        char out[512];
        // A zero result becomes a text that no expected path equals, so a name that does not fit
        // fails the comparison instead of passing on a half-filled buffer.
        if (!platScenarioPath(root.c_str(), name, out, sizeof out)) return "(did not fit)";
        return out;
    }
};

TEST_F(ScenarioNames, ResolvesAgainstTheFiles) {
    struct {
        const char* what;
        const char* name;  // code page 932
        // Written in UTF-8 with forward slashes, while the name beside it is in code page 932. For
        // "twice\Ab" both files match without regard to case; AB wins because 'A' (0x41) sorts
        // before 'a' (0x61).
        const char* path;  // relative to root
    } cases[] = {
        {"exact", "Data\\Pic.BMP", "Data/Pic.BMP"},
        {"letter case differs", "data\\pic.bmp", "Data/Pic.BMP"},
        {"slash separates too", "DATA/PIC.bmp", "Data/Pic.BMP"},
        {"doubled and leading separators", "\\Data\\\\Pic.BMP", "Data/Pic.BMP"},
        {"表 ends in 0x5C and is not split", "\x95\x5C\x8E\x86.bmp", "表紙.bmp"},
        {"ソ ends in 0x5C, then a real separator", "\x83\x5C\x83\x74\x83\x67\\A.TXT", "ソフト/a.txt"},
        {"full-width letters fold too", "\x82\x81.txt", "Ａ.txt"},
        {"several matches: the first in byte order", "twice\\Ab", "twice/AB"},
        {"a missing file keeps its name", "Data\\Nothing.bmp", "Data/Nothing.bmp"},
        {"under a missing folder nothing is matched", "Missing\\PIC.BMP", "Missing/PIC.BMP"},
        {"parent and current folders stay", "Data\\..\\.\\data\\pic.bmp", "Data/.././Data/Pic.BMP"},
    };
    for (auto c : cases) EXPECT_EQ(resolve(c.name), root + c.path) << c.what;
}

// Sets the folder's modification time to an hour ago, as for a scenario
// copied in long before it is played.
void makeOld(const std::string& folder) {
    // utimensat takes the access time first and the modification time second; both get the same
    // value here.
    struct timespec past[2];
    clock_gettime(CLOCK_REALTIME, &past[0]);
    past[0].tv_sec -= 3600;
    past[1] = past[0];
    // A failed ASSERT returns from this helper only. The calling test is marked as failed but
    // carries on.
    ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), past, 0), 0) << folder;
}

TEST_F(ScenarioNames, AFolderThatChangesIsListedAgain) {
    // Each lookup of a missing name follows the folder as it is now, though
    // its names are kept between lookups.
    makeOld(root + "Data");
    EXPECT_EQ(resolve("data\\pic.bmp"), root + "Data/Pic.BMP");
    // Asking before the file exists gives the lookup a chance to keep a listing without it, which
    // the next lookup must not answer from.
    EXPECT_EQ(resolve("data\\NEW.bmp"), root + "Data/NEW.bmp");
    FILE* added = fopen((root + "Data/New.Bmp").c_str(), "w");
    ASSERT_NE(added, nullptr);
    fclose(added);
    EXPECT_EQ(resolve("data\\NEW.bmp"), root + "Data/New.Bmp") << "a file added after a lookup";
    // Ages the folder again, so that the lookup below sees a folder at rest and the unlink after
    // it moves the modification time from an hour ago to now.
    makeOld(root + "Data");
    EXPECT_EQ(resolve("data\\NEW.bmp"), root + "Data/New.Bmp");
    ASSERT_EQ(unlink((root + "Data/New.Bmp").c_str()), 0);
    EXPECT_EQ(resolve("data\\NEW.bmp"), root + "Data/NEW.bmp") << "a file removed after a lookup";

    // A folder put in place of another with the very same time is another
    // folder all the same.
    struct stat before;
    // Taken before the swap, because the replacement folder is given this exact time further down.
    ASSERT_EQ(stat((root + "twice").c_str(), &before), 0);
    EXPECT_EQ(resolve("TWICE\\aB"), root + "twice/AB");
    // Renamed and not deleted: the old folder goes on existing, so the new one cannot be given its
    // inode number.
    ASSERT_EQ(rename((root + "twice").c_str(), (root + "gone").c_str()), 0);
    ASSERT_EQ(mkdir((root + "twice").c_str(), 0755), 0);
    FILE* other = fopen((root + "twice/Ab").c_str(), "w");
    ASSERT_NE(other, nullptr);
    fclose(other);
    // Applied after the file is created, since adding an entry changes the folder's modification
    // time.
    struct timespec same[2] = {before.st_mtim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, (root + "twice").c_str(), same, 0), 0);
    // Only the new folder holds "Ab"; an answer from the old folder's names would be "twice/AB".
    EXPECT_EQ(resolve("TWICE\\aB"), root + "twice/Ab");
}

TEST_F(ScenarioNames, ManyFoldersInTurnEachResolve) {
    // More folders than are kept: each lookup still answers for its own.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 12; ++i) {
            std::string folder = root + "f" + std::to_string(i);
            // In the second round the folder and file already exist: mkdir fails unheeded and
            // fopen only empties the file, so the names stay the same while every folder is asked
            // for again.
            mkdir(folder.c_str(), 0755);
            std::string name = folder + "/Name" + std::to_string(i);
            FILE* out = fopen(name.c_str(), "w");
            ASSERT_NE(out, nullptr);
            fclose(out);
            makeOld(folder);
            // The number is in the file name too, so folder 3 is asked for "F3\NAME3" and must
            // give "f3/Name3". Names kept for another folder would not match.
            std::string wanted = "F" + std::to_string(i) + "\\NAME" + std::to_string(i);
            EXPECT_EQ(resolve(wanted.c_str()), name);
        }
}

TEST_F(ScenarioNames, NeverTruncatesSilently) {
    std::string want = root + "Data/Pic.BMP";
    std::string out(want.size() + 1, 'x');
    // One byte short: the path's characters would fit but not the terminator, and that must count
    // as failure. The next call has exactly the room needed.
    EXPECT_EQ(platScenarioPath(root.c_str(), "data\\pic.bmp", &out[0], int(want.size())), 0);
    EXPECT_NE(platScenarioPath(root.c_str(), "data\\pic.bmp", &out[0], int(want.size() + 1)), 0);
    EXPECT_STREQ(out.c_str(), want.c_str());
    // With no room at all even the terminator cannot be written, so the shortest name fails as
    // well.
    EXPECT_EQ(platScenarioPath(root.c_str(), "a", &out[0], 0), 0);
}

TEST(ScenarioText, ToHostTextIsTerminatedAndCutAtCharacterBoundaries) {
    // Each character takes 2 bytes here and 3 in UTF-8, so the whole text needs 7 bytes with its
    // terminator. A size of 6 leaves room for one character only, and 3 for none. Length counts
    // input bytes, and -1 reads up to the terminator.
    const char text[] = "\x82\xA0\x82\xA2";  // あい: 6 bytes of UTF-8
    struct {
        int length;
        int outSize;
        const char* host;
    } cases[] = {
        {4, 16, "あい"}, {4, 7, "あい"}, {4, 6, "あ"}, {4, 4, "あ"}, {4, 3, ""}, {4, 1, ""}, {-1, 16, "あい"}, {2, 16, "あ"},
    };
    for (auto c : cases) {
        char out[16];
        // Filled with a visible letter so that a missing terminator shows up in the comparison.
        memset(out, 'x', sizeof out);
        platScenarioTextToHost(text, c.length, out, c.outSize);
        EXPECT_STREQ(out, c.host) << c.length << " " << c.outSize;
    }
    // The last byte is a half-width katakana, a character of a single byte following one of two.
    EXPECT_EQ(scenarioTextToHost("\x8E\x86\xB1"), "紙ｱ");
    EXPECT_EQ(scenarioTextToHost(nullptr), "");
}

TEST(ScenarioText, ListBoxOrderIgnoresCase) {
    struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"abc", "ABD", -1}, {"B", "a", 1}, {"same", "same", 0}, {"ABC", "abc", -1}, {"abc", "ABC", 1},
        {"ｂ", "Ａ", 1},      {"", "a", -1},
    };
    // The exact values -1, 0 and 1 are expected, not just the sign. Texts equal but for case are
    // not ties: "ABC" comes before "abc", so the order does not depend on which one is passed
    // first.
    for (auto c : cases) EXPECT_EQ(listBoxCompare(c.a, c.b), c.sign) << c.a << " " << c.b;
}

}  // namespace
