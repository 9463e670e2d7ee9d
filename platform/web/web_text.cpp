// web_text.cpp -- the text engine in the browser: code page 932 from a table,
// the desktop's two font files rasterised by stb_truetype, mono glyphs.
//
// Sections: DECODING, FACES, GLYPHS, DRAWING, DIALOG UNITS.
//
// The faces are the same files the desktop draws with (Misaki Gothic up to
// 8 pixels, IPA P Gothic above), asked of the page when a draw first needs
// one (a page without text never waits for them). Advances are
// the outlines' design advances scaled and rounded as the desktop's
// unhinted toolkit rounds them, so the lines break where the desktop's
// break; the lines themselves are text_layout.cpp's, and the font map's
// sizes, a draw's frame and the ink runs text_metrics.cpp's, shared with it.
#include "platform/text_engine.h"

#include <emscripten.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/shift_jis.h"
#include "platform/text_layout.h"
#include "platform/text_metrics.h"
#include "platform/web/web_text.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "cp932_table.h"  // written at build time from the system's converter (tools/gen_cp932.cpp)

// ---------------------------------------------------------------- DECODING

static const char replacementUtf8[] = "\xEF\xBF\xBD";  // U+FFFD

// A code point's UTF-8 bytes at p, which moves past them; as appendCodePoint
// writes them, without a call into the string for each byte.
static inline void putCodePoint(char*& p, unsigned cp) {
    if (cp < 0x80) {
        *p++ = char(cp);
    } else if (cp < 0x800) {
        *p++ = char(0xC0 | (cp >> 6));
        *p++ = char(0x80 | (cp & 0x3F));
    } else {
        *p++ = char(0xE0 | (cp >> 12));
        *p++ = char(0x80 | ((cp >> 6) & 0x3F));
        *p++ = char(0x80 | (cp & 0x3F));
    }
}

// As the desktop's converter reads: a pair it maps is one character; a byte
// that starts no character is U+FFFD, and so is a lead byte with a trail
// byte of 0x80-0xFC that maps to nothing (both bytes go); a trail byte that
// is ASCII is read again as itself.
std::string decodeCp932(const char* bytes, int length) {
    std::string out;
    if (!bytes || length <= 0) return out;
    // Written a block at a time: a character gives at most three bytes.
    char block[4096];
    char* p = block;
    const unsigned char* in = (const unsigned char*)bytes;
    for (int i = 0; i < length;) {
        if (p > block + sizeof block - 3) {
            out.append(block, size_t(p - block));
            p = block;
        }
        unsigned b0 = in[i];
        if (b0 >= cp932PairLeadFirst && i + 1 < length && in[i + 1] >= cp932PairTrailFirst) {
            uint16_t u = cp932Pairs[(b0 - cp932PairLeadFirst) * cp932PairTrails + (in[i + 1] - cp932PairTrailFirst)];
            if (u != cp932None) {
                putCodePoint(p, u);
                i += 2;
                continue;
            }
        }
        if (cp932Single[b0] != cp932None) {
            putCodePoint(p, cp932Single[b0]);
            ++i;
            continue;
        }
        for (const char* r = replacementUtf8; *r; ++r) *p++ = *r;
        i += isShiftJisLeadByte((unsigned char)b0) && i + 1 < length && in[i + 1] >= 0x80 && in[i + 1] <= 0xFC ? 2 : 1;
    }
    out.append(block, size_t(p - block));
    return out;
}

static std::vector<char32_t> codePointsOf(const char* text) {
    std::string utf8 = decodeCp932(text, int(strnlen(text, INT_MAX)));
    std::vector<char32_t> out;
    const unsigned char* p = (const unsigned char*)utf8.data();
    size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        unsigned c = p[i];
        if (c < 0x80) out.push_back(c), i += 1;
        else if (c < 0xE0 && i + 1 < n) out.push_back(((c & 0x1F) << 6) | (p[i + 1] & 0x3F)), i += 2;
        else if (i + 2 < n) out.push_back(((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F)), i += 3;
        else break;
    }
    return out;
}

// ---------------------------------------------------------------- FACES

enum { misakiFace, ipaFace, faceCount };

// The files and where the desktop's rasteriser puts the baseline: the
// descent below it, from the font's own descender, rounded up for the
// pixel design and to the nearest pixel for the outline face.
struct FaceFile {
    const char* name;
    int descentUnits;  // per units-per-em, below the baseline
    int roundUp;       // 1: descent rounded up, 0: to the nearest
};
static const FaceFile faceFiles[faceCount] = {
    {"misaki_gothic.ttf", 512, 1},  // Misaki Gothic, the face up to 8 pixels
    {"ipagp.ttf", 401, 0},          // IPA P Gothic, the face above
};

struct Face {
    int tried;                   // 1 once loading was tried
    std::vector<unsigned char> data;
    stbtt_fontinfo info;
    int ready;                   // the file came and its tables were found
    int unitsPerEm;
};
static Face faces[faceCount];

// What the page does for the faces (web/page.js, reached as Module.page):
// webFaceWait waits until the file has come (the page fetches it in the
// background once the engine's code has come) and gives its size, -1 when it cannot come;
// webFaceTake copies the bytes it kept into the engine's memory.
EM_ASYNC_JS(int, webFaceWait, (const char* name), { return await Module.page.face(UTF8ToString(name)); });
EM_JS(void, webFaceTake, (unsigned char* out), { Module.page.faceTake(HEAPU8, out); });

// A face that has come and can be drawn with; null until loadFace took it, or when it is damaged.
static Face* face(int which) { return faces[which].ready ? &faces[which] : nullptr; }

static void loadFace(int which) {
    Face& f = faces[which];
    if (f.tried) return;
    f.tried = 1;
    int size = webFaceWait(faceFiles[which].name);
    if (size < 12) return;
    f.data.resize(size_t(size));
    webFaceTake(f.data.data());
    if (!stbtt_InitFont(&f.info, f.data.data(), stbtt_GetFontOffsetForIndex(f.data.data(), 0))) return;
    int head = int(stbtt__find_table(f.data.data(), 0, "head"));
    f.unitsPerEm = head ? ttUSHORT(f.data.data() + head + 18) : 0;
    f.ready = f.unitsPerEm > 0;
}

// ---------------------------------------------------------------- GLYPHS

// The face a size asks for first, and the other one for what it lacks.
struct SizedFont {
    int size;
    int first;     // misakiFace or ipaFace
    int bold, italic, underline, strikeOut;
};

static SizedFont sizedFontOf(const LogFont& description) {
    SizedFont f;
    f.size = pixelSizeOf(description);
    f.first = f.size <= misakiLargestSize ? misakiFace : ipaFace;
    f.bold = drawnBold(description);
    f.italic = description.italic != 0;
    f.underline = description.underline != 0;
    f.strikeOut = description.strikeOut != 0;
    return f;
}

struct GlyphRun {
    int32_t dy, dx, length;  // relative to the cell's left and the line's top
};

struct CachedGlyph {
    int advance;
    int32_t firstRun;  // into glyphRuns; -1 until the pixels are taken
    int32_t runCount;
};

static const size_t maxCachedGlyphs = 8192;   // characters of every font together
static const size_t maxCachedRuns = 1 << 19;  // glyph pixels, as row runs
static std::unordered_map<uint64_t, CachedGlyph> cachedGlyphs;  // (font key << 32) | character
static std::vector<GlyphRun> glyphRuns;

static uint32_t fontKeyOf(const SizedFont& f) {
    return uint32_t(f.size) | uint32_t(f.bold) << 11 | uint32_t(f.italic) << 12;
}

// The face holding c for the font (the first one, then the other) and its glyph.
static Face* faceFor(const SizedFont& f, char32_t c, int& glyph) {
    for (int which : {f.first, 1 - f.first}) {
        Face* x = face(which);
        if (!x) continue;
        glyph = stbtt_FindGlyphIndex(&x->info, int(c));
        if (glyph) return x;
    }
    glyph = 0;
    return face(f.first);
}

// Waits for the faces a draw of chars in the font can touch: the font's
// first face, and the other one when the first cannot be had or lacks one
// of the characters (faceFor falls back to it). Every measure and draw asks
// first, so face() has each face it is asked for that can come at all.
static void needFaces(const SizedFont& f, const std::vector<char32_t>& chars) {
    loadFace(f.first);
    int other = 1 - f.first;
    if (faces[other].tried) return;
    Face* first = face(f.first);
    for (char32_t c : chars)
        if (!isInvisible(c) && (!first || !stbtt_FindGlyphIndex(&first->info, int(c)))) return loadFace(other);
}

// The design advance at the size in 1/64 pixels, rounded to the pixel as
// the desktop's unhinted metrics are.
static int advanceOf(const SizedFont& f, char32_t c) {
    int glyph = 0;
    Face* x = faceFor(f, c, glyph);
    if (!x) return c < 0x80 ? (f.size + 1) / 2 : f.size;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&x->info, glyph, &advance, &bearing);
    int64_t sixtyFourths = (int64_t(advance) * f.size * 64 + x->unitsPerEm / 2) / x->unitsPerEm;
    return int((sixtyFourths + 32) >> 6);
}

static int descentOf(const SizedFont& f) {
    Face* x = face(f.first);
    const FaceFile& file = faceFiles[f.first];
    int units = x ? x->unitsPerEm : 2048;
    int64_t scaled = int64_t(file.descentUnits) * f.size;
    int d = int(file.roundUp ? (scaled + units - 1) / units : (scaled * 2 + units) / (2 * units));
    return d < 0 ? 0 : d > f.size ? f.size : d;
}

static CachedGlyph& glyphFor(const SizedFont& f, char32_t c) {
    uint64_t key = uint64_t(fontKeyOf(f)) << 32 | c;
    auto it = cachedGlyphs.find(key);
    if (it != cachedGlyphs.end()) return it->second;
    if (cachedGlyphs.size() >= maxCachedGlyphs) {
        cachedGlyphs.clear();
        glyphRuns.clear();
    }
    CachedGlyph g = {advanceOf(f, c), -1, 0};
    return cachedGlyphs.emplace(key, g).first->second;
}

static const int coverageInk = 128;           // a sample at least half covered is inside the outline
static const int finestSamples = 16;          // the outline is rasterised this much finer, then sampled,
static const int finestSampledSize = 64;      // up to this size; larger glyphs are sampled 4 times finer
static const int largeSamples = 4;            // (their memory grows with the square)
static const int italicShearDenominator = 5;  // an oblique leans one pixel in five rows

// Rasterises c and appends its ink as runs. As the desktop's mono
// rasteriser does, a pixel is ink when its centre lies inside the outline:
// the outline is rasterised several times finer and each pixel takes the
// sample at its centre. The origin is a whole pixel on the baseline.
static void takeGlyphPixels(const SizedFont& f, char32_t c, std::vector<GlyphRun>& runs) {
    int glyph = 0;
    Face* x = faceFor(f, c, glyph);
    if (!x || !glyph) return;
    int samplesPerPixel = f.size <= finestSampledSize ? finestSamples : largeSamples;
    float scale = float(f.size) * samplesPerPixel / float(x->unitsPerEm);
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&x->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    // An outline reaching far beyond its cell is a damaged face: drawn as nothing.
    int64_t limit = int64_t(4) * samplesPerPixel * f.size;
    if (w <= 0 || h <= 0 || w > limit || h > limit) return;
    std::vector<unsigned char> coverage(size_t(w) * h, 0);
    stbtt_MakeGlyphBitmap(&x->info, coverage.data(), w, h, w, scale, scale, glyph);
    auto inside = [&](int px, int py) {
        int sx = px * samplesPerPixel + samplesPerPixel / 2 - x0, sy = py * samplesPerPixel + samplesPerPixel / 2 - y0;
        return sx >= 0 && sx < w && sy >= 0 && sy < h && coverage[size_t(sy) * w + sx] >= coverageInk;
    };
    // Pixels (relative to the origin, y down) whose centres the box may hold.
    int left = (x0 - samplesPerPixel) / samplesPerPixel - 1, right = x1 / samplesPerPixel + 1;
    int top = (y0 - samplesPerPixel) / samplesPerPixel - 1, bottom = y1 / samplesPerPixel + 1;
    int baseline = f.size - descentOf(f);
    int thicken = f.bold ? 1 : 0;
    for (int py = top; py <= bottom; ++py) {
        int lean = f.italic ? (-py) / italicShearDenominator : 0;
        for (int px = left; px <= right;) {
            if (!inside(px, py)) {
                ++px;
                continue;
            }
            int start = px;
            while (px <= right && inside(px, py)) ++px;
            runs.push_back({baseline + py, start + lean, px - start + thicken});
        }
    }
}

static const CachedGlyph& glyphWithPixels(const SizedFont& f, char32_t c) {
    CachedGlyph* g = &glyphFor(f, c);
    if (g->firstRun >= 0) return *g;
    std::vector<GlyphRun> runs;
    takeGlyphPixels(f, c, runs);
    if (glyphRuns.size() + runs.size() > maxCachedRuns) {
        cachedGlyphs.clear();
        glyphRuns.clear();
        g = &glyphFor(f, c);
    }
    g->firstRun = int32_t(glyphRuns.size());
    g->runCount = int32_t(runs.size());
    glyphRuns.insert(glyphRuns.end(), runs.begin(), runs.end());
    return *g;
}

// ---------------------------------------------------------------- DRAWING

std::vector<WebDrawnLine> webDrawnLines;
unsigned webDrawnLinesChanges;

void webForgetDrawnLines() {
    webDrawnLines.clear();
    ++webDrawnLinesChanges;
}

static std::string utf8Of(const std::vector<char32_t>& chars, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to && i < chars.size(); ++i)
        if (!isInvisible(chars[i])) appendCodePoint(out, chars[i]);
    return out;
}

// Grows box to hold the run [x0, x1) of row y.
static void holdRun(Rect& box, int64_t y, int64_t x0, int64_t x1) {
    if (box.right <= box.left) {
        box = {int(x0), int(y), int(x1), int(y + 1)};
        return;
    }
    if (x0 < box.left) box.left = int(x0);
    if (x1 > box.right) box.right = int(x1);
    if (y < box.top) box.top = int(y);
    if (y + 1 > box.bottom) box.bottom = int(y + 1);
}

int textEngineDraw(const LogFont& description, uint8_t* bits, int width, int height, const char* text,
                   const Rect& rect, int flags) {
    if (!text) return 0;
    SizedFont font = sizedFontOf(description);
    std::vector<char32_t> chars = codePointsOf(text);
    needFaces(font, chars);
    int pixelSize = font.size;
    std::vector<int> advance(chars.size(), 0);
    for (size_t i = 0; i < chars.size(); ++i)
        if (!isInvisible(chars[i])) advance[i] = glyphFor(font, chars[i]).advance;
    std::vector<TextLine> lines = layOut(chars, advance, flags & textWordBreak, wrapWidthOf(rect));

    Rect clip = clipOf(rect, width, height);
    if (bits && !(flags & textMeasureOnly) && !lines.empty() && clip.left < clip.right && clip.top < clip.bottom) {
        int64_t stride = surfaceStride(width);
        int baseline = pixelSize - descentOf(font);
        // Each line's ink, as the page's text layer places the line over it.
        std::vector<Rect> ink(lines.size(), Rect{0, 0, 0, 0});
        forEachVisibleGlyph(chars, advance, lines, pixelSize, rect, flags & textCenter, clip,
                            [&](char32_t c, int64_t x, int64_t top) {
                                const CachedGlyph& g = glyphWithPixels(font, c);
                                const GlyphRun* run = glyphRuns.data() + g.firstRun;
                                int64_t n = pixelSize > 0 ? (top - rect.top) / pixelSize : 0;
                                Rect* box = n >= 0 && n < int64_t(ink.size()) ? &ink[size_t(n)] : nullptr;
                                for (int32_t r = 0; r < g.runCount; ++r, ++run) {
                                    int64_t y = top + run->dy, x0 = x + run->dx, x1 = x0 + run->length;
                                    blackRun(bits, height, stride, clip, y, x0, x1);
                                    if (x0 < clip.left) x0 = clip.left;
                                    if (x1 > clip.right) x1 = clip.right;
                                    if (box && y >= clip.top && y < clip.bottom && x0 < x1) holdRun(*box, y, x0, x1);
                                }
                            });
        for (size_t n = 0; n < lines.size(); ++n) {
            if (webDrawnLines.size() >= maxDrawnLines) webDrawnLines.erase(webDrawnLines.begin());
            webDrawnLines.push_back({bits, utf8Of(chars, lines[n].start, lines[n].end), ink[n]});
            ++webDrawnLinesChanges;
        }
        // Underline and strike-out run under each line's characters.
        if (font.underline || font.strikeOut) {
            int64_t rectWidth = int64_t(rect.right) - rect.left, left = rect.left;
            for (size_t n = 0; n < lines.size(); ++n) {
                int64_t top = int64_t(rect.top) + int64_t(n) * pixelSize, x = left;
                if (flags & textCenter) x += (rectWidth - lines[n].width) / 2;
                if (font.underline) blackRun(bits, height, stride, clip, top + baseline + 1, x, x + lines[n].width);
                if (font.strikeOut)
                    blackRun(bits, height, stride, clip, top + baseline - pixelSize / 3, x, x + lines[n].width);
            }
        }
    }
    return linesHeight(lines.size(), pixelSize);
}

// ---------------------------------------------------------------- DIALOG UNITS

void textEngineDialogUnits(int points, int& baseX, int& baseY) {
    SizedFont font = sizedFontOf(dialogFontOf(points));
    std::vector<char32_t> letters;
    for (char c = 'A'; c <= 'Z'; ++c) letters.push_back(char32_t(c)), letters.push_back(char32_t(c + 32));
    needFaces(font, letters);
    baseY = font.size;
    baseX = dialogBaseX([&](char32_t c) { return advanceOf(font, c); });
}
