// host_store_test.cpp -- the kept files' two calls against what can be put
// at a kept name or its temporary: links (to a file outside, to a device,
// hard ones), pipes, folders and files longer than the kind's limit. No
// write goes through to anything but a new file of the folder's own, no
// call waits, and no read holds more than the limit.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host_store.h"
#include "platform/offered_files.h"
#include "platform/platform.h"
#include "testing/scenario_builder.h"

namespace {

namespace fs = std::filesystem;

const uint64_t limit = 64;  // the kind's largest file in these cases
const std::vector<uint8_t> oldBytes = {'o', 'l', 'd'};
const std::vector<uint8_t> newBytes = {'n', 'e', 'w', '!'};

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class HostStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of its own: the tests of this file run side by side.
        root = makeTempDirectory("tvaro-host-store");
        fs::create_directories(root + "data");
        victim = root + "victim";  // outside the data folder
        std::ofstream(victim) << "victim";
        name = root + "data/k.tvbm";
    }
    void TearDown() override { fs::remove_all(root); }
    std::string root, victim, name;
};

// What is put at the name or at its temporary, and what reading and then
// replacing must give. The old file is the victim itself where it is
// linked; a replace always leaves a regular file of the new bytes.
enum Planted { symlinkOut, hardLink, pipe, deviceLink, folder, tooLong };
struct PlantCase {
    const char* what;
    Planted planted;
    int atTemporary;  // 1: at name + ".new", the name holding the old bytes
    int read;         // hostReadWholeFile at the name
    int replaced;     // hostReplaceFile's result
};

void plant(Planted p, const std::string& at, const std::string& victim) {
    switch (p) {
    case symlinkOut: fs::create_symlink(victim, at); break;
    case hardLink: fs::create_hard_link(victim, at); break;
    case pipe: ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); break;
    case deviceLink: fs::create_symlink("/dev/zero", at); break;
    case folder: fs::create_directory(at); break;
    case tooLong: {
        std::ofstream(at) << "x";
        fs::resize_file(at, 3ull << 30);  // sparse: 3 GiB that take no room
        break;
    }
    }
}

TEST_F(HostStoreTest, WhatIsPutAtAKeptNameIsNeverWrittenThroughNorWaitedOn) {
    const PlantCase cases[] = {
        {"a link to a file outside", symlinkOut, 0, keptFileRead, 1},
        {"a hard link to a file outside", hardLink, 0, keptFileRead, 1},
        {"a pipe", pipe, 0, keptFileUnreadable, 1},
        {"a link to /dev/zero", deviceLink, 0, keptFileUnreadable, 1},
        {"a folder", folder, 0, keptFileUnreadable, 0},
        {"a 3 GiB file", tooLong, 0, keptFileTooLarge, 1},
        {"a link to a file outside at the temporary", symlinkOut, 1, keptFileRead, 1},
        {"a hard link at the temporary", hardLink, 1, keptFileRead, 1},
        {"a pipe at the temporary", pipe, 1, keptFileRead, 1},
        {"a link to /dev/zero at the temporary", deviceLink, 1, keptFileRead, 1},
        {"a folder at the temporary", folder, 1, keptFileRead, 0},
    };
    for (const PlantCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        std::string at = c.atTemporary ? hostReplacementName(name) : name;
        if (c.atTemporary) std::ofstream(name) << "old";
        plant(c.planted, at, victim);
        std::vector<uint8_t> data = {1};
        int read = hostReadWholeFile(name, limit, data);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(data.empty(), read != keptFileRead);
        EXPECT_LE(data.size(), limit);
        std::string reason;
        int replaced = hostReplaceFile(name, newBytes, reason);
        EXPECT_EQ(replaced, c.replaced) << reason;
        EXPECT_EQ(contents(victim), "victim") << "written through to a file outside";
        struct stat info;
        if (replaced) {
            ASSERT_EQ(lstat(name.c_str(), &info), 0);
            EXPECT_TRUE(S_ISREG(info.st_mode) && info.st_nlink == 1) << "the name is a file of its own";
            EXPECT_EQ(contents(name), "new!");
            EXPECT_NE(lstat(hostReplacementName(name).c_str(), &info), 0) << "the temporary is gone";
        } else {
            EXPECT_FALSE(reason.empty());
            if (c.atTemporary) {
                EXPECT_EQ(contents(name), "old") << "the old file is kept";
            }
        }
    }
}

TEST_F(HostStoreTest, ReadsUpToTheLimitAndNoFurther) {
    std::string reason;
    ASSERT_TRUE(hostReplaceFile(name, std::vector<uint8_t>(limit, 7), reason)) << reason;
    std::vector<uint8_t> data;
    EXPECT_EQ(hostReadWholeFile(name, limit, data), keptFileRead);
    EXPECT_EQ(data.size(), limit);
    EXPECT_EQ(hostReadWholeFile(name, limit - 1, data), keptFileTooLarge);
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(hostReadWholeFile(root + "data/none", limit, data), keptFileMissing);
    // A data folder that is a file: nothing there can be read or made.
    EXPECT_EQ(hostReadWholeFile(victim + "/k.tvbm", limit, data), keptFileUnreadable);
    EXPECT_FALSE(hostReplaceFile(victim + "/k.tvbm", oldBytes, reason));
    EXPECT_EQ(contents(victim), "victim");
}

}  // namespace

// A file offered in memory (a story converted from UTF-8) stands only for
// the file at its path as it was when offered: written over, the file reads
// as it now is, and a file made after it went reads its own bytes even
// where it is given the inode number the offered one had.
TEST(OfferedFiles, StandOnlyForTheFileAsOffered) {
    const std::string dir = makeTempDirectory("tvaro-offered");
    const std::string path = dir + "/s.txt";
    auto read = [](const std::string& p) {
        std::string out;
        HostFile f = platOpenFile(p.c_str());
        if (!f) return std::string("(no file)");
        char buffer[64];
        for (uint32_t got; (got = platReadFile(f, buffer, sizeof buffer)) > 0;) out.append(buffer, got);
        platCloseFile(f);
        return out;
    };
    std::ofstream(path, std::ios::binary) << "on disk";
    ASSERT_EQ(hostOfferFiles({OfferedFile{path, "offered"}}), 1);
    EXPECT_EQ(read(path), "offered");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "written over";
    EXPECT_EQ(read(path), "written over");

    ASSERT_EQ(hostOfferFiles({OfferedFile{path, "offered"}}), 1);
    EXPECT_EQ(read(path), "offered");
    fs::remove(path);
    std::ofstream(dir + "/g.txt", std::ios::binary) << "another";
    EXPECT_EQ(read(dir + "/g.txt"), "another");
    hostWithdrawFiles();
    fs::remove_all(dir);
}
