// posix_text_engine.cpp -- code page 932 decoding, the font map, Japanese line breaking and mono glyphs.
//
// Sections: DECODING, FONTS, GLYPH CACHE, LAYOUT, DRAWING, DIALOG UNITS.
// Line breaking and the lines themselves are text_layout.cpp's; the font
// map's sizes, a draw's frame and the ink runs text_metrics.cpp's.
//
// Layout is done here, one character at a time at whole-pixel positions, not
// by the toolkit's paragraph layout: the widths that decide the wrap are the
// widths that are drawn, and the result is the same on every machine that has
// the two Japanese fonts. Each character's advance and mono pixels are taken
// from the toolkit once per font and kept, so drawing a page copies pixels
// instead of shaping every character again.
#include "platform/text_engine.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/shift_jis.h"
#include "platform/text_layout.h"
#include "platform/text_metrics.h"

// ---------------------------------------------------------------- DECODING

static const char replacementUtf8[] = "\xEF\xBF\xBD";  // U+FFFD
static const int decodeChunkBytes = 1024;                // output buffer per iconv call

static iconv_t cp932Converter = (iconv_t)-1;  // opened on first use, kept for the process
static int cp932Opened;                       // 1 once opening was tried

static iconv_t cp932Handle() {
    if (!cp932Opened) {
        cp932Opened = 1;
        cp932Converter = iconv_open("UTF-8", "CP932");
    }
    return cp932Converter;
}

// Without the converter (a system without gconv modules) ASCII and half-width
// katakana still come through; everything else is unknown.
static std::string decodeWithoutConverter(const unsigned char* in, int length) {
    std::string out;
    for (int i = 0; i < length; ++i) {
        if (in[i] < 0x80) {
            appendCodePoint(out, in[i]);
        } else if (in[i] >= 0xA1 && in[i] <= 0xDF) {
            appendCodePoint(out, 0xFF61 + (in[i] - 0xA1));
        } else {
            out += replacementUtf8;
            if (isShiftJisLeadByte(in[i]) && i + 1 < length && in[i + 1] >= 0x80 && in[i + 1] <= 0xFC) ++i;
        }
    }
    return out;
}

std::string decodeCp932(const char* bytes, int length) {
    std::string out;
    if (!bytes || length <= 0) return out;
    iconv_t cd = cp932Handle();
    if (cd == (iconv_t)-1) return decodeWithoutConverter((const unsigned char*)bytes, length);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes);  // iconv's signature; the input is only read
    size_t inLeft = size_t(length);
    char buffer[decodeChunkBytes];
    while (inLeft > 0) {
        char* o = buffer;
        size_t oLeft = sizeof buffer;
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buffer, size_t(o - buffer));
        if (r != size_t(-1)) break;
        if (errno == E2BIG) continue;
        // The byte at in starts no character (or one cut off by the end). A
        // well-formed pair with no mapping is one unknown character; a trail
        // byte that is ASCII is read again as itself.
        unsigned char b0 = (unsigned char)in[0];
        size_t skip = 1;
        if (isShiftJisLeadByte(b0) && inLeft >= 2) {
            unsigned char b1 = (unsigned char)in[1];
            if (b1 >= 0x80 && b1 <= 0xFC) skip = 2;
        }
        out += replacementUtf8;
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

// ---------------------------------------------------------------- FONTS

static const char misakiFamily[] = "MisakiGothic";
static const char ipaFamily[] = "IPAPGothic";

// Every face name maps to the same two Japanese fonts, so the pixels never
// depend on which fonts a machine happens to have as its defaults.
static QFont mappedFont(const LogFont& description) {
    int size = pixelSizeOf(description);
    QFont font;
    if (size <= misakiLargestSize)
        font.setFamilies(QStringList{QString::fromLatin1(misakiFamily), QString::fromLatin1(ipaFamily)});
    else
        font.setFamilies(QStringList{QString::fromLatin1(ipaFamily), QString::fromLatin1(misakiFamily)});
    font.setPixelSize(size);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    // No hinting: the rasteriser alone decides the pixels, not the machine's
    // font configuration or its hinting engine.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setWeight(drawnBold(description) ? QFont::Bold : QFont::Normal);
    font.setItalic(description.italic != 0);
    font.setUnderline(description.underline != 0);
    font.setStrikeOut(description.strikeOut != 0);
    return font;
}

// The toolkit needs a QGuiApplication for fonts; without one (a command line
// tool) text is laid out in fixed cells and nothing is drawn.
static int haveGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

namespace {

// A tool with no window has no use for a runtime folder: the toolkit's
// notice that it chose one would only stand among the tool's diagnostics.
QtMessageHandler toolkitHandler;

void toolMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    if (toolkitHandler) toolkitHandler(type, context, text);
    else std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

}  // namespace

void textEngineStartToolkit() {
    if (QCoreApplication::instance()) return;
    // No window is wanted, and a display may not be there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    toolkitHandler = qInstallMessageHandler(toolMessage);
    static int argc = 1;
    static char name[] = "tvaro";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}

// ---------------------------------------------------------------- GLYPH CACHE

// One mapped font with what every draw asks of it. The key holds exactly what
// mappedFont reads: the pixel size and the four style flags.
struct CachedFont {
    uint32_t key;
    QFont font;
    std::optional<QFontMetrics> metrics;  // made once a QGuiApplication exists
    int descent;                          // clamped to [0, pixel size]
    int pixelsKept;                       // 1: glyphs are drawn from the cache's pixels
};

// A row run of glyph pixels, relative to the left of the character's cell and
// the top of its line.
struct GlyphRun {
    int32_t dy, dx, length;
};

struct CachedGlyph {
    int advance;
    int32_t firstRun;  // into glyphRuns; -1 until the pixels are taken
    int32_t runCount;
};

// Past any of these the cache is emptied and fills again from what is drawn.
static const int maxCachedFonts = 16;         // a scenario uses a handful of sizes
static const size_t maxCachedGlyphs = 8192;   // characters of every font together
static const size_t maxCachedRuns = 1 << 19;  // 6 MB of glyph pixels
static const int glyphMargin = 2;             // pixels around a glyph's ink box when taking its pixels
static const int maxGlyphTries = 4;           // times the box grows when ink touches its edge
// Up to this size the toolkit draws a glyph as one fixed bitmap wherever it
// lands, so its pixels can be kept; above it, as an outline filled anew.
static const int maxCachedPixelSize = 64;

static CachedFont cachedFonts[maxCachedFonts];  // [0, cachedFontCount) in use
static int cachedFontCount;
static std::unordered_map<uint64_t, CachedGlyph> cachedGlyphs;  // (font key << 32) | character
static std::vector<GlyphRun> glyphRuns;

static void clearGlyphCache() {
    cachedGlyphs.clear();
    glyphRuns.clear();
}

static uint32_t fontKeyOf(const LogFont& description) {
    uint32_t bold = drawnBold(description);
    return uint32_t(pixelSizeOf(description)) | bold << 11 | uint32_t(description.italic != 0) << 12 |
           uint32_t(description.underline != 0) << 13 | uint32_t(description.strikeOut != 0) << 14;
}

// The font for description, made on first use. Needs a QGuiApplication.
static CachedFont& fontFor(const LogFont& description) {
    uint32_t key = fontKeyOf(description);
    for (int i = 0; i < cachedFontCount; ++i)
        if (cachedFonts[i].key == key) return cachedFonts[i];
    if (cachedFontCount == maxCachedFonts) {
        for (int i = 0; i < maxCachedFonts; ++i) cachedFonts[i] = CachedFont{};
        cachedFontCount = 0;
        clearGlyphCache();
    }
    CachedFont& f = cachedFonts[cachedFontCount++];
    int size = pixelSizeOf(description);
    f.key = key;
    f.font = mappedFont(description);
    f.metrics.emplace(f.font);
    f.descent = f.metrics->descent();
    if (f.descent < 0) f.descent = 0;
    if (f.descent > size) f.descent = size;
    // Underline and strike-out are lines stroked along each character, and
    // where an edge cuts a stroked line decides its end pixels.
    f.pixelsKept = size <= maxCachedPixelSize && !description.underline && !description.strikeOut;
    return f;
}

// The entry of c in font, its advance measured on first use. The reference
// holds until the cache is next asked for a character it does not have.
static CachedGlyph& glyphFor(const CachedFont& font, char32_t c) {
    uint64_t key = uint64_t(font.key) << 32 | c;
    auto it = cachedGlyphs.find(key);
    if (it != cachedGlyphs.end()) return it->second;
    if (cachedGlyphs.size() >= maxCachedGlyphs) clearGlyphCache();
    CachedGlyph g = {font.metrics->horizontalAdvance(QString::fromUcs4(&c, 1)), -1, 0};
    return cachedGlyphs.emplace(key, g).first->second;
}

static int inkOnEdge(const QImage& image) {
    int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (y == 0 || y == h - 1) {
            for (int x = 0; x < w; ++x)
                if (qAlpha(row[x])) return 1;
        } else if (qAlpha(row[0]) || qAlpha(row[w - 1])) {
            return 1;
        }
    }
    return 0;
}

// Draws c alone, exactly as a line draws it (same font, painter settings and
// baseline), into an image around its ink box and appends its pixels as runs.
// Ink that touches the image's edge may go on beyond it, so the image grows;
// what the last and largest image holds is kept.
static void takeGlyphPixels(const CachedFont& font, char32_t c, int advance, std::vector<GlyphRun>& runs) {
    int size = font.font.pixelSize();
    int baseline = size - font.descent;
    QString s = QString::fromUcs4(&c, 1);
    // Relative to the drawing point: the ink box and the character's cell.
    QRect box = font.metrics->boundingRect(s).united(QRect(0, -baseline, advance > 0 ? advance : 1, size));
    int margin = glyphMargin;
    for (int tries = 0; tries < maxGlyphTries; ++tries, margin += size + glyphMargin) {
        QRect area = box.adjusted(-margin, -margin, margin, margin);
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) return;
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setFont(font.font);
            painter.setPen(QColor(0, 0, 0));
            painter.drawText(QPoint(-area.left(), -area.top()), s);
        }
        if (tries + 1 < maxGlyphTries && inkOnEdge(image)) continue;
        for (int y = 0; y < image.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width();) {
                if (!qAlpha(row[x])) {
                    ++x;
                    continue;
                }
                int start = x;
                while (x < image.width() && qAlpha(row[x])) ++x;
                runs.push_back({y + area.top() + baseline, start + area.left(), x - start});
            }
        }
        return;
    }
}

// The entry of c with its pixels taken. Holds as glyphFor's does.
static const CachedGlyph& glyphWithPixels(const CachedFont& font, char32_t c) {
    CachedGlyph* g = &glyphFor(font, c);
    if (g->firstRun >= 0) return *g;
    std::vector<GlyphRun> runs;
    takeGlyphPixels(font, c, g->advance, runs);
    if (glyphRuns.size() + runs.size() > maxCachedRuns) {
        clearGlyphCache();
        g = &glyphFor(font, c);
    }
    g->firstRun = int32_t(glyphRuns.size());
    g->runCount = int32_t(runs.size());
    glyphRuns.insert(glyphRuns.end(), runs.begin(), runs.end());
    return *g;
}

// ---------------------------------------------------------------- LAYOUT

static std::vector<char32_t> codePointsOf(const char* text) {
    std::string utf8 = decodeCp932(text, int(strnlen(text, INT_MAX)));
    QString s = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    std::vector<char32_t> out;
    out.reserve(size_t(s.size()));
    for (char32_t c : s.toUcs4()) out.push_back(c);
    return out;
}

// Whole-pixel advances of every character; control characters take no room.
static std::vector<int> advancesOf(const std::vector<char32_t>& text, const CachedFont* font, int pixelSize) {
    std::vector<int> out(text.size(), 0);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (isInvisible(c)) continue;
        if (!font) out[i] = c < 0x80 ? (pixelSize + 1) / 2 : pixelSize;
        else out[i] = glyphFor(*font, c).advance;
    }
    return out;
}


// ---------------------------------------------------------------- DRAWING

// Copies every visible glyph's cached pixels as black into the surface.
// Pixels of overlapping glyphs simply stay black, as drawn ink would.
static void drawLinesFromCache(const std::vector<char32_t>& text, const std::vector<int>& advance,
                               const std::vector<TextLine>& lines, const CachedFont& font, int pixelSize,
                               const Rect& rect, int centre, const Rect& clip, uint8_t* bits, int width, int height) {
    int64_t stride = surfaceStride(width);
    forEachVisibleGlyph(text, advance, lines, pixelSize, rect, centre, clip, [&](char32_t c, int64_t x, int64_t top) {
        const CachedGlyph& g = glyphWithPixels(font, c);
        const GlyphRun* run = glyphRuns.data() + g.firstRun;
        for (int32_t r = 0; r < g.runCount; ++r, ++run)
            blackRun(bits, height, stride, clip, top + run->dy, x + run->dx, x + run->dx + run->length);
    });
}

// Larger glyphs are filled as outlines and lines are stroked, and their pixels
// along an edge that cuts them depend on where that edge lies: they are drawn
// into an image whose edges are clip's, and every pixel they touched is
// written as black.
static void drawLinesPainted(const std::vector<char32_t>& text, const std::vector<int>& advance,
                             const std::vector<TextLine>& lines, const CachedFont& font, int pixelSize,
                             const Rect& rect, int centre, const Rect& clip, uint8_t* bits, int width, int height) {
    int clipWidth = clip.right - clip.left, clipHeight = clip.bottom - clip.top;
    QImage image(clipWidth, clipHeight, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return;
    image.fill(Qt::transparent);
    int baseline = pixelSize - font.descent;  // kanji fill the line's rows, descenders its last ones
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setFont(font.font);
        painter.setPen(QColor(0, 0, 0));
        forEachVisibleGlyph(text, advance, lines, pixelSize, rect, centre, clip,
                            [&](char32_t c, int64_t x, int64_t top) {
                                painter.drawText(QPoint(int(x - clip.left), int(top + baseline - clip.top)),
                                                 QString::fromUcs4(&c, 1));
                            });
    }
    int64_t stride = surfaceStride(width);
    for (int y = 0; y < clipHeight; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uint8_t* out = bits + (int64_t(height) - 1 - (clip.top + y)) * stride + int64_t(clip.left) * 3;
        for (int x = 0; x < clipWidth; ++x) {
            if (qAlpha(row[x]) == 0) continue;
            out[x * 3] = out[x * 3 + 1] = out[x * 3 + 2] = 0;
        }
    }
}

int textEngineDraw(const LogFont& description, uint8_t* bits, int width, int height, const char* text,
                   const Rect& rect, int flags) {
    if (!text) return 0;
    int pixelSize = pixelSizeOf(description);
    const CachedFont* font = haveGui() ? &fontFor(description) : nullptr;
    std::vector<char32_t> chars = codePointsOf(text);
    std::vector<int> advance = advancesOf(chars, font, pixelSize);
    std::vector<TextLine> lines = layOut(chars, advance, flags & textWordBreak, wrapWidthOf(rect));

    Rect clip = clipOf(rect, width, height);
    if (font && bits && !(flags & textMeasureOnly) && !lines.empty() && clip.left < clip.right &&
        clip.top < clip.bottom)
        (font->pixelsKept ? drawLinesFromCache : drawLinesPainted)(
            chars, advance, lines, *font, pixelSize, rect, flags & textCenter, clip, bits, width, height);
    return linesHeight(lines.size(), pixelSize);
}

// ---------------------------------------------------------------- DIALOG UNITS

void textEngineDialogUnits(int points, int& baseX, int& baseY) {
    LogFont description = dialogFontOf(points);
    int size = pixelSizeOf(description);
    baseY = size;
    if (!haveGui()) {
        baseX = (size + 1) / 2;
        return;
    }
    QFontMetrics metrics(mappedFont(description));
    baseX = dialogBaseX([&](char32_t c) { return metrics.horizontalAdvance(QChar(c)); });
}
