// check_bitmap.cpp -- a graphic's bitmap judged by what the player's decoder does with it.
//
// The decoder's rules (render/graphic_loader.cpp): "File Irregal" for a file
// that is no bitmap or whose headers contradict each other; nothing drawn,
// nothing said, for a bit count other than 1, 2, 4, 8 and 24, any
// compression, or a width or height of 0 or less; the top-left 640 x 240
// pixels placed; a file that ends early keeps the rows read in full.
#include <cstring>
#include <string>

#include "scenario/byte_order.h"
#include "tools/check_parts.h"

namespace {

const int fileHeaderBytes = 14;
const int coreHeaderBytes = 12;
const int shortHeaderBytes = 16;
const int infoHeaderBytes = 40;
const uint64_t packedRowGap = 1008;

// Reads count bytes at offset of the bitmap; 0 when it does not hold them.
int readBitmapAt(HostFile file, int64_t base, int64_t size, int64_t offset, uint8_t* bytes, uint32_t count) {
    if (offset < 0 || offset + count > size) return 0;
    return readFileAt(file, base + offset, bytes, count);
}

// What a file that is no BMP is, from its first bytes.
const char* formatOf(const uint8_t* head, size_t have) {
    if (have >= 4 && std::memcmp(head, "\x89PNG", 4) == 0) return "a PNG file";
    if (have >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return "a JPEG file";
    if (have >= 4 && std::memcmp(head, "GIF8", 4) == 0) return "a GIF file";
    if (have >= 4 && std::memcmp(head, "RIFF", 4) == 0) return "a RIFF (WebP) file";
    if (have >= 2 && (std::memcmp(head, "II", 2) == 0 || std::memcmp(head, "MM", 2) == 0)) return "a TIFF file";
    return nullptr;
}

const char* compressionName(uint32_t c) {
    switch (c) {
    case 1: return "run-length coded at 8 bits (RLE8)";
    case 2: return "run-length coded at 4 bits (RLE4)";
    case 3: return "stored with bit fields";
    case 4: return "a JPEG inside a BMP";
    case 5: return "a PNG inside a BMP";
    default: return "compressed";
    }
}

}  // namespace

void checkBitmap(HostFile file, int64_t base, int64_t size, int64_t x, int64_t y, int width, int height,
                 const BitmapPlace& place, CheckList& list) {
    auto fault = [&](const std::string& what) {
        addDiagnostic(list, place.file, place.line, place.column, place.used, place.what + " " + what);
    };
    auto warning = [&](const std::string& what) {
        addDiagnostic(list, place.file, place.line, place.column, false, place.what + " " + what);
    };
    const std::string irregular = " (the player shows 'File Irregal')";
    uint8_t head[fileHeaderBytes + infoHeaderBytes] = {};
    int64_t headBytes = size < static_cast<int64_t>(sizeof head) ? size : static_cast<int64_t>(sizeof head);
    if (headBytes < 0 || !readBitmapAt(file, base, size, 0, head, static_cast<uint32_t>(headBytes))) {
        fault("cannot be read");
        return;
    }
    if (headBytes < 2 || head[0] != 'B' || head[1] != 'M') {
        const char* format = formatOf(head, static_cast<size_t>(headBytes));
        // A PNG or JPEG picture of a text scenario is converted to BMP as it
        // is read (tools/source_form.h): one that comes here cannot be read.
        int convertible = format && (format[2] == 'P' || format[2] == 'J');
        fault(convertible ? std::string("is ") + format + " that cannot be read as a picture, so it is not " +
                                "converted to BMP" + irregular + ": save it again, as PNG or BMP"
              : format ? std::string("is ") + format + ", not a BMP file" + irregular + ": save it as BMP"
                       : "is not a BMP file (it does not begin with BM)" + irregular);
        return;
    }
    if (headBytes < fileHeaderBytes + 4) {
        fault("is cut short in its header" + irregular);
        return;
    }
    uint64_t dataOffset = le32(head + 10);
    uint64_t headerSize = le32(head + fileHeaderBytes);
    if (headerSize != coreHeaderBytes && headerSize < shortHeaderBytes) {
        fault("has an information header of " + std::to_string(headerSize) + " bytes, which no BMP has" + irregular);
        return;
    }
    if (fileHeaderBytes + headerSize > dataOffset) {
        fault("has its header run into the pixel data (at byte " + std::to_string(dataOffset) + ")" + irregular);
        return;
    }
    if (dataOffset > static_cast<uint64_t>(size)) {
        fault("has its pixel data start at byte " + std::to_string(dataOffset) + ", past its end (" +
              std::to_string(size) + " bytes)" + irregular);
        return;
    }
    uint64_t kept = headerSize < infoHeaderBytes ? headerSize : infoHeaderBytes;
    if (fileHeaderBytes + kept > static_cast<uint64_t>(headBytes)) {
        fault("is cut short in its header" + irregular);
        return;
    }
    const uint8_t* info = head + fileHeaderBytes;
    int64_t w, h;
    int bits;
    uint32_t compression = 0;
    if (headerSize == coreHeaderBytes) {
        w = le16(info + 4);
        h = le16(info + 6);
        bits = static_cast<int>(le16(info + 10));
    } else {
        w = static_cast<int32_t>(le32(info + 4));
        h = static_cast<int32_t>(le32(info + 8));
        bits = static_cast<int>(le16(info + 14));
        if (headerSize >= 20) compression = le32(info + 16);
    }
    const std::string nothing = ": the player draws nothing of it";
    if (compression != 0) {
        fault(std::string("is ") + compressionName(compression) + nothing + "; save it uncompressed");
        return;
    }
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 24) {
        fault("has " + std::to_string(bits) + " bits per pixel" + nothing +
              " (it draws 1, 2, 4, 8 and 24); save it at 24 or 8 bits");
        return;
    }
    if (h < 0) {
        fault("is stored top row first (a negative height)" + nothing + "; save it bottom row first");
        return;
    }
    if (w <= 0 || h == 0) {
        fault("has no pixels (" + std::to_string(w) + " x " + std::to_string(h) + ")" + nothing);
        return;
    }

    // Rows as the decoder lays them out; the file must hold the placed ones.
    uint64_t dataBytes = static_cast<uint64_t>(size) - dataOffset;
    uint64_t unfilled = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * bits / 8;
    uint64_t rowLength = dataBytes >= unfilled && dataBytes - unfilled == packedRowGap
                             ? static_cast<uint64_t>(bits) * w / 8
                             : dataBytes / static_cast<uint64_t>(h);
    uint64_t filled = (static_cast<uint64_t>(w) * bits + 31) / 32 * 4;
    if (rowLength < (static_cast<uint64_t>(w) * bits + 7) / 8) rowLength = filled;
    uint64_t rowsHeld = rowLength ? dataBytes / rowLength : 0;
    if (rowsHeld < static_cast<uint64_t>(h)) {
        // Rows come bottom row first: the top rows are the ones missing.
        fault("ends after " + std::to_string(rowsHeld) + " of its " + std::to_string(h) +
              " rows: the player leaves its top " + std::to_string(static_cast<uint64_t>(h) - rowsHeld) +
              " rows undrawn");
        return;
    }
    if (w > placedWidth || h > placedHeight)
        warning("is " + std::to_string(w) + " x " + std::to_string(h) + ": the player places only its top-left " +
                std::to_string(placedWidth) + " x " + std::to_string(placedHeight) + " pixels");
    int64_t shownWidth = w < placedWidth ? w : placedWidth, shownHeight = h < placedHeight ? h : placedHeight;
    if (width > 0 && height > 0 && (x + shownWidth > width || y + shownHeight > height))
        warning("placed at " + std::to_string(x) + ", " + std::to_string(y) + " reaches past the " +
                std::to_string(width) + " x " + std::to_string(height) +
                " display area: what lies beyond it is not seen");
}
