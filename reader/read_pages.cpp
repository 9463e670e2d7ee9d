// read_pages.cpp -- the pages read: a sorted set of page offsets, its file
// format and the story's file beside the bookmarks.
#include "reader/read_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "reader/byte_cursor.h"
#include "reader/bookmark_commands.h"
#include "reader/bookmark_file.h"
#include "platform/host_store.h"
#include "platform/platform.h"
#include "platform/ui_text.h"

namespace {

// Keeps the offsets of the pages read as a sorted vector in memory and moves it to and from a
// checksummed file. loadReadPages starts a story's record: it empties the vector, then fills it
// through readReadPagesFile. After that markPageRead inserts, pageWasRead searches, and
// saveReadPages writes the whole vector back. Three flags carry state between these steps and
// decide whether a save writes: loaded, changed, and file unusable.
const char magic[] = "TVREADPG";
const size_t magicBytes = 8;
const size_t headerBytes = 24;  // magic, version, count, story key
const size_t trailerBytes = 4;
static_assert(maxReadPagesFileBytes == headerBytes + 4 * uint64_t{maxReadPages} + trailerBytes, "the longest file");
const char fileSuffix[] = ".tvread";
const char caption[] = UI_TEXT("Message", "Pages Read");

// What the reader is told for each fault; %s is the file's path.
const char* const faultTexts[] = {
    "",                                                    // readPagesFine
    UI_TEXT("Message", "The file of pages read %s is damaged."),               // readPagesDamaged
    UI_TEXT("Message", "The file of pages read %s is truncated."),             // readPagesTruncated
    UI_TEXT("Message", "The file of pages read %s is from another version of tvaro."),  // readPagesOtherVersion
    UI_TEXT("Message", "The file of pages read %s is for another story."),     // readPagesOtherStory
};
static_assert(sizeof faultTexts / sizeof faultTexts[0] == readPagesOtherStory + 1, "one text per fault");
const char textLeftAlone[] = UI_TEXT("Message", " It was left as it is; Skip stops at pages not read in this run.");
const char textUnreadable[] = UI_TEXT("Message", "The file of pages read %s cannot be read.");
const char textNotWritten[] = UI_TEXT("Message", "The pages read could not be saved to %s (%s). Those saved before are kept.");

// The record of the story loaded now.
std::vector<uint32_t> readOffsets;  // sorted, no repeats
int recordLoaded;                   // loadReadPages ran for this story
int recordChanged;                  // pages were read since it was loaded
int fileUnusable;                   // the story's file is kept as it is: never written over

// Lowest byte first: the two bytes 01 02 give 0x0201. The cast to 64 bits comes before the shift,
// so bytes 4 to 7 of the story key are not lost.
uint64_t le(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

// Formats with a single %s leave reason unused, which printf allows. The text in more is appended
// only when the first part fitted whole.
void tell(const char* format, const char* path, const char* more, const char* reason = "") {
    char text[4096 + 512];
    int n = std::snprintf(text, sizeof text, uiText("Message", format), path, reason);
    if (n >= 0 && static_cast<size_t>(n) < sizeof text) std::snprintf(text + n, sizeof text - n, "%s", uiText("Message", more));
    platMessageBox(text, uiText("Message", caption));
}

}  // namespace

ReadPagesFault readReadPagesFile(const uint8_t* data, size_t size, uint64_t storyKey, std::vector<uint32_t>& offsets) {
    offsets.clear();
    if (size == 0) return readPagesTruncated;
    // Compares only as many bytes as there are, so a file cut inside the magic is told as
    // truncated ("TVR") and a foreign one as damaged ("ABC").
    size_t prefix = size < magicBytes ? size : magicBytes;
    if (std::memcmp(data, magic, prefix) != 0) return readPagesDamaged;
    if (size < magicBytes + 4) return readPagesTruncated;
    // Checked before the length and the checksum, since their places are known for this version
    // only.
    if (le(data + 8, 4) != readPagesFormatVersion) return readPagesOtherVersion;
    if (size < headerBytes + trailerBytes) return readPagesTruncated;
    uint64_t count = le(data + 12, 4);
    if (count > maxReadPages) return readPagesDamaged;
    // count is bounded above, so the length it asks for cannot overflow.
    uint64_t length = headerBytes + 4 * count + trailerBytes;
    // The length must match exactly. Two offsets make 24 + 8 + 4 = 36 bytes: 35 is truncated, 37
    // is damaged.
    if (length > size) return readPagesTruncated;
    if (length < size) return readPagesDamaged;  // bytes behind the trailer
    if (le(data + size - trailerBytes, 4) != bookmarkCrc(data, size - trailerBytes)) return readPagesDamaged;
    // Compared after the checksum, so a key with flipped bits is told as damage and not as another
    // story's file.
    if (le(data + 16, 8) != storyKey) return readPagesOtherStory;
    offsets.reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t offset = static_cast<uint32_t>(le(data + headerBytes + 4 * i, 4));
        // An equal offset is refused as well as a smaller one: the binary searches and the
        // insertion rely on strictly rising order.
        if (!offsets.empty() && offset <= offsets.back()) {
            offsets.clear();
            return readPagesDamaged;
        }
        offsets.push_back(offset);
    }
    return readPagesFine;
}

// Writes offsets in the order given, so they must already be sorted without repeats, or
// readReadPagesFile will refuse the result.
void writeReadPagesFile(uint64_t storyKey, const std::vector<uint32_t>& offsets, std::vector<uint8_t>& out) {
    out.assign(magic, magic + magicBytes);
    putLe(out, readPagesFormatVersion, 4);
    putLe(out, offsets.size(), 4);
    putLe(out, storyKey, 8);
    for (uint32_t offset : offsets) putLe(out, offset, 4);
    // The checksum is taken before its own four bytes are appended, so it covers the header and
    // all offsets.
    putLe(out, bookmarkCrc(out.data(), out.size()), 4);
}

int pageWasRead(int offset) {
    if (offset < 0) return 0;
    return std::binary_search(readOffsets.begin(), readOffsets.end(), static_cast<uint32_t>(offset)) ? 1 : 0;
}

void markPageRead(int offset) {
    // Callers use -1 for no page; cast to unsigned it would become a huge offset and be stored.
    if (offset < 0) return;
    uint32_t o = static_cast<uint32_t>(offset);
    auto at = std::lower_bound(readOffsets.begin(), readOffsets.end(), o);
    if (at != readOffsets.end() && *at == o) return;
    if (readOffsets.size() >= maxReadPages) return;
    // Inserting at the lower bound keeps the vector sorted without sorting it again.
    readOffsets.insert(at, o);
    recordChanged = 1;
}

std::string readPagesPath() {
    std::string path = bookmarkPath();
    const std::string bookmarkSuffix = ".tvbm";
    // Also catches the empty path, and keeps the subtraction below from wrapping. The suffix is
    // cut by length alone: KEY.tvbm becomes KEY.tvread.
    if (path.size() < bookmarkSuffix.size()) return std::string();
    return path.substr(0, path.size() - bookmarkSuffix.size()) + fileSuffix;
}

void loadReadPages() {
    forgetReadPages();
    recordLoaded = 1;
    std::string path = readPagesPath();
    if (path.empty()) return;
    std::vector<uint8_t> bytes;
    int got = hostReadWholeFile(path, maxReadPagesFileBytes, bytes);
    if (got == keptFileMissing) return;
    // Set before the outcomes are told apart, so each failing return below leaves the file
    // protected from saveReadPages. Only a clean read clears it; a missing file returned above, so
    // a save may create one.
    fileUnusable = 1;
    // Longer than any record can be: damaged, and not held in memory.
    if (got == keptFileTooLarge) return tell(faultTexts[readPagesDamaged], path.c_str(), textLeftAlone);
    if (got != keptFileRead) return tell(textUnreadable, path.c_str(), textLeftAlone);
    ReadPagesFault fault = readReadPagesFile(bytes.data(), bytes.size(), storyKey(), readOffsets);
    if (fault != readPagesFine) return tell(faultTexts[fault], path.c_str(), textLeftAlone);
    fileUnusable = 0;
}

int saveReadPages() {
    if (!recordLoaded || !recordChanged) return 1;
    if (fileUnusable) return 0;  // told when it was loaded; the pages of this run are not kept
    std::string path = readPagesPath();
    if (path.empty()) return 1;
    makeBookmarkFolder();
    std::vector<uint8_t> bytes;
    writeReadPagesFile(storyKey(), readOffsets, bytes);
    std::string reason;
    // On failure recordChanged stays set, so the next save tries again.
    if (!hostReplaceFile(path, bytes, reason)) return tell(textNotWritten, path.c_str(), "", reason.c_str()), 0;
    recordChanged = 0;
    return 1;
}

void forgetReadPages() {
    readOffsets.clear();
    recordLoaded = 0;
    recordChanged = 0;
    fileUnusable = 0;
}
