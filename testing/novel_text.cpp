// novel_text.cpp -- a long novel in code page 932, made from a table of
// sentences, for the reading tests and the benchmarks.
#include "testing/novel_text.h"

#include <vector>

#include "testing/scenario_builder.h"

// Sentences of the novel (UTF-8), between them every kind of character the
// text engine decodes and breaks lines around.
const char* const novelSentences[] = {
    "おれは親譲りの無鉄砲で、子供の時から損ばかりしている。",
    "「そんなら、宿直の晩に来たまえ。」と山嵐が言った。",
    "『坊っちゃん』と清はいつもおれを呼んだ……。",
    "（これは余計な話だが）マドンナは赤シャツの許婚だそうだ。",
    "ﾊﾝｶｸﾉｶﾀｶﾅﾓ､ﾏｼﾞｯﾃｲﾙ｡ｿﾉﾏﾏﾃﾞﾖｲ｢ﾃｶﾞﾐ｣ﾆｶｲﾀ｡",  // half-width katakana and punctuation
    "Ｔｏｋｙｏ行きの汽車は１２時３０分に出る。ＯＫ？",     // full-width ASCII
    "He said \"good-bye\" at 8:15 (sharp), and left; 100% sure!!",  // half-width ASCII
    "札には①②③と⑳、看板には㈱と㈲、それに№と℡とⅠⅡⅢ。",  // NEC row 13
    "髙橋さんが纊と鍈の字を書いた。",  // IBM extensions: 纊 is FA 5C, a backslash as trail byte
    "「ええ。」『はい。』（そう。）――と三人が答えた。」」",  // closings that may not start a line, in runs
    "ゝゞヽヾ々〆ー、カタカナとひらがな、ヴァイオリンとヴィオラ。",
    "あいつは「『（何だって）』」と聞き返した！",
};
const int novelSentenceCount = int(sizeof novelSentences / sizeof novelSentences[0]);

// 纊 and 髙 as the NEC-selected IBM rows write them: the converter reads
// those rows but never writes them, so they go in as bytes.
const char novelNecSelectedIbm[] = "\xED\x40\xEE\xE0";

namespace {

// Paragraph lengths in bytes: mostly short lines of speech, with long
// paragraphs of several thousand bytes between them, as in a novel.
int paragraphBytes(uint32_t& seed) {
    seed = seed * 1103515245u + 12345u;
    uint32_t r = (seed >> 8) % 100;
    if (r < 15) return 2000 + int((seed >> 4) % 4000);
    if (r < 20) return 0;  // a blank line between sections
    return 40 + int((seed >> 4) % 400);
}

}  // namespace

std::string novelText(int paragraphs) {
    std::vector<std::string> encoded;
    for (const char* s : novelSentences) encoded.push_back(sjis(s));
    std::string text;
    uint32_t seed = 932;
    int next = 0;
    for (int p = 0; p < paragraphs; ++p) {
        int target = paragraphBytes(seed);
        std::string paragraph;
        while (int(paragraph.size()) < target) {
            paragraph += encoded[next % novelSentenceCount];
            if (next % 17 == 0) paragraph += novelNecSelectedIbm;
            next += 1 + int(seed >> 28);
        }
        text += paragraph + "\r\n";
    }
    return text;
}

