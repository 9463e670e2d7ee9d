// text_output.cpp -- owns the font height and fonts; draws text blocks into
// the text window and places the wait icon behind them.
#include "script/text_output.h"

#include <cstring>

#include "render/composition.h"
#include "render/surfaces.h"
#include "render/wait_icon.h"
#include "script/interpreter.h"

TextOutputState textOutput;

namespace {

const int shiftJisCharset = 128;
const int proofQuality = 2;
const int fixedPitchModern = 0x31;

// Makes font the text surface's current font, releasing the one it replaces.
void useFont(HostFont font) {
    if (!font) return;
    HostFont old = platSelectFont(textDC, font);
    if (old) platDeleteFont(old);
    textFont = font;
}

bool isTextPixel(int x, int y) {
    int r = 255, g = 255, b = 255;  // off the surface nothing is text
    readPixelRgb(textBits, x, y, r, g, b);
    return r == 0;
}

// Column of the last line's rightmost text pixel; left when there is none.
int findLastLineEnd() {
    const TextArea& a = textArea;
    // Off the surface nothing is text: only the rows and columns on it are
    // looked at, so a page whose text ran far below the surface costs no
    // scan (a script going round draws thousands of such lines in a step).
    long long firstRow = static_cast<long long>(a.top) + a.lineOffset - fontHeight;
    long long lastRow = firstRow + fontHeight - 5;
    if (firstRow < 0) firstRow = 0;
    if (lastRow > bufferHeight - 1) lastRow = bufferHeight - 1;
    long long right = static_cast<long long>(a.left) + a.width - 1;
    if (right > bufferWidth - 1) right = bufferWidth - 1;
    long long left = a.left < 0 ? 0 : a.left;
    for (long long x = right; x >= left; --x)
        for (long long y = firstRow; y <= lastRow; ++y)
            if (isTextPixel(static_cast<int>(x), static_cast<int>(y))) return static_cast<int>(x);
    return a.left;
}

}  // namespace

void advanceLineOffset(int pixels) {
    long long next = static_cast<long long>(textArea.lineOffset) + pixels;
    textArea.lineOffset = next > lineOffsetCeiling ? lineOffsetCeiling : static_cast<int>(next);
}

void drawTextBlock(HostWindow window, const char* text) {
    TextArea& a = textArea;
    if (!text) {
        fillRgb(textBits, 255, 255, 255);
        textRowsCleared();
        a.lineOffset = 0;
        composeDisplay();
        return;
    }
    LogFont face = {};
    face.height = 4 - fontHeight;  // negative: the character height, not the cell
    face.charSet = shiftJisCharset;
    face.quality = proofQuality;
    face.pitchAndFamily = fixedPitchModern;
    std::memcpy(face.faceName, textBlockFace, sizeof textBlockFace);
    useFont(platCreateFont(&face));

    int blockTop = a.top + a.lineOffset;
    Rect rect = {a.left, blockTop, a.left + a.width - 1, a.top + a.height - 1};
    int h = platDrawText(textDC, text, &rect, textWordBreak);
    textRowsDrawn(rect);  // the text is clipped to its rectangle
    overlayText(window, a.left, blockTop, a.left + a.width - 1, blockTop + h);
    advanceLineOffset(h + 4);

    int iconX = findLastLineEnd();
    if (iconX >= a.left + a.width - 1 - fontHeight || iconX == a.left)
        setWaitIconPosition(a.left, a.top + a.lineOffset + fontHeight - 14);
    else
        setWaitIconPosition(iconX + (fontHeight - 8) / 2, a.top + a.lineOffset - 14);
}

void setFontHeight(int height) {
    logFont.height = height;
    useFont(platCreateFont(&logFont));
    fontHeight = static_cast<uint8_t>(height);
}

void resetTextOutput() { textOutput = TextOutputState{}; }

// Every field is saved or derived: one added to TextOutputState goes into
// the functions below or into the derived list, or the assertion stops the build.
static_assert(sizeof(TextOutputState) ==
                  stateFieldBytes<TextOutputState>({sizeof(HostFont) /* derived */, sizeof(LogFont), 1}),
              "every field of the text output is saved or derived");

void saveTextOutput(std::vector<uint8_t>& out) {
    putInt(out, textOutput.fontHeight);
    putBytes(out, &textOutput.logFont, sizeof textOutput.logFont);
}

void readTextOutput(StateReader& r, TextOutputState& s) {
    s.fontHeight = static_cast<uint8_t>(takeInt(r, 0, 255));
    takeBytes(r, &s.logFont, sizeof s.logFont);
    if (!std::memchr(s.logFont.faceName, 0, sizeof s.logFont.faceName)) r.failed = 1;
}
