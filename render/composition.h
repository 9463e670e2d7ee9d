// composition.h -- colour settings and the composition of the display surface.
#pragma once

#include "platform/platform.h"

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

extern ColourSettings colourSettings;
// 1 while the backlog is shown: the display is composed in its colours.
extern int backlogActive;
extern int graphicMode;          // 1: plain picture under the text; else tinted
const int repaintOffset = 26;    // added to the bottom of text and icon repaints

// Start values of the colour settings.
void resetColourSettings();
// The colour settings, the graphic mode and the backlog flag at program start.
void resetComposition();

int tintChannel(int v, int low, int high);
void copyPictureToDisplay();
void composeDisplay();
void overlayText(HostWindow window, int x0, int y0, int x1, int y1);
void drawScene(HostWindow window, int scene);
