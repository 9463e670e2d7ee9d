// bmp_builder.cpp -- writes generated bitmaps byte by byte, little-endian,
// as a file on disk holds them.
#include "testing/bmp_builder.h"

#include "scenario/byte_order.h"

namespace {

// Builds bitmaps from a shape and predicts their pixels with the same arithmetic, so that the file
// and the expectation cannot drift apart. Up to 8 bits, column and row give a palette index and
// the index gives a colour; at 24 bits the colour comes straight from the position. Rows count
// from the top throughout, and only the writing loop turns them over. No state is kept: equal
// shapes give equal bytes.
int pixelValue(const BmpShape& shape, int c, int r) {
    int values = shape.bits == 8 ? 256 : 1 << shape.bits;
    return (c * 5 + r * 3 + c / 7) % values;
}

int paletteSize(const BmpShape& shape) {
    // Zero is a real request for no palette; only a negative count picks the default.
    if (shape.paletteEntries >= 0) return shape.paletteEntries;
    return shape.bits <= 8 ? 1 << shape.bits : 0;
}

}  // namespace

Rgb paletteColour(int i) { return {(i * 37 + 11) & 255, (i * 91 + 7) & 255, (255 - i * 13) & 255}; }

Rgb expectedColour(const BmpShape& shape, int c, int r) {
    if (shape.bits == 24) return {(c * 3 + r) & 255, (r * 7 + c / 3) & 255, (c ^ r) & 255};
    int v = pixelValue(shape, c, r);
    // An index past a shortened palette must come out black: with 4 bits and 4 entries, pixel (1,
    // 0) has index 5.
    return v < paletteSize(shape) ? paletteColour(v) : Rgb{0, 0, 0};
}

Bytes makeBmp(const BmpShape& shape) {
    int64_t rowBits = int64_t(shape.width) * shape.bits;
    // Three 24-bit pixels are 72 bits: 12 bytes filled, 9 unfilled.
    size_t stride = shape.unfilledRows ? rowBits / 8 : (rowBits + 31) / 32 * 4;
    int entries = paletteSize(shape);
    size_t offset = 14 + shape.headerSize + 4 * entries;
    Bytes out(offset, 0);
    out[0] = 'B', out[1] = 'M';
    putLe32(&out[10], static_cast<uint32_t>(offset));
    putLe32(&out[14], shape.headerSize);
    putLe32(&out[18], shape.width);
    putLe32(&out[22], shape.height);
    putLe16(&out[26], 1);
    putLe16(&out[28], shape.bits);
    putLe32(&out[30], shape.compression);
    for (int i = 0; i < entries; ++i) {
        Rgb c = paletteColour(i);
        out[14 + shape.headerSize + 4 * i] = c.b;
        out[14 + shape.headerSize + 4 * i + 1] = c.g;
        out[14 + shape.headerSize + 4 * i + 2] = c.r;
    }
    for (int r = shape.height - 1; r >= 0; --r) {
        Bytes row(stride, 0);
        for (int c = 0; c < shape.width; ++c) {
            if (shape.bits == 24) {
                Rgb colour = expectedColour(shape, c, r);
                row[3 * c] = colour.b, row[3 * c + 1] = colour.g, row[3 * c + 2] = colour.r;
            } else if (shape.bits <= 8 && 8 % shape.bits == 0) {
                int bit = c * shape.bits;
                // The leftmost pixel takes the highest bits: at 4 bits, column 0 shifts by 4 and
                // column 1 by 0.
                row[bit / 8] |= pixelValue(shape, c, r) << (8 - shape.bits - bit % 8);
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    out.resize(out.size() + shape.extraBytes, 0x77);
    // Written last, as the size includes the extra bytes.
    putLe32(&out[2], static_cast<uint32_t>(out.size()));
    return out;
}

Bytes solidBmp(int width, int height, Rgb colour) {
    Bytes out = makeBmp(BmpShape{width, height, 24});
    size_t stride = (width * 3 + 3) / 4 * 4;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            // 54 is 14 + 40, the two headers; 24 bits bring no palette.
            size_t at = 54 + r * stride + 3 * c;
            out[at] = colour.b, out[at + 1] = colour.g, out[at + 2] = colour.r;
        }
    return out;
}

std::string bytesText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
