// composition.cpp -- owns the colour settings and builds the display from picture and text.
#include "render/composition.h"

#include "render/surfaces.h"
#include "scenario/graphic_loader.h"
#include "scenario/text_scenario.h"
#include "shell/main_window.h"
#include "shell/startup.h"

ColourSettings colourSettings;
int graphicMode;  // set by %mg

namespace {

const ColourSettings startColours = {
    {128, 128, 128},                     // tintLow
    {255, 255, 255},                     // tintHigh
    {255, 255, 255},                     // pictureBackground
    {0, 0, 0},                           // backlogBackground
    {{0, 0, 0}, {255, 255, 255}},        // textColour: reading, backlog
};

struct ColourSettingsInit {
    ColourSettingsInit() { colourSettings = startColours; }
} colourSettingsInit;

}  // namespace

void resetColourSettings() { colourSettings = startColours; }

int tintChannel(int v, int low, int high) {
    // C++ division truncates toward zero, which is what the tint wants for
    // a falling range (low above high).
    int t = low + (high - low) * v / 256;
    if (t < 0) t = 0;
    if (t > 255) t = 255;
    return t;
}

void copyPictureToDisplay() {
    int r = 0, g = 0, b = 0;
    for (int y = 0; y < bufferHeight; ++y)
        for (int x = 0; x < bufferWidth; ++x) {
            readPixelRgb(picBuf, x, y, r, g, b);
            writePixelRgb(baseBits, x, y, r, g, b);
        }
}

void composeDisplay() {
    const ColourSettings& c = colourSettings;
    if (backlogActive) {
        fillRgb(baseBits, c.backlogBackground.red, c.backlogBackground.green, c.backlogBackground.blue);
        return;
    }
    if (graphicMode == 1) {
        copyPictureToDisplay();
        return;
    }
    int r = 0, g = 0, b = 0;
    for (int y = 0; y < bufferHeight; ++y)
        for (int x = 0; x < bufferWidth; ++x) {
            readPixelRgb(picBuf, x, y, r, g, b);
            writePixelRgb(baseBits, x, y, tintChannel(r, c.tintLow.red, c.tintHigh.red),
                          tintChannel(g, c.tintLow.green, c.tintHigh.green),
                          tintChannel(b, c.tintLow.blue, c.tintHigh.blue));
        }
}

void overlayText(HostWindow window, int x0, int y0, int x1, int y1) {
    const RgbColour& colour = colourSettings.textColour[backlogActive ? 1 : 0];
    // Off the surfaces nothing is text; clamping only saves the empty turns.
    int left = x0 < 0 ? 0 : x0, right = x1 > bufferWidth ? bufferWidth : x1;
    int top = y0 < 0 ? 0 : y0, bottom = y1 > bufferHeight ? bufferHeight : y1;
    int r = 255, g = 255, b = 255;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            readPixelRgb(textBits, x, y, r, g, b);
            if (r == 0) writePixelRgb(baseBits, x, y, colour.red, colour.green, colour.blue);
        }
    Rect rect = {x0, y0, x1, y1 + repaintOffset};
    platInvalidate(window, &rect);
}

void drawScene(HostWindow, int scene) {
    const RgbColour& background = colourSettings.pictureBackground;
    fillRgb(picBuf, background.red, background.green, background.blue);
    // A number outside the table shows the background only, like scene 0.
    if (scene > 0 && scene < sceneCount) {
        for (int slot = sceneSlots - 1; slot >= 0; --slot) {
            int g = sceneTable[scene][slot];
            if (g >= 0) loadGraphic(g);
        }
    }
    copyPictureToDisplay();
}
