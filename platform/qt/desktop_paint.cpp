// desktop_paint.cpp -- the display surface written straight into the image
// the window's backing store shows, and the class background around it.
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/qt/desktop_view.h"
#include "platform/qt/desktop_view_internal.h"

namespace {

// Formats whose pixels are the bytes scaleSurface writes: 0xFFRRGGBB words.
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

// count source pixels, each S words wide; S fixed for the zooms a reader
// uses, so the inner loop is straight stores.
template <int S>
void widenBlocks(const uint8_t* in, int count, uint32_t* out) {
    for (int x = 0; x < count; ++x) {
        uint32_t v = wordOf(in + 3 * x);
        for (int k = 0; k < S; ++k) out[k] = v;
        out += S;
    }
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
    if (!device || device->devType() != QInternal::Image || hasShownChild(client) || !bits) return 0;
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
        switch (block) {
        case 1: widenBlocks<1>(in, whole, out); break;
        case 2: widenBlocks<2>(in, whole, out); break;
        case 3: widenBlocks<3>(in, whole, out); break;
        case 4: widenBlocks<4>(in, whole, out); break;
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
