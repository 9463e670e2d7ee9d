// composition.h -- colour settings and the composition of the display surface.
#pragma once

#include <vector>

#include "platform/platform.h"
#include "scenario/state_bytes.h"

struct RgbColour {
    int red, green, blue;
};

struct ColourSettings {
    RgbColour tintLow;            // what picture intensity 0 becomes
    RgbColour tintHigh;           // the end the tint rises toward
    RgbColour pictureBackground;  // under a scene's graphics
    RgbColour backlogBackground;  // the backlog page
    RgbColour textColour[2];      // [0] reading, [1] backlog
};

// Start values of the colour settings.
constexpr ColourSettings startColourSettings = {
    {128, 128, 128},               // tintLow
    {255, 255, 255},               // tintHigh
    {255, 255, 255},               // pictureBackground
    {0, 0, 0},                     // backlogBackground
    {{0, 0, 0}, {255, 255, 255}},  // textColour: reading, backlog
};

// The composition's state: the colours the script set and the way the
// display is composed. A bookmark keeps all of it.
struct CompositionState {
    ColourSettings colourSettings = startColourSettings;  // set by %c
    int backlogActive;  // 1 while the backlog is shown: the display is composed in its colours (set by the key commands)
    int graphicMode;    // 1: plain picture under the text; else tinted (set by %mg)
};
extern CompositionState composition;

// The fields by the names the rest of the program reads them by.
inline ColourSettings& colourSettings = composition.colourSettings;
inline int& backlogActive = composition.backlogActive;
inline int& graphicMode = composition.graphicMode;

const int repaintOffset = 26;    // added to the bottom of text and icon repaints

// Start values of the colour settings.
void resetColourSettings();
// The colour settings, the graphic mode and the backlog flag at program start.
void resetComposition();
// A bookmark's part: appends the state; reads it back into staged.
void saveComposition(std::vector<uint8_t>& out);
void readComposition(StateReader& r, CompositionState& staged);

int tintChannel(int v, int low, int high);
void copyPictureToDisplay();
void composeDisplay();
void overlayText(HostWindow window, int x0, int y0, int x1, int y1);
void drawScene(HostWindow window, int scene);
