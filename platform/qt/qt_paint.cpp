// qt_paint.cpp -- the display surface written straight into the image
// the window's backing store shows, and the class background around it.
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) && defined(__ELF__)
#include <immintrin.h>
#endif

#include "platform/qt/qt_view.h"
#include "platform/qt/qt_view_internal.h"

namespace {

const int maxRowWords = 4096;  // source pixels of a row; the surface has 800

// Formats whose pixels are the words written here: 0xFFRRGGBB.
bool takesOpaqueWords(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

inline uint32_t wordOf(const uint8_t* bgr) {
    return 0xFF000000u | uint32_t(bgr[2]) << 16 | uint32_t(bgr[1]) << 8 | uint32_t(bgr[0]);
}

inline void fillWords(uint32_t* out, int n, uint32_t v) {
    for (int k = 0; k < n; ++k) out[k] = v;
}

// count pixels of blue-green-red bytes into words. Where the processor has
// SSSE3, four pixels a shuffle: the loads read 16 bytes, so the last
// pixels are left to the plain loop.
#if defined(__x86_64__) && defined(__ELF__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("ssse3"))) int wordsSsse3(const uint8_t* in, int count, uint32_t* out) {
    const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + 6 <= count; x += 4) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(_mm_shuffle_epi8(bytes, order), opaque));
    }
    return x;
}

bool haveSsse3() {
    static const bool have = __builtin_cpu_supports("ssse3");
    return have;
}
#endif

void toWords(const uint8_t* in, int count, uint32_t* out) {
    int x = 0;
#if defined(__x86_64__) && defined(__ELF__) && (defined(__GNUC__) || defined(__clang__))
    if (haveSsse3()) x = wordsSsse3(in, count, out);
#endif
    for (; x < count; ++x) out[x] = wordOf(in + 3 * x);
}

// count words each made S words wide.
template <int S>
void widenWords(const uint32_t* in, int count, uint32_t* out) {
    for (int x = 0; x < count; ++x)
        for (int k = 0; k < S; ++k) out[S * x + k] = in[x];
}

// A widget over the client area would be painted over.
bool hasShownChild(const QWidget* client) {
    for (const QObject* o : client->children())
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isVisible()) return true;
    return false;
}

}  // namespace

int scaleIntoDevice(QPainter& painter, const QWidget* client, const QRect& area, QPoint origin, int scale,
                    const uint8_t* bits, int width, int height) {
    // The device the engine draws on: the backing store's image in a paint
    // event, a pixmap when the client area is grabbed.
    QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image || hasShownChild(client) || !bits || width > maxRowWords)
        return 0;
    QImage* shown = static_cast<QImage*>(device);
    if (!takesOpaqueWords(shown->format())) return 0;
    // Only a whole scale and a move: each source pixel a block of device pixels.
    const QTransform t = painter.deviceTransform();
    const qreal ratio = t.m11();
    const int d = static_cast<int>(std::lround(ratio));
    if (t.type() > QTransform::TxScale || d < 1 || ratio != d || t.m22() != ratio) return 0;
    const int block = scale * d;
    const QPoint o = t.map(origin);
    // The device pixels of area that lie in the image and in the client
    // area's own part of it.
    const QRect clip = t.mapRect(QRectF(area)).toAlignedRect() & shown->rect() &
                       t.mapRect(QRectF(client->rect())).toAlignedRect();
    if (clip.isEmpty()) return 1;
    if (clip.left() < o.x() || clip.top() < o.y() || (clip.right() - o.x()) / block >= width ||
        (clip.bottom() - o.y()) / block >= height)
        return 0;
    const int64_t stride = (int64_t(width) * 3 + 3) & ~int64_t(3);
    const int64_t line = shown->bytesPerLine();
    // The shown image's own bytes: a detached copy would not be shown.
    uint8_t* rows = const_cast<uint8_t*>(shown->constBits()) + int64_t(clip.left()) * 4;
    const int firstX = (clip.left() - o.x()) / block;
    const int firstRun = block - (clip.left() - o.x()) % block;  // device pixels of the first, maybe cut, block
    for (int y = clip.top(); y <= clip.bottom();) {
        const int sy = (y - o.y()) / block;
        const int blockRows = std::min(o.y() + (sy + 1) * block, clip.bottom() + 1) - y;
        const uint8_t* in = bits + (int64_t(height) - 1 - sy) * stride + int64_t(firstX) * 3;
        uint32_t* out = reinterpret_cast<uint32_t*>(rows + y * line);
        // A block cut by the left edge, the whole blocks, a block cut by the right.
        int left = clip.width();
        int n = std::min(firstRun, left);
        fillWords(out, n, wordOf(in));
        out += n, left -= n, in += 3;
        const int whole = left / block;
        // The whole blocks: the source pixels made words once, then widened.
        uint32_t words[maxRowWords];
        switch (block) {
        case 1: toWords(in, whole, out); break;
        case 2: toWords(in, whole, words), widenWords<2>(words, whole, out); break;
        case 3: toWords(in, whole, words), widenWords<3>(words, whole, out); break;
        case 4: toWords(in, whole, words), widenWords<4>(words, whole, out); break;
        default:
            for (int x = 0; x < whole; ++x) fillWords(out + x * block, block, wordOf(in + 3 * x));
            break;
        }
        out += whole * block, left -= whole * block, in += 3 * whole;
        if (left > 0) fillWords(out, left, wordOf(in));
        // The block's other rows are the first one again.
        for (int k = 1; k < blockRows; ++k)
            std::memcpy(rows + (y + k) * line, rows + y * line, size_t(clip.width()) * 4);
        y += blockRows;
    }
    return 1;
}

void paintBackground(QWidget* client, const QRect& paintRect, const QRect& picture) {
    QRegion outside = QRegion(paintRect).subtracted(QRegion(picture));
    if (outside.isEmpty()) return;
    QPainter painter(client);
    const QColor colour = client->palette().color(QPalette::Window);
    for (const QRect& r : outside) painter.fillRect(r, colour);
}
