// cp932_encoder.h -- Unicode to code page 932, by the host's own decoding read backwards.
//
// The table is made once, on first use, by decoding every single byte and
// every lead and trail pair with decodeCp932: a character the tools write
// is always shown as that character by the player of the same host.
#pragma once

// Writes the code page 932 bytes of code point c into out and returns
// their count (1 or 2); 0 when no byte or pair decodes to c. Where several
// codes decode to one character (the NEC and IBM extensions) the lowest is
// written, but never one of the NEC-selected IBM rows (lead bytes ED and EE)
// when another code has the character: the choice Japanese editors make.
// A few characters that other mappings of the same JIS characters give
// (U+301C WAVE DASH, U+2212 MINUS SIGN, ...) are written as the code page's
// form of that character.
int encodeCp932(char32_t c, unsigned char out[2]);
