// text_layout.cpp -- Japanese line breaking and line layout, shared by the text engines.
#include "platform/text_layout.h"

#include <climits>

// ---------------------------------------------------------------- LINE BREAKING

// Characters that never begin a line: closing brackets and punctuation,
// small kana, iteration marks and the prolonged sound mark.
static const char32_t noLineStartChars[] = {
    U'、', U'。', U'，', U'．', U'・', U'：', U'；', U'？', U'！', U'゛', U'゜', U'ヽ', U'ヾ',
    U'ゝ', U'ゞ', U'〃', U'々', U'〆', U'ー', U'‐', U'～', U'〜', U'゠', U'’', U'”', U'）',
    U'〕', U'］', U'｝', U'〉', U'》', U'」', U'』', U'】', U'〙', U'〗', U'°', U'′', U'″',
    U'℃', U'％', U'‰', U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ゎ',
    U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ', U'ヵ', U'ヶ', U'｡',
    U'｣', U'､', U'･', U'ｰ', U'ﾞ', U'ﾟ', U'ｧ', U'ｨ', U'ｩ', U'ｪ', U'ｫ', U'ｬ', U'ｭ', U'ｮ',
    U'ｯ', U')', U']', U'}', U',', U'.', U'!', U'?', U':', U';',
};
// Characters that never end a line: opening brackets and quotes.
static const char32_t noLineEndChars[] = {
    U'（', U'〔', U'［', U'｛', U'〈', U'《', U'「', U'『', U'【', U'〘', U'〖', U'‘', U'“',
    U'｢', U'(', U'[', U'{',
};
// Characters whose runs stay together: …… and ―― are never split.
static const char32_t inseparableChars[] = {U'…', U'‥', U'―'};

template <size_t count>
static int inTable(const char32_t (&table)[count], char32_t c) {
    for (size_t i = 0; i < count; ++i)
        if (table[i] == c) return 1;
    return 0;
}

// Ideographs, kana, full-width forms and the symbols Japanese text sets as
// full-width: a line may break before or after each of them.
static int isCjk(char32_t c) {
    return (c >= 0x2010 && c <= 0x2BFF) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xE000 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           c >= 0x20000;
}

// May a line begin at text[i] (i > 0)? Spaces stay at the end of the line
// they follow, so a break at spaces falls just after them.
static int canBreakBefore(const std::vector<char32_t>& text, size_t i) {
    char32_t prev = text[i - 1], next = text[i];
    if (next == U' ') return 0;
    if (inTable(noLineStartChars, next) || inTable(noLineEndChars, prev)) return 0;
    if (prev == next && inTable(inseparableChars, next)) return 0;
    if (prev == U' ') return 1;
    return isCjk(prev) || isCjk(next);
}

// ---------------------------------------------------------------- LAYOUT

static int lineWidth(const std::vector<char32_t>& text, const std::vector<int>& advance, size_t start, size_t end) {
    while (end > start && text[end - 1] == U' ') --end;
    int64_t w = 0;
    for (size_t i = start; i < end; ++i) w += advance[i];
    return int(w > INT_MAX ? INT_MAX : w);
}

// Breaks one paragraph [start, end) into lines of at most width pixels. A
// line always takes at least one character, so the loop ends even when
// nothing fits; a word wider than the line is broken where it overflows.
static void breakParagraph(const std::vector<char32_t>& text, const std::vector<int>& advance, size_t start,
                           size_t end, int wrap, int width, std::vector<TextLine>& lines) {
    size_t s = start;
    for (;;) {
        int64_t x = 0;
        size_t i = s;
        for (; i < end; ++i) {
            if (wrap && i > s && text[i] != U' ' && (width <= 0 || x + advance[i] > width)) break;
            x += advance[i];
        }
        if (i >= end) {
            lines.push_back({s, end, lineWidth(text, advance, s, end)});
            return;
        }
        size_t b = i;
        while (b > s && !canBreakBefore(text, b)) --b;
        if (b == s) b = i;
        lines.push_back({s, b, lineWidth(text, advance, s, b)});
        s = b;
    }
}

// LF ends a paragraph: n line feeds make n + 1 paragraphs, each at least one line.
std::vector<TextLine> layOut(const std::vector<char32_t>& text, const std::vector<int>& advance, int wrap,
                                    int width) {
    std::vector<TextLine> lines;
    if (text.empty()) return lines;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U'\n') {
            breakParagraph(text, advance, start, i, wrap, width, lines);
            start = i + 1;
        }
    }
    return lines;
}
