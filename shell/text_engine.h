// text_engine.h -- text through Qt Gui: code page 932, the font map, wrapping, glyphs.
//
// Shared by both window drivers so that the window and the headless player
// draw the same pixels. Glyphs are black and never anti-aliased.
#pragma once

#include <cstdint>
#include <string>

#include "shell/platform.h"

// Code page 932 bytes (NEC and IBM extensions included) to UTF-8; a byte
// that is no character becomes U+FFFD.
std::string decodeCp932(const char* bytes, int length);

// Draws or measures text in the font that description asks for, into a
// bottom-up 24-bit surface of width x height (rows padded to 4 bytes), wrapped
// to rect and clipped to it and to the surface. Only glyph pixels are written
// (0, 0, 0). Returns lines x line height.
int textEngineDraw(const LogFont& description, uint8_t* bits, int width, int height,
                   const char* text, const Rect& rect, int flags);

// Pixel size and line height of the font that description asks for.
int textEngineLineHeight(const LogFont& description);

// Dialog base units of a dialog font: pixels per 4 horizontal and per 8
// vertical dialog units.
void textEngineDialogUnits(int points, int& baseX, int& baseY);
