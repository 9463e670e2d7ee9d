// web_canvas.h -- the display surface in the canvas's form: the part of it a
// repaint shows, top row first, red-green-blue-alpha, ready for putImageData.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

// The damage since the last repaint: nothing, a rectangle, or all of it.
struct CanvasDamage {
    int any;    // something is to be shown
    Rect rect;  // what, in window coordinates; the whole surface after wholeCanvasDamage
};

// Adds rect (null: the whole window) to the damage.
void addCanvasDamage(CanvasDamage& damage, const Rect* rect);

// The rows of rect (clipped to the surface, width x height, bottom row
// first, rows of stride bytes, blue-green-red) as the canvas takes them:
// rect's rows from the top, four bytes a pixel, opaque. rect becomes the
// part that was converted; out holds rect's width x height pixels.
void canvasPixels(const uint8_t* bits, int width, int height, int stride, Rect& rect, std::vector<uint8_t>& out);

// One row of pixels, blue-green-red to red-green-blue-alpha, a pixel at a
// time: what the vector form is held to.
void canvasRowScalar(const uint8_t* from, uint8_t* to, int pixels);
// The same row; in vectors where the module is built with them.
void canvasRow(const uint8_t* from, uint8_t* to, int pixels);
