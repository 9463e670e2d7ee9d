// web_text.h -- the lines the browser's text engine drew, for the page's
// text layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

// One line of text the engine drew into a surface: what the page lays over
// the canvas as selectable text.
struct WebDrawnLine {
    const uint8_t* bits;  // the surface drawn into
    std::string text;     // UTF-8, the line's characters
    Rect ink;             // the pixels it set inside the draw's clip; all 0 when none
};
const size_t maxDrawnLines = 4096;  // a page's lines, far above what a text window holds
// The lines drawn since webForgetDrawnLines, oldest first; past
// maxDrawnLines the oldest go.
extern std::vector<WebDrawnLine> webDrawnLines;
void webForgetDrawnLines();
// Counts every change of webDrawnLines: the same count, the same lines.
extern unsigned webDrawnLinesChanges;
