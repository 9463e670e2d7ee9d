// ui_language.cpp -- the language of the player's own texts, from the
// command line, the reader's choice or the locale.
#include "platform/ui_language.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/ui_text.h"

namespace {

const char* const languageCodes[] = {
    "en",  // uiEnglish
    "ja",  // uiJapanese
};
static_assert(std::size(languageCodes) == uiLanguageCount, "one code per language");

const char languageOption[] = "--lang";

}  // namespace

int uiLanguageOfCode(const char* code) {
    if (!code) return -1;
    for (int i = 0; i < uiLanguageCount; ++i)
        if (std::strcmp(code, languageCodes[i]) == 0) return i;
    return -1;
}

const char* uiLanguageCode(int language) {
    return language >= 0 && language < uiLanguageCount ? languageCodes[language] : "";
}

int systemUiLanguage() {
    // The first of them that is set and not empty decides, as for the C
    // library's messages; "ja", "ja_JP.UTF-8" and "ja_JP@..." are Japanese.
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    if (!locale || std::strncmp(locale, "ja", 2) != 0) return uiEnglish;
    char after = locale[2];
    return after == '\0' || after == '_' || after == '.' || after == '@' ? uiJapanese : uiEnglish;
}

const char* takeLanguageOption(int& argc, char** argv, int& language) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], languageOption) != 0) continue;
        int code = i + 1 < argc ? uiLanguageOfCode(argv[i + 1]) : -1;
        if (code < 0) return UI_TEXT("Help", "--lang takes en or ja");
        language = code;
        for (int k = i; k + 2 <= argc; ++k) argv[k] = argv[k + 2];
        argc -= 2;
        --i;
    }
    return nullptr;
}

int chosenUiLanguage(int given, int kept) {
    if (given >= 0 && given < uiLanguageCount) return given;
    if (kept >= 0 && kept < uiLanguageCount) return kept;
    return systemUiLanguage();
}
