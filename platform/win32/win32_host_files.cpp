// win32_host_files.cpp -- full paths, directories and PNG files over Win32;
// the PNG is written by hand, as no image library is linked here.
#include "platform/host_files.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "platform/win32/win32_driver.h"
#include "scenario/discovery.h"

namespace {

// ---- PNG: 8-bit RGB rows with no filter, in a zlib stream of stored
// blocks, which every reader takes.

const size_t storedBlockBytes = 65535;

uint32_t crcTable[256];

uint32_t crc32(const uint8_t* data, size_t length, uint32_t crc) {
    if (!crcTable[1]) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            crcTable[n] = c;
        }
    }
    crc = ~crc;
    for (size_t i = 0; i < length; ++i) crc = crcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t adler32(const std::vector<uint8_t>& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void putBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void putChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    putBe32(png, static_cast<uint32_t>(data.size()));
    size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    putBe32(png, crc32(png.data() + start, png.size() - start, 0));
}

std::vector<uint8_t> encodePng(const uint8_t* rgb, int width, int height) {
    std::vector<uint8_t> rows;
    rows.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);  // filter: none
        const uint8_t* row = rgb + static_cast<size_t>(y) * width * 3;
        rows.insert(rows.end(), row, row + static_cast<size_t>(width) * 3);
    }
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putBe32(header, static_cast<uint32_t>(width));
    putBe32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, no interlace
    putChunk(png, "IHDR", header);
    std::vector<uint8_t> z = {0x78, 0x01};
    for (size_t at = 0; at < rows.size(); at += storedBlockBytes) {
        size_t n = rows.size() - at < storedBlockBytes ? rows.size() - at : storedBlockBytes;
        z.push_back(at + n == rows.size() ? 1 : 0);  // the last block says so
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), rows.begin() + static_cast<long>(at), rows.begin() + static_cast<long>(at + n));
    }
    putBe32(z, adler32(rows));
    putChunk(png, "IDAT", z);
    putChunk(png, "IEND", {});
    return png;
}

}  // namespace

int hostFullPath(const std::string& path, int, std::string& full) {
    char buffer[maxPathBytes];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
    if (n == 0 || n >= sizeof buffer) return 0;
    win32ForwardSlashes(buffer);
    full = buffer;
    return 1;
}

int hostIsDirectory(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

void hostMakeDirectory(const std::string& path) { CreateDirectoryA(path.c_str(), nullptr); }

int hostWritePng(const std::string& path, const uint8_t* rgb, int width, int height) {
    std::vector<uint8_t> png = encodePng(rgb, width, height);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    int written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    return std::fclose(f) == 0 && written ? 1 : 0;
}
