// text_output.h -- drawing the script's text into the text window.
#pragma once

#include <cstdint>

#include "platform/platform.h"

extern uint8_t fontHeight;  // pixels; characters are fontHeight - 4 high
extern LogFont logFont;     // system font with the latest %f height
extern HostFont textFont;   // the text surface's current font

// With text: draws it as one block; with null: clears the text surface.
void drawTextBlock(HostWindow window, const char* text);
// The font as at program start; the font object, which the caller has
// released, forgotten.
void resetTextOutput();
void setFontHeight(int height);
// The face of every text block: "ＭＳ Ｐゴシック" in code page 932.
extern const char textBlockFace[16];
// Moves the next block down by pixels; saturates far below any surface so
// a page of endless lines cannot overflow.
void advanceLineOffset(int pixels);
