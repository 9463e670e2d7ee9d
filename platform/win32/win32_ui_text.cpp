// win32_ui_text.cpp -- the Windows program's own words in English or
// Japanese (the table is win32_ui_words.cpp) and their way into the W
// calls. The language is --lang's, else the one kept in settings.ini, else
// the user's UI language.
#include <windows.h>

#include <cstring>
#include <iterator>
#include <string>

#include "platform/ui_language.h"
#include "platform/ui_text.h"
#include "platform/win32/win32_driver.h"
#include "platform/win32/win32_ui_words.h"

namespace {

const char languageSection[] = "view";  // as the desktop's Preferences keeps it
const char languageKey[] = "language";
int languageKeptNow;  // Preferences kept a language in this run


// The length of the UTF-8 sequence at p when it is a whole one (2 to 4
// bytes, the shortest form), else 0.
int utf8SequenceAt(const unsigned char* p) {
    int n = p[0] >= 0xC2 && p[0] <= 0xDF ? 2 : p[0] >= 0xE0 && p[0] <= 0xEF ? 3 : p[0] >= 0xF0 && p[0] <= 0xF4 ? 4 : 0;
    for (int i = 1; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80) return 0;  // a NUL ends it here too
    if (n == 3 && p[0] == 0xE0 && p[1] < 0xA0) return 0;
    if (n == 4 && ((p[0] == 0xF0 && p[1] < 0x90) || (p[0] == 0xF4 && p[1] > 0x8F))) return 0;
    return n;
}

void appendWide(std::wstring& out, UINT codePage, const char* p, int n) {
    wchar_t w[4];
    int got = MultiByteToWideChar(codePage, 0, p, n, w, 4);
    out.append(w, static_cast<size_t>(got > 0 ? got : 0));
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

void win32KeepUiLanguage(int language) {
    std::string copy;
    int replaceable = 0;
    if (!win32OpenSettingsCopy(copy, replaceable)) return;
    // The system's: no language kept, as the desktop's Preferences leaves it.
    const char* code = language >= 0 && language < uiLanguageCount ? uiLanguageCode(language) : nullptr;
    WritePrivateProfileStringA(languageSection, languageKey, code, copy.c_str());
    if (replaceable) win32KeepSettingsCopy(copy);
    DeleteFileA(copy.c_str());
    languageKeptNow = 1;
}

int win32UiLanguageKeptNow() { return languageKeptNow; }

int win32SystemUiLanguage() {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? uiJapanese : uiEnglish;
}

void win32UseUiLanguage(int language) { uiTextHook = language == uiJapanese ? win32JapaneseWord : nullptr; }

int win32OwnWordsJapanese() { return uiTextHook == win32JapaneseWord; }

int win32UiLanguageShown() { return win32OwnWordsJapanese() ? uiJapanese : uiEnglish; }

int win32IsOwnJapanese(const char* text) { return win32OwnWordsJapanese() && text && win32IsJapaneseWord(text); }

std::wstring win32OwnText(const char* text) {
    std::wstring out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*p) {
        int n = *p < 0x80 ? 1 : utf8SequenceAt(p);
        if (n > 1) appendWide(out, CP_UTF8, reinterpret_cast<const char*>(p), n);
        else {
            // A byte of host text: a lead byte takes its trail byte along.
            n = *p >= 0x80 && IsDBCSLeadByteEx(CP_ACP, *p) && p[1] ? 2 : 1;
            appendWide(out, CP_ACP, reinterpret_cast<const char*>(p), n);
        }
        p += n;
    }
    return out;
}

void win32NameControls(HWND dialog, const char* context) {
    if (!win32OwnWordsJapanese() || !dialog) return;
    for (HWND h = dialog; h; h = h == dialog ? GetWindow(dialog, GW_CHILD) : GetWindow(h, GW_HWNDNEXT)) {
        wchar_t wide[512] = L"";
        int n = GetWindowTextW(h, wide, static_cast<int>(std::size(wide)));
        char utf8[1536] = "";
        if (n <= 0 || !WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof utf8, nullptr, nullptr)) continue;
        const char* shown = uiText(context, utf8);
        if (shown != utf8) SetWindowTextW(h, win32UiText(context, utf8).c_str());
    }
}

std::string win32HostOfOwnText(const char* text) {
    std::wstring wide = win32OwnText(text);
    int n = wide.empty() ? 0 : WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string host(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), &host[0], n, nullptr, nullptr);
    return host;
}

std::wstring win32UiText(const char* context, const char* text) {
    const char* shown = uiText(context, text);
    int n = MultiByteToWideChar(CP_UTF8, 0, shown, -1, nullptr, 0);
    if (n <= 1) return std::wstring();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, shown, -1, &wide[0], n);
    wide.resize(static_cast<size_t>(n - 1));
    return wide;
}
