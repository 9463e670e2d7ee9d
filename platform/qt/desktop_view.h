// desktop_view.h -- the reader's view of the desktop window: whole-number
// zoom, where the picture lies in the client area, the mouse as keys, the
// scaled paint and the settings kept between runs. No widget types here:
// the benchmarks call the scaler as the window does.
#pragma once

#include <cstdint>

const int fitZoomChoice = 0;  // View > Fit: the largest whole multiple the screen holds
const int maxMenuZoom = 4;    // the View menu's 1x to 4x
const int maxZoom = 16;       // no screen holds more than this of a story's page

// The largest whole multiple of unit that fits available; 1 at the least,
// even where not even zoom 1 fits. A unit of no size fits once.
int fitZoom(int availableWidth, int availableHeight, int unitWidth, int unitHeight);

// Ctrl+Plus (step 1) and Ctrl+Minus (-1) from zoom: never below 1, and
// never past fit going up, though a zoom already past it stays there.
int stepZoom(int zoom, int step, int fit);

// Where the picture of unit size lies in a client area: the largest whole
// scale that fits, centred. Smaller than the unit: scale 1 at the top-left,
// clipped, as a window of zoom 1 shows it.
struct ViewPlacement {
    int scale;
    int left, top;  // the picture's top-left in the client area
};
ViewPlacement placeView(int areaWidth, int areaHeight, int unitWidth, int unitHeight);

// The key a mouse button stands for (a Qt::MouseButton); 0 for none.
int mouseButtonKey(int button);
// Wheel turns (angle delta in eighths of a degree, positive away from the
// reader) as whole notches: adds delta to remainder and takes the notches out
// of it. Positive: notches away from the reader (Up); negative: towards (Down).
int wheelNotches(int& remainder, int delta);

// Scales the area (x, y, w, h) of a bottom-up 24-bit BGR surface of width x
// height by scale into 32-bit RGB rows: each pixel becomes a scale x scale
// block. dest holds h * scale rows of destStride bytes, at least w * scale
// pixels each; the area lies inside the surface (the caller clips it).
void scaleSurface(const uint8_t* bits, int width, int height, int x, int y, int w, int h, int scale, uint32_t* dest,
                  int64_t destStride);

const int autoSpeedChoices = 3;  // View > Auto Speed: 0 slow, 1 normal, 2 fast
const int normalAutoSpeed = 1;

// What is kept between runs, per user.
struct ViewSettings {
    int zoom;          // 1 to maxMenuZoom, or fitZoomChoice
    int fullscreen;    // 0 or 1
    int havePosition;  // 1 when x and y hold the window's last place
    int x, y;          // the window's outer top-left
};
ViewSettings loadViewSettings();
void saveViewSettings(const ViewSettings& settings);

// Skip and Auto's settings, kept in the same file.
struct PaceSettings {
    int skipUnread;  // View > Skip Unread Text: 0 or 1
    int autoSpeed;   // View > Auto Speed, 0 to autoSpeedChoices - 1
    int skipSpeed;   // View > Skip Speed, Skip to Next Choice's pages a second; 0 as fast as drawing allows
};
PaceSettings loadPaceSettings();
void savePaceSettings(const PaceSettings& settings);
