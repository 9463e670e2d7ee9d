// win32_ui_words.h -- the Windows program's own words in Japanese: the
// table itself, free of the system's headers, so that it can be checked
// where the program does not run.
#pragma once

struct Win32UiWord {
    const char* context;   // as the desktop's translations group it
    const char* english;   // the text as the program writes it
    const char* japanese;  // UTF-8
};

extern const Win32UiWord win32UiWords[];
extern const int win32UiWordCount;

// The Japanese of one of the program's texts; the text itself when the
// table has no row for it.
const char* win32JapaneseWord(const char* context, const char* text);

// 1 when text is one of the table's Japanese texts (the very string
// win32JapaneseWord gave), 0 for any other string: a message whose caption
// is one is the program's own, in UTF-8.
int win32IsJapaneseWord(const char* text);
