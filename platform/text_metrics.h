// text_metrics.h -- what the text engines measure alike: the font map's
// pixel sizes and bold, a draw's wrap width, clip and height, dialog base
// units; and glyph ink written into a surface.
//
// Toolkit-free, like text_layout.h: the toolkit's glyphs on the desktop and
// the font files rasterised in the browser take the same sizes and frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/platform.h"

const int misakiLargestSize = 8;  // the 8-pixel design serves sizes up to this

// The pixel size (and line height) of the font description asks for: the
// magnitude of its height, 12 for 0, drawn at 1024 at the most.
int pixelSizeOf(const LogFont& description);

// 1 when the font is drawn bold: weights from 600, above 8 pixels.
int drawnBold(const LogFont& description);

// Appends cp, a character of the Basic Multilingual Plane, as UTF-8.
void appendCodePoint(std::string& out, unsigned cp);

// The width a draw into rect wraps to, never negative.
int wrapWidthOf(const Rect& rect);

// rect clipped to a surface of width x height.
Rect clipOf(const Rect& rect, int width, int height);

// The height of lineCount lines of pixelSize, at most INT_MAX.
int linesHeight(size_t lineCount, int pixelSize);

// Bytes per row of a bottom-up 24-bit surface, padded to 4.
inline int64_t surfaceStride(int width) { return (int64_t(width) * 3 + 3) & ~int64_t(3); }

// Writes pixels [x0, x1) of row y (counted from the top) as black, those inside clip only.
void blackRun(uint8_t* bits, int height, int64_t stride, const Rect& clip, int64_t y, int64_t x0, int64_t x1);

// The font of a dialog of points at 96 DPI: 9 points for none, 720 at the most.
LogFont dialogFontOf(int points);

// The horizontal dialog base unit: the mean of advance(c) over A-Z and
// a-z, rounded, at least 1.
template <typename Advance>
int dialogBaseX(Advance advance) {
    int sum = 0;
    for (char c = 'A'; c <= 'Z'; ++c) sum += advance(char32_t(c)) + advance(char32_t(c + 32));
    int baseX = (sum + 26) / 52;
    return baseX < 1 ? 1 : baseX;
}
