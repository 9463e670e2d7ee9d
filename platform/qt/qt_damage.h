// qt_damage.h -- what the window's backing store shows, in the
// display's own pixels, so that a repaint of the whole client area becomes
// a repaint of what changed. No widget types: the tests call it on bytes.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Area of the bottom-up 24-bit surface (width x height) went into the
// backing store, extent being all of the surface the window shows.
void damageShown(const uint8_t* bits, int width, int height, const Rect& area, const Rect& extent);
// 1 and the rectangle of extent where the surface differs from what is
// shown (empty where nothing does); 0 where that is not known (nothing or
// only part of extent shown since it was set, another size) and everything
// is to be painted.
int damageChanged(const uint8_t* bits, int width, int height, const Rect& extent, Rect& changed);
// Nothing shown is known any more.
void damageForget();
