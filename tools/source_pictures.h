// source_pictures.h -- an author's PNG or JPEG picture as the BMP file the player draws.
#pragma once

#include <cstdint>
#include <string>

#include "platform/picture_decode.h"

struct PictureColour {
    uint8_t red, green, blue;
};

// 1 when bytes begin as a PNG or a JPEG file does.
int isConvertiblePicture(const std::string& bytes);

// The picture as an uncompressed BMP file: transparent pixels composited
// over background, then 8 bits a pixel with a palette when it has 256
// colours or fewer, else 24 bits. composited gets 1 when a pixel was not
// opaque.
std::string pictureAsBmp(const DecodedPicture& picture, PictureColour background, int& composited);
