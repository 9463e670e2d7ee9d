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

#include "reader/bookmark_file.h"
#include "reader/bookmark_list.h"
#include "reader/bookmark_picture.h"
#include "reader/reading_history.h"
#include "platform/host_store.h"

namespace {

const uint64_t key = 0x0123456789ABCDEFull;

// A 3 x 2 picture with a run and pixels that differ.
BookmarkPicture smallPicture() {
    return {3, 2, {9, 9, 9, 9, 9, 9, 9, 9, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9}};
}

// Three slots used, the rest empty: every kind of record the body holds,
// a slot with a picture and a history, one with neither.
std::vector<uint8_t> smallFile() {
    BookmarkFile f = {};
    f.storyKey = key;
    for (int s : {0, 1, 10}) {
        f.slots[s].used = 1;
        f.slots[s].savedAt = 1700000000 + s;
        f.slots[s].firstLine = "line " + std::to_string(s);
        f.slots[s].state.assign(static_cast<size_t>(20 + s), static_cast<uint8_t>(s + 1));
    }
    f.slots[10].picture = smallPicture();
    ReadingHistory h = {};
    h.pages.push_back({1, "one", ""});
    h.pages.push_back({2, "two", "yes"});
    captureHistory(h, f.slots[10].history);
    std::vector<uint8_t> out;
    writeBookmarkFile(f, out);
    return out;
}

// A file of the first version, before pictures and histories: slot 3 with
// its line and a state of 5 bytes.
std::vector<uint8_t> firstVersionFile() {
    std::vector<uint8_t> d = {'T', 'V', 'B', 'K', 'M', 'A', 'R', 'K', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) d.push_back(static_cast<uint8_t>(key >> (8 * i)));
    d.insert(d.end(), {11, 0, 0, 0});
    for (int s = 0; s < bookmarkSlotCount; ++s) {
        d.push_back(s == 3);
        if (s != 3) continue;
        d.insert(d.end(), {0x00, 0xF1, 0x53, 0x65, 0, 0, 0, 0});  // 1700000000
        d.insert(d.end(), {2, 0, 'h', 'i', 5, 0, 0, 0, 1, 2, 3, 4, 5});
    }
    size_t length = d.size() + 4;
    for (int i = 0; i < 4; ++i) d[12 + i] = static_cast<uint8_t>(length >> (8 * i));
    uint32_t headerCrc = bookmarkCrc(d.data(), 16);
    for (int i = 0; i < 4; ++i) d[16 + i] = static_cast<uint8_t>(headerCrc >> (8 * i));
    uint32_t crc = bookmarkCrc(d.data(), d.size());
    for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(crc >> (8 * i)));
    return d;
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
    EXPECT_EQ(f.slots[10].picture.width, 3);
    EXPECT_EQ(f.slots[10].picture.rgb, smallPicture().rgb);
    EXPECT_EQ(f.slots[1].picture.width, 0);
    EXPECT_TRUE(f.slots[1].history.empty());
    ReadingHistory h;
    ASSERT_EQ(restoreHistory(f.slots[10].history.data(), f.slots[10].history.size(), h), 1);
    ASSERT_EQ(h.pages.size(), 2u);
    EXPECT_EQ(h.pages[1].choice, "yes");
}

TEST(BookmarkFile, AFileOfTheFirstVersionLoadsWithoutPictures) {
    std::vector<uint8_t> d = firstVersionFile();
    ASSERT_EQ(d.size(), 20u + 8 + 4 + 11 + 8 + 2 + 2 + 4 + 5 + 4);
    BookmarkFile f;
    ASSERT_EQ(readBookmarkFile(d.data(), d.size(), key, f), bookmarkFine);
    EXPECT_EQ(f.slots[3].used, 1);
    EXPECT_EQ(f.slots[3].savedAt, 1700000000);
    EXPECT_EQ(f.slots[3].firstLine, "hi");
    EXPECT_EQ(f.slots[3].state, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(f.slots[3].picture.width, 0);
    EXPECT_TRUE(f.slots[3].history.empty());
    // Written again, it is of the newest version and reads back the same.
    std::vector<uint8_t> again;
    writeBookmarkFile(f, again);
    EXPECT_EQ(again[8], bookmarkFormatVersion);
    BookmarkFile g;
    ASSERT_EQ(readBookmarkFile(again.data(), again.size(), key, g), bookmarkFine);
    EXPECT_EQ(g.slots[3].state, f.slots[3].state);
}

TEST(BookmarkPicture, RunsRoundTripAndBadRunsAreRefused) {
    BookmarkPicture p = smallPicture(), back;
    std::vector<uint8_t> coded;
    encodePicture(p, coded);
    // A run of three alike, then three as they are.
    EXPECT_EQ(coded, (std::vector<uint8_t>{129, 9, 9, 9, 2, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_EQ(decodePicture(coded.data(), coded.size(), 3, 2, back), 1);
    EXPECT_EQ(back.rgb, p.rgb);
    // A long picture of one colour and one of no two pixels alike, past the longest run and literal.
    BookmarkPicture flat = {200, 150, std::vector<uint8_t>(200 * 150 * 3, 7)}, mixed = {200, 1, {}};
    for (int i = 0; i < 600; ++i) mixed.rgb.push_back(static_cast<uint8_t>(i * 7 / 3));
    for (const BookmarkPicture& q : {flat, mixed}) {
        std::vector<uint8_t> c;
        encodePicture(q, c);
        ASSERT_EQ(decodePicture(c.data(), c.size(), q.width, q.height, back), 1);
        EXPECT_EQ(back.rgb, q.rgb);
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        int width, height;
    };
    const Case bad[] = {
        {"short of the picture", {129, 9, 9, 9}, 3, 2},
        {"a run past its end", {133, 9, 9, 9}, 3, 2},
        {"a literal cut short", {5, 1, 2, 3}, 3, 2},
        {"bytes behind the picture", {129, 9, 9, 9, 129, 9, 9, 9, 0, 1, 1, 1}, 3, 2},
        {"wider than the display", {0, 1, 2, 3}, 201, 1},
        {"no height", {}, 3, 0},
        {"bytes for no picture", {0, 1, 2, 3}, 0, 0},
    };
    for (const Case& c : bad)
        EXPECT_EQ(decodePicture(c.data.data(), c.data.size(), c.width, c.height, back), 0) << c.what;
    EXPECT_EQ(decodePicture(nullptr, 0, 0, 0, back), 1);  // no picture at all
}

TEST(ReadingHistory, KeepsTheNewestPagesAndRefusesABadHistory) {
    resetHistory();
    for (int i = 1; i <= historyPagesKept + 3; ++i) {
        historyAddBlock(i, "page " + std::to_string(i));
        if (i == 7) historyNoteChoice(i, "left");
        historyFinishLive();
    }
    historyAddBlock(9000, "live");
    ASSERT_EQ(readingHistory.pages.size(), static_cast<size_t>(historyPagesKept));
    EXPECT_EQ(readingHistory.dropped, 3);
    EXPECT_EQ(readingHistory.pages.front().text, "page 4");
    EXPECT_EQ(readingHistory.pages[3].choice, "left");
    EXPECT_EQ(historyDroppedLine(readingHistory), "(3 older pages are no longer kept)");
    std::vector<uint8_t> bytes;
    captureHistory(readingHistory, bytes);
    ReadingHistory back;
    ASSERT_EQ(restoreHistory(bytes.data(), bytes.size(), back), 1);
    EXPECT_EQ(back.pages.size(), readingHistory.pages.size());
    EXPECT_EQ(back.live.text, "live");
    std::string json = historyJson(back);
    EXPECT_EQ(json.substr(json.rfind("{")), "{\"page\": 9000, \"text\": \"live\"}]");
    EXPECT_NE(json.find("{\"page\": 7, \"text\": \"page 7\", \"choice\": \"left\"}"), std::string::npos);
    // Every cut, and a count the bytes cannot hold, are no history.
    ReadingHistory small = {};
    small.pages.push_back({1, "one", "yes"});
    std::vector<uint8_t> s;
    captureHistory(small, s);
    for (size_t n = 0; n < s.size(); ++n) EXPECT_EQ(restoreHistory(s.data(), n, back), 0) << "cut at " << n;
    s[4] = 0xFF;
    EXPECT_EQ(restoreHistory(s.data(), s.size(), back), 0);
    EXPECT_TRUE(back.pages.empty());
    resetHistory();
}

// A history longer than a slot may hold loses its oldest pages, counted as
// dropped, so the file written is one the reader accepts.
TEST(ReadingHistory, ACapturedHistoryFitsItsSlot) {
    ReadingHistory big = {};
    const std::string text(maxHistoryTextBytes, 'a');
    for (int i = 1; i <= 20; ++i) big.pages.push_back({i, text, ""});
    big.live = {21, "live", ""};
    big.liveShown = 1;
    std::vector<uint8_t> bytes;
    captureHistory(big, bytes);
    ASSERT_LE(bytes.size(), size_t{maxSlotHistoryBytes});
    ReadingHistory back;
    ASSERT_EQ(restoreHistory(bytes.data(), bytes.size(), back), 1);
    ASSERT_FALSE(back.pages.empty());
    EXPECT_EQ(back.pages.back().page, 20);
    EXPECT_EQ(back.dropped, static_cast<long>(20 - back.pages.size()));
    EXPECT_EQ(back.live.text, "live");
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
