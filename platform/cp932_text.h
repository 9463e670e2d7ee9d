// cp932_text.h -- code page 932 to UTF-8, for what the front ends show,
// report and copy. Each host system has its own implementation: the text
// engine's (posix_text_engine.cpp) and the Win32 driver's (win32_files.cpp).
#pragma once

#include <string>

// Code page 932 bytes (NEC and IBM extensions included) to UTF-8, never
// reading past length; a byte that starts no character, or a well-formed pair
// with no mapping, becomes U+FFFD and decoding goes on.
std::string decodeCp932(const char* bytes, int length);
