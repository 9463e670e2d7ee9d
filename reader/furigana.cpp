// furigana.cpp -- readings over kanji runs, and the page's words aligned
// with its text.
#include "reader/furigana.h"

#include "reader/japanese_text.h"

namespace {

struct Run {
    std::vector<char32_t> chars;
    int kanji;  // 1: kanji, which take a part of the reading; 0: kana and the rest, matched as written
};

std::vector<Run> runsOf(const std::string& surface) {
    std::vector<Run> runs;
    for (char32_t c : codePointsOf(surface)) {
        int k = isKanji(c);
        if (runs.empty() || runs.back().kanji != k) runs.push_back({{}, k});
        runs.back().chars.push_back(c);
    }
    return runs;
}

std::string utf8Of(const std::vector<char32_t>& chars, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to && i < chars.size(); ++i) appendUtf8(out, chars[i]);
    return out;
}

std::vector<char32_t> hiraganaOf(const std::vector<char32_t>& chars) {
    return codePointsOf(katakanaToHiragana(utf8Of(chars, 0, chars.size())));
}

// Matches runs from index r against reading from position at: a kana run
// must read as itself there, a kanji run takes one character or more, the
// fewest that let the rest match. taken[r] receives each kanji run's share.
int matchRuns(const std::vector<Run>& runs, size_t r, const std::vector<char32_t>& reading, size_t at,
              std::vector<std::pair<size_t, size_t>>& taken) {
    if (r == runs.size()) return at == reading.size();
    if (!runs[r].kanji) {
        std::vector<char32_t> kana = hiraganaOf(runs[r].chars);
        if (at + kana.size() > reading.size()) return 0;
        for (size_t i = 0; i < kana.size(); ++i)
            if (kana[i] != reading[at + i]) return 0;
        return matchRuns(runs, r + 1, reading, at + kana.size(), taken);
    }
    for (size_t end = at + 1; end <= reading.size(); ++end) {
        taken[r] = {at, end};
        if (matchRuns(runs, r + 1, reading, end, taken)) return 1;
    }
    return 0;
}

const size_t maxMatchedRuns = 16;  // a longer word is read whole, never searched

}  // namespace

std::vector<RubyPart> placeFurigana(const std::string& surface, const std::string& reading) {
    if (reading.empty() || !hasKanji(surface)) return {{surface, std::string()}};
    std::string hira = katakanaToHiragana(reading);
    std::vector<Run> runs = runsOf(surface);
    std::vector<char32_t> read = codePointsOf(hira);
    std::vector<std::pair<size_t, size_t>> taken(runs.size());
    if (runs.size() > maxMatchedRuns || !matchRuns(runs, 0, read, 0, taken)) return {{surface, hira}};
    std::vector<RubyPart> parts;
    for (size_t r = 0; r < runs.size(); ++r) {
        std::string text = utf8Of(runs[r].chars, 0, runs[r].chars.size());
        parts.push_back({text, runs[r].kanji ? utf8Of(read, taken[r].first, taken[r].second) : std::string()});
    }
    return parts;
}

namespace {

int isSpaceAt(const std::string& text, size_t at, size_t& length) {
    unsigned char c = static_cast<unsigned char>(text[at]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return length = 1, 1;
    if (text.compare(at, 3, "\u3000") == 0) return length = 3, 1;  // the ideographic space
    return 0;
}

// The reading of a number and its counter where the dictionary holds them
// as one word: its common entry's (the list marks it "(P)"), else its first.
std::string commonReading(const std::string& word, const DictionaryIndex* dictionary) {
    if (!dictionary) return std::string();
    std::string first;
    for (const DictionaryEntry& e : lookUpWord(*dictionary, word)) {
        if (e.word != word || e.reading.empty()) continue;
        if (e.common) return e.reading;
        if (first.empty()) first = e.reading;
    }
    return first;
}

}  // namespace

std::vector<PanelWord> annotatePage(const std::string& text, const std::vector<WordToken>& tokens,
                                    const DictionaryIndex* dictionary) {
    std::vector<PanelWord> words;
    size_t at = 0;
    auto bare = [&](size_t from, size_t to) {
        if (to > from) words.push_back({{{text.substr(from, to - from), std::string()}}, std::string()});
    };
    for (size_t t = 0; t < tokens.size(); ++t) {
        const WordToken& token = tokens[t];
        size_t found = token.surface.empty() ? std::string::npos : text.find(token.surface, at);
        if (found == std::string::npos) continue;  // not in the text: the analyser's own, left out
        // What lies between the words (spaces, new lines) as it stands.
        bare(at, found);
        at = found + token.surface.size();
        // 一 and 人: one word where the dictionary has it.
        if (token.partOfSpeech == "名詞,数" && t + 1 < tokens.size() &&
            tokens[t + 1].partOfSpeech == "名詞,接尾" && text.compare(at, tokens[t + 1].surface.size(),
                                                                  tokens[t + 1].surface) == 0) {
            std::string joined = token.surface + tokens[t + 1].surface;
            std::string reading = commonReading(joined, dictionary);
            if (!reading.empty()) {
                words.push_back({placeFurigana(joined, reading), joined});
                at += tokens[t + 1].surface.size();
                ++t;
                continue;
            }
        }
        size_t spaceLength = 0;
        int mark = token.partOfSpeech.compare(0, 6, "記号") == 0 || isSpaceAt(token.surface, 0, spaceLength);
        words.push_back({placeFurigana(token.surface, token.known ? token.reading : std::string()),
                         mark ? std::string() : token.baseForm});
    }
    bare(at, text.size());
    return words;
}

std::string textOfWords(const std::vector<PanelWord>& words) {
    std::string out;
    for (const PanelWord& w : words)
        for (const RubyPart& p : w.parts) out += p.text;
    return out;
}
