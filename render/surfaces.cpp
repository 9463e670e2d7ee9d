// surfaces.cpp -- owns the display surface, the picture buffer and the text surface,
// and fills a whole surface; pixel access is inline in surfaces.h.
#include "render/surfaces.h"

#include <algorithm>
#include <cstring>
#include <vector>

SurfacesState surfaces;

void resetSurfaces() {
    surfaces = SurfacesState{};
    bufferWidth = 800;
    bufferHeight = 600;
}

// Rows lie one after another from the bottom row up, so the surface is one
// run of bytes starting at the bottom row, filled without the per-pixel
// check. A grey is one byte repeated, the library's fill; another colour
// is filled 48 bytes (16 pixels) at a time from one run of it: a copy of a
// fixed size that every compiler turns into vector stores, where a loop of
// 3-byte pixels is left a byte at a time by some.
SURFACE_PASS void fillRgb(uint8_t* surface, int red, int green, int blue) {
    const int width = bufferWidth, height = bufferHeight;
    if (width <= 0 || height <= 0) return;
    uint8_t* p = surface + pixelOffset(0, height - 1);
    const size_t bytes = static_cast<size_t>(width) * height * 3;
    if (red == green && green == blue) {
        std::memset(p, static_cast<uint8_t>(red), bytes);
        return;
    }
    const int runBytes = 48;
    uint8_t run[runBytes];
    for (int k = 0; k < runBytes; k += 3) {
        run[k] = static_cast<uint8_t>(blue);
        run[k + 1] = static_cast<uint8_t>(green);
        run[k + 2] = static_cast<uint8_t>(red);
    }
    size_t done = 0;
    for (; done + runBytes <= bytes; done += runBytes) std::memcpy(p + done, run, runBytes);
    std::memcpy(p + done, run, bytes - done);
}

// ---- The text surface's row map: for the surface and sizes it was made
// for, each row's bits and whether they are known.
namespace {

TextRowMap& textRows = surfaces.textRows;

enum TextRowState : uint8_t {
    rowUnknown,       // text may have landed on it
    rowKnown,         // its bits say where its text is
    rowOverlaidOnce,  // unknown, overlaid once from its text since text landed
    rowEmpty,         // known to hold no text; its bits are not kept
};
const uint16_t noTextRow[textRowRunLimit] = {};  // the bits of every empty row

bool mappable() { return bufferWidth > 0 && bufferWidth <= textRowRunLimit * textRunPixels; }

// The map of today's surface, every row unknown when it was made for another.
bool mapFitsSurface() {
    TextRowMap& m = textRows;
    if (m.surface == textBits && m.width == bufferWidth && m.height == bufferHeight) return !m.known.empty();
    m.surface = textBits;
    m.width = bufferWidth;
    m.height = bufferHeight;
    size_t rows = textBits && bufferHeight > 0 && mappable() ? static_cast<size_t>(bufferHeight) : 0;
    m.bits.assign(rows * textRowRunLimit, 0);
    m.known.assign(rows, 0);
    return rows > 0;
}

}  // namespace

void textRowsCleared() {
    if (!mapFitsSurface()) return;
    // Only the states: a page's clear costs 600 bytes, not the whole map.
    std::fill(textRows.known.begin(), textRows.known.end(), rowEmpty);
}

void textRowsDrawn(const Rect& rect) {
    if (!mapFitsSurface() || rect.left >= rect.right) return;
    int top = rect.top < 0 ? 0 : rect.top, bottom = rect.bottom > bufferHeight ? bufferHeight : rect.bottom;
    for (int y = top; y < bottom; ++y) textRows.known[static_cast<size_t>(y)] = rowUnknown;
}

void textRowsChanged() {
    textRows.surface = nullptr;
    mapFitsSurface();
}

const uint16_t* knownTextRow(int y) {
    if (!mapFitsSurface() || y < 0 || y >= bufferHeight) return nullptr;
    uint8_t state = textRows.known[static_cast<size_t>(y)];
    if (state == rowEmpty) return noTextRow;
    if (state != rowKnown) return nullptr;
    return textRows.bits.data() + static_cast<size_t>(y) * textRowRunLimit;
}

uint16_t* textRowToLearn(int y) {
    if (!mapFitsSurface() || y < 0 || y >= bufferHeight) return nullptr;
    uint8_t& state = textRows.known[static_cast<size_t>(y)];
    if (state == rowUnknown) {
        state = rowOverlaidOnce;
        return nullptr;
    }
    state = rowKnown;
    return textRows.bits.data() + static_cast<size_t>(y) * textRowRunLimit;
}
