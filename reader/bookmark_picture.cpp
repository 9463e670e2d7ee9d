// bookmark_picture.cpp -- a bookmark's picture: taken from the display,
// and its run coding both ways.
#include "reader/bookmark_picture.h"

#include <cstring>

#include "render/surfaces.h"
#include "scenario/text_scenario.h"

namespace {

const int maxLiteral = 128;  // pixels after a literal byte 0-127
const int maxRepeat = 129;   // times after a repeat byte 128-255
const int minRepeat = 2;

int samePixel(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// The source column or row of picture pixel i: the middle of its block,
// kept inside the area.
int sampleAt(int i, int areaSize) {
    int at = i * picturePixelStep + picturePixelStep / 2;
    return at < areaSize ? at : areaSize - 1;
}

}  // namespace

BookmarkPicture takeBookmarkPicture() {
    BookmarkPicture p = {0, 0, {}};
    int areaWidth = scenarioWidth < bufferWidth ? scenarioWidth : bufferWidth;
    int areaHeight = scenarioHeight < bufferHeight ? scenarioHeight : bufferHeight;
    if (!baseBits || areaWidth <= 0 || areaHeight <= 0) return p;
    p.width = (areaWidth + picturePixelStep - 1) / picturePixelStep;
    p.height = (areaHeight + picturePixelStep - 1) / picturePixelStep;
    p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
    uint8_t* out = p.rgb.data();
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x, out += 3) {
            int r = 0, g = 0, b = 0;
            readPixelRgb(baseBits, sampleAt(x, areaWidth), sampleAt(y, areaHeight), r, g, b);
            out[0] = static_cast<uint8_t>(r);
            out[1] = static_cast<uint8_t>(g);
            out[2] = static_cast<uint8_t>(b);
        }
    return p;
}

void encodePicture(const BookmarkPicture& picture, std::vector<uint8_t>& out) {
    const uint8_t* px = picture.rgb.data();
    size_t count = picture.rgb.size() / 3, i = 0;
    while (i < count) {
        size_t run = 1;
        while (i + run < count && run < maxRepeat && samePixel(px + 3 * i, px + 3 * (i + run))) ++run;
        if (run >= minRepeat) {
            out.push_back(static_cast<uint8_t>(run + 126));
            out.insert(out.end(), px + 3 * i, px + 3 * i + 3);
            i += run;
            continue;
        }
        // Pixels as they are, up to the next run of two alike.
        size_t literal = 1;
        while (i + literal < count && literal < maxLiteral &&
               !(i + literal + 1 < count && samePixel(px + 3 * (i + literal), px + 3 * (i + literal + 1))))
            ++literal;
        out.push_back(static_cast<uint8_t>(literal - 1));
        out.insert(out.end(), px + 3 * i, px + 3 * (i + literal));
        i += literal;
    }
}

int decodePicture(const uint8_t* data, size_t size, int width, int height, BookmarkPicture& picture) {
    picture = BookmarkPicture{0, 0, {}};
    if (width == 0 && height == 0) return size == 0;
    // The sizes are checked before anything is allocated: at most the display's, stepped.
    if (width <= 0 || height <= 0 || width > maxPictureWidth || height > maxPictureHeight) return 0;
    size_t total = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    std::vector<uint8_t> rgb(total);
    size_t at = 0, filled = 0;
    while (at < size) {
        int c = data[at++];
        size_t pixels = c < maxLiteral ? static_cast<size_t>(c) + 1 : static_cast<size_t>(c) - 126;
        size_t bytes = c < maxLiteral ? pixels * 3 : 3;
        // Neither the input nor the picture may be overrun.
        if (bytes > size - at || pixels * 3 > total - filled) return 0;
        if (c < maxLiteral) {
            std::memcpy(rgb.data() + filled, data + at, bytes);
        } else {
            for (size_t k = 0; k < pixels; ++k) std::memcpy(rgb.data() + filled + 3 * k, data + at, 3);
        }
        at += bytes;
        filled += pixels * 3;
    }
    if (filled != total) return 0;
    picture = {width, height, std::move(rgb)};
    return 1;
}
