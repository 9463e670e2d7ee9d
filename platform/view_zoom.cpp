// view_zoom.cpp -- whole-number zoom, Fit, the page's place in a client area
// and wheel notches, for every window driver.
#include "platform/view_zoom.h"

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
