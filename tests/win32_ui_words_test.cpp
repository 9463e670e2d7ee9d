// win32_ui_words_test.cpp -- the Windows program's Japanese table, checked
// where the program does not run: every text of its own that its sources
// name has a row, each row keeps its text's formats, mnemonic and shortcut,
// and a text the desktop's translations also hold says what they say.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/win32_ui_words.h"

namespace {

const std::string root = std::string(TVARO_TESTS) + "/..";

using Key = std::pair<std::string, std::string>;  // a context and the English text

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing " << path;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A C string literal at text[at] (at on its opening quote), its escapes undone;
// at moves past it.
std::string literalAt(const std::string& text, size_t& at) {
    std::string out;
    for (++at; at < text.size() && text[at] != '"'; ++at) {
        if (text[at] != '\\' || at + 1 >= text.size()) {
            out += text[at];
            continue;
        }
        char c = text[++at];
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    ++at;
    return out;
}

void skipBlanks(const std::string& text, size_t& at) {
    while (at < text.size()) {
        if (std::strchr(" \t\r\n", text[at])) ++at;
        else if (text.compare(at, 2, "//") == 0) at = text.find('\n', at);
        else break;
    }
}

// Every call of marker("Context", "text" "more"...) whose text is literals
// alone (a named constant is its own call elsewhere, with literals).
std::set<Key> keysIn(const std::string& path, const char* marker) {
    std::set<Key> keys;
    std::string text = fileText(path), open = std::string(marker) + "(\"";
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_')) {
            at += open.size();
            continue;
        }
        at += open.size() - 1;
        std::string context = literalAt(text, at);
        skipBlanks(text, at);
        if (at >= text.size() || text[at] != ',') continue;
        ++at;
        skipBlanks(text, at);
        if (at >= text.size() || text[at] != '"') continue;
        std::string english;
        while (at < text.size() && text[at] == '"') {
            english += literalAt(text, at);
            skipBlanks(text, at);
        }
        if (at < text.size() && text[at] == ')') keys.insert({context, english});
    }
    return keys;
}

std::string unescapedXml(std::string s) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& e : entities)
        for (size_t at = s.find(e.first); at != std::string::npos; at = s.find(e.first, at + 1))
            s.replace(at, std::strlen(e.first), e.second);
    return s;
}

std::string between(const std::string& text, const std::string& open, const std::string& close, size_t from,
                    size_t limit) {
    size_t a = text.find(open, from);
    if (a == std::string::npos || a > limit) return std::string();
    a = text.find('>', a) + 1;
    size_t b = text.find(close, a);
    return b == std::string::npos ? std::string() : text.substr(a, b - a);
}

// The desktop's translations: each context's English with its Japanese.
std::map<Key, std::string> desktopTranslations() {
    std::map<Key, std::string> out;
    std::string ts = fileText(root + "/i18n/tvaro_ja.ts");
    for (size_t c = ts.find("<context>"); c != std::string::npos; c = ts.find("<context>", c + 1)) {
        size_t end = ts.find("</context>", c);
        std::string name = between(ts, "<name>", "</name>", c, end);
        for (size_t m = ts.find("<message>", c); m != std::string::npos && m < end; m = ts.find("<message>", m + 1)) {
            size_t close = ts.find("</message>", m);
            out[{name, unescapedXml(between(ts, "<source>", "</source>", m, close))}] =
                unescapedXml(between(ts, "<translation", "</translation>", m, close));
        }
    }
    return out;
}

// The printf conversions of a text, in order.
std::string conversions(const std::string& s) {
    std::string out;
    for (size_t i = 0; i + 1 < s.size(); ++i)
        if (s[i] == '%') out += s[++i];
    return out;
}

std::string afterTab(const std::string& s) {
    size_t tab = s.find('\t');
    return tab == std::string::npos ? std::string() : s.substr(tab);
}

// The sources whose texts the Windows program shows: its own driver and
// front end, and the shared front end it links.
const char* const windowsSources[] = {
    "platform/win32/win32_edit.cpp",     "platform/win32/win32_pace.cpp",
    "platform/win32/win32_preferences.cpp", "platform/win32/win32_reader_menu.cpp",
    "platform/win32/win32_share.cpp",    "reader/bookmark_commands.cpp",
    "reader/bookmark_commands.h",     "reader/read_pages.cpp",
    "reader/compile_scenario.cpp",    "reader/text_share.cpp",
    "reader/reading_history.cpp",     "reader/history_view.cpp",
    "platform/win32/win32_view.cpp",     "platform/win32/win32_history.cpp",
    "platform/win32/win32_dialogs.cpp",  "platform/win32/win32_compile.cpp",
    "reader/bookmark_list.cpp",       "platform/reader_view.cpp",
    "programs/win32_player.cpp",        "programs/scripted_run.cpp",
    "platform/ui_language.cpp",
};

}  // namespace

TEST(Win32UiWords, EveryTextTheWindowsSourcesNameHasAJapaneseRow) {
    std::set<Key> rows;
    for (int i = 0; i < win32UiWordCount; ++i) rows.insert({win32UiWords[i].context, win32UiWords[i].english});
    int seen = 0;
    for (const char* file : windowsSources)
        for (const char* marker : {"win32UiText", "uiText", "UI_TEXT"})
            for (const Key& key : keysIn(root + "/" + file, marker)) {
                ++seen;
                EXPECT_TRUE(rows.count(key)) << file << ": no Japanese for " << key.first << " \"" << key.second << "\"";
            }
    EXPECT_GT(seen, 30) << "the sources' texts were not found";
}

TEST(Win32UiWords, EachRowKeepsItsFormatsMnemonicAndShortcutAndSaysWhatTheDesktopSays) {
    std::map<Key, std::string> desktop = desktopTranslations();
    ASSERT_GT(desktop.size(), 100u);
    std::set<Key> once;
    for (int i = 0; i < win32UiWordCount; ++i) {
        const Win32UiWord& w = win32UiWords[i];
        std::string english = w.english, japanese = w.japanese;
        SCOPED_TRACE(std::string(w.context) + " \"" + english + "\"");
        EXPECT_TRUE(once.insert({w.context, english}).second) << "a second row";
        EXPECT_FALSE(japanese.empty());
        EXPECT_NE(japanese, english);
        EXPECT_EQ(conversions(japanese), conversions(english));
        EXPECT_EQ(afterTab(japanese).empty(), afterTab(english).empty()) << "the shortcut column";
        EXPECT_EQ(english.find('&') != std::string::npos, japanese.find('&') != std::string::npos);
        auto same = desktop.find({w.context, english});
        if (same != desktop.end()) {
            EXPECT_EQ(japanese, same->second) << "the desktop says it otherwise";
        }
        EXPECT_EQ(win32JapaneseWord(w.context, w.english), w.japanese);
        EXPECT_TRUE(win32IsJapaneseWord(w.japanese));
    }
    EXPECT_STREQ(win32JapaneseWord("Menu", "No such text"), "No such text");
    EXPECT_FALSE(win32IsJapaneseWord("しおり"));  // equal text, but not the table's own string
}
