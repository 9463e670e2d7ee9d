// furigana.h -- readings placed over the kanji of a page's words: each word
// cut into parts, a kanji part with its reading in hiragana over it, the
// kana of the word (okurigana) left bare, and the page's words in order
// with the form to look each up by.
#pragma once

#include <string>
#include <vector>

#include "reader/dictionary_index.h"
#include "platform/panel_text.h"
#include "platform/word_analysis.h"

// The parts of a word written surface and read reading (katakana or
// hiragana): its kanji runs take what their kana neighbours leave of the
// reading (食べる, たべる: 食 た, べる bare). Where the kana cannot be
// matched the whole word takes the whole reading. A word without kanji,
// or without a reading, is one bare part.
std::vector<RubyPart> placeFurigana(const std::string& surface, const std::string& reading);

// The page's text as words, every character of text in them in order
// (white space and what the analyser left out as bare words of their own).
// A number and its counter that dictionary holds together (一 and 人 as
// 一人) become one word read as the dictionary's common entry reads it;
// dictionary may be null.
std::vector<PanelWord> annotatePage(const std::string& text, const std::vector<WordToken>& tokens,
                                    const DictionaryIndex* dictionary);
// The page's text again from its words.
std::string textOfWords(const std::vector<PanelWord>& words);
