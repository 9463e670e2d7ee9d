// fast_pixels.cpp -- the whole-surface pixel fill, emitted here out of line
// for the fuzz build, which compiles this file without sanitizers or
// coverage and links it ahead of the engine: where the fill is an inline
// function of the surfaces header, the linker keeps this copy for every
// caller.
#include "render/surfaces.h"

extern void (*const fuzzFastFill)(uint8_t*, int, int, int);
void (*const fuzzFastFill)(uint8_t*, int, int, int) = fillRgb;
