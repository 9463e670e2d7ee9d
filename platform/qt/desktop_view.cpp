// desktop_view.cpp -- the arithmetic of the reader's view (zoom steps, Fit,
// placement), the mouse as keys, the nearest-neighbour scaler and the kept
// settings.
//
// Sections: ZOOM, MOUSE, SCALER, SETTINGS.
#include "platform/qt/desktop_view.h"

#include <QSettings>
#include <QStandardPaths>

#include <cstring>
#include <iterator>

#include "platform/platform.h"

// ---------------------------------------------------------------- ZOOM

int fitZoom(int availableWidth, int availableHeight, int unitWidth, int unitHeight) {
    if (unitWidth <= 0 || unitHeight <= 0) return 1;
    int across = availableWidth / unitWidth, down = availableHeight / unitHeight;
    int fit = across < down ? across : down;
    if (fit < 1) return 1;
    return fit > maxZoom ? maxZoom : fit;
}

int stepZoom(int zoom, int step, int fit) {
    if (zoom < 1) zoom = 1;
    if (zoom > maxZoom) zoom = maxZoom;
    int next = zoom + step;
    if (step > 0 && next > fit) next = zoom > fit ? zoom : fit;
    if (next < 1) next = 1;
    return next > maxZoom ? maxZoom : next;
}

ViewPlacement placeView(int areaWidth, int areaHeight, int unitWidth, int unitHeight) {
    ViewPlacement p = {1, 0, 0};
    if (unitWidth <= 0 || unitHeight <= 0) return p;
    p.scale = fitZoom(areaWidth, areaHeight, unitWidth, unitHeight);
    int spareX = areaWidth - p.scale * unitWidth, spareY = areaHeight - p.scale * unitHeight;
    p.left = spareX > 0 ? spareX / 2 : 0;
    p.top = spareY > 0 ? spareY / 2 : 0;
    return p;
}

// ---------------------------------------------------------------- MOUSE

namespace {

struct ButtonMapping {
    int button;  // Qt::MouseButton
    int key;
};

// Reading with the mouse alone: the keys the buttons stand for.
const ButtonMapping buttonTable[] = {
    {0x00000001, keyDown},   // Qt::LeftButton: the next page
    {0x00000002, keySpace},  // Qt::RightButton: the plain picture and back
};
static_assert(std::size(buttonTable) == 2, "left and right button");

const int wheelNotch = 120;  // angle delta of one notch (15 degrees)

}  // namespace

int mouseButtonKey(int button) {
    for (const ButtonMapping& b : buttonTable)
        if (b.button == button) return b.key;
    return 0;
}

int wheelNotches(int& remainder, int delta) {
    // Kept small: a wheel that reports huge deltas still turns a page at a time.
    const int limit = 64 * wheelNotch;
    if (delta > limit) delta = limit;
    if (delta < -limit) delta = -limit;
    remainder += delta;
    if (remainder > limit) remainder = limit;
    if (remainder < -limit) remainder = -limit;
    int notches = remainder / wheelNotch;  // towards zero: a part notch waits for the rest
    remainder -= notches * wheelNotch;
    return notches;
}

// ---------------------------------------------------------------- SCALER

namespace {

inline uint32_t rgbOf(const uint8_t* bgr) {
    return 0xFF000000u | uint32_t(bgr[2]) << 16 | uint32_t(bgr[1]) << 8 | uint32_t(bgr[0]);
}

// One source row widened into out; the scale fixed at compile time for the
// zooms a reader uses, so the inner loop is straight stores.
template <int S>
void widenRow(const uint8_t* in, int w, uint32_t* out) {
    for (int x = 0; x < w; ++x) {
        uint32_t v = rgbOf(in + 3 * x);
        for (int k = 0; k < S; ++k) out[k] = v;
        out += S;
    }
}

void widenRowAny(const uint8_t* in, int w, int scale, uint32_t* out) {
    for (int x = 0; x < w; ++x) {
        uint32_t v = rgbOf(in + 3 * x);
        for (int k = 0; k < scale; ++k) out[k] = v;
        out += scale;
    }
}

}  // namespace

void scaleSurface(const uint8_t* bits, int width, int height, int x, int y, int w, int h, int scale, uint32_t* dest,
                  int64_t destStride) {
    if (!bits || !dest || w <= 0 || h <= 0 || scale < 1 || x < 0 || y < 0 || x + w > width || y + h > height) return;
    const int64_t stride = (int64_t(width) * 3 + 3) & ~int64_t(3);
    const size_t rowBytes = size_t(w) * scale * 4;
    uint8_t* out = reinterpret_cast<uint8_t*>(dest);
    for (int row = 0; row < h; ++row) {
        const uint8_t* in = bits + (int64_t(height) - 1 - (y + row)) * stride + int64_t(x) * 3;
        uint32_t* first = reinterpret_cast<uint32_t*>(out);
        switch (scale) {
        case 1: widenRow<1>(in, w, first); break;
        case 2: widenRow<2>(in, w, first); break;
        case 3: widenRow<3>(in, w, first); break;
        case 4: widenRow<4>(in, w, first); break;
        default: widenRowAny(in, w, scale, first); break;
        }
        // The block's other rows are the first one again.
        for (int k = 1; k < scale; ++k) std::memcpy(out + k * destStride, out, rowBytes);
        out += scale * destStride;
    }
}

// ---------------------------------------------------------------- SETTINGS

namespace {

// The per-user file, $XDG_CONFIG_HOME/tvaro/desktop.ini, looked up each time
// it is used: tests point XDG_CONFIG_HOME elsewhere between runs.
QString storePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tvaro/desktop.ini");
}

}  // namespace

ViewSettings loadViewSettings() {
    QSettings s(storePath(), QSettings::IniFormat);
    ViewSettings v = {1, 0, 0, 0, 0};
    // The file is the user's to edit: anything out of range is zoom 1, windowed.
    bool ok = false;
    int zoom = s.value(QStringLiteral("view/zoom"), 1).toInt(&ok);
    if (ok && zoom >= fitZoomChoice && zoom <= maxMenuZoom) v.zoom = zoom;
    v.fullscreen = s.value(QStringLiteral("view/fullscreen"), false).toBool() ? 1 : 0;
    bool okX = false, okY = false;
    int x = s.value(QStringLiteral("window/x")).toInt(&okX);
    int y = s.value(QStringLiteral("window/y")).toInt(&okY);
    const int farAway = 1 << 20;
    if (okX && okY && x > -farAway && x < farAway && y > -farAway && y < farAway) {
        v.havePosition = 1;
        v.x = x;
        v.y = y;
    }
    return v;
}

void saveViewSettings(const ViewSettings& v) {
    QSettings s(storePath(), QSettings::IniFormat);
    s.setValue(QStringLiteral("view/zoom"), v.zoom);
    s.setValue(QStringLiteral("view/fullscreen"), v.fullscreen != 0);
    if (v.havePosition) {
        s.setValue(QStringLiteral("window/x"), v.x);
        s.setValue(QStringLiteral("window/y"), v.y);
    }
    s.sync();
}
