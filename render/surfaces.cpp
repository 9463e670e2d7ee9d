// surfaces.cpp -- owns the display surface, the picture buffer, the text surface and pixel access.
#include "render/surfaces.h"

#include "shell/startup.h"

// ---- Surfaces, made once by start-up and kept for the whole run.
HostBitmap baseBmp;    // display surface bitmap
HostContext baseDC;    // its drawing context
uint8_t* baseBits;     // its pixels
uint8_t* picBuf;       // picture buffer pixels
HostBitmap textBmp;    // text surface bitmap
HostContext textDC;    // its drawing context, holding the current text font
uint8_t* textBits;     // its pixels
uint8_t bitmapHeader[bitmapHeaderBytes];

namespace {

// Offset of (x, y); rows are stored bottom row first. Callers check bounds.
inline int pixelOffset(int x, int y) {
    return ((bufferHeight - 1 - y) * bufferWidth + x) * 3;
}

inline bool onSurface(int x, int y) {
    return x >= 0 && x < bufferWidth && y >= 0 && y < bufferHeight;
}

}  // namespace

void readPixelRgb(const uint8_t* surface, int x, int y, int& red, int& green, int& blue) {
    if (!onSurface(x, y)) return;
    const uint8_t* p = surface + pixelOffset(x, y);
    blue = p[0];
    green = p[1];
    red = p[2];
}

void writePixelRgb(uint8_t* surface, int x, int y, int red, int green, int blue) {
    if (!onSurface(x, y)) return;
    uint8_t* p = surface + pixelOffset(x, y);
    p[0] = static_cast<uint8_t>(blue);
    p[1] = static_cast<uint8_t>(green);
    p[2] = static_cast<uint8_t>(red);
}

void fillRgb(uint8_t* surface, int red, int green, int blue) {
    for (int y = 0; y < bufferHeight; ++y)
        for (int x = 0; x < bufferWidth; ++x) writePixelRgb(surface, x, y, red, green, blue);
}
