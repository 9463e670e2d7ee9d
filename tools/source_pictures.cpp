// source_pictures.cpp -- PNG and JPEG pictures turned into the uncompressed BMP files the player's decoder reads.
//
// The player draws BMP files of 1 to 24 bits and has no transparency: a
// picture is composited over the background the script paints under it,
// and kept at 8 bits with a palette where its colours allow, so a package
// stays small.
#include "tools/source_pictures.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

const int fileHeaderBytes = 14;
const int infoHeaderBytes = 40;
const int paletteEntries = 256;
// The player takes rows without fill bytes when the pixel data is exactly
// this much longer than the unfilled pixels; such a file gets a few bytes
// more at its end, which its row length rule then drops.
const uint64_t unfilledRowsMark = 1008;

void putLe16(std::string& out, size_t at, uint32_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void putLe32(std::string& out, size_t at, uint32_t v) {
    putLe16(out, at, v & 0xFFFF);
    putLe16(out, at + 2, v >> 16);
}

uint8_t over(uint8_t value, uint8_t alpha, uint8_t background) {
    return static_cast<uint8_t>((value * alpha + background * (255 - alpha) + 127) / 255);
}

// The file's two headers for width x height at bits a pixel, pixel data of dataBytes after a palette of
// paletteBytes.
std::string headers(int width, int height, int bits, uint32_t paletteBytes, uint32_t dataBytes) {
    std::string out(fileHeaderBytes + infoHeaderBytes, '\0');
    uint32_t offset = fileHeaderBytes + infoHeaderBytes + paletteBytes;
    out[0] = 'B';
    out[1] = 'M';
    putLe32(out, 2, offset + dataBytes);
    putLe32(out, 10, offset);
    putLe32(out, 14, infoHeaderBytes);
    putLe32(out, 18, static_cast<uint32_t>(width));
    putLe32(out, 22, static_cast<uint32_t>(height));  // positive: bottom row first, as the player reads
    putLe16(out, 26, 1);
    putLe16(out, 28, static_cast<uint32_t>(bits));
    putLe32(out, 34, dataBytes);
    putLe32(out, 38, 2835);  // 72 dots an inch
    putLe32(out, 42, 2835);
    return out;
}

}  // namespace

int isConvertiblePicture(const std::string& bytes) {
    static const char png[] = "\x89PNG\r\n\x1A\n";
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), png, 8) == 0) return 1;
    return bytes.size() >= 3 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xD8 &&
           static_cast<uint8_t>(bytes[2]) == 0xFF;
}

std::string pictureAsBmp(const DecodedPicture& picture, PictureColour background, int& composited) {
    const int w = picture.width, h = picture.height;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<uint8_t> rgb(count * 3);
    composited = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = &picture.rgba[4 * i];
        if (p[3] != 255) composited = 1;
        rgb[3 * i] = over(p[0], p[3], background.red);
        rgb[3 * i + 1] = over(p[1], p[3], background.green);
        rgb[3 * i + 2] = over(p[2], p[3], background.blue);
    }
    // The palette, in the order the colours first appear; more than 256: none.
    std::unordered_map<uint32_t, uint8_t> index;
    std::vector<uint32_t> palette;
    for (size_t i = 0; i < count && palette.size() <= paletteEntries; ++i) {
        uint32_t c = static_cast<uint32_t>(rgb[3 * i]) << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
        if (index.count(c)) continue;
        if (palette.size() < paletteEntries) index[c] = static_cast<uint8_t>(palette.size());
        palette.push_back(c);
    }
    const int bits = palette.size() <= paletteEntries ? 8 : 24;
    const size_t rowBytes = bits == 8 ? static_cast<size_t>(w) : 3 * static_cast<size_t>(w);
    const size_t filledRow = (rowBytes + 3) & ~static_cast<size_t>(3);
    uint64_t dataBytes = static_cast<uint64_t>(filledRow) * static_cast<uint64_t>(h);
    if (dataBytes - static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(h) == unfilledRowsMark) dataBytes += 4;
    const uint32_t paletteBytes = bits == 8 ? 4 * paletteEntries : 0;
    std::string out = headers(w, h, bits, paletteBytes, static_cast<uint32_t>(dataBytes));
    if (bits == 8) {
        std::string entries(paletteBytes, '\0');
        for (size_t k = 0; k < palette.size(); ++k) {
            entries[4 * k] = static_cast<char>(palette[k] & 0xFF);             // blue
            entries[4 * k + 1] = static_cast<char>((palette[k] >> 8) & 0xFF);  // green
            entries[4 * k + 2] = static_cast<char>(palette[k] >> 16);          // red
        }
        out += entries;
    }
    size_t start = out.size();
    out.resize(start + static_cast<size_t>(dataBytes), '\0');
    for (int y = 0; y < h; ++y) {
        char* row = &out[start + filledRow * static_cast<size_t>(h - 1 - y)];
        const uint8_t* src = &rgb[3 * static_cast<size_t>(y) * w];
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = src + 3 * x;
            if (bits == 8) {
                row[x] = static_cast<char>(index[static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]]);
            } else {
                row[3 * x] = static_cast<char>(p[2]);
                row[3 * x + 1] = static_cast<char>(p[1]);
                row[3 * x + 2] = static_cast<char>(p[0]);
            }
        }
    }
    return out;
}
