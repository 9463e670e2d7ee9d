// shift_jis.h -- the first byte of a double-byte character in scenario text (code page 932).
#pragma once

// Code page 932 opens a double-byte character with 0x81-0x9F or 0xE0-0xFC;
// any other byte is a character by itself. A second byte may be a backslash
// (as in 表 and ソ), so every reader of scenario text steps over the pair
// with this one test before it looks for separators or quotes.
inline int isShiftJisLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
