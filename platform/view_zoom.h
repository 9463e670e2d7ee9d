// view_zoom.h -- the reader's view arithmetic every window driver shares:
// whole-number zoom, Fit, where the page lies in a client area, and the
// wheel counted in notches. No toolkit or system types.
#pragma once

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

const int wheelNotch = 120;  // angle delta of one notch (15 degrees)

// Wheel turns (angle delta in eighths of a degree, positive away from the
// reader) as whole notches: adds delta to remainder and takes the notches out
// of it. Positive: notches away from the reader (Up); negative: towards (Down).
int wheelNotches(int& remainder, int delta);
