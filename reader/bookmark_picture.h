// bookmark_picture.h -- the small picture a bookmark slot keeps of the
// display as it was saved: a quarter of the scenario's width and height,
// nearest neighbour, coded losslessly in runs of pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

const int picturePixelStep = 4;  // one picture pixel for every 4 x 4 of the display
const int maxPictureWidth = 200;   // the 800 x 600 display, stepped
const int maxPictureHeight = 150;

struct BookmarkPicture {
    int width, height;         // 0 x 0: none (a slot from before pictures were kept)
    std::vector<uint8_t> rgb;  // rows top to bottom, 3 bytes red, green, blue a pixel
};

// The display's scenario area, scaled down: each picture pixel is the
// display pixel at the middle of its 4 x 4 block (the last column or row
// where the block runs past the area).
BookmarkPicture takeBookmarkPicture();

// Codes picture's pixels: a byte c then, for c < 128, c + 1 pixels as they
// are, or, from 128, one pixel repeated c - 126 times.
void encodePicture(const BookmarkPicture& picture, std::vector<uint8_t>& out);
// Decodes size bytes of data into width x height pixels; 0 when the sizes
// are out of bounds or the runs do not fill the picture exactly.
int decodePicture(const uint8_t* data, size_t size, int width, int height, BookmarkPicture& picture);
