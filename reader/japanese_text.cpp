// japanese_text.cpp -- kanji and kana classes, katakana to hiragana, EUC-JP
// to code page 932.
#include "reader/japanese_text.h"

namespace {

const char32_t replacement = 0xFFFD;

// The length of the sequence a lead byte starts; 0 for no lead byte.
int sequenceLength(uint8_t b) {
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

struct CodeRange {
    char32_t first, last;
};

// What counts as kanji for readings.
const CodeRange kanjiRanges[] = {
    {0x3005, 0x3005},    // 々, the repeat mark
    {0x3006, 0x3006},    // 〆
    {0x30F6, 0x30F6},    // ヶ as in 三ヶ月
    {0x3400, 0x4DBF},    // extension A
    {0x4E00, 0x9FFF},    // the unified ideographs
    {0xF900, 0xFAFF},    // compatibility ideographs
    {0x20000, 0x2A6DF},  // extension B
};
static_assert(sizeof kanjiRanges / sizeof kanjiRanges[0] == 7, "the kanji ranges");

const uint8_t getaCp932[] = {0x81, 0xAC};  // 〓 in code page 932

}  // namespace

std::vector<char32_t> codePointsOf(const std::string& utf8) {
    std::vector<char32_t> out;
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        uint8_t b = static_cast<uint8_t>(utf8[i]);
        int len = sequenceLength(b);
        if (len == 0 || i + static_cast<size_t>(len) > n) {
            out.push_back(replacement);
            ++i;
            continue;
        }
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        int ok = 1;
        for (int k = 1; k < len; ++k) {
            uint8_t t = static_cast<uint8_t>(utf8[i + static_cast<size_t>(k)]);
            if ((t & 0xC0) != 0x80) ok = 0;
            c = (c << 6) | (t & 0x3F);
        }
        if (!ok) {
            out.push_back(replacement);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(len);
    }
    return out;
}


int isKanji(char32_t c) {
    for (const CodeRange& r : kanjiRanges)
        if (c >= r.first && c <= r.last) return 1;
    return 0;
}

int hasKanji(const std::string& utf8) {
    for (char32_t c : codePointsOf(utf8))
        if (isKanji(c)) return 1;
    return 0;
}

std::string katakanaToHiragana(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    // ァ (U+30A1) to ヶ (U+30F6) lie 0x60 above ぁ to ゖ; ヶ itself is
    // counted as kanji above but reads as け where MeCab spells it so.
    for (char32_t c : codePointsOf(utf8)) appendUtf8(out, c >= 0x30A1 && c <= 0x30F6 ? c - 0x60 : c);
    return out;
}

std::string eucJpToCp932(const uint8_t* in, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length;) {
        uint8_t b = in[i];
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
        } else if (b == 0x8E && i + 1 < length && in[i + 1] >= 0xA1 && in[i + 1] <= 0xDF) {
            out += static_cast<char>(in[i + 1]);  // half-width katakana
            i += 2;
        } else if (b == 0x8F && i + 2 < length && in[i + 1] >= 0xA1 && in[i + 2] >= 0xA1) {
            out.append(reinterpret_cast<const char*>(getaCp932), sizeof getaCp932);
            i += 3;
        } else if (b >= 0xA1 && b <= 0xFE && i + 1 < length && in[i + 1] >= 0xA1 && in[i + 1] <= 0xFE) {
            // Row j1 and cell j2 (0x21 to 0x7E each) into Shift-JIS's pair.
            int j1 = b - 0x80, j2 = in[i + 1] - 0x80;
            int s1 = ((j1 + 1) >> 1) + 0x70;
            if (s1 >= 0xA0) s1 += 0x40;
            int s2 = 0;
            if (j1 & 1) {
                s2 = j2 + 0x1F;
                if (s2 >= 0x7F) ++s2;
            } else {
                s2 = j2 + 0x7E;
            }
            out += static_cast<char>(s1);
            out += static_cast<char>(s2);
            i += 2;
        } else {
            out += '?';
            ++i;
        }
    }
    return out;
}
