// text_engine.h -- the text engine posix/ draws through: code page 932, the
// font map, wrapping, glyphs.
//
// Two engines implement it: Qt Gui's (posix/posix_text_engine.cpp), for the
// desktop window and the headless player, and the browser's over the same
// font files (web/web_text.cpp), so that every driver over posix/ draws the
// same pixels. Glyphs are black and never anti-aliased.
#pragma once

#include <cstdint>
#include <string>

#include "platform/cp932_text.h"
#include "platform/platform.h"

// Draws or measures text (scenario text, NUL-terminated) in the font that
// description asks for, into a bottom-up 24-bit surface of width x height
// (rows padded to 4 bytes), clipped to rect and to the surface. Only glyph
// pixels are written (0, 0, 0); bits null draws nothing. LF starts a new line;
// textWordBreak wraps to rect's width with Japanese line breaking (no line
// starts with closing punctuation; a word wider than the line is cut), and a
// rect of no width takes one character per line. Returns lines x line height:
// an empty text is no line, each LF adds one. Advances and glyph pixels are
// kept per font in a cache of bounded size; what was drawn before never
// changes a result.
int textEngineDraw(const LogFont& description, uint8_t* bits, int width, int height,
                   const char* text, const Rect& rect, int flags);

// Starts the toolkit on its offscreen platform, for a program without
// windows that measures text, unless some toolkit application runs already.
// It lives until the process ends.
void textEngineStartToolkit();

// Pixel size and line height of the font that description asks for: the
// magnitude of its height (character or cell height alike), 12 for 0. Every
// face maps to Misaki Gothic up to 8 pixels and IPA P Gothic above.
int textEngineLineHeight(const LogFont& description);

// Dialog base units of a dialog font of points at 96 DPI: pixels per 4
// horizontal (the mean width of A-Z, a-z) and per 8 vertical (the line
// height) dialog units.
void textEngineDialogUnits(int points, int& baseX, int& baseY);
