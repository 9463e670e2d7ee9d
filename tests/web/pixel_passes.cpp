// pixel_passes.cpp -- the web build's vector passes held to their byte
// loops, byte for byte: the tint and the text overlay of the composition,
// and the display's conversion to the canvas's pixels. Built for
// WebAssembly with the same vectors as the player (web/CMakeLists.txt) and
// run by node from tests/e2e/web.sh; prints one line per failure and a
// count, status 1 when any failed.
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/web/web_canvas.h"
#include "render/composition.h"
#include "render/graphic_loader.h"
#include "render/surfaces.h"
#include "scenario/text_scenario.h"

// What the composition reaches beyond its passes, which these cases never use.
TextScenarioState textScenario;  // its scene table
void loadGraphic(int) {}
void platInvalidate(HostWindow, const Rect*) {}

namespace {

int failures, cases;

void check(bool ok, const char* what, int a, int b) {
    ++cases;
    if (ok) return;
    ++failures;
    std::printf("FAIL: %s (%d, %d)\n", what, a, b);
}

// Surfaces of every size from one pixel up to 800 x 600: the vector passes
// take whole runs and blocks, their ends the byte loops.
const int sizes[][2] = {{1, 1}, {5, 1}, {16, 1}, {17, 3}, {31, 2}, {33, 7}, {640, 240}, {799, 599}, {800, 600}};

std::vector<uint8_t> picture(surfaceBytes), text(surfaceBytes), display(surfaceBytes);

void tintCases() {
    const struct {
        RgbColour low, high;
    } tints[] = {
        {{136, 136, 136}, {255, 255, 255}},  // the demo's
        {{255, 0, 119}, {0, 255, 119}},      // falling, rising, flat
        {{0, 0, 0}, {255, 255, 255}},
        {{255, 255, 255}, {0, 0, 0}},
        {{17, 238, 85}, {204, 34, 85}},
        {{-17, 300, 0}, {255, 0, 510}},      // past a byte: the pixel loop only
    };
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 7 + i / 2400);
    for (const auto& size : sizes)
        for (const auto& t : tints) {
            bufferWidth = size[0], bufferHeight = size[1];
            colourSettings.tintLow = t.low, colourSettings.tintHigh = t.high;
            std::memset(display.data(), 0xAB, display.size());
            composeDisplay();
            const int lows[3] = {t.low.blue, t.low.green, t.low.red}, highs[3] = {t.high.blue, t.high.green, t.high.red};
            const size_t bytes = static_cast<size_t>(size[0]) * size[1] * 3;
            int wrong = -1;
            for (size_t i = 0; i < display.size() && wrong < 0; ++i) {
                int expected = i < bytes ? tintChannel(picture[i], lows[i % 3], highs[i % 3]) : 0xAB;
                if (display[i] != expected) wrong = static_cast<int>(i);
            }
            check(wrong < 0, "composeDisplay: the byte differs from tintChannel (width, byte)", size[0], wrong);
        }
}

void overlayCases() {
    for (size_t i = 0; i < text.size(); ++i) text[i] = (i * 2654435761u >> 13) % 3 == 0 ? 0 : static_cast<uint8_t>(i);
    bufferWidth = 800, bufferHeight = 600;
    const Rect rects[] = {{0, 0, 800, 600}, {1, 3, 799, 9}, {7, 10, 40, 12}, {5, 20, 6, 21}, {33, 30, 800, 31},
                          {0, 40, 131, 44}, {-5, -5, 17, 2}};
    colourSettings.textColour[0] = {12, 34, 56};
    for (const Rect& r : rects) {
        for (size_t i = 0; i < display.size(); ++i) display[i] = static_cast<uint8_t>(i / 3);
        const std::vector<uint8_t> before = display;
        overlayText(nullptr, r.left, r.top, r.right, r.bottom);
        int wrong = -1;
        for (int y = 0; y < 600 && wrong < 0; ++y)
            for (int x = 0; x < 800 && wrong < 0; ++x) {
                size_t at = static_cast<size_t>(pixelOffset(x, y));
                bool inked = x >= r.left && x < r.right && y >= r.top && y < r.bottom && text[at + 2] == 0;
                const uint8_t expected[3] = {inked ? uint8_t{56} : before[at], inked ? uint8_t{34} : before[at + 1],
                                             inked ? uint8_t{12} : before[at + 2]};
                if (std::memcmp(&display[at], expected, 3) != 0) wrong = y * 800 + x;
            }
        check(wrong < 0, "overlayText: a pixel differs (rectangle's left, pixel)", r.left, wrong);
    }
}

void canvasCases() {
    std::vector<uint8_t> from(3 * 80 + 16), vector(4 * 80), scalar(4 * 80);
    for (size_t i = 0; i < from.size(); ++i) from[i] = static_cast<uint8_t>(i * 37 + 11);
    for (int offset = 0; offset < 3; ++offset)
        for (int pixels = 0; pixels <= 70; ++pixels) {
            std::memset(vector.data(), 0x5A, vector.size());
            std::memset(scalar.data(), 0x5A, scalar.size());
            canvasRow(from.data() + offset, vector.data(), pixels);
            canvasRowScalar(from.data() + offset, scalar.data(), pixels);
            check(vector == scalar, "canvasRow: differs from the byte loop (offset, pixels)", offset, pixels);
        }
    // A rectangle of the surface, clipped to it, top row first.
    const int width = 37, height = 5, stride = (width * 3 + 3) & ~3;
    std::vector<uint8_t> bits(static_cast<size_t>(stride) * height);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>(i * 13 + 5);
    const Rect rects[] = {{0, 0, 37, 5}, {3, 1, 30, 4}, {-4, -2, 100, 100}, {36, 4, 37, 5}, {10, 3, 10, 4}};
    for (const Rect& given : rects) {
        Rect r = given;
        std::vector<uint8_t> out;
        canvasPixels(bits.data(), width, height, stride, r, out);
        const int left = given.left < 0 ? 0 : given.left, top = given.top < 0 ? 0 : given.top;
        const int right = given.right > width ? width : given.right, bottom = given.bottom > height ? height : given.bottom;
        const bool empty = left >= right || top >= bottom;
        bool ok = empty ? out.empty() && r.right == r.left
                        : r.left == left && r.top == top && r.right == right && r.bottom == bottom &&
                              out.size() == static_cast<size_t>(right - left) * (bottom - top) * 4;
        for (int y = top; ok && !empty && y < bottom; ++y)
            for (int x = left; ok && x < right; ++x) {
                const uint8_t* s = &bits[static_cast<size_t>(height - 1 - y) * stride + 3 * x];
                const uint8_t* o = &out[(static_cast<size_t>(y - top) * (right - left) + (x - left)) * 4];
                ok = o[0] == s[2] && o[1] == s[1] && o[2] == s[0] && o[3] == 255;
            }
        check(ok, "canvasPixels: the rectangle's pixels (left, top)", given.left, given.top);
    }
}

}  // namespace

int main() {
    picBuf = picture.data(), textBits = text.data(), baseBits = display.data();
    tintCases();
    overlayCases();
    canvasCases();
    std::printf("pixel passes: %d cases, %d failed\n", cases, failures);
    return failures ? 1 : 0;
}
