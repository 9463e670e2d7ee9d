// qt_damage.cpp -- the display as the window's backing store holds it,
// kept at the surface's own size, so that a repaint of the whole client area
// asks only for the rectangle that changed: a page turn that keeps the
// picture redraws the text window and no more, at any zoom.
#include "platform/qt/qt_damage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> shown;  // bottom-up rows of the surface's stride, as last painted
int shownWidth, shownHeight;
Rect shownExtent;  // the part of the surface the window shows
int shownWhole;    // 1 once every pixel of the extent was painted since the extent was set

int64_t strideOf(int width) { return (int64_t(width) * 3 + 3) & ~int64_t(3); }

bool sameRect(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool covers(const Rect& a, const Rect& b) {
    return a.left <= b.left && a.top <= b.top && a.right >= b.right && a.bottom >= b.bottom;
}

// The first byte of n where a and b differ, n where none does: eight bytes
// a step, the rest one by one.
int64_t firstDifference(const uint8_t* a, const uint8_t* b, int64_t n) {
    int64_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) break;
    }
    for (; i < n; ++i)
        if (a[i] != b[i]) return i;
    return n;
}

// The last byte of n where a and b differ, -1 where none does.
int64_t lastDifference(const uint8_t* a, const uint8_t* b, int64_t n) {
    int64_t i = n;
    for (; i >= 8; i -= 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i - 8, 8);
        std::memcpy(&y, b + i - 8, 8);
        if (x != y) break;
    }
    for (; i > 0; --i)
        if (a[i - 1] != b[i - 1]) return i - 1;
    return -1;
}

}  // namespace

void damageForget() { shownWhole = 0; }

void damageShown(const uint8_t* bits, int width, int height, const Rect& area, const Rect& extent) {
    if (!bits || width <= 0 || height <= 0) return damageForget();
    if (width != shownWidth || height != shownHeight) {
        shown.assign(size_t(strideOf(width)) * size_t(height), 0);
        shownWidth = width, shownHeight = height;
        shownWhole = 0;
    }
    if (!sameRect(extent, shownExtent)) shownExtent = extent, shownWhole = 0;
    const int left = std::max(area.left, 0), right = std::min(area.right, width);
    const int top = std::max(area.top, 0), bottom = std::min(area.bottom, height);
    if (right <= left || bottom <= top) return;
    const int64_t stride = strideOf(width);
    for (int y = top; y < bottom; ++y) {
        const int64_t at = (int64_t(height) - 1 - y) * stride + int64_t(left) * 3;
        std::memcpy(shown.data() + at, bits + at, size_t(right - left) * 3);
    }
    if (covers(area, extent)) shownWhole = 1;
}

int damageChanged(const uint8_t* bits, int width, int height, const Rect& extent, Rect& changed) {
    changed = {0, 0, 0, 0};
    if (!bits || !shownWhole || width != shownWidth || height != shownHeight || !sameRect(extent, shownExtent))
        return 0;
    const int left = std::max(extent.left, 0), right = std::min(extent.right, width);
    const int top = std::max(extent.top, 0), bottom = std::min(extent.bottom, height);
    if (right <= left || bottom <= top) return 1;
    const int64_t stride = strideOf(width), bytes = int64_t(right - left) * 3;
    auto now = [&](int y) { return bits + (int64_t(height) - 1 - y) * stride + int64_t(left) * 3; };
    auto was = [&](int y) { return shown.data() + (int64_t(height) - 1 - y) * stride + int64_t(left) * 3; };
    // The first and last rows that differ, each compared whole.
    int first = top;
    while (first < bottom && std::memcmp(now(first), was(first), size_t(bytes)) == 0) ++first;
    if (first == bottom) return 1;
    int last = bottom - 1;
    while (last > first && std::memcmp(now(last), was(last), size_t(bytes)) == 0) --last;
    // Between them, each row read only outside the columns already known to differ.
    int64_t from = bytes, to = -1;  // bytes of the changed columns so far
    for (int y = first; y <= last; ++y) {
        const uint8_t* a = now(y);
        const uint8_t* b = was(y);
        if (from > 0) from = std::min(from, firstDifference(a, b, from));
        if (to < bytes - 1) {
            const int64_t skip = to + 1;
            const int64_t found = lastDifference(a + skip, b + skip, bytes - skip);
            if (found >= 0) to = skip + found;
        }
    }
    changed = {left + int(from / 3), first, left + int(to / 3) + 1, last + 1};
    return 1;
}
