// bookmark_file.cpp -- the bookmark file's format: writer, and a reader
// that checks sizes before each read and names the fault it finds.
#include "reader/bookmark_file.h"

#include <cstring>

#include "reader/byte_cursor.h"

namespace {

// Turns a BookmarkFile into one block of bytes and back. The writer appends header, slots and
// trailer in order, then goes back to fill in the length and the header's CRC, which it can't know
// earlier. The reader works from the outside in: header, version, length and whole-file CRC must
// hold before a Cursor walks the slots, and the story key is compared last. Whatever fault it
// returns, the caller's BookmarkFile is left cleared.
const char magic[] = "TVBKMARK";
const size_t magicBytes = 8;
const size_t headerBytes = 20;   // magic, version, length, header CRC
const size_t trailerBytes = 4;
const uint64_t largestSlotBytes = 1 + 8 + 2 + maxFirstLineBytes + 4 + uint64_t{maxStateBytes};
const uint64_t largestSlotExtrasBytes = 2 + 2 + 4 + maxPictureCodeBytes + 4 + maxSlotHistoryBytes;
// The header file spells this sum out in plain numbers; a field added to only one of the two sums
// stops the build here.
static_assert(maxBookmarkFileBytes ==
                  headerBytes + 8 + 4 + bookmarkSlotCount * (largestSlotBytes + largestSlotExtrasBytes) + trailerBytes,
              "the longest file");

void putU8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }
// Overwrites four bytes already in out, so at + 4 must not exceed its size.
void setLe32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The body, between header and trailer; 0 when a field is out of bounds or
// the slots do not end exactly where the trailer begins.
// A version 2 slot's picture and history, behind its state.
int readSlotExtras(Cursor& c, BookmarkSlot& slot) {
    // Several fields can be taken before one test of c.failed: a failed takeLe returns 0, and
    // nothing resets the flag.
    int width = static_cast<int>(takeLe(c, 2)), height = static_cast<int>(takeLe(c, 2));
    uint64_t pictureBytes = takeLe(c, 4);
    if (c.failed || pictureBytes > c.end - c.at) return 0;
    // decodePicture gets a plain pointer and leaves the cursor alone, so the step over its bytes
    // follows. A size of 0 x 0 passes only with no picture bytes.
    if (!decodePicture(c.data + c.at, static_cast<size_t>(pictureBytes), width, height, slot.picture)) return 0;
    c.at += static_cast<size_t>(pictureBytes);
    uint64_t historyBytes = takeLe(c, 4);
    if (c.failed || historyBytes > maxSlotHistoryBytes || historyBytes > c.end - c.at) return 0;
    slot.history.assign(c.data + c.at, c.data + c.at + historyBytes);
    c.at += static_cast<size_t>(historyBytes);
    return 1;
}

int readBody(Cursor& c, BookmarkFile& file, uint32_t version) {
    file.storyKey = takeLe(c, 8);
    if (takeLe(c, 4) != bookmarkSlotCount || c.failed) return 0;
    for (BookmarkSlot& slot : file.slots) {
        uint64_t used = takeLe(c, 1);
        if (c.failed || used > 1) return 0;
        slot.used = static_cast<int>(used);
        // An unused slot is its flag byte alone and keeps the empty values clearFile gave it.
        if (!used) continue;
        slot.savedAt = static_cast<int64_t>(takeLe(c, 8));
        uint64_t lineBytes = takeLe(c, 2);
        // Lengths are checked against what is left before anything is copied.
        if (c.failed || lineBytes > maxFirstLineBytes || lineBytes > c.end - c.at) return 0;
        slot.firstLine.assign(reinterpret_cast<const char*>(c.data + c.at), static_cast<size_t>(lineBytes));
        c.at += static_cast<size_t>(lineBytes);
        uint64_t stateBytes = takeLe(c, 4);
        if (c.failed || stateBytes == 0 || stateBytes > maxStateBytes || stateBytes > c.end - c.at) return 0;
        slot.state.assign(c.data + c.at, c.data + c.at + stateBytes);
        c.at += static_cast<size_t>(stateBytes);
        if (version >= 2 && !readSlotExtras(c, slot)) return 0;
    }
    // Bytes left over between the last slot and the trailer fail the file too.
    return c.at == c.end;
}

void clearFile(BookmarkFile& file) {
    file.storyKey = 0;
    for (BookmarkSlot& slot : file.slots) slot = BookmarkSlot{};
}

}  // namespace

uint32_t bookmarkCrc(const uint8_t* p, size_t n) {
    static uint32_t table[256];
    // The table is built on the first call; entry 1 is never zero once filled, so it doubles as
    // the mark that this was done.
    if (!table[1]) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
    }
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void writeBookmarkFile(const BookmarkFile& file, std::vector<uint8_t>& out) {
    out.assign(magic, magic + magicBytes);
    putLe(out, bookmarkFormatVersion, 4);
    putLe(out, 0, 4);  // the length, once known
    putLe(out, 0, 4);  // the header's CRC, once the length is in
    putLe(out, file.storyKey, 8);
    putLe(out, bookmarkSlotCount, 4);
    for (const BookmarkSlot& slot : file.slots) {
        putU8(out, slot.used ? 1 : 0);
        if (!slot.used) continue;
        putLe(out, static_cast<uint64_t>(slot.savedAt), 8);
        // A line of 230 bytes is stored as its first 200, as readBody refuses a longer one.
        size_t line = slot.firstLine.size() < maxFirstLineBytes ? slot.firstLine.size() : maxFirstLineBytes;
        putLe(out, line, 2);
        out.insert(out.end(), slot.firstLine.begin(), slot.firstLine.begin() + static_cast<long>(line));
        putLe(out, slot.state.size(), 4);
        out.insert(out.end(), slot.state.begin(), slot.state.end());
        std::vector<uint8_t> coded;
        const BookmarkPicture& p = slot.picture;
        // A picture whose pixels don't match its size is written as 0 x 0 with no bytes, the form
        // decodePicture accepts as none.
        int hasPicture = p.width > 0 && p.height > 0 && p.rgb.size() == static_cast<size_t>(p.width) * p.height * 3;
        if (hasPicture) encodePicture(p, coded);
        putLe(out, hasPicture ? static_cast<uint64_t>(p.width) : 0, 2);
        putLe(out, hasPicture ? static_cast<uint64_t>(p.height) : 0, 2);
        putLe(out, coded.size(), 4);
        out.insert(out.end(), coded.begin(), coded.end());
        putLe(out, slot.history.size(), 4);
        out.insert(out.end(), slot.history.begin(), slot.history.end());
    }
    // The trailer is not in out yet, so its 4 bytes are added: with all slots unused, 20 + 12 + 11
    // + 4 = 47.
    setLe32(out, 12, static_cast<uint32_t>(out.size() + trailerBytes));
    // Order matters: this CRC covers the length just set, and the trailer's covers both.
    setLe32(out, 16, bookmarkCrc(out.data(), 16));
    putLe(out, bookmarkCrc(out.data(), out.size()), 4);
}

BookmarkFault readBookmarkFile(const uint8_t* data, size_t size, uint64_t storyKey, BookmarkFile& file) {
    clearFile(file);
    if (size == 0) return bookmarkTruncated;
    // A file cut inside the magic is still told apart: "TVBKM" alone is truncated, five other
    // bytes are damaged.
    size_t prefix = size < magicBytes ? size : magicBytes;
    if (std::memcmp(data, magic, prefix) != 0) return bookmarkDamaged;
    if (size < headerBytes) return bookmarkTruncated;
    if (le32(data + 16) != bookmarkCrc(data, 16)) return bookmarkDamaged;
    // The header is sound from here on; its version decides the rest.
    uint32_t version = le32(data + 8);
    // Tested before length and trailer, so a file of another version gets this answer whatever
    // follows its header.
    if (version < bookmarkOldestVersion || version > bookmarkFormatVersion) return bookmarkOtherVersion;
    uint32_t length = le32(data + 12);
    // With the two tests below making length equal size, this keeps size - trailerBytes from
    // falling short of the header's end.
    if (length < headerBytes + trailerBytes) return bookmarkDamaged;
    if (length > size) return bookmarkTruncated;
    if (length < size) return bookmarkDamaged;  // bytes behind the trailer
    if (le32(data + size - trailerBytes) != bookmarkCrc(data, size - trailerBytes)) return bookmarkDamaged;
    // The cursor ends where the trailer starts, so no slot field can be read out of the CRC.
    Cursor c = {data, headerBytes, size - trailerBytes, 0};
    if (!readBody(c, file, version)) {
        // Slots ahead of the bad field are already filled in and must not reach the caller.
        clearFile(file);
        return bookmarkDamaged;
    }
    if (file.storyKey != storyKey) {
        clearFile(file);
        return bookmarkOtherStory;
    }
    return bookmarkFine;
}
