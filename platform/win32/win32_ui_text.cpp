// win32_ui_text.cpp -- the Windows program's own words in English and
// Japanese: its own table, keyed as the desktop's translations are (a
// context and the English text), with the same Japanese words, so that both
// programs say the same. The language is --lang's, else the one kept in
// settings.ini, else the user's UI language.
#include <windows.h>

#include <cstring>
#include <iterator>
#include <string>

#include "platform/ui_language.h"
#include "platform/ui_text.h"
#include "platform/win32/win32_driver.h"

namespace {

struct UiTextRow {
    const char* context;
    const char* english;
    const char* japanese;  // UTF-8
};

// The Windows menus carry no mnemonics where the desktop's do, so their
// English differs; the Japanese is the desktop's without its "(&X)".
const UiTextRow uiTextRows[] = {
    {"Menu", "View", "表示"},
    {"Menu", "Skip\tCtrl (held)", "既読スキップ\tCtrl (押したまま)"},
    {"Menu", "Skip Unread Text", "未読もスキップ"},
    {"Menu", "Auto\tA", "オート\tA"},
    {"Menu", "Auto Speed", "オートの速さ"},
    {"Menu", "Slow", "遅い"},
    {"Menu", "Normal", "普通"},
    {"Menu", "Fast", "速い"},
    {"Menu", "Skip to Next Choice", "次の選択肢までスキップ"},
    {"Menu", "Skip Speed", "スキップの速さ"},
    {"Menu", "Window as the Story Sets It", "物語の指定どおりのウィンドウ"},
    {"Menu", "Share &Text", "テキスト共有(&T)"},
    {"Menu", "&WebSocket", "WebSocket で送る(&W)"},
    {"Menu", "&Clipboard", "クリップボード(&C)"},
    {"Menu", "&History\tCtrl+H", "履歴(&H)\tCtrl+H"},
    {"Menu", "Edit", "編集"},
    {"Menu", "Copy Text\tCtrl+C", "テキストをコピー\tCtrl+C"},
    {"Menu", "&Preferences...\tCtrl+,", "環境設定(&P)...\tCtrl+,"},
    {"Dialog", "Preferences", "環境設定"},
};
static_assert(std::size(uiTextRows) == 19, "one row per text of the Windows program's own");

const char languageSection[] = "view";  // as the desktop's Preferences keeps it
const char languageKey[] = "language";

const char* japaneseText(const char* context, const char* text) {
    for (const UiTextRow& row : uiTextRows)
        if (std::strcmp(row.context, context) == 0 && std::strcmp(row.english, text) == 0) return row.japanese;
    return text;
}

}  // namespace

int win32KeptUiLanguage() {
    std::string copy;
    int replaceable = 0;
    if (!win32OpenSettingsCopy(copy, replaceable)) return -1;
    char value[8] = "";
    GetPrivateProfileStringA(languageSection, languageKey, "", value, sizeof value, copy.c_str());
    DeleteFileA(copy.c_str());
    return uiLanguageOfCode(value);
}

int win32SystemUiLanguage() {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? uiJapanese : uiEnglish;
}

void win32UseUiLanguage(int language) { uiTextHook = language == uiJapanese ? japaneseText : nullptr; }

std::wstring win32UiText(const char* context, const char* text) {
    const char* shown = uiText(context, text);
    int n = MultiByteToWideChar(CP_UTF8, 0, shown, -1, nullptr, 0);
    if (n <= 1) return std::wstring();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, shown, -1, &wide[0], n);
    wide.resize(static_cast<size_t>(n - 1));
    return wide;
}
