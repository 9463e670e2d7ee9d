// text_metrics.cpp -- sizes, frames and ink shared by the text engines.
#include "platform/text_metrics.h"

#include <climits>
#include <cstring>

#include "platform/text_engine.h"

// ---------------------------------------------------------------- FONT MAP

static const int defaultPixelSize = 12;  // a LogFont height of 0
static const int maxPixelSize = 1024;    // larger requests are drawn at this size
static const int boldWeightFrom = 600;   // LogFont weights from here are drawn bold above 8 pixels

int pixelSizeOf(const LogFont& description) {
    int64_t h = description.height;  // 64 bits: the negation of INT32_MIN must not overflow
    if (h < 0) h = -h;
    if (h == 0) h = defaultPixelSize;
    if (h > maxPixelSize) h = maxPixelSize;
    return int(h);
}

// The 8-pixel design has no bold, and thickening its strokes fills the kanji in.
int drawnBold(const LogFont& description) {
    return description.weight >= boldWeightFrom && pixelSizeOf(description) > misakiLargestSize;
}

int textEngineLineHeight(const LogFont& description) { return pixelSizeOf(description); }

// ---------------------------------------------------------------- DECODING

void appendCodePoint(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// ---------------------------------------------------------------- FRAMES

int wrapWidthOf(const Rect& rect) {
    int64_t rectWidth = int64_t(rect.right) - rect.left;
    return rectWidth > INT_MAX ? INT_MAX : rectWidth < 0 ? 0 : int(rectWidth);
}

Rect clipOf(const Rect& rect, int width, int height) {
    return Rect{rect.left > 0 ? rect.left : 0, rect.top > 0 ? rect.top : 0, rect.right < width ? rect.right : width,
                rect.bottom < height ? rect.bottom : height};
}

int linesHeight(size_t lineCount, int pixelSize) {
    int64_t total = int64_t(lineCount) * pixelSize;
    return total > INT_MAX ? INT_MAX : int(total);
}

// ---------------------------------------------------------------- INK

void blackRun(uint8_t* bits, int height, int64_t stride, const Rect& clip, int64_t y, int64_t x0, int64_t x1) {
    if (y < clip.top || y >= clip.bottom) return;
    if (x0 < clip.left) x0 = clip.left;
    if (x1 > clip.right) x1 = clip.right;
    if (x0 < x1) memset(bits + (int64_t(height) - 1 - y) * stride + x0 * 3, 0, size_t(x1 - x0) * 3);
}

// ---------------------------------------------------------------- DIALOG UNITS

static const int dialogDpi = 96;
static const int defaultDialogPoints = 9;
static const int maxDialogPoints = 720;

LogFont dialogFontOf(int points) {
    if (points <= 0) points = defaultDialogPoints;
    if (points > maxDialogPoints) points = maxDialogPoints;
    LogFont description = {};
    description.height = -((points * dialogDpi + 36) / 72);
    description.weight = 400;
    return description;
}
