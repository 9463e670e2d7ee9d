// text_output.h -- drawing the script's text into the text window.
#pragma once

#include <cstdint>

#include <vector>

#include "platform/platform.h"
#include "scenario/state_bytes.h"
#include "script/script_language.h"

// The text output's state: the font the script set. A bookmark keeps the
// height and the font's description; the font object is made again from them.
struct TextOutputState {
    HostFont textFont;        // the text surface's current font (derived: made from logFont)
    LogFont logFont;          // system font with the latest %f height
    uint8_t fontHeight = 12;  // pixels; characters are fontHeight - 4 high
};
extern TextOutputState textOutput;

// The fields by the names the rest of the program reads them by.
inline uint8_t& fontHeight = textOutput.fontHeight;
inline LogFont& logFont = textOutput.logFont;
inline HostFont& textFont = textOutput.textFont;

// With text: draws it as one block; with null: clears the text surface.
void drawTextBlock(HostWindow window, const char* text);
// The font as at program start; the font object, which the caller has
// released, forgotten.
void resetTextOutput();
// A bookmark's part: appends the state; reads it back into staged, whose
// font object stays the one in use.
void saveTextOutput(std::vector<uint8_t>& out);
void readTextOutput(StateReader& r, TextOutputState& staged);
void setFontHeight(int height);
// Moves the next block down by pixels; saturates far below any surface so
// a page of endless lines cannot overflow.
void advanceLineOffset(int pixels);
