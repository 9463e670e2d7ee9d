// bookmark_file.h -- the bookmark file of one story: its format, written
// whole, and its reader, which distrusts every field and names the fault.
//
// Layout, little-endian:
//   header   "TVBKMARK", u32 version, u32 file length, u32 CRC-32 of those 16 bytes
//   body     u64 story key, u32 slot count (11), then each slot:
//            u8 used; when used: s64 seconds since 1970 (UTC), u16 first-line
//            bytes and the line (code page 932), u32 state bytes and the state
//   trailer  u32 CRC-32 of every byte before it
// The header keeps this layout in every version, so a newer file is told
// apart from a damaged one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

const int bookmarkSlotCount = 11;    // 0 the automatic bookmark, 1-10 the reader's
const int bookmarkFormatVersion = 1;
const int maxFirstLineBytes = 200;   // of a slot's first line, as shown in the list
const uint32_t maxStateBytes = 64u << 20;  // far above the three raw surfaces and the state
// The longest file the reader accepts (every slot used to its limits): a
// longer one is not read at all.
const uint64_t maxBookmarkFileBytes =
    20 + 8 + 4 + bookmarkSlotCount * (1 + 8 + 2 + maxFirstLineBytes + 4 + uint64_t{maxStateBytes}) + 4;

struct BookmarkSlot {
    int used;
    int64_t savedAt;        // seconds since 1970, UTC
    std::string firstLine;  // code page 932
    std::vector<uint8_t> state;
};

struct BookmarkFile {
    uint64_t storyKey;
    BookmarkSlot slots[bookmarkSlotCount];
};

enum BookmarkFault {
    bookmarkFine,
    bookmarkDamaged,
    bookmarkTruncated,
    bookmarkOtherVersion,
    bookmarkOtherStory,
};

// Reads data into file; bookmarkFine, or the first fault found (file is
// then left empty). storyKey: the key of the story being read.
BookmarkFault readBookmarkFile(const uint8_t* data, size_t size, uint64_t storyKey, BookmarkFile& file);
// The bytes of file, header to trailer.
void writeBookmarkFile(const BookmarkFile& file, std::vector<uint8_t>& out);
// CRC-32 (the polynomial of zip and PNG) of n bytes.
uint32_t bookmarkCrc(const uint8_t* p, size_t n);
