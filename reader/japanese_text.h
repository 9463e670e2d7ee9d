// japanese_text.h -- the little the reading panel needs to know of Japanese
// text in UTF-8: which characters are kanji and kana, katakana turned into
// hiragana, and the EUC-JP of the word list turned into UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/utf8_append.h"

// The code points of utf8, in order; a malformed byte becomes U+FFFD.
std::vector<char32_t> codePointsOf(const std::string& utf8);

// Kanji: the unified ideographs (the extensions A and B included) and the
// marks written in their place (々 〆 ヶ), which take a reading of their own.
int isKanji(char32_t c);
int hasKanji(const std::string& utf8);
// Katakana letters (ァ to ヶ) become the hiragana of the same sound; every
// other character (ー, ヷ to ヺ, anything not katakana) stays as it is.
std::string katakanaToHiragana(const std::string& utf8);

// EUC-JP bytes to code page 932 bytes, JIS X 0208 pairs by their row and
// cell, half-width katakana as their single byte; a JIS X 0212 character,
// which code page 932 does not hold, becomes the geta mark 〓; a byte that
// starts no character becomes '?'. Never reads past length.
std::string eucJpToCp932(const uint8_t* bytes, size_t length);
