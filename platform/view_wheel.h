// view_wheel.h -- the mouse wheel as whole notches, for every window driver's
// reader's view: one key press a notch. No toolkit or system types.
#pragma once

const int wheelNotch = 120;  // angle delta of one notch (15 degrees), as both toolkits report it

// Wheel turns (angle delta in eighths of a degree, positive away from the
// reader) as whole notches: adds delta to remainder and takes the notches out
// of it. Positive: notches away from the reader (Up); negative: towards (Down).
int wheelNotches(int& remainder, int delta);
