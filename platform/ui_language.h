// ui_language.h -- which language the player's own texts are shown in:
// --lang for one run, the reader's kept choice, else the system's locale.
#pragma once

enum UiLanguage { uiEnglish, uiJapanese };
const int uiLanguageCount = 2;

// The language a code names ("en", "ja"); -1 for any other.
int uiLanguageOfCode(const char* code);
// The code of a language ("en", "ja"); "" for one out of range.
const char* uiLanguageCode(int language);

// The language the system's locale names for messages (LC_ALL, then
// LC_MESSAGES, then LANG, as the C library takes them): Japanese for ja and
// ja_*, English for C, POSIX, en_* and every other.
int systemUiLanguage();

// Takes "--lang CODE" out of argv (argc shrinks); language is the code's,
// or stays as it was when there is no --lang. A reason when the option
// lacks its code or names another language, else null.
const char* takeLanguageOption(int& argc, char** argv, int& language);

// The language a run shows: the one given for it (-1: none), else the kept
// one (-1: follow the system), else the system's.
int chosenUiLanguage(int given, int kept);
