// win32_ui_words.cpp -- the Windows program's own words in Japanese, keyed
// as the desktop's translations are (a context and the English text) and
// with the same Japanese, so that both programs say the same.
#include "platform/win32/win32_ui_words.h"

#include <cstring>
#include <iterator>

// The Windows menus carry no mnemonics where the desktop's do, so their
// English differs; the Japanese is the desktop's without its "(&X)".
// Messages are the shared front end's, in the desktop's words.
const Win32UiWord win32UiWords[] = {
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
    // The messages the program shows in its own boxes, and their captions.
    {"Message", "There are no bookmarks for this story. Bookmarks saved before it was changed do not fit it.", "この物語のしおりはありません。物語が変わる前にセーブしたしおりは使えません。"},
    {"Message", "The bookmark file %s is damaged. It was left as it is.", "しおりのファイル %s は壊れています。そのままにしてあります。"},
    {"Message", "The bookmark file %s is truncated. It was left as it is.", "しおりのファイル %s は途中で切れています。そのままにしてあります。"},
    {"Message", "The bookmark file %s is from another version of tvaro. It was left as it is.", "しおりのファイル %s は別のバージョンの tvaro のものです。そのままにしてあります。"},
    {"Message", "The bookmark file %s is for another story. It was left as it is.", "しおりのファイル %s は別の物語のものです。そのままにしてあります。"},
    {"Message", "The bookmark file %s cannot be read. It was left as it is.", "しおりのファイル %s を読み込めません。そのままにしてあります。"},
    {"Message", "Slot %d holds no bookmark.", "しおり %d にはセーブされていません。"},
    {"Message", "The bookmark in slot %d of %s is damaged. Nothing was changed.", "しおり %d (%s) は壊れています。何も変えていません。"},
    {"Message", "The bookmarks could not be saved to %s (%s). Those saved before are kept.", "しおりを %s にセーブできませんでした (%s)。前にセーブしたしおりは残っています。"},
    {"Message", "There is no folder to keep bookmarks in.", "しおりを保存するフォルダがありません。"},
    {"Message", "There are no bookmarks for this story yet.", "この物語のしおりはまだありません。"},
    {"Message", "Bookmarks", "しおり"},
    {"Message", "Pages Read", "既読ページ"},
    {"Message", "The file of pages read %s is damaged.", "既読ページのファイル %s は壊れています。"},
    {"Message", "The file of pages read %s is truncated.", "既読ページのファイル %s は途中で切れています。"},
    {"Message", "The file of pages read %s is from another version of tvaro.", "既読ページのファイル %s は別のバージョンの tvaro のものです。"},
    {"Message", "The file of pages read %s is for another story.", "既読ページのファイル %s は別の物語のものです。"},
    {"Message", " It was left as it is; Skip stops at pages not read in this run.", "そのままにしてあります。既読スキップは今回読んでいないページで止まります。"},
    {"Message", "The file of pages read %s cannot be read.", "既読ページのファイル %s を読み込めません。"},
    {"Message", "The pages read could not be saved to %s (%s). Those saved before are kept.", "既読ページを %s に保存できませんでした (%s)。前に保存した分は残っています。"},
    {"Dialog", "Compile Scenario", "シナリオのコンパイル"},
    {"Message", " is a package already: there is nothing to compile.", " はすでにパッケージです。コンパイルするものはありません。"},
    {"Message", "tvaro-pack is not found beside the player, so nothing was packed.", "プレーヤーと同じ場所に tvaro-pack が見つからないため、パッケージは作られませんでした。"},
    {"Message", "The package is written: ", "パッケージを書き出しました: "},
    {"Message", "tvaro-pack could not be started; nothing was packed.", "tvaro-pack を起動できませんでした。パッケージは作られていません。"},
    {"Message", "Nothing was packed: the errors above stop it.", "上のエラーのため、パッケージは作られませんでした。"},
    {"Dialog", "Share Text", "テキスト共有"},
    {"Message", "no server on this system", "このシステムにはサーバーがありません"},
    {"Message", "The page's text cannot be shared on 127.0.0.1:%d (%s); reading goes on without it.", "ページのテキストを 127.0.0.1:%d で共有できません (%s)。共有せずに読み進めます。"},
    {"Message", "(%d older page is no longer kept)", "(それより前の %d ページはもう残っていません)"},
    {"Message", "(%d older pages are no longer kept)", "(それより前の %d ページはもう残っていません)"},
    {"Message", "That page is older than the backlog still holds: its oldest page is shown.", "そのページはもうバックログに残っていないため、残っている最も古いページを表示しています。"},
};
const int win32UiWordCount = static_cast<int>(std::size(win32UiWords));
static_assert(std::size(win32UiWords) == 51, "one row per text of the Windows program's own");

const char* win32JapaneseWord(const char* context, const char* text) {
    for (const Win32UiWord& row : win32UiWords)
        if (std::strcmp(row.context, context) == 0 && std::strcmp(row.english, text) == 0) return row.japanese;
    return text;
}

int win32IsJapaneseWord(const char* text) {
    for (const Win32UiWord& row : win32UiWords)
        if (row.japanese == text) return 1;
    return 0;
}
