// package_format.h -- the layout of a compiled scenario package (.qxn), read by the player and written by tvaro-pack.
//
// Layout (little-endian): "QXN\0", width and height (16 bits each), 8 bytes
// not read, the scene table (100 scenes of 4 slot bytes), the graphic
// directory (100 record offsets of 32 bits), the script length (32 bits) and
// the script xor scriptMask; graphic records anywhere after that: x and y
// (16 bits each), the bitmap length (32 bits) and the BMP file itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scenario/byte_order.h"
#include "scenario/text_scenario.h"

const char packageMagic[] = "QXN";       // with its terminator, the first packageMagicBytes
const int packageMagicBytes = 4;
const int packageSizeOffset = 4;         // width, then height, 16 bits each
const int packageSceneTableOffset = 16;  // one byte a slot, scene after scene
const int packageDirectoryOffset = 416;  // one 32-bit record offset a graphic; 0 for none
const int packageScriptLengthOffset = 816;
const int packageHeaderBytes = 820;      // the script follows the header
const int packageRecordHeaderBytes = 8;  // x, y, bitmap length; the BMP file follows
const uint64_t maxPackageBytes = 0xFFFFFFFFULL;  // offsets and lengths are 32 bits
const uint8_t scriptMask = 0x5A;         // script bytes are stored xor this
const uint8_t packageEmptySlot = 255;    // what tvaro-pack writes; any byte of 100 or more is empty
static_assert(sizeof packageMagic == packageMagicBytes, "magic");
static_assert(packageSceneTableOffset + sceneCount * sceneSlots == packageDirectoryOffset, "scene table");
static_assert(packageDirectoryOffset + 4 * graphicCount == packageScriptLengthOffset, "graphic directory");
static_assert(packageScriptLengthOffset + 4 == packageHeaderBytes, "script length");
static_assert(packageEmptySlot >= graphicCount, "an empty slot names no graphic");

// The mask the script was stored with. Every script line ends in CR LF, so
// the last two bytes unmasked are CR and LF: where scriptMask does not give
// that but another mask does for both bytes, that mask is the package's
// (a package written by another compiler).
inline uint8_t maskOfScript(const uint8_t* script, size_t size) {
    if (size < 2) return scriptMask;
    uint8_t last = script[size - 1], beforeLast = script[size - 2];
    if ((beforeLast ^ scriptMask) == '\r' && (last ^ scriptMask) == '\n') return scriptMask;
    uint8_t other = beforeLast ^ '\r';
    return (last ^ other) == '\n' ? other : scriptMask;
}
