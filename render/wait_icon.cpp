// wait_icon.cpp -- owns the wait icon: patterns, position, drawing and blink.
#include "render/wait_icon.h"

#include <iterator>

#include "render/composition.h"
#include "render/surfaces.h"

// Paints an 8 x 8 blinking mark straight onto the display surface. Starting, stopping and toggling
// all end in drawWaitIcon, which works from the cell table built out of the pattern strings and
// from the position held in the shared state, so the position has to be set before the icon is
// started. The last functions reset that state and carry it to and from a bookmark.
WaitIconState waitIcon;  // blankIcon at start

namespace {

// Rows of each kind and phase, '#' a set cell; column 7 is always clear.
// constexpr, not merely const, so that every compiler may read it while it
// builds patternTable.
constexpr const char* patternRows[waitIconKindCount][waitIconPhaseCount][waitIconSize] = {
    {{"........", "........", "........", "........", "........", "........", "........", "........"},
     {"........", "........", "........", "........", "........", "........", "........", "........"}},  // blankIcon
    {{"........", "........", "#######.", ".#####..", ".#####..", "..###...", "..###...", "...#...."},
     {"#######.", ".#####..", ".#####..", "..###...", "..###...", "...#....", "........", "........"}},  // arrowIcon
    {{"..#####.", ".##...#.", ".#....#.", ".#....#.", ".#....#.", ".#....#.", ".#....#.", ".######."},
     {"....###.", "...##.#.", "..#.#.#.", ".####.#.", ".#....#.", ".#....#.", ".#....#.", ".######."}},  // pageIcon
    {{"........", "........", "#######.", ".#...#..", ".#...#..", "..#.#...", "..#.#...", "...#...."},
     {"#######.", ".#...#..", ".#...#..", "..#.#...", "..#.#...", "...#....", "........", "........"}},  // hollowArrowIcon
};
static_assert(std::size(patternRows) == waitIconKindCount, "one row set per WaitIconKind");

// Flattens the strings into 0 and 1 bytes in waitIconCell order, so drawing needs one index and no
// string lookups.
struct PatternTable {
    unsigned char cells[waitIconPatternCells];
    constexpr PatternTable() : cells() {
        for (int k = 0; k < waitIconKindCount; ++k)
            for (int p = 0; p < waitIconPhaseCount; ++p)
                for (int r = 0; r < waitIconSize; ++r)
                    for (int c = 0; c < waitIconSize; ++c)
                        cells[waitIconCell(k, p, r, c)] = patternRows[k][p][r][c] == '#' ? 1 : 0;
    }
};
constexpr PatternTable patternTable;

}  // namespace

const unsigned char* const waitIconPatterns = patternTable.cells;

// Only the fields change and nothing is redrawn. stopWaitIcon erases at the current position, so a
// shown icon must be stopped before it is moved.
void setWaitIconPosition(int x, int y) {
    waitIconX = x;
    waitIconY = y;
}

// Kind and phase come from the arguments, not the state. Clear cells are painted too, with the
// background, which is what erases the previous phase.
void drawWaitIcon(HostWindow window, int kind, int phase) {
    const ColourSettings& c = colourSettings;
    const RgbColour& set = c.textColour[backlogActive ? 1 : 0];
    bool tinted = graphicMode == 0 || graphicMode == 2;
    for (int r = 0; r < waitIconSize; ++r)
        for (int col = 0; col < waitIconSize; ++col) {
            int x = waitIconX + col, y = waitIconY + r;
            int red = 0, green = 0, blue = 0;
            // Page icon, phase 1, row 0, column 4 is cell 2 * 128 + 64 + 0 + 4 = 324, a set cell.
            if (waitIconPatterns[waitIconCell(kind, phase, r, col)] == 1) {
                red = set.red, green = set.green, blue = set.blue;
            } else if (backlogActive) {
                red = c.backlogBackground.red, green = c.backlogBackground.green, blue = c.backlogBackground.blue;
            } else {
                // The background comes from the picture buffer because the display still holds the
                // last phase drawn; that buffer is untinted, so the tint is applied again here.
                readPixelRgb(picBuf, x, y, red, green, blue);
                if (tinted) {
                    red = tintChannel(red, c.tintLow.red, c.tintHigh.red);
                    green = tintChannel(green, c.tintLow.green, c.tintHigh.green);
                    blue = tintChannel(blue, c.tintLow.blue, c.tintHigh.blue);
                }
            }
            writePixelRgb(baseBits, x, y, red, green, blue);
        }
    Rect rect = {waitIconX, waitIconY, waitIconX + waitIconSize, waitIconY + waitIconSize + repaintOffset};
    platInvalidate(window, &rect);
}

void startWaitIcon(HostWindow window, int kind) {
    waitIconKind = kind;
    waitIconPhase = 0;
    drawWaitIcon(window, kind, 0);
    platSetTimer(window, waitIconTimerId, blinkPeriodMs);
    waitIconTimerRunning = 1;
}

// The kind turns blank first, so a later toggle paints only background. The phase keeps its last
// value.
void stopWaitIcon(HostWindow window) {
    waitIconKind = blankIcon;
    platKillTimer(window, waitIconTimerId);
    waitIconTimerRunning = 0;
    drawWaitIcon(window, blankIcon, 0);
}

void toggleWaitIcon(HostWindow window) {
    waitIconPhase = waitIconPhase == 0 ? 1 : 0;
    drawWaitIcon(window, waitIconKind, waitIconPhase);
}

void resetWaitIcon() { waitIcon = WaitIconState{}; }

// Every field is saved: one added to WaitIconState goes into the two
// functions below, or the assertion stops the build.
static_assert(sizeof(WaitIconState) == stateFieldBytes<WaitIconState>({sizeof(int) * 5}),
              "every field of the wait icon is saved");

// The order of the fields here must match the reads in readWaitIcon.
void saveWaitIcon(std::vector<uint8_t>& out) {
    const WaitIconState& s = waitIcon;
    for (int v : {s.waitIconKind, s.waitIconPhase, s.waitIconX, s.waitIconY, s.waitIconTimerRunning}) putInt(out, v);
}

// Fills s and leaves the live icon alone; the timer flag is only read, and no timer is started.
// The commas keep the reads in saved order.
void readWaitIcon(StateReader& r, WaitIconState& s) {
    const int c = coordinateBound;
    s.waitIconKind = takeInt(r, 0, waitIconKindCount - 1), s.waitIconPhase = takeInt(r, 0, waitIconPhaseCount - 1);
    s.waitIconX = takeInt(r, -c, c), s.waitIconY = takeInt(r, -c, c), s.waitIconTimerRunning = takeFlag(r);
}
