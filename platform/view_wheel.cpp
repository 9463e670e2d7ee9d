// view_wheel.cpp -- the mouse wheel as whole notches.
#include "platform/view_wheel.h"

int wheelNotches(int& remainder, int delta) {
    // Kept small: a wheel that reports huge deltas still turns a page at a time.
    const int limit = 64 * wheelNotch;
    if (delta > limit) delta = limit;
    if (delta < -limit) delta = -limit;
    remainder += delta;
    if (remainder > limit) remainder = limit;
    if (remainder < -limit) remainder = -limit;
    int notches = remainder / wheelNotch;  // towards zero: a part notch waits for the rest
    remainder -= notches * wheelNotch;
    return notches;
}
