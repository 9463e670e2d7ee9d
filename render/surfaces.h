// surfaces.h -- the three 800 x 600 drawing surfaces and their pixel access.
//
// Pixels are 3 bytes blue, green, red; rows of 2400 bytes, bottom row first.
// Positions are (column from the left, row from the top); colours are passed
// red, green, blue.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

const int surfaceBytes = 800 * 600 * 3;
const int bitmapHeaderBytes = 1064;  // information header and 256 palette entries

// Which rows of the text surface hold text, one bit a pixel (see "Where the
// text surface holds text" below), for the surface and sizes it was made for.
struct TextRowMap {
    const uint8_t* surface = nullptr;  // textBits it describes; another surface is unknown throughout
    int width = 0, height = 0;         // the sizes it was made for
    std::vector<uint16_t> bits;        // textRowRunLimit entries a row
    std::vector<uint8_t> known;        // per row: whether its bits are known, and how
};

// The surfaces: made once by start-up and kept for the whole run; a
// bookmark keeps their pixels, coded apart from the fields.
struct SurfacesState {
    // The size of every surface, set once by start-up.
    int bufferWidth;   // 800
    int bufferHeight;  // 600
    HostBitmap baseBmp;    // display surface: what the window shows
    HostContext baseDC;    // its drawing context
    uint8_t* baseBits;     // its pixels
    uint8_t* picBuf;       // picture buffer: the scene, untinted
    HostBitmap textBmp;    // text surface: black glyphs on white
    HostContext textDC;    // its drawing context, holding the current text font
    uint8_t* textBits;     // its pixels
    uint8_t bitmapHeader[bitmapHeaderBytes];  // start-up's header, then the graphic loader's scratch
    TextRowMap textRows;   // where the text surface holds text
};
extern SurfacesState surfaces;

// The fields by the names the rest of the program reads them by.
inline int& bufferWidth = surfaces.bufferWidth;
inline int& bufferHeight = surfaces.bufferHeight;
inline HostBitmap& baseBmp = surfaces.baseBmp;
inline HostContext& baseDC = surfaces.baseDC;
inline uint8_t*& baseBits = surfaces.baseBits;
inline uint8_t*& picBuf = surfaces.picBuf;
inline HostBitmap& textBmp = surfaces.textBmp;
inline HostContext& textDC = surfaces.textDC;
inline uint8_t*& textBits = surfaces.textBits;
inline uint8_t (&bitmapHeader)[bitmapHeaderBytes] = surfaces.bitmapHeader;

// The sizes as start-up sets them; the surfaces' memory, which the caller
// has released, forgotten. For runs that start the engine many times.
void resetSurfaces();

// The per-pixel operations are inline: a loop that calls them for every
// pixel pays no call for each. The passes over whole surfaces are out of
// line (here fillRgb, in composition.cpp the display's), one call a surface.

// Where the processor has AVX2 the passes over whole surfaces are built for
// it too, picked when the program loads: wider vectors, and no legacy SSE
// instructions, which some processors run several times slower for as long
// as a library or the system has left the upper vector halves in use. The
// pick needs the loader's indirect functions, which only ELF systems have;
// clang before 15 gives the picked function a suffixed name, which calls
// from other files do not find, so there each pass is built once.
#if defined(__x86_64__) && defined(__ELF__) && \
    ((defined(__clang__) && __clang_major__ >= 15) || (defined(__GNUC__) && !defined(__clang__)))
#define SURFACE_PASS __attribute__((target_clones("avx2", "default")))
#else
#define SURFACE_PASS
#endif

// Offset of (x, y); rows are stored bottom row first. Callers check bounds.
inline int pixelOffset(int x, int y) { return ((bufferHeight - 1 - y) * bufferWidth + x) * 3; }

inline bool onSurface(int x, int y) { return x >= 0 && x < bufferWidth && y >= 0 && y < bufferHeight; }

// Off-surface reads leave the outputs as they were.
inline void readPixelRgb(const uint8_t* surface, int x, int y, int& red, int& green, int& blue) {
    if (!onSurface(x, y)) return;
    const uint8_t* p = surface + pixelOffset(x, y);
    blue = p[0];
    green = p[1];
    red = p[2];
}

// Off-surface writes are dropped; each channel stores its low 8 bits.
inline void writePixelRgb(uint8_t* surface, int x, int y, int red, int green, int blue) {
    if (!onSurface(x, y)) return;
    uint8_t* p = surface + pixelOffset(x, y);
    p[0] = static_cast<uint8_t>(blue);
    p[1] = static_cast<uint8_t>(green);
    p[2] = static_cast<uint8_t>(red);
}

// Every pixel of surface, as the sizes give them, becomes the colour.
void fillRgb(uint8_t* surface, int red, int green, int blue);

// ---- Where the text surface holds text
//
// The overlay reads which pixels of the text surface are text from a map of
// one bit a pixel instead of the surface's three bytes, and passes over the
// pixels that are not. Each row is known (its bits say which of its pixels
// have red 0) or unknown (text may have landed on it since the overlay last
// looked). Whatever writes the text surface says so here; a new surface, or
// one of other sizes, starts with every row unknown.
const int textRunPixels = 16;    // the pixels of one entry of a row's bits
const int textRowRunLimit = 64;  // entries a row holds; rows of wider surfaces are never known

// The text surface was filled with white: no row holds text.
void textRowsCleared();
// Text may have landed inside rect (right and bottom exclusive).
void textRowsDrawn(const Rect& rect);
// The text surface was written as a whole: every row unknown.
void textRowsChanged();
// Row y's bits, entry r bit i for pixel 16r + i, when the row is known; else null.
const uint16_t* knownTextRow(int y);
// Row y's bits for the overlay to fill in as it looks at the row, which is
// known from then on; null when the overlay is to read the row's text this
// time. A row is learnt at its second overlay since text landed on it: a
// text block is drawn and overlaid once, and costs no more than before.
uint16_t* textRowToLearn(int y);
