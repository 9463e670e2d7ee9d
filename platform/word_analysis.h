// word_analysis.h -- Japanese text cut into words, each with its reading and
// its dictionary form, by the system's morphological analyser. One backend
// per build: MeCab with its IPA dictionary where the build found MeCab
// (mecab_words.cpp), none elsewhere (no_words.cpp).
#pragma once

#include <string>
#include <vector>

struct WordToken {
    std::string surface;   // the word as written, UTF-8
    std::string reading;   // its reading in katakana; empty where the dictionary knows none
    std::string baseForm;  // its dictionary form (食べ -> 食べる); the surface where none is known
    std::string partOfSpeech;  // its first two classes ("名詞,数" for a number)
    int known;             // 1 when the word is in the analyser's dictionary, 0 for a guess
};

// Opens the analyser, once per process (later calls answer as the first
// did). 0 with reason set, naming what to install, when there is none.
int startWordAnalysis(std::string& reason);
// The words of utf8 in order; together their surfaces are utf8 but for the
// white space between them. Empty without an analyser.
std::vector<WordToken> analyseWords(const std::string& utf8);
