// reading_state.h -- the engine's reading state as bytes, and back: what a
// bookmark holds. Nothing in the engine calls it; the front ends do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

// Appends the whole reading state (every module's state and the three
// surfaces' pixels) to out. Draws nothing and changes nothing.
void captureReadingState(std::vector<uint8_t>& out);

// Puts the engine where the state in data was taken: 1 done, 0 when data
// is no state this story's engine can stand in (then nothing changed).
// The window gets the timer the state had and one whole repaint.
int restoreReadingState(HostWindow window, const uint8_t* data, size_t size);

// The first text line of the page being read, as the script holds it
// (code page 932), at most maxBytes bytes; empty before the first page.
void readingPageFirstLine(char* out, int maxBytes);
