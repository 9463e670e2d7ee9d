// novel_text.h -- a long novel in code page 932, made by the tests
// themselves: paragraphs of a few to several thousand bytes, CR LF after
// each, and every kind of character the text engine decodes and breaks
// lines around.
#pragma once

#include <cstdint>
#include <string>

// The sentences the novel is made of (UTF-8), one kind of character or
// line-break case each.
extern const char* const novelSentences[];
extern const int novelSentenceCount;
// Two characters of the NEC-selected IBM rows, as bytes: the converter
// reads those rows but never writes them.
extern const char novelNecSelectedIbm[];

// The novel of the given number of paragraphs. Sentences follow in a
// shifting order so that line breaks fall on every kind of character.
std::string novelText(int paragraphs);
