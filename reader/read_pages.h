// read_pages.h -- the pages a reader has read, per story, kept beside the
// bookmarks as KEY.tvread: the set itself, its file format, written whole,
// and a reader that distrusts every field and names the fault.
//
// A page is known by the script offset it starts at (pageStart): the same
// for every way of reaching it and across runs of the same script, while
// an edited script has another key and so a record of its own.
//
// Layout, little-endian:
//   "TVREADPG", u32 version, u32 count, u64 story key,
//   count u32 offsets in strictly rising order, u32 CRC-32 of every byte before it
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

const int readPagesFormatVersion = 1;
const uint32_t maxReadPages = 1u << 22;  // far above the pages of any story; 16 MiB of offsets
// The longest file the reader accepts (header, every offset, trailer): a
// longer one is not read at all.
const uint64_t maxReadPagesFileBytes = 24 + 4 * uint64_t{maxReadPages} + 4;

enum ReadPagesFault {
    readPagesFine,
    readPagesDamaged,
    readPagesTruncated,
    readPagesOtherVersion,
    readPagesOtherStory,
};

// Reads data into offsets (sorted); readPagesFine, or the first fault found
// (offsets then empty). storyKey: the key of the story being read.
ReadPagesFault readReadPagesFile(const uint8_t* data, size_t size, uint64_t storyKey, std::vector<uint32_t>& offsets);
// The bytes of the file for offsets (sorted, no repeats).
void writeReadPagesFile(uint64_t storyKey, const std::vector<uint32_t>& offsets, std::vector<uint8_t>& out);

// ---- The story's record, over the bookmark folder

// 1 when the page starting at offset was read, in an earlier run or this one.
int pageWasRead(int offset);
// Marks the page starting at offset read; a record at maxReadPages takes no more.
void markPageRead(int offset);
// The record of the story loaded now from its file beside the bookmarks
// (bookmarkFolder, or the per-user folder). A missing file is nothing read;
// a file that cannot be used is told in a message, left as it is, and
// this run's pages are then kept in memory only.
void loadReadPages();
// Writes the record when pages were read since it was loaded (safely, as
// the bookmarks are); 0 when they could not be kept: after a message, or
// over a file that was told unusable when it was loaded.
int saveReadPages();
// Nothing read, nothing loaded (tests, and a new story).
void forgetReadPages();
// The record's file for the story loaded now; empty when there is no folder.
std::string readPagesPath();
