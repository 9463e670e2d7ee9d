// bmp_builder.h -- BMP files generated in memory, with the colour each pixel
// must come out as, for the loader's tests, the fuzz targets and the benchmarks.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// The shape of a generated bitmap. Pixels follow a pattern that differs
// between neighbours, rows and palette entries, so a shifted row or a wrong
// entry shows.
struct BmpShape {
    int width, height, bits;
    uint32_t headerSize = 40;
    int paletteEntries = -1;   // -1: as many as the bit count has values
    int extraBytes = 0;        // behind the pixel data
    bool unfilledRows = false; // rows stored without fill bytes
    uint32_t compression = 0;
};

// Palette entry i of every generated bitmap.
Rgb paletteColour(int i);
// What pixel (c, r) of the bitmap must look like, r counted from the top.
Rgb expectedColour(const BmpShape& shape, int c, int r);

// The file: file header, information header of headerSize bytes, palette,
// rows bottom row first, then extraBytes of 0x77.
Bytes makeBmp(const BmpShape& shape);
// A one-colour 24-bit bitmap, rows filled to 4 bytes.
Bytes solidBmp(int width, int height, Rgb colour);

// The bytes as a file's contents, for the scenario builders.
std::string bytesText(const Bytes& bytes);
