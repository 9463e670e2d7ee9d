// text_engine_test.cpp -- code page 932 decoding, the font map, wrapping and glyph pixels.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/text_engine.h"

namespace {

// ---------------------------------------------------------------- decoding

struct DecodeCase {
    const char* what;
    const char* bytes;
    // Bytes handed to the decoder, which may be fewer than the literal holds; the decoder must
    // stop here and not at the terminator.
    int length;
    const char* utf8;
};

// Whatever cannot be decoded becomes U+FFFD, the bytes EF BF BD in UTF-8. How many bytes it
// swallows differs: 82 20 gives U+FFFD for the lead alone and keeps the space, while the unmapped
// pair 85 80 is consumed whole and gives a single U+FFFD.
const DecodeCase decodeCases[] = {
    {"ascii", "Abc 1~\\", 7, "Abc 1~\\"},
    {"length is respected", "ABCD", 2, "AB"},
    {"half-width katakana", "\xB1\xDF\xA1", 3, "ｱﾟ｡"},
    {"hiragana", "\x82\xA9\x82\xC8", 4, "かな"},
    {"kanji", "\x8A\xBF\x8E\x9A", 4, "漢字"},
    {"kanji with a backslash trail byte", "\x95\x5C\x83\x5C", 4, "表ソ"},
    {"NEC row 13", "\x87\x40\x87\x90", 4, "①≒"},
    {"IBM extension", "\xFA\x40", 2, "ⅰ"},
    {"lead byte cut off by the end", "a\x82", 2, "a\xEF\xBF\xBD"},
    {"broken pair keeps its ASCII trail", "\x82\x20x", 3, "\xEF\xBF\xBD x"},
    {"unmapped pair is one unknown", "\x85\x80z", 3, "\xEF\xBF\xBDz"},
    {"byte that is no character", "\xA0\xFF", 2, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"empty", "", 0, ""},
    {"negative length", "abc", -1, ""},
};

TEST(TextEngineDecode, TableOfCases) {
    for (const DecodeCase& c : decodeCases) EXPECT_EQ(decodeCp932(c.bytes, c.length), c.utf8) << c.what;
}

TEST(TextEngineDecode, NeverReadsPastLength) {
    // Exactly sized heap blocks: the sanitizer sees any read beyond them.
    std::vector<char> lead(1, '\x82');
    // A lead byte with nothing behind it must become U+FFFD without a look at the next byte.
    EXPECT_EQ(decodeCp932(lead.data(), 1), "\xEF\xBF\xBD");
    std::vector<char> text(3000);
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        text[i] = '\x82';
        text[i + 1] = '\xA0';
    }
    text.back() = '\x88';
    std::string out = decodeCp932(text.data(), int(text.size()));
    EXPECT_EQ(out.size(), 1499u * 3 + 3);  // 1499 あ and one U+FFFD
}

// ---------------------------------------------------------------- drawing fixture

const int surfaceWidth = 201;  // odd: rows carry padding
const int surfaceHeight = 100;

struct Surface {
    // Rounds the row up to a multiple of four: 201 * 3 = 603 bytes become 604, so each row ends in
    // one padding byte.
    int stride = (surfaceWidth * 3 + 3) & ~3;
    // Starts out white, padding included, so that anything the engine writes can be told from what
    // it left alone.
    std::vector<uint8_t> bits = std::vector<uint8_t>(size_t(stride) * surfaceHeight, 0xFF);
    // Takes y from the top although the bottom row is stored first: y = 99 starts at byte 0 and y
    // = 0 at 99 * 604 = 59796.
    const uint8_t* at(int x, int y) const { return &bits[size_t((surfaceHeight - 1 - y) * stride + x * 3)]; }
    int black(int x, int y) const { return at(x, y)[0] == 0 && at(x, y)[1] == 0 && at(x, y)[2] == 0; }
};

// The font most tests draw with. The initialiser zeroes the fields not set here, weight and the
// style flags among them, so a test can change a single field and know the rest.
LogFont textFont(int height) {
    LogFont f = {};
    f.height = height;
    f.charSet = 128;
    f.quality = 2;
    f.pitchAndFamily = 0x31;
    // The face name is in code page 932, like the text. The count 15 covers the name's bytes
    // without the literal's terminator.
    memcpy(f.faceName, "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", 15);
    return f;
}

// Draws on the whole test surface and returns the engine's result, the height of all lines in
// pixels. A line is 8 pixels high unless the test passes another height.
int draw(Surface& s, const char* text, Rect r, int flags, int height = -8) {
    return textEngineDraw(textFont(height), s.bits.data(), surfaceWidth, surfaceHeight, text, r, flags);
}

struct Box {
    // The extremes start reversed so that the first pixel found replaces all four. An empty box
    // therefore passes many edge checks, which is why tests look at count as well.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;  // inclusive; right -1: no pixel
    int count = 0;
};

// Black pixels inside the rows [y0, y1) and the columns [x0, x1).
Box blackBox(const Surface& s, int x0 = 0, int y0 = 0, int x1 = surfaceWidth, int y1 = surfaceHeight) {
    Box b;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (s.black(x, y)) {
                b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
                ++b.count;
            }
    return b;
}

// Every byte is either untouched white or glyph black, padding included.
void expectOnlyBlackAndWhite(const Surface& s) {
    for (int y = 0; y < surfaceHeight; ++y)
        for (int x = 0; x < surfaceWidth; ++x) {
            const uint8_t* p = s.at(x, y);
            // A fatal assertion returns from this helper only, not from the test that called it,
            // and it requires the helper to return void.
            ASSERT_TRUE((p[0] == 0 && p[1] == 0 && p[2] == 0) || (p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF))
                << x << "," << y;
        }
    // Here y counts rows as stored, not from the top. With 603 pixel bytes in a row of 604, the
    // loop checks byte 603 of each row.
    for (int y = 0; y < surfaceHeight; ++y)
        for (int i = surfaceWidth * 3; i < s.stride; ++i) ASSERT_EQ(s.bits[size_t(y * s.stride + i)], 0xFF);
}

const char kanjiLine[] = "\x8A\xBF\x8E\x9A\x82\xA9\x82\xC8";  // 漢字かな

// ---------------------------------------------------------------- fonts

TEST(TextEngineFont, JapaneseFontsAreInstalled) {
    // The glyph tests compare against these two families, so a machine without them fails here
    // with the package to install.
    QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains("MisakiGothic")) << "install fonts-misaki";
    EXPECT_TRUE(families.contains("IPAPGothic")) << "install fonts-ipafont-gothic";
}

TEST(TextEngineFont, LineHeightFromLogFontHeight) {
    // The sign does not matter, 0 falls back to 12, and sizes are capped at 1024. INT32_MIN has no
    // positive counterpart in 32 bits, so a plain negation would overflow before the cap applies.
    const std::pair<int32_t, int> cases[] = {{-8, 8}, {-12, 12}, {12, 12}, {0, 12}, {5000, 1024}, {INT32_MIN, 1024}};
    for (auto c : cases) EXPECT_EQ(textEngineLineHeight(textFont(c.first)), c.second) << c.first;
}

// The shape of one character's black pixels, relative to its top-left pixel.
std::set<std::pair<int, int>> shapeOf(const Surface& s) {
    // Subtracting the box's corner makes shapes comparable wherever they were drawn. On a blank
    // surface the set stays empty and the box's INT_MAX start values are never used.
    Box b = blackBox(s);
    std::set<std::pair<int, int>> shape;
    for (int y = 0; y < surfaceHeight; ++y)
        for (int x = 0; x < surfaceWidth; ++x)
            if (s.black(x, y)) shape.insert({x - b.left, y - b.top});
    return shape;
}

// The reference for a glyph: draws the text with Qt directly, without the text engine, and copies
// the result into a Surface so that shapeOf can treat both alike.
std::set<std::pair<int, int>> shapeFromFamily(const char* family, int pixelSize, const QString& text) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    // Without antialiasing a pixel is either set or not, as on the engine's surface. Without
    // merging, a character the family lacks cannot be borrowed from another font and pass for its
    // own.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    font.setHintingPreference(QFont::PreferNoHinting);
    QImage image(surfaceWidth, surfaceHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is read below.
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        // The point is the left end of the baseline, not the top left corner, so y = 50 leaves
        // room above for the glyph. The exact spot drops out in shapeOf.
        p.drawText(QPoint(10, 50), text);
    }
    Surface s;
    for (int y = 0; y < surfaceHeight; ++y)
        for (int x = 0; x < surfaceWidth; ++x)
            if (qAlpha(image.pixel(x, y))) {
                uint8_t* p = &s.bits[size_t((surfaceHeight - 1 - y) * s.stride + x * 3)];
                p[0] = p[1] = p[2] = 0;
            }
    return shapeOf(s);
}

TEST(TextEngineFont, EightPixelsDrawMisakiAndLargerIpa) {
    struct {
        int height;
        const char* family;
    } cases[] = {{-8, "MisakiGothic"}, {-12, "IPAPGothic"}, {16, "IPAPGothic"}};
    for (auto c : cases) {
        Surface s;
        // One kanji makes one line, so the returned height is the pixel size itself, whatever the
        // sign of the requested height.
        EXPECT_EQ(draw(s, "\x8A\xBF", {10, 10, 190, 90}, 0, c.height), std::abs(c.height));  // 漢
        EXPECT_EQ(shapeOf(s), shapeFromFamily(c.family, std::abs(c.height), QString::fromUtf8("漢"))) << c.height;
        Box b = blackBox(s);
        EXPECT_GE(b.top, 10);
        EXPECT_LT(b.bottom, 10 + std::abs(c.height)) << "a kanji stays inside its own line";
    }
    Surface s;
    draw(s, kanjiLine, {10, 10, 190, 90}, 0);
    Box b = blackBox(s);
    EXPECT_LE(b.bottom - b.top + 1, 8);
    // Four full-width characters take 8 columns each, so their pixels span at most 32.
    EXPECT_LE(b.right - b.left + 1, 4 * 8);
}

TEST(TextEngineFont, DialogUnitsOfNinePoints) {
    int baseX = 0, baseY = 0;
    textEngineDialogUnits(9, baseX, baseY);
    // Nine points at 96 dots per inch are 9 * 96 / 72 = 12 pixels. The width is only held to a
    // range.
    EXPECT_EQ(baseY, 12);
    EXPECT_GE(baseX, 4);
    EXPECT_LE(baseX, 8);
}

// ---------------------------------------------------------------- drawing

TEST(TextEngineDraw, BlackGlyphsInsideTheRectangle) {
    Surface s;
    Rect r = {20, 30, 180, 60};
    EXPECT_EQ(draw(s, kanjiLine, r, textWordBreak), 8);
    expectOnlyBlackAndWhite(s);
    Box b = blackBox(s);
    // Must be fatal and come first: a blank surface gives left = INT_MAX and right = -1, which
    // would pass every check below.
    ASSERT_GT(b.count, 20);
    EXPECT_GE(b.left, r.left);
    EXPECT_GE(b.top, r.top);
    EXPECT_LT(b.bottom, r.top + 8);
    EXPECT_LT(b.right, r.left + 4 * 8);
}

TEST(TextEngineDraw, LineCountsGiveTheHeight) {
    // A line feed ends one line and opens another, even an empty one: "a\n\nb\n" has the lines a,
    // empty, b and empty, 4 * 8 = 32. Only the empty text has no line at all.
    struct {
        const char* text;
        int height;
    } cases[] = {
        {"", 0},
        {"\n", 16},
        {"a", 8},
        {"\x82\xA0\n\x82\xA2", 16},  // あ LF い
        {"a\n\nb\n", 32},
    };
    for (auto c : cases) {
        Surface s;
        EXPECT_EQ(draw(s, c.text, {0, 0, 200, 100}, textWordBreak), c.height) << c.text;
    }
    Surface s;
    EXPECT_EQ(draw(s, "a", {0, 0, 200, 100}, textWordBreak, 20), 20) << "line height is the pixel size";
}

TEST(TextEngineDraw, LineFeedStartsTheNextLineAtTheLeft) {
    Surface s;
    EXPECT_EQ(draw(s, "\x82\xA0\x82\xA0\n\x82\xA2", {10, 10, 190, 90}, 0), 16);
    // With the top at 10 and lines of 8, the first line owns rows 10 to 17 and the second rows 18
    // to 25.
    Box first = blackBox(s, 0, 10, surfaceWidth, 18), second = blackBox(s, 0, 18, surfaceWidth, 26);
    EXPECT_GT(first.count, 0);
    EXPECT_GT(second.count, 0);
    EXPECT_GT(first.right, 10 + 8) << "two characters on the first line";
    EXPECT_LT(second.right, 10 + 8) << "one on the second, from the left edge";
}

TEST(TextEngineDraw, JapaneseLineBreaking) {
    // Six full-width characters into a line of five (40 pixels): the sixth
    // must not begin the next line, or the fifth must not end this one, so
    // the fifth moves down with it.
    const char k[] = "\x8A\xBF";  // 漢
    struct {
        const char* what;
        const char* last;  // after four kanji: the fifth and sixth characters
        int firstLine;     // characters on the first line
    } cases[] = {
        {"kanji break anywhere", "\x8A\xBF\x8E\x9A", 5},
        {"。 never starts a line", "\x8A\xBF\x81\x42", 4},
        {"、 never starts a line", "\x8A\xBF\x81\x41", 4},
        {"」 never starts a line", "\x8A\xBF\x81\x76", 4},
        {"ー never starts a line", "\x8A\xBF\x81\x5B", 4},
        {"small っ never starts a line", "\x8A\xBF\x82\xC1", 4},
        {"「 never ends a line", "\x81\x75\x8A\xBF", 4},
        {"…… stays together", "\x81\x63\x81\x63", 4},
    };
    Rect r = {10, 10, 50, 90};
    for (auto c : cases) {
        // Six characters of 8 pixels need 48, and the rectangle is 40 wide, so there is always a
        // second line.
        std::string text = std::string(k) + k + k + k + c.last;
        Surface s;
        EXPECT_EQ(draw(s, text.c_str(), r, textWordBreak), 16) << c.what;
        Box first = blackBox(s, 0, 10, surfaceWidth, 18), second = blackBox(s, 0, 18, surfaceWidth, 26);
        // The line's last pixel must lie in the cell of its last character. With four characters
        // that is from 10 + 3 * 8 = 34 up to, but not including, 42.
        EXPECT_GE(first.right, r.left + (c.firstLine - 1) * 8) << c.what;
        EXPECT_LT(first.right, r.left + c.firstLine * 8) << c.what;
        // The second line holds the other 6 - firstLine characters, so its last cell begins (5 -
        // firstLine) * 8 from the left: 8 when the fifth character moved down too.
        EXPECT_GE(second.right, r.left + (5 - c.firstLine) * 8) << c.what;
        expectOnlyBlackAndWhite(s);
    }
}

TEST(TextEngineDraw, LatinWordsWrapAtSpacesAndLongWordsAnywhere) {
    Surface words;
    Rect r = {10, 10, 10 + 30, 90};  // "aaaa " is 20 pixels, "aaaa bbbb" 36
    int h = draw(words, "aaaa bbbb", r, textWordBreak);
    EXPECT_EQ(h, 16);
    Box second = blackBox(words, 0, 18, surfaceWidth, 26);
    // The space at the break must not be carried over, or it would push the word to the right.
    EXPECT_LT(second.left, r.left + 3) << "the second word starts at the left edge";

    Surface longWord;
    // The exact count of lines depends on the letters' widths, so the test asks only for whole
    // lines and more than one.
    EXPECT_EQ(draw(longWord, "abcdefghijklmnopqrstuvwxyz", {10, 10, 30, 90}, textWordBreak) % 8, 0);
    EXPECT_GT(draw(longWord, "abcdefghijklmnopqrstuvwxyz", {10, 10, 30, 90}, textWordBreak), 8);
    EXPECT_LT(blackBox(longWord).right, 30);

    Surface unwrapped;
    EXPECT_EQ(draw(unwrapped, "aaaa bbbb", r, 0), 8) << "no wrap without textWordBreak";
}

TEST(TextEngineDraw, CentredLines) {
    Surface left, centred;
    Rect r = {0, 0, 160, 40};
    draw(left, "\x82\xA0", r, textWordBreak);
    draw(centred, "\x82\xA0", r, textWordBreak | textCenter);
    Box a = blackBox(left), b = blackBox(centred);
    EXPECT_LT(a.left, 8);
    // The middle of the ink may be off the middle of the rectangle, as a glyph need not fill its
    // cell evenly.
    EXPECT_NEAR((b.left + b.right) / 2.0, 80, 4);
    // The same glyph is drawn in both, so its own margins cancel out and the shift is exact: (160
    // - 8) / 2 = 76.
    EXPECT_EQ(b.left - a.left, (160 - 8) / 2);
}

TEST(TextEngineDraw, MeasureOnlyDrawsNothing) {
    Surface s, drawn;
    Rect r = {0, 0, 50, 100};
    int measured = draw(s, "\x8A\xBF\x8A\xBF\x8A\xBF\x8A\xBF\x8A\xBF\x8A\xBF\x8A\xBF\x8A\xBF", r,
                        textWordBreak | textCenter | textMeasureOnly);
    EXPECT_EQ(blackBox(s).count, 0);
    EXPECT_EQ(measured, draw(drawn, "\x8A\xBF\x8A\xBF\x8A\xBF\x8A\xBF\x8A\xBF\x8A\xBF\x8A\xBF\x8A\xBF", r,
                             textWordBreak | textCenter));
    // Six of the eight kanji fit into 50 pixels (6 * 8 = 48), and the other two make a second
    // line.
    EXPECT_EQ(measured, 16);
    // With no surface the engine still lays the text out and returns its height, even though
    // textMeasureOnly is not set.
    EXPECT_EQ(textEngineDraw(textFont(-8), nullptr, 0, 0, "ab\ncd", r, textWordBreak), 16) << "no surface";
}

TEST(TextEngineDraw, SpacesHaveNoPixels) {
    Surface s;
    EXPECT_EQ(draw(s, "     \x81\x40 ", {0, 0, 200, 100}, textWordBreak), 8);  // ideographic space too
    EXPECT_EQ(blackBox(s).count, 0);
}

TEST(TextEngineDraw, ClippedToRectangleAndSurface) {
    std::string longText;
    // Forty times four characters make 160, far more than any of the rectangles below can show.
    for (int i = 0; i < 40; ++i) longText += kanjiLine;
    struct {
        Rect rect;
        int flags;
    } cases[] = {
        {{20, 20, 60, 30}, 0},                        // one line, cut right and below
        {{20, 20, 60, 30}, textWordBreak},            // many lines, cut below
        {{-50, -3, 400, 5}, textWordBreak},           // beyond the surface's left, top and right
        {{150, 95, 600, 400}, textWordBreak},         // beyond its right and bottom
        {{300, 300, 400, 400}, textWordBreak},        // wholly outside
    };
    for (auto c : cases) {
        Surface s;
        int h = draw(s, longText.c_str(), c.rect, c.flags);
        EXPECT_EQ(h % 8, 0);
        Box b = blackBox(s);
        // A rectangle outside the surface leaves no pixels, and then there are no edges to
        // compare.
        if (b.count == 0) continue;
        EXPECT_GE(b.left, c.rect.left);
        EXPECT_GE(b.top, c.rect.top);
        EXPECT_LT(b.right, c.rect.right);
        EXPECT_LT(b.bottom, c.rect.bottom);
        expectOnlyBlackAndWhite(s);
    }
    Surface s;
    // Forty pixels hold 5 characters, so 160 make 32 lines and a height of 256, though the
    // rectangle is only 10 rows high.
    EXPECT_EQ(draw(s, longText.c_str(), {20, 20, 60, 30}, textWordBreak), 160 * 8 / 5)
        << "the height counts the clipped lines too";
}

TEST(TextEngineDraw, EmptyOrInvertedRectangleStillEnds) {
    Surface s;
    // Each line takes at least one character even when none fits; otherwise wrapping would never
    // advance. Three characters give 3 * 8 = 24.
    EXPECT_EQ(draw(s, "\x82\xA0\x82\xA2\x82\xA4", {10, 10, 10, 90}, textWordBreak), 24) << "one per line";
    EXPECT_EQ(draw(s, "abc", {10, 10, -5, 90}, textWordBreak), 24);
    EXPECT_EQ(blackBox(s).count, 0);
    // Null text counts as empty: height 0.
    EXPECT_EQ(textEngineDraw(textFont(-8), s.bits.data(), surfaceWidth, surfaceHeight, nullptr, {0, 0, 9, 9}, 0), 0);
}

TEST(TextEngineDraw, SameTextSamePixelsWhateverCameBefore) {
    Surface first, second, other;
    Rect r = {5, 5, 120, 95};
    const char* text = "\x8C\xE1\x94\x79\x82\xCD\x94\x4C\x82\xC5\x82\xA0\x82\xE9\x81\x42" "Abc";  // 吾輩は猫である。Abc
    draw(first, text, r, textWordBreak);
    // Another size and alignment in between, so that anything the engine keeps from this call
    // would show in the next one.
    draw(other, text, r, textWordBreak | textCenter, 24);
    draw(second, text, r, textWordBreak);
    // Compares the raw bytes, padding included, and not just the shapes.
    EXPECT_EQ(first.bits, second.bits);
}

// Glyph pixels are kept per font: a font that differs in one field must never
// be served another's, and the first font must come back as it was.
TEST(TextEngineDraw, FontsDifferingInOneFieldKeepTheirOwnPixels) {
    const char* text = "\x8A\xBF\x8E\x9A\x82\xA9\x82\xC8" "Ag";  // 漢字かなAg
    Rect r = {5, 5, 195, 95};
    LogFont plain = textFont(-12);
    // Set explicitly so that the bold variant differs from this font in weight alone.
    plain.weight = 400;
    struct {
        const char* what;
        void (*change)(LogFont&);
    } variants[] = {
        {"one pixel larger", [](LogFont& f) { f.height = -13; }},
        {"bold", [](LogFont& f) { f.weight = 700; }},
        {"italic", [](LogFont& f) { f.italic = 1; }},
        {"underline", [](LogFont& f) { f.underline = 1; }},
        {"strike-out", [](LogFont& f) { f.strikeOut = 1; }},
    };
    Surface before;
    textEngineDraw(plain, before.bits.data(), surfaceWidth, surfaceHeight, text, r, 0);
    ASSERT_GT(blackBox(before).count, 0);
    for (auto v : variants) {
        // Starts from the plain font each time, so the changes never add up.
        LogFont f = plain;
        v.change(f);
        Surface s;
        textEngineDraw(f, s.bits.data(), surfaceWidth, surfaceHeight, text, r, 0);
        // If the kept glyphs were looked up without the changed field, this font would get the
        // plain one's pixels and the surfaces would be equal.
        EXPECT_NE(s.bits, before.bits) << v.what;
        expectOnlyBlackAndWhite(s);
    }
    Surface after;
    textEngineDraw(plain, after.bits.data(), surfaceWidth, surfaceHeight, text, r, 0);
    EXPECT_EQ(after.bits, before.bits);
}

// Every character of code page 932 in three sizes is more than the glyph
// cache keeps, so it is emptied in the middle of a text; a text drawn before
// and after comes out the same.
TEST(TextEngineDraw, SamePixelsAfterTheGlyphCacheFillsUp) {
    std::string every;
    // Leads 81 to 9F and E0 to FC are 60 values, and trails 40 to FC without 7F are 188, which
    // makes 60 * 188 = 11280 pairs. None contains a zero byte, so c_str() below passes them all.
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            if (trail != 0x7F) every += char(lead), every += char(trail);
    }
    const char* text = "\x8C\xE1\x94\x79\x82\xCD\x94\x4C\x82\xC5\x82\xA0\x82\xE9\x81\x42";  // 吾輩は猫である。
    Rect r = {0, 0, surfaceWidth, surfaceHeight};
    Surface before, after;
    draw(before, text, r, textWordBreak, -12);
    // None of these sizes is the sample's own 12, so its glyphs are not asked for again until the
    // final draw.
    for (int height : {-9, -10, -11}) {
        Surface s;
        // Far more lines than the surface can show; the height counts those below its bottom edge
        // too.
        EXPECT_GT(draw(s, every.c_str(), r, textWordBreak, height), surfaceHeight);
        EXPECT_GT(blackBox(s).count, 0);
        expectOnlyBlackAndWhite(s);
    }
    draw(after, text, r, textWordBreak, -12);
    EXPECT_EQ(after.bits, before.bits);
}

}  // namespace
