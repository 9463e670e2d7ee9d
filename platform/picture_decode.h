// picture_decode.h -- a picture file in a format the host knows (PNG, JPEG) decoded to pixels, for the
// tools that turn an author's pictures into the BMP files the player reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Largest picture decoded, each side: far beyond the 640 x 240 the player
// draws, and small enough that a hostile file costs at most 64 MiB of pixels.
const int maxDecodedSide = 4096;

struct DecodedPicture {
    int width, height;
    std::vector<uint8_t> rgba;  // 4 bytes a pixel (red, green, blue, alpha), top row first
    int hasAlpha;               // 1 when the file carries transparency at all
};

// Decodes bytes; 0 with the reason when they are no picture the host reads,
// or one larger than maxDecodedSide.
int hostDecodePicture(const std::string& bytes, DecodedPicture& picture, std::string& reason);
