// reading_state.cpp -- the reading state as bytes and back: every engine
// module's state, each coded by its module, then the three surfaces, each
// coded as the runs where it differs from what the state alone would draw.
//
// Sections: the state's fields (each module codes its own beside its
// state); surface runs; capture; restore.
#include "app/reading_state.h"

#include <cstring>
#include <memory>

#include "app/main_window.h"
#include "render/composition.h"
#include "render/surfaces.h"
#include "render/wait_icon.h"
#include "scenario/state_bytes.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/choices.h"
#include "script/interpreter.h"
#include "script/text_output.h"

namespace {

// A run of equal bytes shorter than this costs more as a run than inside
// the literal around it.
const uint32_t shortestSameRun = 8;

// ---- The state's fields

// Every engine module's state that reading sets; staged whole so that a
// restore checks all of it before it changes anything. Each module saves
// and reads its own part, in this order.
struct ReadingState {
    int scriptSize;  // of the story it was taken in
    InterpreterState interpreter;
    TextOutputState textOutput;
    CompositionState composition;
    ChoicesState choices;
    MainWindowState mainWindow;
    WaitIconState waitIcon;
    BacklogState backlog;
};

void gatherState(ReadingState& s) {
    s.scriptSize = scriptSize;
    s.interpreter = interpreter;
    s.textOutput = textOutput;
    s.composition = composition;
    s.choices = choices;
    s.mainWindow = mainWindow;
    s.waitIcon = waitIcon;
    s.backlog = backlog;
}

// The text surface's font object is the one in use: a bookmark does not
// hold one, and the next block makes its own from the font's description.
void applyState(const ReadingState& s) {
    interpreter = s.interpreter;
    HostFont font = textOutput.textFont;
    textOutput = s.textOutput;
    textOutput.textFont = font;
    composition = s.composition;
    choices = s.choices;
    mainWindow = s.mainWindow;
    waitIcon = s.waitIcon;
    backlog = s.backlog;
}

void writeState(std::vector<uint8_t>& out) {
    saveTextScenario(out);
    saveInterpreter(out);
    saveTextOutput(out);
    saveComposition(out);
    saveChoices(out);
    saveMainWindow(out);
    saveWaitIcon(out);
    saveBacklog(out);
}

// Reads the fields back, each checked against what this story's engine can
// hold; 0 when any is out of bounds or missing.
int readState(StateReader& r, ReadingState& s) {
    gatherState(s);
    readTextScenario(r, s.scriptSize);  // the story's script, not another's
    readInterpreter(r, s.interpreter);
    readTextOutput(r, s.textOutput);
    readComposition(r, s.composition);
    readChoices(r, s.choices);
    readMainWindow(r, s.mainWindow);
    readWaitIcon(r, s.waitIcon);
    readBacklog(r, s.backlog);
    return !r.failed;
}

// ---- Surface runs
// A surface is coded against a prediction: pairs of (bytes equal to the
// prediction, bytes that differ) counts, each differing run followed by its
// bytes. Exact whatever the surface holds; small when the prediction is
// near, which for the display it always is.

void encodeSurface(std::vector<uint8_t>& out, const uint8_t* surface, const uint8_t* predicted, uint32_t n) {
    uint32_t i = 0;
    while (i < n) {
        uint32_t same = 0;
        while (i + same < n && surface[i + same] == predicted[i + same]) ++same;
        uint32_t from = i + same, end = from;
        // The differing run goes on until a long enough equal run begins.
        while (end < n) {
            uint32_t run = 0;
            while (end + run < n && run < shortestSameRun && surface[end + run] == predicted[end + run]) ++run;
            if (run == shortestSameRun || end + run == n) break;
            end += run + 1;
        }
        putU32(out, same);
        putU32(out, end - from);
        putBytes(out, surface + from, end - from);
        i = end;
    }
}

// Decodes into surface, which holds the prediction; 0 when the runs do not
// cover exactly n bytes.
int decodeSurface(StateReader& r, uint8_t* surface, uint32_t n) {
    uint32_t i = 0;
    while (i < n && !r.failed) {
        uint32_t same = takeU32(r), differ = takeU32(r);
        // Each count is checked against what is left, never added first,
        // so no sum of counts can wrap.
        if (same > n - i) return 0;
        i += same;
        if (differ > n - i) return 0;
        takeBytes(r, surface + i, differ);
        i += differ;
        if (same == 0 && differ == 0) return 0;  // a run of nothing: the coder writes none
    }
    return i == n && !r.failed;
}

void fillPixels(uint8_t* surface, uint32_t n, const RgbColour& c) {
    for (uint32_t i = 0; i + 2 < n; i += 3) {
        surface[i] = static_cast<uint8_t>(c.blue);
        surface[i + 1] = static_cast<uint8_t>(c.green);
        surface[i + 2] = static_cast<uint8_t>(c.red);
    }
}

// The display as the state draws it from the picture and text surfaces:
// the picture alone in picture view, else the composed picture, the text
// and the wait icon.
void predictDisplay(HostWindow window) {
    if (pictureView) {
        copyPictureToDisplay();
        return;
    }
    composeDisplay();
    overlayText(window, 0, 0, bufferWidth, bufferHeight);
    drawWaitIcon(window, waitIconKind, waitIconPhase);
}

uint32_t surfaceSize() { return static_cast<uint32_t>(bufferWidth) * static_cast<uint32_t>(bufferHeight) * 3; }

// The staged state of a restore: checked whole before any of it is applied.
ReadingState staged;

}  // namespace

// ---- Capture

void captureReadingState(std::vector<uint8_t>& out) {
    writeState(out);
    uint32_t n = surfaceSize();
    putU32(out, n);
    if (!baseBits || !picBuf || !textBits) return;
    std::unique_ptr<uint8_t[]> predicted(new uint8_t[n]);
    fillPixels(predicted.get(), n, colourSettings.pictureBackground);
    encodeSurface(out, picBuf, predicted.get(), n);
    std::memset(predicted.get(), 255, n);
    encodeSurface(out, textBits, predicted.get(), n);
    // The display's prediction is drawn into scratch by the engine's own
    // composition: baseBits points there while it draws. No window: the
    // scratch needs no repaint.
    uint8_t* display = baseBits;
    baseBits = predicted.get();
    predictDisplay(nullptr);
    baseBits = display;
    encodeSurface(out, baseBits, predicted.get(), n);
}

// ---- Restore

int restoreReadingState(HostWindow window, const uint8_t* data, size_t size) {
    StateReader r = {data, size, 0, 0};
    if (!readState(r, staged)) return 0;
    uint32_t n = surfaceSize();
    if (takeU32(r) != n || !baseBits || !picBuf || !textBits) return 0;
    std::unique_ptr<uint8_t[]> picture(new uint8_t[n]), text(new uint8_t[n]), display(new uint8_t[n]);
    fillPixels(picture.get(), n, staged.composition.colourSettings.pictureBackground);
    if (!decodeSurface(r, picture.get(), n)) return 0;
    std::memset(text.get(), 255, n);
    if (!decodeSurface(r, text.get(), n)) return 0;
    // The display's runs are read before anything changes; they are
    // applied over the prediction once the state is in place.
    size_t displayRuns = r.at;
    std::memset(display.get(), 0, n);
    if (!decodeSurface(r, display.get(), n) || r.at != r.size) return 0;

    applyState(staged);
    std::memcpy(picBuf, picture.get(), n);
    std::memcpy(textBits, text.get(), n);
    textRowsChanged();
    predictDisplay(window);
    StateReader again = {data, size, displayRuns, 0};
    decodeSurface(again, baseBits, n);
    if (waitIconTimerRunning) platSetTimer(window, waitIconTimerId, blinkPeriodMs);
    else platKillTimer(window, waitIconTimerId);
    platInvalidate(window, nullptr);
    return 1;
}

void readingPageFirstLine(char* out, int maxBytes) {
    int n = 0;
    if (pageCount >= 1 && scriptData) {
        // The first line that is text, not a command or an empty line.
        int pos = pageStart[pageCount];
        while (pos < scriptSize && n == 0) {
            int end = pos;
            while (end < scriptSize && scriptData[end] != '\r' && scriptData[end] != '\n') ++end;
            if (end > pos && scriptData[pos] != '%') {
                n = end - pos < maxBytes - 1 ? end - pos : maxBytes - 1;
                std::memcpy(out, scriptData + pos, static_cast<size_t>(n));
            }
            pos = end + 1;
        }
    }
    out[n] = 0;
}
