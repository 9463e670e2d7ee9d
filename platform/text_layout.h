// text_layout.h -- Japanese line breaking and the lines of a text at whole-pixel advances.
//
// Toolkit-free, so that every text engine (the toolkit's glyphs on the
// desktop, the font files rasterised in the browser) breaks lines alike:
// the advances decide the wrap, and the advances are what is drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

struct TextLine {
    size_t start, end;  // characters [start, end) of the text
    int width;          // pixels, trailing spaces left out
};

// Control characters take no room and draw nothing.
inline int isInvisible(char32_t c) { return c < 0x20 || c == 0x7F; }

// The lines of text, advance[i] being character i's width: LF ends a
// paragraph (n line feeds make n + 1 paragraphs, each at least one line);
// wrap breaks each to width pixels. An empty text is no line.
std::vector<TextLine> layOut(const std::vector<char32_t>& text, const std::vector<int>& advance, int wrap,
                             int width);

// Calls draw(c, x, top) for every character of the lines that may put a
// pixel inside clip, x being its cell's left and top its line's top.
template <typename DrawGlyph>
void forEachVisibleGlyph(const std::vector<char32_t>& text, const std::vector<int>& advance,
                         const std::vector<TextLine>& lines, int pixelSize, const Rect& rect, int centre,
                         const Rect& clip, DrawGlyph draw) {
    int clipWidth = clip.right - clip.left;
    int64_t rectWidth = int64_t(rect.right) - rect.left;
    for (size_t n = 0; n < lines.size(); ++n) {
        int64_t top = int64_t(rect.top) + int64_t(n) * pixelSize;
        // Glyphs may reach a line height beyond their own line, not more.
        if (top + 2 * pixelSize <= clip.top) continue;
        if (top - pixelSize >= clip.bottom) break;
        const TextLine& line = lines[n];
        int64_t x = rect.left;
        if (centre) x += (rectWidth - line.width) / 2;
        for (size_t i = line.start; i < line.end; ++i) {
            char32_t c = text[i];
            if (x - clip.left > clipWidth + pixelSize) break;
            if (!isInvisible(c) && c != U' ' && x + 2 * pixelSize > clip.left) draw(c, x, top);
            x += advance[i];
        }
    }
}
