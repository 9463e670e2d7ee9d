// composition.cpp -- owns the colour settings and builds the display from picture and text.
#include "render/composition.h"

#include <cstring>

#if defined(__x86_64__) && defined(__ELF__)
#include <immintrin.h>
#endif
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#include "render/surfaces.h"
#include "render/graphic_loader.h"
#include "scenario/text_scenario.h"

CompositionState composition;

void resetColourSettings() { colourSettings = startColourSettings; }

int tintChannel(int v, int low, int high) {
    // C++ division truncates toward zero, which is what the tint wants for
    // a falling range (low above high).
    int t = low + (high - low) * v / 256;
    if (t < 0) t = 0;
    if (t > 255) t = 255;
    return t;
}

// The loops below walk rows of surfaces that share one layout, so every
// pixel they touch is on the surface: rows are worked as runs of bytes, which
// the compiler vectorises, instead of pixel by pixel through the
// bounds-checked accessors. A run is 16 pixels, 48 bytes: the channel order
// repeats every 3 bytes and a vector holds 16, so whatever differs from byte
// to byte is a table of 48 entries.

// SURFACE_PASS, in surfaces.h, builds the passes for AVX2 too where it can.

namespace {

const int runPixels = 16;
const int runBytes = 3 * runPixels;

// The tint of one run when both tint ends lie in 0..255. Then (high - low) *
// v / 256, truncated toward zero, is |high - low| * v >> 8 taken downward
// where high is below low, and the result lies between low and high, so the
// clamp never acts. |high - low| * v >> 8 is the high half of the 16-bit
// product of |high - low| * 256 and v, which vectorises in 16-bit lanes.
struct TintRun {
    uint16_t scale[runBytes];  // |high - low| * 256
    uint8_t low[runBytes];
    uint8_t down[runBytes];    // 0xFF where high is below low, else 0
};

bool inByteRange(const RgbColour& c) {
    return c.red >= 0 && c.red <= 255 && c.green >= 0 && c.green <= 255 && c.blue >= 0 && c.blue <= 255;
}

void makeTintRun(TintRun& run, const RgbColour& low, const RgbColour& high) {
    const int lows[3] = {low.blue, low.green, low.red}, highs[3] = {high.blue, high.green, high.red};
    for (int k = 0; k < runBytes; ++k) {
        int l = lows[k % 3], step = highs[k % 3] - l;
        run.scale[k] = static_cast<uint16_t>((step < 0 ? -step : step) * 256);
        run.low[k] = static_cast<uint8_t>(l);
        run.down[k] = step < 0 ? 0xFF : 0;
    }
}

void tintPixels(const uint8_t* from, uint8_t* to, int pixels, const RgbColour& low, const RgbColour& high) {
    for (int x = 0; x < pixels; ++x) {
        to[3 * x] = static_cast<uint8_t>(tintChannel(from[3 * x], low.blue, high.blue));
        to[3 * x + 1] = static_cast<uint8_t>(tintChannel(from[3 * x + 1], low.green, high.green));
        to[3 * x + 2] = static_cast<uint8_t>(tintChannel(from[3 * x + 2], low.red, high.red));
    }
}

inline void tintRow(const uint8_t* __restrict from, uint8_t* __restrict to, int pixels, const TintRun& run,
                    const RgbColour& low, const RgbColour& high) {
    int done = 0;
    for (; done + runPixels <= pixels; done += runPixels) {
        const uint8_t* f = from + 3 * done;
        uint8_t* t = to + 3 * done;
        for (int k = 0; k < runBytes; ++k) {
            uint8_t step = static_cast<uint8_t>((static_cast<uint32_t>(run.scale[k]) * f[k]) >> 16);
            t[k] = static_cast<uint8_t>(run.low[k] + static_cast<uint8_t>((step ^ run.down[k]) - run.down[k]));
        }
    }
    tintPixels(from + 3 * done, to + 3 * done, pixels - done, low, high);
}

// The tint of whole runs written out in AVX2, where the compiler's own
// vectors fall short: 96 bytes (two runs, three vectors) at a time, the
// tables held in registers. Each vector's bytes are widened to 16-bit lanes
// in the order unpack takes them, multiplied, narrowed back in the same
// order and offset: the same bytes as tintRow.
#if defined(__x86_64__) && defined(__ELF__) && (defined(__GNUC__) || defined(__clang__))
#define TINT_VECTORS 1
const int vectorBlockBytes = 2 * runBytes;

__attribute__((target("avx2"))) int tintBlocksAvx2(const uint8_t* from, uint8_t* to, int bytes, const TintRun& run) {
    __m256i scaleLow[3], scaleHigh[3], low[3], down[3];
    for (int v = 0; v < 3; ++v) {
        uint16_t halves[2][16];  // what unpacklo and unpackhi take
        uint8_t lows[32], downs[32];
        for (int i = 0; i < 32; ++i) {
            int k = (32 * v + i) % runBytes;
            lows[i] = run.low[k];
            downs[i] = run.down[k];
            // unpacklo takes bytes 0-7 of each 16-byte lane, unpackhi 8-15.
            int lane = i / 16, at = i % 16;
            halves[at / 8][8 * lane + at % 8] = run.scale[k];
        }
        scaleLow[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(halves[0]));
        scaleHigh[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(halves[1]));
        low[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lows));
        down[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(downs));
    }
    const __m256i zero = _mm256_setzero_si256();
    int done = 0;
    for (; done + vectorBlockBytes <= bytes; done += vectorBlockBytes)
        for (int v = 0; v < 3; ++v) {
            __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + done + 32 * v));
            __m256i lo = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(b, zero), scaleLow[v]);
            __m256i hi = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(b, zero), scaleHigh[v]);
            __m256i step = _mm256_packus_epi16(lo, hi);
            __m256i signedStep = _mm256_sub_epi8(_mm256_xor_si256(step, down[v]), down[v]);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + done + 32 * v), _mm256_add_epi8(low[v], signedStep));
        }
    return done;
}

bool haveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

// The same in WebAssembly's 128-bit vectors, where the module is built with
// them: a run (48 bytes, three vectors) at a time. |high - low| fits a byte,
// so |high - low| * v >> 8 is the high byte of the two bytes' 16-bit
// product, which the vectors multiply eight lanes at once.
#ifdef __wasm_simd128__
int tintRunsSimd128(const uint8_t* from, uint8_t* to, int bytes, const TintRun& run) {
    v128_t span[3], low[3], down[3];
    for (int v = 0; v < 3; ++v) {
        uint8_t spans[16];
        for (int i = 0; i < 16; ++i) spans[i] = static_cast<uint8_t>(run.scale[16 * v + i] >> 8);
        span[v] = wasm_v128_load(spans);
        low[v] = wasm_v128_load(run.low + 16 * v);
        down[v] = wasm_v128_load(run.down + 16 * v);
    }
    int done = 0;
    for (; done + runBytes <= bytes; done += runBytes)
        for (int v = 0; v < 3; ++v) {
            v128_t b = wasm_v128_load(from + done + 16 * v);
            v128_t lo = wasm_u16x8_shr(wasm_u16x8_extmul_low_u8x16(b, span[v]), 8);
            v128_t hi = wasm_u16x8_shr(wasm_u16x8_extmul_high_u8x16(b, span[v]), 8);
            v128_t step = wasm_u8x16_narrow_i16x8(lo, hi);
            v128_t signedStep = wasm_i8x16_sub(wasm_v128_xor(step, down[v]), down[v]);
            wasm_v128_store(to + done + 16 * v, wasm_i8x16_add(low[v], signedStep));
        }
    return done;
}
#endif

// Where each byte of a run lies against its pixel's red byte:
// elsewhere[d][k] is 0 when byte k is d bytes before it, else 0xFF.
struct RedByteTable {
    uint8_t elsewhere[3][runBytes];
    constexpr RedByteTable() : elsewhere() {
        for (int d = 0; d < 3; ++d)
            for (int k = 0; k < runBytes; ++k) elsewhere[d][k] = 2 - k % 3 == d ? 0 : 0xFF;
    }
};
constexpr RedByteTable redByteTable;

// One row of the text overlay: pixels whose red is 0 on the text surface
// take colour (blue, green, red in colourRun). Each byte finds its pixel's
// red byte among itself and the two bytes behind it, so a run reads two bytes
// past its end: the last run of a row is left to the pixel loop.
inline void overlayRow(const uint8_t* __restrict text, uint8_t* __restrict to, int pixels,
                       const uint8_t* colourRun) {
    const auto& elsewhere = redByteTable.elsewhere;
    int done = 0;
    for (; 3 * (done + runPixels) + 2 <= 3 * pixels; done += runPixels) {
        const uint8_t* t = text + 3 * done;
        uint8_t* d = to + 3 * done;
        // Every byte is written, the ones that stay with what they hold, so
        // the loop has no branch.
#ifdef __clang__
        // clang unrolls the byte loop whole and leaves it a byte at a time,
        // some twenty times slower; worked sixteen bytes at once it is vector
        // code. gcc vectorises the byte loop itself, wider than 16 bytes where
        // the pass is built for AVX2, and faster so than this form.
        typedef uint8_t ByteVector __attribute__((vector_size(16)));
        static_assert(runBytes % sizeof(ByteVector) == 0, "a run is whole vectors");
        auto load = [](const uint8_t* p) {
            ByteVector v;
            std::memcpy(&v, p, sizeof v);
            return v;
        };
        for (int k = 0; k < runBytes; k += static_cast<int>(sizeof(ByteVector))) {
            ByteVector red = (load(t + k) | load(elsewhere[0] + k)) & (load(t + k + 1) | load(elsewhere[1] + k)) &
                             (load(t + k + 2) | load(elsewhere[2] + k));
            ByteVector ink = reinterpret_cast<ByteVector>(red == 0);  // 0xFF where red is 0
            ByteVector out = (load(d + k) & ~ink) | (load(colourRun + k) & ink);
            std::memcpy(d + k, &out, sizeof out);
        }
#else
        for (int k = 0; k < runBytes; ++k) {
            uint8_t red = static_cast<uint8_t>((t[k] | elsewhere[0][k]) & (t[k + 1] | elsewhere[1][k]) &
                                               (t[k + 2] | elsewhere[2][k]));
            uint8_t ink = red == 0 ? 0xFF : 0;
            d[k] = static_cast<uint8_t>((d[k] & ~ink) | (colourRun[k] & ink));
        }
#endif
    }
    for (int x = done; x < pixels; ++x) {
        if (text[3 * x + 2] != 0) continue;
        to[3 * x] = colourRun[0];
        to[3 * x + 1] = colourRun[1];
        to[3 * x + 2] = colourRun[2];
    }
}

static_assert(runPixels == textRunPixels, "an entry of the text surface's row map is one run");

#ifdef TINT_VECTORS
// Bit i set where pixel i of the run's pixels has red 0.
inline uint16_t inkBitsOf(const uint8_t* text, int pixels) {
    uint16_t bits = 0;
    for (int i = 0; i < pixels; ++i) bits |= text[3 * i + 2] == 0 ? static_cast<uint16_t>(1u << i) : 0;
    return bits;
}

// The pixels of a run whose bits are set take colour.
inline void overlayRunPixels(uint8_t* to, uint32_t bits, int pixels, const uint8_t* colourRun) {
    for (int i = 0; i < pixels; ++i)
        if (bits >> i & 1) std::memcpy(to + 3 * i, colourRun, 3);
}

// The bits of whole runs in AVX2: each run's 16 red bytes gathered in pixel
// order from its three vectors, compared with 0, one bit a byte.
__attribute__((target("avx2"))) void inkBitsAvx2(const uint8_t* text, uint16_t* bits, int runs) {
    __m128i gather[3];
    for (int v = 0; v < 3; ++v) {
        uint8_t index[16];
        for (int i = 0; i < 16; ++i) {
            int at = 3 * i + 2 - 16 * v;  // pixel i's red byte in vector v
            index[i] = at >= 0 && at < 16 ? static_cast<uint8_t>(at) : 0x80;
        }
        gather[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(index));
    }
    const __m128i zero = _mm_setzero_si128();
    for (int r = 0; r < runs; ++r) {
        const uint8_t* p = text + runBytes * r;
        __m128i red = _mm_or_si128(
            _mm_or_si128(_mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), gather[0]),
                         _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), gather[1])),
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)), gather[2]));
        bits[r] = static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(red, zero)));
    }
}

// Whole runs of the overlay from their bits in AVX2: each run's 16 bits
// widened to a byte mask of its 48 bytes (byte k takes bit k / 3), the
// text colour blended in under it. Runs with no bit set are not touched.
__attribute__((target("avx2"))) void overlayBitsAvx2(uint8_t* to, const uint16_t* bits, int runs,
                                                     const uint8_t* colourRun) {
    uint8_t pick[32], select[32];
    for (int k = 0; k < 32; ++k) {
        int pixel = k / 3;  // the low 32 bytes: pixels 0 to 10
        pick[k] = static_cast<uint8_t>(pixel / 8);
        select[k] = static_cast<uint8_t>(1u << (pixel % 8));
    }
    uint8_t pickHigh[16], selectHigh[16];
    for (int k = 0; k < 16; ++k) {
        int pixel = (32 + k) / 3;  // the last 16 bytes: pixels 10 to 15
        pickHigh[k] = static_cast<uint8_t>(pixel / 8);
        selectHigh[k] = static_cast<uint8_t>(1u << (pixel % 8));
    }
    const __m256i pickLow = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pick));
    const __m256i selectLow = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(select));
    const __m128i pickTop = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pickHigh));
    const __m128i selectTop = _mm_loadu_si128(reinterpret_cast<const __m128i*>(selectHigh));
    const __m256i colourLow = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colourRun));
    const __m128i colourTop = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colourRun + 32));
    for (int r = 0; r < runs; ++r) {
        if (!bits[r]) continue;
        uint8_t* d = to + runBytes * r;
        __m256i b = _mm256_set1_epi16(static_cast<short>(bits[r]));
        __m256i ink = _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(b, pickLow), selectLow), selectLow);
        __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_blendv_epi8(low, colourLow, ink));
        __m128i inkTop = _mm_cmpeq_epi8(
            _mm_and_si128(_mm_shuffle_epi8(_mm256_castsi256_si128(b), pickTop), selectTop), selectTop);
        __m128i top = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 32));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 32), _mm_blendv_epi8(top, colourTop, inkTop));
    }
}
#endif

// Row y of the text overlay from column left to right (exclusive). Where
// the processor has AVX2 it goes by the row's bits, a row being learnt
// looked at first, and passes over the runs with no text; elsewhere, and
// for a row overlaid the first time after text landed on it, it reads the
// row's text as it overlays it.
inline void overlayTextRow(int y, int left, int right, const uint8_t* colourRun) {
    const uint8_t* text = textBits + pixelOffset(0, y);
    uint8_t* to = baseBits + pixelOffset(0, y);
#ifdef TINT_VECTORS
    const int width = bufferWidth, wholeRuns = width / runPixels;
    const uint16_t* known = haveAvx2() ? knownTextRow(y) : nullptr;
    if (!known && haveAvx2()) {
        if (uint16_t* learnt = textRowToLearn(y)) {
            inkBitsAvx2(text, learnt, wholeRuns);
            if (wholeRuns * runPixels < width)
                learnt[wholeRuns] = inkBitsOf(text + runBytes * wholeRuns, width - wholeRuns * runPixels);
            known = learnt;
        }
    }
    if (known) {
        // The runs the rectangle covers; its two end runs only in part.
        uint16_t inside[textRowRunLimit];
        int firstRun = left / runPixels, endRun = (right + runPixels - 1) / runPixels;
        std::memcpy(inside + firstRun, known + firstRun, sizeof inside[0] * (endRun - firstRun));
        inside[firstRun] &= static_cast<uint16_t>(~((1u << (left - firstRun * runPixels)) - 1));
        int lastStart = (endRun - 1) * runPixels;
        if (right - lastStart < runPixels) inside[endRun - 1] &= static_cast<uint16_t>((1u << (right - lastStart)) - 1);
        int endWhole = endRun < wholeRuns ? endRun : wholeRuns;
        if (endWhole > firstRun) overlayBitsAvx2(to + runBytes * firstRun, inside + firstRun, endWhole - firstRun, colourRun);
        if (endRun > wholeRuns)
            overlayRunPixels(to + runBytes * wholeRuns, inside[wholeRuns], width - wholeRuns * runPixels, colourRun);
        return;
    }
#endif
    overlayRow(text + 3 * left, to + 3 * left, right - left, colourRun);
}

}  // namespace

// Rows lie one after another from the bottom row up, so both surfaces are
// one run of bytes starting at the bottom row.
void copyPictureToDisplay() {
    const int width = bufferWidth, height = bufferHeight;
    if (width <= 0 || height <= 0) return;
    std::memcpy(baseBits + pixelOffset(0, height - 1), picBuf + pixelOffset(0, height - 1),
                static_cast<size_t>(width) * height * 3);
}

SURFACE_PASS void composeDisplay() {
    const ColourSettings& c = colourSettings;
    if (backlogActive) {
        fillRgb(baseBits, c.backlogBackground.red, c.backlogBackground.green, c.backlogBackground.blue);
        return;
    }
    if (graphicMode == 1) {
        copyPictureToDisplay();
        return;
    }
    // Copies: the surfaces' bytes could alias the settings as far as the
    // compiler knows, which would make it reload them for every byte.
    const RgbColour low = c.tintLow, high = c.tintHigh;
    const int width = bufferWidth, height = bufferHeight;
    const bool byteRange = inByteRange(low) && inByteRange(high);
    if (width <= 0 || height <= 0) return;
    TintRun run;
    if (byteRange) makeTintRun(run, low, high);
    // Every pixel is tinted alike, so both surfaces are worked as one run of
    // bytes from the bottom row up, in the order they lie in memory.
    const uint8_t* from = picBuf + pixelOffset(0, height - 1);
    uint8_t* to = baseBits + pixelOffset(0, height - 1);
    int pixels = width * height;
#ifdef TINT_VECTORS
    if (byteRange && haveAvx2()) {
        int done = tintBlocksAvx2(from, to, 3 * pixels, run) / 3;  // whole runs: whole pixels
        from += 3 * done, to += 3 * done, pixels -= done;
    }
#endif
#ifdef __wasm_simd128__
    if (byteRange) {
        int done = tintRunsSimd128(from, to, 3 * pixels, run) / 3;  // whole runs: whole pixels
        from += 3 * done, to += 3 * done, pixels -= done;
    }
#endif
    if (byteRange) tintRow(from, to, pixels, run, low, high);
    else tintPixels(from, to, pixels, low, high);
}

SURFACE_PASS void overlayText(HostWindow window, int x0, int y0, int x1, int y1) {
    const RgbColour& colour = colourSettings.textColour[backlogActive ? 1 : 0];
    uint8_t colourRun[runBytes];
    for (int k = 0; k < runBytes; k += 3) {
        colourRun[k] = static_cast<uint8_t>(colour.blue);
        colourRun[k + 1] = static_cast<uint8_t>(colour.green);
        colourRun[k + 2] = static_cast<uint8_t>(colour.red);
    }
    // Off the surfaces nothing is text; clamping only saves the empty turns.
    int left = x0 < 0 ? 0 : x0, right = x1 > bufferWidth ? bufferWidth : x1;
    int top = y0 < 0 ? 0 : y0, bottom = y1 > bufferHeight ? bufferHeight : y1;
    if (left < right)
        for (int y = top; y < bottom; ++y) overlayTextRow(y, left, right, colourRun);
    Rect rect = {x0, y0, x1, y1 + repaintOffset};
    platInvalidate(window, &rect);
}

void drawScene(HostWindow, int scene) {
    const RgbColour& background = colourSettings.pictureBackground;
    fillRgb(picBuf, background.red, background.green, background.blue);
    // A number outside the table shows the background only, like scene 0.
    if (scene > 0 && scene < sceneCount) {
        for (int slot = sceneSlots - 1; slot >= 0; --slot) {
            int g = sceneTable[scene][slot];
            if (g >= 0) loadGraphic(g);
        }
    }
    copyPictureToDisplay();
}

void resetComposition() { composition = CompositionState{}; }

// Every field is saved: one added to CompositionState goes into the two
// functions below, or the assertion stops the build.
static_assert(sizeof(CompositionState) ==
                  stateFieldBytes<CompositionState>({sizeof(ColourSettings), sizeof(int), sizeof(int)}),
              "every field of the composition is saved");

namespace {

// The colours in the order a bookmark holds them.
const int keptColours = 6;
RgbColour* coloursOf(ColourSettings& c, int i) {
    RgbColour* all[keptColours] = {&c.tintLow,           &c.tintHigh,      &c.pictureBackground,
                                   &c.backlogBackground, &c.textColour[0], &c.textColour[1]};
    return all[i];
}

}  // namespace

void saveComposition(std::vector<uint8_t>& out) {
    for (int i = 0; i < keptColours; ++i) {
        const RgbColour& c = *coloursOf(composition.colourSettings, i);
        putInt(out, c.red), putInt(out, c.green), putInt(out, c.blue);
    }
    putInt(out, composition.backlogActive);
    putInt(out, composition.graphicMode);
}

void readComposition(StateReader& r, CompositionState& s) {
    for (int i = 0; i < keptColours; ++i) {
        RgbColour& c = *coloursOf(s.colourSettings, i);
        c.red = takeInt(r, 0, 255), c.green = takeInt(r, 0, 255), c.blue = takeInt(r, 0, 255);
    }
    s.backlogActive = takeFlag(r);
    s.graphicMode = takeInt(r, -modeBound, modeBound);
}
