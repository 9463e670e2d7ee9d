// surfaces.h -- the three 800 x 600 drawing surfaces and their pixel access.
//
// Pixels are 3 bytes blue, green, red; rows of 2400 bytes, bottom row first.
// Positions are (column from the left, row from the top); colours are passed
// red, green, blue.
#pragma once

#include <cstdint>

#include "shell/platform.h"

const int surfaceBytes = 800 * 600 * 3;
const int bitmapHeaderBytes = 1064;  // information header and 256 palette entries

extern HostBitmap baseBmp;    // display surface: what the window shows
extern HostContext baseDC;
extern uint8_t* baseBits;
extern uint8_t* picBuf;       // picture buffer: the scene, untinted
extern HostBitmap textBmp;    // text surface: black glyphs on white
extern HostContext textDC;
extern uint8_t* textBits;
extern uint8_t bitmapHeader[bitmapHeaderBytes];  // start-up's header, then the graphic loader's scratch

// Off-surface reads leave the outputs as they were.
void readPixelRgb(const uint8_t* surface, int x, int y, int& red, int& green, int& blue);
// Off-surface writes are dropped; each channel stores its low 8 bits.
void writePixelRgb(uint8_t* surface, int x, int y, int red, int green, int blue);
void fillRgb(uint8_t* surface, int red, int green, int blue);
