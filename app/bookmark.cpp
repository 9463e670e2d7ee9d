// bookmark.cpp -- the reading state as bytes and back: every engine
// module's state field by field, then the three surfaces, each coded as
// the runs where it differs from what the state alone would draw.
//
// Sections: byte writer and reader; the state's fields; surface runs;
// capture; restore.
#include "app/bookmark.h"

#include <cstring>
#include <memory>

#include "app/main_window.h"
#include "render/composition.h"
#include "render/surfaces.h"
#include "render/wait_icon.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/choices.h"
#include "script/interpreter.h"
#include "script/text_output.h"

namespace {

// The blink's period, as startWaitIcon sets it.
const int blinkPeriodMs = 500;
// A run of equal bytes shorter than this costs more as a run than inside
// the literal around it.
const uint32_t shortestSameRun = 8;
// Bounds that every value the script can set lies within: three digits
// read from any bytes (each -48 to 207) give -5328 to 22977; two give
// -528 to 2277; one -48 to 207. Positions past them are no state this
// engine reaches, so a bookmark holding them is damaged.
const int coordinateBound = 1 << 24;
const int sceneBound = 3000;
const int modeBound = 256;

// ---- Byte writer and reader (little-endian; the reader returns 0 past the end)

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void putInt(std::vector<uint8_t>& out, int v) { putU32(out, static_cast<uint32_t>(v)); }
void putBytes(std::vector<uint8_t>& out, const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}

struct Reader {
    const uint8_t* data;
    size_t size, at;
    int failed;  // a read ran past the end or a value was out of bounds
};

uint32_t takeU32(Reader& r) {
    if (r.size - r.at < 4) {
        r.failed = 1;
        r.at = r.size;
        return 0;
    }
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(r.data[r.at + i]) << (8 * i);
    r.at += 4;
    return v;
}
void takeBytes(Reader& r, void* p, size_t n) {
    if (r.size - r.at < n) {
        r.failed = 1;
        r.at = r.size;
        std::memset(p, 0, n);
        return;
    }
    std::memcpy(p, r.data + r.at, n);
    r.at += n;
}
// An int that must lie in low..high; anything else marks the reader failed.
int takeInt(Reader& r, int low, int high) {
    int v = static_cast<int>(takeU32(r));
    if (v < low || v > high) r.failed = 1;
    return v;
}
int takeFlag(Reader& r) { return takeInt(r, 0, 1); }

// ---- The state's fields

// Every engine module's state that reading sets; staged whole so that a
// restore checks all of it before it changes anything.
struct ReadingState {
    int scriptSize;  // of the story it was taken in
    int scriptPos, replaying, clearPending, recordPending, stepRunsOn;
    TextArea textArea;
    char choiceText[choiceCount][choiceTextBytes];
    char choiceLabel[choiceCount][labelBytes];
    char labelSlot[labelSlotCount][labelBytes];
    int currentScene;
    int fontHeight;
    LogFont logFont;
    ColourSettings colours;
    int backlogActive, graphicMode, choiceVariant;
    int pictureView, lastStepResult;
    int iconKind, iconPhase, iconX, iconY, iconTimer;
    int pageStart[maxPages];
    uint8_t pageFontHeight[maxPages];
    int pageCount, currentPage, resumePos, liveIconX, liveIconY;
};

void gatherState(ReadingState& s) {
    s.scriptSize = scriptSize;
    s.scriptPos = scriptPos, s.replaying = replaying, s.clearPending = clearPending;
    s.recordPending = recordPending, s.stepRunsOn = stepRunsOn;
    s.textArea = textArea;
    std::memcpy(s.choiceText, choiceText, sizeof choiceText);
    std::memcpy(s.choiceLabel, choiceLabel, sizeof choiceLabel);
    std::memcpy(s.labelSlot, labelSlot, sizeof labelSlot);
    s.currentScene = currentScene;
    s.fontHeight = fontHeight;
    s.logFont = logFont;
    s.colours = colourSettings;
    s.backlogActive = backlogActive, s.graphicMode = graphicMode, s.choiceVariant = choiceVariant;
    s.pictureView = pictureView, s.lastStepResult = lastStepResult;
    s.iconKind = waitIconKind, s.iconPhase = waitIconPhase, s.iconX = waitIconX, s.iconY = waitIconY;
    s.iconTimer = waitIconTimerRunning;
    std::memcpy(s.pageStart, pageStart, sizeof pageStart);
    std::memcpy(s.pageFontHeight, pageFontHeight, sizeof pageFontHeight);
    s.pageCount = pageCount, s.currentPage = currentPage, s.resumePos = resumePos;
    s.liveIconX = liveIconX, s.liveIconY = liveIconY;
}

void applyState(const ReadingState& s) {
    scriptPos = s.scriptPos, replaying = s.replaying, clearPending = s.clearPending;
    recordPending = s.recordPending, stepRunsOn = s.stepRunsOn;
    textArea = s.textArea;
    std::memcpy(choiceText, s.choiceText, sizeof choiceText);
    std::memcpy(choiceLabel, s.choiceLabel, sizeof choiceLabel);
    std::memcpy(labelSlot, s.labelSlot, sizeof labelSlot);
    currentScene = s.currentScene;
    fontHeight = static_cast<uint8_t>(s.fontHeight);
    logFont = s.logFont;
    colourSettings = s.colours;
    backlogActive = s.backlogActive, graphicMode = s.graphicMode, choiceVariant = s.choiceVariant;
    pictureView = s.pictureView, lastStepResult = s.lastStepResult;
    waitIconKind = s.iconKind, waitIconPhase = s.iconPhase;
    setWaitIconPosition(s.iconX, s.iconY);
    waitIconTimerRunning = s.iconTimer;
    std::memcpy(pageStart, s.pageStart, sizeof pageStart);
    std::memcpy(pageFontHeight, s.pageFontHeight, sizeof pageFontHeight);
    pageCount = s.pageCount, currentPage = s.currentPage, resumePos = s.resumePos;
    liveIconX = s.liveIconX, liveIconY = s.liveIconY;
}

void putColour(std::vector<uint8_t>& out, const RgbColour& c) {
    putInt(out, c.red), putInt(out, c.green), putInt(out, c.blue);
}
RgbColour takeColour(Reader& r) {
    RgbColour c;
    c.red = takeInt(r, 0, 255), c.green = takeInt(r, 0, 255), c.blue = takeInt(r, 0, 255);
    return c;
}

void writeState(std::vector<uint8_t>& out, const ReadingState& s) {
    for (int v : {s.scriptSize, s.scriptPos, s.replaying, s.clearPending, s.recordPending, s.stepRunsOn})
        putInt(out, v);
    const TextArea& a = s.textArea;
    for (int v : {a.left, a.top, a.width, a.height, a.lineOffset}) putInt(out, v);
    putBytes(out, s.choiceText, sizeof s.choiceText);
    putBytes(out, s.choiceLabel, sizeof s.choiceLabel);
    putBytes(out, s.labelSlot, sizeof s.labelSlot);
    putInt(out, s.currentScene), putInt(out, s.fontHeight);
    putBytes(out, &s.logFont, sizeof s.logFont);
    const ColourSettings& c = s.colours;
    for (const RgbColour* k : {&c.tintLow, &c.tintHigh, &c.pictureBackground, &c.backlogBackground,
                               &c.textColour[0], &c.textColour[1]})
        putColour(out, *k);
    for (int v : {s.backlogActive, s.graphicMode, s.choiceVariant, s.pictureView, s.lastStepResult, s.iconKind,
                  s.iconPhase, s.iconX, s.iconY, s.iconTimer, s.pageCount, s.currentPage, s.resumePos,
                  s.liveIconX, s.liveIconY})
        putInt(out, v);
    for (int v : s.pageStart) putInt(out, v);
    putBytes(out, s.pageFontHeight, sizeof s.pageFontHeight);
}

// Reads the fields back, each checked against what this story's engine can
// hold; 0 when any is out of bounds or missing.
int readState(Reader& r, ReadingState& s) {
    const int c = coordinateBound;
    s.scriptSize = takeInt(r, scriptSize, scriptSize);  // the story's script, not another's
    s.scriptPos = takeInt(r, 0, scriptSize);
    s.replaying = takeFlag(r), s.clearPending = takeFlag(r), s.recordPending = takeFlag(r);
    s.stepRunsOn = takeFlag(r);
    TextArea& a = s.textArea;
    a.left = takeInt(r, -c, c), a.top = takeInt(r, -c, c), a.width = takeInt(r, -c, c);
    a.height = takeInt(r, -c, c), a.lineOffset = takeInt(r, 0, c);
    takeBytes(r, s.choiceText, sizeof s.choiceText);
    takeBytes(r, s.choiceLabel, sizeof s.choiceLabel);
    takeBytes(r, s.labelSlot, sizeof s.labelSlot);
    // The dialog reads a choice's text up to its two NULs: both must be there.
    for (const auto& text : s.choiceText)
        if (text[choiceTextBytes - 2] != 0 || text[choiceTextBytes - 1] != 0) r.failed = 1;
    s.currentScene = takeInt(r, -sceneBound, sceneBound);
    s.fontHeight = takeInt(r, 0, 255);
    takeBytes(r, &s.logFont, sizeof s.logFont);
    if (!std::memchr(s.logFont.faceName, 0, sizeof s.logFont.faceName)) r.failed = 1;
    ColourSettings& k = s.colours;
    for (RgbColour* p : {&k.tintLow, &k.tintHigh, &k.pictureBackground, &k.backlogBackground, &k.textColour[0],
                         &k.textColour[1]})
        *p = takeColour(r);
    s.backlogActive = takeFlag(r);
    s.graphicMode = takeInt(r, -modeBound, modeBound);
    s.choiceVariant = takeInt(r, 0, 2);
    s.pictureView = takeFlag(r);
    s.lastStepResult = takeInt(r, scriptReset, sceneChange);
    s.iconKind = takeInt(r, 0, waitIconKindCount - 1), s.iconPhase = takeInt(r, 0, waitIconPhaseCount - 1);
    s.iconX = takeInt(r, -c, c), s.iconY = takeInt(r, -c, c), s.iconTimer = takeFlag(r);
    s.pageCount = takeInt(r, 0, maxPages - 1);
    s.currentPage = takeInt(r, 0, maxPages - 1);
    s.resumePos = takeInt(r, 0, scriptSize);
    s.liveIconX = takeInt(r, -c, c), s.liveIconY = takeInt(r, -c, c);
    for (int& v : s.pageStart) v = takeInt(r, 0, scriptSize);
    takeBytes(r, s.pageFontHeight, sizeof s.pageFontHeight);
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
int decodeSurface(Reader& r, uint8_t* surface, uint32_t n) {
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
    gatherState(staged);
    writeState(out, staged);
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
    Reader r = {data, size, 0, 0};
    if (!readState(r, staged)) return 0;
    uint32_t n = surfaceSize();
    if (takeU32(r) != n || !baseBits || !picBuf || !textBits) return 0;
    std::unique_ptr<uint8_t[]> picture(new uint8_t[n]), text(new uint8_t[n]), display(new uint8_t[n]);
    fillPixels(picture.get(), n, staged.colours.pictureBackground);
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
    predictDisplay(window);
    Reader again = {data, size, displayRuns, 0};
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
