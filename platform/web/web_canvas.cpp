// web_canvas.cpp -- converts the damaged part of the display surface into
// the canvas's pixel form, in the module where the page's script would take
// a byte at a time.
#include "platform/web/web_canvas.h"

#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

namespace {

const int wholeSide = 1 << 20;  // past any surface: the whole of it once clipped

}  // namespace

void addCanvasDamage(CanvasDamage& damage, const Rect* rect) {
    const Rect r = rect ? *rect : Rect{0, 0, wholeSide, wholeSide};
    const Rect& d = damage.rect;
    if (!damage.any) damage.rect = {0, 0, 0, 0};
    damage.any = 1;
    // An empty rectangle still asks for a repaint, which shows nothing new.
    if (r.left >= r.right || r.top >= r.bottom) return;
    if (d.left >= d.right || d.top >= d.bottom) {
        damage.rect = r;
        return;
    }
    damage.rect = {r.left < d.left ? r.left : d.left, r.top < d.top ? r.top : d.top,
                   r.right > d.right ? r.right : d.right, r.bottom > d.bottom ? r.bottom : d.bottom};
}

void canvasRowScalar(const uint8_t* from, uint8_t* to, int pixels) {
    for (int x = 0; x < pixels; ++x, from += 3, to += 4) {
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
        to[3] = 255;
    }
}

void canvasRow(const uint8_t* from, uint8_t* to, int pixels) {
    int done = 0;
#ifdef __wasm_simd128__
    // Four pixels a vector: twelve bytes in, sixteen out. A load takes
    // sixteen bytes, so the last pixels of a row are left to the byte loop
    // and no load reads past the row.
    const v128_t order = wasm_i8x16_make(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const v128_t opaque = wasm_i32x4_splat(static_cast<int32_t>(0xFF000000u));
    for (; done + 6 <= pixels; done += 4)
        wasm_v128_store(to + 4 * done,
                        wasm_v128_or(wasm_i8x16_swizzle(wasm_v128_load(from + 3 * done), order), opaque));
#endif
    canvasRowScalar(from + 3 * done, to + 4 * done, pixels - done);
}

void canvasPixels(const uint8_t* bits, int width, int height, int stride, Rect& rect, std::vector<uint8_t>& out) {
    if (rect.left < 0) rect.left = 0;
    if (rect.top < 0) rect.top = 0;
    if (rect.right > width) rect.right = width;
    if (rect.bottom > height) rect.bottom = height;
    if (rect.left >= rect.right || rect.top >= rect.bottom) {
        rect = {0, 0, 0, 0};
        out.clear();
        return;
    }
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    out.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        canvasRow(bits + static_cast<size_t>(height - 1 - (rect.top + y)) * stride + 3 * rect.left,
                  out.data() + static_cast<size_t>(y) * w * 4, w);
}
