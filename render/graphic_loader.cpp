// graphic_loader.cpp -- owns rowBuffer and decodes BMP graphics into the picture buffer.
//
// Sections: STATE, BOUNDED READS, HEADERS, ROWS, LOADGRAPHIC.
//
// Every field of a bitmap is distrusted: each read is bounded by the bitmap's
// size (the file's size, or the length of the package record), sizes are
// worked out in 64-bit arithmetic, and nothing outside rowBuffer and
// bitmapHeader is ever written except through writePixelRgb.
//
// What a bitmap gets:
// - "File Irregal", nothing drawn: no "BM" type; headers cut short; a header
//   size below 16 other than the oldest header's 12; a header that runs into
//   the pixel data; pixel data that would start beyond the bitmap's end.
// - Nothing drawn, nothing said: bit counts other than 1, 2, 4, 8 and 24; any
//   compression; a width or height of 0 or less (top row first included).
// - Drawn as far as the file goes: a file that ends before its last row
//   keeps the rows read in full.
#include "render/graphic_loader.h"

#include <cstdint>
#include <cstring>

#include "render/surfaces.h"
#include "resources/names.h"
#include "scenario/byte_order.h"
#include "scenario/discovery.h"
#include "scenario/package.h"
#include "scenario/text_scenario.h"
#include "platform/platform.h"

// ---------------------------------------------------------------- STATE

namespace {

uint8_t rowBuffer[rowBufferBytes];  // the placed part of one stored row

const int fileHeaderBytes = 14;
const int bitmapTypeBM = 19778;      // "BM" read as a little-endian 16-bit number
const int infoHeaderBytes = 40;      // the fields kept in bitmapHeader
const int coreHeaderBytes = 12;      // the oldest header: 16-bit sizes, 3-byte palette entries
const int shortHeaderBytes = 16;     // the least that holds width, height and bit count
const int paletteOffset = infoHeaderBytes;  // entry i at bitmapHeader[40 + 4i]
const int paletteEntries = 256;
const int maxRowPixels = rowBufferBytes / 3;  // 640 at 24 bits: the widest placed row
const uint32_t packedRowGap = 1008;  // data area this much longer: rows stored unfilled

static_assert(paletteOffset + 4 * paletteEntries == bitmapHeaderBytes,
              "the header area holds 40 header bytes and 256 palette entries");

// What became of a bitmap: drawn (wholly, partly or not at all, silently), or
// refused with the "File Irregal" message.
enum BitmapResult { bitmapDone, bitmapIrregular };

// ---------------------------------------------------------------- BOUNDED READS

// One bitmap inside an open file: reads never go past its last byte, which
// in a package keeps the decoder out of the records that follow.
struct BitmapSource {
    HostFile file;
    int64_t remaining;  // bytes of the bitmap not yet consumed
};

// Reads up to count bytes of the bitmap; returns the count read.
uint32_t readBitmap(BitmapSource& source, void* buffer, uint32_t count) {
    if (source.remaining <= 0) return 0;
    if (count > source.remaining) count = static_cast<uint32_t>(source.remaining);
    if (count == 0) return 0;
    uint32_t got = platReadFile(source.file, buffer, count);
    if (got > count) got = count;
    source.remaining -= got;
    return got;
}

// Passes over count bytes; returns 0 (and leaves nothing to read) when the
// bitmap ends first.
int skipBitmap(BitmapSource& source, uint64_t count) {
    if (count == 0) return 1;
    if (count > static_cast<uint64_t>(source.remaining) ||
        !platSeekFile(source.file, static_cast<int64_t>(count), seekCurrent)) {
        source.remaining = 0;
        return 0;
    }
    source.remaining -= static_cast<int64_t>(count);
    return 1;
}

// ---------------------------------------------------------------- HEADERS

// What the headers say about the pixels.
struct BitmapLayout {
    int64_t width;
    int64_t height;
    int bitCount;
    uint64_t rowLength;  // bytes one row occupies in the file
};

bool supportedBitCount(int bits) {
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 24;
}

// Reads the palette into bitmapHeader[40...], at most 256 entries, each as
// blue, green, red, reserved. Entries the file does not supply stay black.
// entryBytes is 4, or 3 for the oldest header; room is the byte count
// between the information header and the pixel data. Returns the bytes the
// palette took from the file.
uint32_t readPalette(BitmapSource& source, uint64_t room, int entryBytes) {
    uint8_t* palette = bitmapHeader + paletteOffset;
    std::memset(palette, 0, 4 * paletteEntries);
    uint64_t entries = room / entryBytes;
    if (entries > paletteEntries) entries = paletteEntries;
    uint32_t bytes = static_cast<uint32_t>(entries) * entryBytes;
    // 3-byte entries are read behind where they go and spread out forward:
    // entry i moves from 256 + 3i to 4i, never over a byte still to be moved.
    uint8_t* target = entryBytes == 4 ? palette : palette + paletteEntries;
    uint32_t got = readBitmap(source, target, bytes);
    if (entryBytes == 3) {
        for (uint32_t i = 0; i < paletteEntries; ++i) {
            uint8_t b = 0, g = 0, r = 0;
            if (3 * i + 2 < got) {
                b = target[3 * i];
                g = target[3 * i + 1];
                r = target[3 * i + 2];
            }
            palette[4 * i] = b;
            palette[4 * i + 1] = g;
            palette[4 * i + 2] = r;
            palette[4 * i + 3] = 0;
        }
    }
    return bytes;
}

// The row length: rows filled to 4 bytes as a rule, derived from the size of
// the data area; a data area exactly 1008 bytes longer than the unfilled
// pixels means rows stored without fill bytes.
uint64_t rowLengthOf(const BitmapLayout& layout, uint64_t dataBytes) {
    uint64_t width = layout.width, height = layout.height, bits = layout.bitCount;
    uint64_t pixels = width * height;  // each below 2^31: fits
    if (pixels <= UINT64_MAX / 24) {
        uint64_t unfilled = pixels * bits / 8;
        if (dataBytes >= unfilled && dataBytes - unfilled == packedRowGap) return bits * width / 8;
    }
    uint64_t rowLength = dataBytes / height;
    // A data area too short for the rows means the file was cut, not that
    // the rows are packed tighter: rows keep their filled length, and drawing
    // stops where the data ends.
    if (rowLength < (width * bits + 7) / 8) rowLength = (width * bits + 31) / 32 * 4;
    return rowLength;
}

// Reads file header, information header and palette, leaving the source at
// the first pixel. Returns bitmapIrregular for a file that is no bitmap or
// whose headers contradict each other; sets drawable to 0 for a bitmap of a
// kind that is not drawn (bit count, compression, size).
BitmapResult readHeaders(BitmapSource& source, int64_t bitmapSize, BitmapLayout& layout,
                         int& drawable) {
    drawable = 0;
    uint8_t fileHeader[fileHeaderBytes];
    if (readBitmap(source, fileHeader, fileHeaderBytes) != fileHeaderBytes) return bitmapIrregular;
    if (le16(fileHeader) != bitmapTypeBM) return bitmapIrregular;
    uint64_t dataOffset = le32(fileHeader + 10);

    // The size field says where the palette begins; it must leave room for
    // width, height and bit count and end before the pixel data, which must
    // itself lie inside the bitmap.
    std::memset(bitmapHeader, 0, infoHeaderBytes);
    if (readBitmap(source, bitmapHeader, 4) != 4) return bitmapIrregular;
    uint64_t headerSize = le32(bitmapHeader);
    if (headerSize != coreHeaderBytes && headerSize < shortHeaderBytes) return bitmapIrregular;
    if (fileHeaderBytes + headerSize > dataOffset) return bitmapIrregular;
    if (dataOffset > static_cast<uint64_t>(bitmapSize)) return bitmapIrregular;
    uint32_t kept = headerSize < infoHeaderBytes ? static_cast<uint32_t>(headerSize) : infoHeaderBytes;
    if (readBitmap(source, bitmapHeader + 4, kept - 4) != kept - 4) return bitmapIrregular;
    if (!skipBitmap(source, headerSize - kept)) return bitmapIrregular;

    uint32_t compression = 0;
    int entryBytes = 4;
    if (headerSize == coreHeaderBytes) {
        layout.width = le16(bitmapHeader + 4);
        layout.height = le16(bitmapHeader + 6);
        layout.bitCount = le16(bitmapHeader + 10);
        entryBytes = 3;
    } else {
        layout.width = static_cast<int32_t>(le32(bitmapHeader + 4));
        layout.height = static_cast<int32_t>(le32(bitmapHeader + 8));
        layout.bitCount = le16(bitmapHeader + 14);
        compression = le32(bitmapHeader + 16);  // 0 when the header is too short to hold it
    }
    // Run-length and bit-field bitmaps, other bit counts, and bitmaps stored
    // top row first (negative height) are not drawn, and are no error.
    if (!supportedBitCount(layout.bitCount) || compression != 0) return bitmapDone;
    if (layout.width <= 0 || layout.height <= 0) return bitmapDone;

    uint64_t room = dataOffset - fileHeaderBytes - headerSize;
    uint32_t paletteBytes = readPalette(source, room, entryBytes);
    // Anything between palette and pixels (a longer palette, a gap) is passed over.
    if (!skipBitmap(source, room - paletteBytes)) return bitmapDone;

    layout.rowLength = rowLengthOf(layout, static_cast<uint64_t>(bitmapSize) - dataOffset);
    drawable = 1;
    return bitmapDone;
}

// ---------------------------------------------------------------- ROWS

// Colour of pixel c of the row in rowBuffer; palette values the file did not
// supply are black.
inline void pixelColour(int bitCount, int c, int& red, int& green, int& blue) {
    int value;
    switch (bitCount) {
    case 1: value = (rowBuffer[c / 8] >> (7 - c % 8)) & 1; break;
    case 2: value = (rowBuffer[c / 4] >> (6 - 2 * (c % 4))) & 3; break;
    case 4: value = (rowBuffer[c / 2] >> (c % 2 ? 0 : 4)) & 15; break;
    case 8: value = rowBuffer[c]; break;
    default:
        blue = rowBuffer[3 * c];
        green = rowBuffer[3 * c + 1];
        red = rowBuffer[3 * c + 2];
        return;
    }
    const uint8_t* entry = bitmapHeader + paletteOffset + 4 * value;
    red = entry[2];
    green = entry[1];
    blue = entry[0];
}

// Converts and writes the pixels of the row in rowBuffer that land in the
// picture buffer's columns, each on its own; the bit count fixed for the
// loop, the columns cut to the buffer once for the row.
template <int BitCount>
void placeRow(int64_t x, int row, int64_t visibleWidth) {
    int64_t first = x < 0 ? -x : 0;
    int64_t last = bufferWidth - x < visibleWidth ? bufferWidth - x : visibleWidth;
    for (int64_t c = first; c < last; ++c) {
        int red = 0, green = 0, blue = 0;
        pixelColour(BitCount, static_cast<int>(c), red, green, blue);
        writePixelRgb(picBuf, static_cast<int>(x + c), row, red, green, blue);
    }
}

// Places the top-left machineWidth x machineHeight pixels of the bitmap at
// x, y. Rows come bottom row first; the bottom rows of a taller bitmap are
// passed over. A row is placed only when its bytes arrived in full: a file
// that ends early keeps the rows drawn before.
void paintRows(BitmapSource& source, const BitmapLayout& layout, int x, int y) {
    int64_t visibleWidth = layout.width < machineWidth ? layout.width : machineWidth;
    int64_t visibleHeight = layout.height < machineHeight ? layout.height : machineHeight;
    if (visibleWidth > maxRowPixels) visibleWidth = maxRowPixels;
    if (visibleWidth <= 0 || visibleHeight <= 0) return;

    uint64_t rowLength = layout.rowLength;
    uint64_t skipRows = static_cast<uint64_t>(layout.height - visibleHeight);
    if (skipRows > 0 && rowLength > 0) {
        if (skipRows > static_cast<uint64_t>(source.remaining) / rowLength) return;
        if (!skipBitmap(source, skipRows * rowLength)) return;
    }

    // Only the placed part of a longer row is read; the rest is passed over.
    uint32_t readLength = rowLength < rowBufferBytes ? static_cast<uint32_t>(rowLength) : rowBufferBytes;
    uint32_t neededBytes = static_cast<uint32_t>((visibleWidth * layout.bitCount + 7) / 8);
    // Pixels beyond a row's stored bytes (rows packed tighter than their
    // width) read as value 0, never as an earlier row's bytes.
    if (readLength < neededBytes) std::memset(rowBuffer + readLength, 0, neededBytes - readLength);

    for (int64_t r = visibleHeight - 1; r >= 0; --r) {
        if (readBitmap(source, rowBuffer, readLength) != readLength) return;
        skipBitmap(source, rowLength - readLength);  // a short file stops at the next read
        int64_t row = static_cast<int64_t>(y) + r;
        if (row < 0 || row >= bufferHeight) continue;
        switch (layout.bitCount) {
        case 1: placeRow<1>(x, static_cast<int>(row), visibleWidth); break;
        case 2: placeRow<2>(x, static_cast<int>(row), visibleWidth); break;
        case 4: placeRow<4>(x, static_cast<int>(row), visibleWidth); break;
        case 8: placeRow<8>(x, static_cast<int>(row), visibleWidth); break;
        default: placeRow<24>(x, static_cast<int>(row), visibleWidth); break;
        }
    }
}

BitmapResult paintBitmap(BitmapSource& source, int x, int y) {
    int64_t bitmapSize = source.remaining;
    BitmapLayout layout = {};
    int drawable = 0;
    if (readHeaders(source, bitmapSize, layout, drawable) == bitmapIrregular) return bitmapIrregular;
    if (drawable) paintRows(source, layout, x, y);
    return bitmapDone;
}

// a followed by b into out, cut where out ends: a path for a message.
void joinText(const char* a, const char* b, char* out, int outSize) {
    int length = 0;
    for (const char* p = a; *p && length < outSize - 1; ++p) out[length++] = *p;
    for (const char* p = b; *p && length < outSize - 1; ++p) out[length++] = *p;
    out[length] = '\0';
}

// Host path of graphic n's file into out; returns 0 when there is no file to
// open: a number without a file name (its path is the program directory
// itself, as the message shows) or a path too long to build (shown as far as
// it goes).
int graphicPathText(int n, char* out, int outSize) {
    // Numbers beyond the table (a scene line may name any number) have no
    // file name, like an undefined graphic.
    const char* name = n >= 0 && n < graphicCount ? graphicTable[n].fileName : "";
    if (name[0] != '\0' && scenarioFilePath(name, out, outSize)) return 1;
    char hostName[maxPathBytes];
    platScenarioTextToHost(name, static_cast<int>(std::strlen(name)), hostName, sizeof hostName);
    joinText(programDirectory, hostName, out, outSize);
    return 0;
}

}  // namespace

// ---------------------------------------------------------------- LOADGRAPHIC

void loadGraphic(int n) {
    char path[maxPathBytes];
    if (compiledScenario == 1) {
        joinText(programDirectory, scenarioFileName, path, sizeof path);
        int x = 0, y = 0;
        uint32_t length = 0;
        // A graphic the package holds no record for is as irregular as a
        // record that holds no bitmap.
        if (!lookupPackageGraphic(n, x, y, length)) {
            platMessageBox(path, captionGraphicIrregular);
            return;
        }
        BitmapSource source = {packageFile, length};
        if (paintBitmap(source, x, y) == bitmapIrregular) platMessageBox(path, captionGraphicIrregular);
        return;
    }

    HostFile file = graphicPathText(n, path, sizeof path) ? platOpenFile(path) : nullptr;
    if (!file) {
        platMessageBox(path, captionFileNotOpen);
        return;
    }
    BitmapSource source = {file, platFileSize(file)};
    if (paintBitmap(source, graphicTable[n].x, graphicTable[n].y) == bitmapIrregular)
        platMessageBox(path, captionGraphicIrregular);
    platCloseFile(file);
}
