// surfaces.cpp -- owns the display surface, the picture buffer and the text surface;
// pixel access is inline in surfaces.h.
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
