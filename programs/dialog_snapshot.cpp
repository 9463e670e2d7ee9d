// dialog_snapshot.cpp -- an open dialog drawn over a snapshot, toolkit-free, from the dialog model.
//
// The places are the model's, as the desktop's zoom 1 shows them; the
// captions are drawn by the engine's text engine exactly as the desktop's
// buttons draw them (inset, word-wrapped, centred). Only the faces are
// plain colours where the desktop asks the window system's style.
#include "programs/dialog_snapshot.h"

#include <cstring>
#include <string>

#include "platform/posix/posix_host_driver.h"
#include "resources/dialogs.h"

namespace {

const int captionInset = 4;      // the caption's left and right margin inside a button
const int measureBottom = 999;   // a rectangle bottom no caption reaches
const int dialogDpi = 96;
const int defaultDialogPoints = 9;
const int maxDialogPoints = 720;
const int surfaceWidth = 1024;   // wider or taller buttons show their caption clipped
const int surfaceHeight = 1024;
const uint8_t faceColour[3] = {239, 239, 239};
const uint8_t edgeColour[3] = {160, 160, 160};
const uint8_t frameColour[3] = {105, 105, 105};
const uint8_t inkColour[3] = {0, 0, 0};

HostBitmap captionBitmap;  // kept for the process, like the engine's surfaces
uint8_t* captionBits;
HostContext captionContext;

void put(std::vector<uint8_t>& rgb, int width, int height, int x, int y, const uint8_t* colour) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::memcpy(&rgb[3 * (static_cast<size_t>(y) * width + x)], colour, 3);
}

void fill(std::vector<uint8_t>& rgb, int width, int height, const Rect& r, const uint8_t* colour) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) put(rgb, width, height, x, y, colour);
}

void outline(std::vector<uint8_t>& rgb, int width, int height, const Rect& r, const uint8_t* colour) {
    for (int x = r.left; x < r.right; ++x) {
        put(rgb, width, height, x, r.top, colour);
        put(rgb, width, height, x, r.bottom - 1, colour);
    }
    for (int y = r.top; y < r.bottom; ++y) {
        put(rgb, width, height, r.left, y, colour);
        put(rgb, width, height, r.right - 1, y, colour);
    }
}

// The caption of a button at r, drawn as the desktop's choice buttons draw it.
void drawCaption(std::vector<uint8_t>& rgb, int width, int height, const Rect& r, const std::string& text,
                 HostFont font) {
    if (text.empty()) return;
    if (!captionBitmap) captionBitmap = platCreateBitmap(surfaceWidth, surfaceHeight, &captionBits);
    if (!captionContext && captionBitmap && (captionContext = platCreateContext()))
        platSelectBitmap(captionContext, captionBitmap);
    if (!captionContext) return;
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int stride = (surfaceWidth * 3 + 3) & ~3;
    std::memset(captionBits, 0xFF, static_cast<size_t>(stride) * surfaceHeight);
    HostFont old = platSelectFont(captionContext, font);
    Rect measure = {captionInset, 0, w - captionInset, measureBottom};
    int textHeight = platDrawText(captionContext, text.c_str(), &measure, textWordBreak | textCenter | textMeasureOnly);
    int top = h > textHeight ? (h - textHeight) / 2 : 0;
    Rect at = {captionInset, top, w - captionInset, top + textHeight};
    platDrawText(captionContext, text.c_str(), &at, textWordBreak | textCenter);
    platSelectFont(captionContext, old);
    for (int y = 0; y < h && y < surfaceHeight; ++y) {
        const uint8_t* in = captionBits + static_cast<size_t>(surfaceHeight - 1 - y) * stride;
        for (int x = 0; x < w && x < surfaceWidth; ++x)
            if (in[3 * x] == 0 && in[3 * x + 1] == 0 && in[3 * x + 2] == 0)
                put(rgb, width, height, r.left + x, r.top + y, inkColour);
    }
}

}  // namespace

int takeSnapshotDialogs(int& argc, char** argv) {
    int found = 0, kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--snapshot-dialogs") == 0) found = 1;
        else argv[kept++] = argv[i];
    }
    argv[kept] = nullptr;
    argc = kept;
    return found;
}

void drawDialogSnapshot(std::vector<uint8_t>& rgb, int width, int height, HostDialog dialog, HostWindow window) {
    if (!dialog || !window) return;
    const int dx = dialog->outer.left - window->outer.left, dy = dialog->outer.top - window->outer.top;
    Rect outer = {dx, dy, dx + dialog->outer.right - dialog->outer.left, dy + dialog->outer.bottom - dialog->outer.top};
    fill(rgb, width, height, outer, faceColour);
    // The dialog's own font, for buttons the procedure gave none.
    int points = dialog->source ? dialog->source->fontPoints : 0;
    if (points <= 0 || points > maxDialogPoints) points = defaultDialogPoints;
    LogFont description;
    platSystemFont(&description);
    description.height = -((points * dialogDpi + 36) / 72);
    HostFont dialogFont = platCreateFont(&description);
    for (const DialogControl& c : dialog->controls) {
        Rect r = {dx + c.box.left, dy + c.box.top, dx + c.box.right, dy + c.box.bottom};
        outline(rgb, width, height, r, edgeColour);
        if (c.kind == controlButton) drawCaption(rgb, width, height, r, c.scenarioText, c.font ? c.font : dialogFont);
    }
    if (!(dialog->source && dialog->source->caption)) outline(rgb, width, height, outer, frameColour);
    platDeleteFont(dialogFont);
}
