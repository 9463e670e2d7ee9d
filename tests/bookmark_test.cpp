// bookmark_test.cpp -- the bookmark file's reader against every cut and
// every flipped bit of a small file, other versions and stories; and the
// replacement of a file that leaves the old one whole when it fails; the
// slot list's entries, whose lines and times come from such a file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "frontends/bookmark_file.h"
#include "frontends/bookmark_list.h"
#include "platform/host_store.h"

namespace {

const uint64_t key = 0x0123456789ABCDEFull;

// Three slots used, the rest empty: every kind of record the body holds.
std::vector<uint8_t> smallFile() {
    BookmarkFile f = {};
    f.storyKey = key;
    for (int s : {0, 1, 10}) {
        f.slots[s].used = 1;
        f.slots[s].savedAt = 1700000000 + s;
        f.slots[s].firstLine = "line " + std::to_string(s);
        f.slots[s].state.assign(static_cast<size_t>(20 + s), static_cast<uint8_t>(s + 1));
    }
    std::vector<uint8_t> out;
    writeBookmarkFile(f, out);
    return out;
}

void putLe32(std::vector<uint8_t>& d, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(BookmarkFile, RoundTrip) {
    std::vector<uint8_t> d = smallFile();
    BookmarkFile f;
    ASSERT_EQ(readBookmarkFile(d.data(), d.size(), key, f), bookmarkFine);
    EXPECT_EQ(f.slots[10].firstLine, "line 10");
    EXPECT_EQ(f.slots[10].savedAt, 1700000010);
    EXPECT_EQ(f.slots[10].state.size(), 30u);
    EXPECT_EQ(f.slots[2].used, 0);
}

TEST(BookmarkFile, EveryCutIsTruncated) {
    std::vector<uint8_t> d = smallFile();
    for (size_t n = 0; n < d.size(); ++n) {
        BookmarkFile f;
        EXPECT_EQ(readBookmarkFile(d.data(), n, key, f), bookmarkTruncated) << "cut at " << n;
        EXPECT_EQ(f.slots[0].used, 0);
    }
}

TEST(BookmarkFile, EveryFlippedBitIsDamaged) {
    std::vector<uint8_t> d = smallFile();
    for (size_t i = 0; i < d.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<uint8_t> e = d;
            e[i] ^= static_cast<uint8_t>(1 << bit);
            BookmarkFile f;
            ASSERT_EQ(readBookmarkFile(e.data(), e.size(), key, f), bookmarkDamaged) << "byte " << i << " bit " << bit;
        }
}

TEST(BookmarkFile, VersionStoryAndTrailingBytes) {
    std::vector<uint8_t> d = smallFile();
    BookmarkFile f;
    EXPECT_EQ(readBookmarkFile(d.data(), d.size(), key + 1, f), bookmarkOtherStory);
    std::vector<uint8_t> newer = d;
    putLe32(newer, 8, bookmarkFormatVersion + 1);
    putLe32(newer, 16, bookmarkCrc(newer.data(), 16));
    EXPECT_EQ(readBookmarkFile(newer.data(), newer.size(), key, f), bookmarkOtherVersion);
    std::vector<uint8_t> longer = d;
    longer.push_back(0);
    EXPECT_EQ(readBookmarkFile(longer.data(), longer.size(), key, f), bookmarkDamaged);
    // A body whose slots run past its length, though both CRCs hold.
    std::vector<uint8_t> lying = d;
    lying[28] = 12;  // slot count
    putLe32(lying, lying.size() - 4, bookmarkCrc(lying.data(), lying.size() - 4));
    EXPECT_EQ(readBookmarkFile(lying.data(), lying.size(), key, f), bookmarkDamaged);
}

TEST(HostStore, ReplaceKeepsTheOldFileWhenTheWriteFails) {
    std::string dir = testing::TempDir() + "/host_store_test";
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(hostMakeDirectories(dir));
    std::string path = dir + "/b.tvbm", reason;
    ASSERT_TRUE(hostReplaceFile(path, {1, 2, 3}, reason));
    EXPECT_FALSE(std::filesystem::exists(hostReplacementName(path)));
    // The temporary name taken by a folder: the new bytes cannot go there.
    std::filesystem::create_directory(hostReplacementName(path));
    EXPECT_FALSE(hostReplaceFile(path, {9, 9}, reason));
    EXPECT_FALSE(reason.empty());
    std::vector<uint8_t> back;
    ASSERT_EQ(hostReadWholeFile(path, 16, back), keptFileRead);
    EXPECT_EQ(back, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(hostReadWholeFile(dir + "/missing", 16, back), keptFileMissing);
    std::filesystem::remove_all(dir);
}

// The time is shown in local time: UTC here, so that the entry is known.
TEST(BookmarkList, EntryShowsTheSlotItsTimeAndItsLineDecoded) {
    struct Case {
        const char* what;
        int slot, used;
        int64_t savedAt;
        std::string line;  // code page 932
        const char* entry;
    };
    const int64_t saved = 1700000000;  // 2023-11-14 22:13:20 UTC
    const Case cases[] = {
        {"an empty automatic slot", 0, 0, 0, "", "Automatic  (empty)"},
        {"a line in code page 932", 10, 1, saved, "\x96\xe9\x82\xcc\x89\x77", "Slot 10  2023-11-14 22:13  夜の駅"},
        {"no line: the time alone", 1, 1, saved, "", "Slot 1  2023-11-14 22:13"},
        {"controls become blanks", 2, 1, saved, "a\tb\rc\nd", "Slot 2  2023-11-14 22:13  a b c d"},
        {"a line cut inside a character", 3, 1, saved, "A\x96", "Slot 3  2023-11-14 22:13  A\xEF\xBF\xBD"},
        {"a time no calendar holds", 4, 1, INT64_MAX, "x", "Slot 4  (no time)  x"},
        {"a time before 1970", 5, 1, -86400, "", "Slot 5  1969-12-31 00:00"},
    };
    const char* oldTz = std::getenv("TZ");
    std::string keptTz = oldTz ? oldTz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    for (const Case& c : cases) {
        BookmarkSlot s = {};
        s.used = c.used;
        s.savedAt = c.savedAt;
        s.firstLine = c.line;
        EXPECT_EQ(bookmarkEntryText(c.slot, s), c.entry) << c.what;
    }
    if (oldTz) setenv("TZ", keptTz.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

}  // namespace
