// bookmark_file.h -- the bookmark file of one story: its format, written
// whole, and its reader, which distrusts every field and names the fault.
//
// Layout, little-endian:
//   header   "TVBKMARK", u32 version, u32 file length, u32 CRC-32 of those 16 bytes
//   body     u64 story key, u32 slot count (11), then each slot:
//            u8 used; when used: s64 seconds since 1970 (UTC), u16 first-line
//            bytes and the line (code page 932), u32 state bytes and the state;
//            from version 2 then u16 picture width, u16 height (0 x 0: none),
//            u32 picture bytes and the coded picture, u32 history bytes and
//            the history (the pages read up to the slot's page)
//   trailer  u32 CRC-32 of every byte before it
// The header keeps this layout in every version, so a newer file is told
// apart from a damaged one. Version 1 files are read as slots with no
// picture and no history; files are written in the newest version.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "reader/bookmark_picture.h"
#include "reader/reading_history.h"

const int bookmarkSlotCount = 11;    // 0 the automatic bookmark, 1-10 the reader's
const int bookmarkFormatVersion = 2;
const int bookmarkOldestVersion = 1;  // before pictures and the history
const int maxFirstLineBytes = 200;   // of a slot's first line, as shown in the list
const uint32_t maxStateBytes = 64u << 20;  // far above the three raw surfaces and the state
const uint32_t maxSlotHistoryBytes = maxCapturedHistoryBytes;  // a slot's history, as the reader captures it at most
// A slot's picture coded at its longest: never more than 4 bytes a pixel
// (a code byte before each pixel).
const uint64_t maxPictureCodeBytes = uint64_t{maxPictureWidth} * maxPictureHeight * 4;
// The longest file the reader accepts (every slot used to its limits, its
// picture and history included): a longer one is not read at all.
const uint64_t maxBookmarkFileBytes =
    20 + 8 + 4 +
    bookmarkSlotCount * (1 + 8 + 2 + maxFirstLineBytes + 4 + uint64_t{maxStateBytes} + 2 + 2 + 4 + maxPictureCodeBytes +
                         4 + maxSlotHistoryBytes) +
    4;

struct BookmarkSlot {
    int used;
    int64_t savedAt;        // seconds since 1970, UTC
    std::string firstLine;  // code page 932
    std::vector<uint8_t> state;
    BookmarkPicture picture;       // the display as it was saved; 0 x 0: none
    std::vector<uint8_t> history;  // the pages read, as captureHistory writes them; empty: none kept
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
