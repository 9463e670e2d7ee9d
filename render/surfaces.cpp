// surfaces.cpp -- owns the display surface, the picture buffer and the text surface,
// and fills a whole surface; pixel access is inline in surfaces.h.
#include "render/surfaces.h"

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

// Every pixel of every row lies on the surface, so rows are filled without
// the per-pixel check, which would keep the compiler from vectorising.
SURFACE_PASS void fillRgb(uint8_t* surface, int red, int green, int blue) {
    const int width = bufferWidth, height = bufferHeight;
    const uint8_t b = static_cast<uint8_t>(blue), g = static_cast<uint8_t>(green), r = static_cast<uint8_t>(red);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = surface + pixelOffset(0, y);
        for (int x = 0; x < width; ++x) {
            p[3 * x] = b;
            p[3 * x + 1] = g;
            p[3 * x + 2] = r;
        }
    }
}
