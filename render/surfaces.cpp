// surfaces.cpp -- owns the display surface, the picture buffer and the text surface,
// and fills a whole surface; pixel access is inline in surfaces.h.
#include "render/surfaces.h"

#include <cstring>

int bufferWidth;   // set by start-up
int bufferHeight;

// ---- Surfaces, made once by start-up and kept for the whole run.
HostBitmap baseBmp;    // display surface bitmap
HostContext baseDC;    // its drawing context
uint8_t* baseBits;     // its pixels
uint8_t* picBuf;       // picture buffer pixels
HostBitmap textBmp;    // text surface bitmap
HostContext textDC;    // its drawing context, holding the current text font
uint8_t* textBits;     // its pixels
uint8_t bitmapHeader[bitmapHeaderBytes];

void resetSurfaces() {
    bufferWidth = 800;
    bufferHeight = 600;
    baseBmp = textBmp = nullptr;
    baseDC = textDC = nullptr;
    baseBits = picBuf = textBits = nullptr;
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
