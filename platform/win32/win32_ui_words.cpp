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
    // The reader's view's menus, named anew over the story's menu resource.
    {"Menu", "&File", "ファイル(&F)"},
    {"Menu", "&Edit", "編集(&E)"},
    {"Menu", "&View", "表示(&V)"},
    {"Menu", "&Open...\tCtrl+O", "開く(&O)...\tCtrl+O"},
    {"Menu", "Open &Recent", "最近開いた物語(&R)"},
    {"Menu", "(none)", "(なし)"},
    {"Menu", "Start O&ver", "最初から読む(&V)"},
    {"Menu", "&Save...\tCtrl+S", "セーブ(&S)...\tCtrl+S"},
    {"Menu", "&Load...\tCtrl+L", "ロード(&L)...\tCtrl+L"},
    {"Menu", "S&ystem", "システム(&Y)"},
    {"Menu", "&Compile Scenario", "シナリオをコンパイル(&C)"},
    {"Menu", "&About", "tvaro について(&A)"},
    {"Menu", "E&nd", "終了(&N)"},
    {"Menu", "&Copy Text\tCtrl+C", "テキストをコピー(&C)\tCtrl+C"},
    {"Menu", "&Fit\tCtrl+F", "画面に合わせる(&F)\tCtrl+F"},
    {"Menu", "Zoom &In\tCtrl++", "拡大(&I)\tCtrl++"},
    {"Menu", "Zoom &Out\tCtrl+-", "縮小(&O)\tCtrl+-"},
    {"Menu", "&Actual Size\tCtrl+0", "等倍(&A)\tCtrl+0"},
    {"Menu", "F&ullscreen\tF11", "全画面表示(&U)\tF11"},
    {"Menu", "&Skip\tCtrl (held), Ctrl+Shift+S", "既読スキップ(&S)\tCtrl (押したまま), Ctrl+Shift+S"},
    {"Menu", "Skip &Unread Text", "未読もスキップ(&U)"},
    {"Menu", "&Auto\tA", "オート(&A)\tA"},
    {"Menu", "Skip to &Next Choice\tCtrl+Shift+N", "次の選択肢までスキップ(&N)\tCtrl+Shift+N"},
    // Skip Speed's items, in the menu and in Preferences.
    {"Menu", "5 Pages a Second", "毎秒 5 ページ"},
    {"Menu", "10 Pages a Second", "毎秒 10 ページ"},
    {"Menu", "20 Pages a Second", "毎秒 20 ページ"},
    {"Menu", "30 Pages a Second", "毎秒 30 ページ"},
    {"Menu", "60 Pages a Second", "毎秒 60 ページ"},
    {"Menu", "As Fast as Drawing Allows", "描画が追いつく限り速く"},
    // Edit > Preferences' form.
    {"Dialog", "&Zoom:", "拡大率(&Z):"},
    {"Dialog", "Fit", "画面に合わせる"},
    {"Dialog", "&Window as the story sets it", "物語の指定どおりのウィンドウ(&W)"},
    {"Dialog", "&Resume where I left off", "前回の続きから読む(&R)"},
    {"Dialog", "Skip goes on past &unread text", "未読もスキップする(&U)"},
    {"Dialog", "&Auto speed:", "オートの速さ(&A):"},
    {"Dialog", "Slow", "遅い"},
    {"Dialog", "Normal", "普通"},
    {"Dialog", "Fast", "速い"},
    {"Dialog", "Skip s&peed:", "スキップの速さ(&P):"},
    {"Dialog", "&Language:", "言語(&L):"},
    {"Dialog", "As the System Says", "システムの設定に従う"},
    {"Dialog", "Reset to &Defaults", "初期設定に戻す(&D)"},
    {"Dialog", "Cancel", "キャンセル"},
    // View > History, the bookmark lists and their rows, the file dialogs' kinds, the window's title.
    {"Dialog", "History", "履歴"},
    {"Dialog", "Find (Enter: the next older match)", "検索 (Enter: さらに前の一致へ)"},
    {"Dialog", "Save", "セーブ"},
    {"Dialog", "Load", "ロード"},
    {"Dialog", "Automatic", "自動しおり"},
    {"Dialog", "(empty)", "(なし)"},
    {"Dialog", "(no time)", "(日時不明)"},
    {"Dialog", "Slot %d", "しおり %d"},
    {"Dialog", "Stories (*.qxn, *.qxt)", "物語 (*.qxn, *.qxt)"},
    {"Dialog", "All files", "すべてのファイル"},
    {"Dialog", "Packages (*.qxn)", "パッケージ (*.qxn)"},
    {"Dialog", "All files (*.*)", "すべてのファイル (*.*)"},
    // File > About: the template's title and lines, one at a time.
    {"Dialog", "About tvaro", "tvaro について"},
    {"Dialog", "Plays illustrated stories told in Japanese text.", "日本語のテキストで語られる絵物語を再生します。"},
    {"Dialog", "Released under the MIT License.", "MIT ライセンスで公開しています。"},
    {"Title", "page %d", "%d ページ"},
    {"Title", "backlog page %d of %d", "バックログ %d / %d ページ"},
    {"Title", "Space: back to reading", "Space: 読む画面に戻る"},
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
    // --help, the Linux program's lines where they are the same.
    {"Help", "tvaro %s: plays illustrated stories told in Japanese text (.qxt scenarios, .qxn packages)\n", "tvaro %s: 日本語のテキストで語られる絵物語を再生します (.qxt シナリオ、.qxn パッケージ)\n"},
    {"Help",
     "usage: tvaro.exe [PATH]\n"
     "  PATH: a .qxt or .qxn scenario to play, or a directory to look for scenarios in\n"
     "  (without it: the scenario beside tvaro.exe)\n"
     "  --classic-window: the window as the story sets it, for this run\n"
     "  --from-start: page 1, not where the reader left off, for this run\n"
     "  --text-socket [PORT]: each new line of text to WebSocket clients on 127.0.0.1:PORT (6677), this run\n"
     "  --lang en|ja: the window's menus, dialogs and messages in English or Japanese, for this run\n"
     "  (without it: as Edit > Preferences sets it, else as the user's display language)\n"
     "  tvaro.exe --keys ... plays a key script through the window\n",
     "使い方: tvaro.exe [PATH]\n"
     "  PATH: 再生する .qxt か .qxn のシナリオ、またはシナリオを探すディレクトリ\n"
     "  (指定がなければ tvaro.exe と同じ場所のシナリオ)\n"
     "  --classic-window: 今回は物語の指定どおりのウィンドウにする\n"
     "  --from-start: 今回は前回読んだところではなく 1 ページ目から読む\n"
     "  --text-socket [PORT]: 今回は新しく表示した文章を 127.0.0.1:PORT (6677) の WebSocket クライアントへ送る\n"
     "  --lang en|ja: 今回のメニュー、ダイアログ、メッセージを英語か日本語にする\n"
     "  (指定がなければ 編集 > 環境設定 に従い、そこでも決めていなければユーザーの表示言語に従います)\n"
     "  tvaro.exe --keys ... ウィンドウでキーのスクリプトを再生する\n"},
    {"Help",
     "usage: %s [--keys KEYS] [--keys-file FILE] [--snapshot FILE.png] [--snapshots DIR] [--state FILE.json] [--data-dir DIR]%s [PATH]\n"
     "  KEYS: D Down, U Up, S Space, F F23, X Esc, R Enter, Q End, T timer tick, 0-3 choice buttons,\n"
     "        V save to bookmark slot 1, L load it, C copy the page's text (pageText in the state)\n"
     "  --keys-file FILE: the file's bytes are KEYS; --keys and --keys-file add to the keys in order\n"
     "%s",
     "使い方: %s [--keys KEYS] [--keys-file FILE] [--snapshot FILE.png] [--snapshots DIR] [--state FILE.json] [--data-dir DIR]%s [PATH]\n"
     "  KEYS: D Down、U Up、S Space、F F23、X Esc、R Enter、Q 終了、T タイマー、0-3 選択肢のボタン、\n"
     "        V しおり 1 にセーブ、L それをロード、C ページのテキストをコピー (状態の pageText)\n"
     "  --keys-file FILE: ファイルの中身を KEYS とする; --keys と --keys-file は順にキーを足していく\n"
     "%s"},
    {"Help", "  --transcript FILE: every page's text as it is read, each after a line \"== page N\"\n", "  --transcript FILE: 読んだ各ページのテキストを、\"== page N\" の行に続けて書き出す\n"},
    {"Help", "  tvaro.exe --help: this text; tvaro.exe --version: the version\n", "  tvaro.exe --help: この説明; tvaro.exe --version: バージョン\n"},
    {"Help", "--lang takes en or ja", "--lang には en か ja を指定します"},
};
// Taken from the initializer, so the number follows the table when rows come or go. No sentinel
// row ends the table: code that walks it by index must stop at this count, and reading row
// win32UiWordCount would run past the end. The two lookups below range over the array itself and
// do not depend on it.
const int win32UiWordCount = static_cast<int>(std::size(win32UiWords));
// Adding or removing a row stops the build until the number here is changed with it, so a row
// cannot be lost unnoticed in an edit. It checks the number of rows and nothing else: a row
// replaced by another, a repeated key or a misspelt English text still compiles, and the last
// shows up only as a text that stays English.
static_assert(std::size(win32UiWords) == 118, "one row per text of the Windows program's own");

// Looks a text up by its context and its exact English bytes, mnemonic, tab and shortcut included:
// "View", which win32_share.cpp asks for, and "&View", which the reader's menu asks for, are
// separate rows. win32UseUiLanguage installs this function as uiTextHook for Japanese, and
// win32OwnWordsJapanese recognises the language by this very address, so a wrapper installed in
// its place would make the program report English. Neither argument may be null, since both go to
// strcmp. The caller frees nothing: the result is a literal of the table or the caller's own
// pointer.
const char* win32JapaneseWord(const char* context, const char* text) {
    // The first matching row wins, so a second row with the same context and English would never
    // be shown; otherwise the order of the rows is free. The context has to match because the same
    // English may stand under two: for "Dialog" and "Slow" the scan passes the Menu row "Slow" and
    // returns the Dialog row's text, and the two could be worded differently. Placeholders are not
    // compared, so a translation must itself keep the English's conversions in kind and order, as
    // "backlog page %d of %d" keeps its two %d.
    for (const Win32UiWord& row : win32UiWords)
        if (std::strcmp(row.context, context) == 0 && std::strcmp(row.english, text) == 0) return row.japanese;
    // A text without a row comes back as the same pointer, not a copy. win32NameControls relies on
    // this: it compares the pointer it gets with its own buffer and leaves the control alone when
    // they are equal, so returning a copy here would make it set every caption again. It also
    // makes a second pass over a dialog harmless, since a caption already in Japanese matches no
    // English key. The result lives only as long as the caller's text, and win32UiText reads it as
    // UTF-8, whether translated or not.
    return text;
}

// Tells whether a pointer is one that win32JapaneseWord handed out from the table, by address and
// not by spelling. Ask before the text is copied or formatted: "しおり %d" straight from the lookup
// gives 1, but the "しおり 3" formatted from it lies in another buffer and gives 0.
// win32IsOwnJapanese asks only while Japanese is in use and the text is not null.
int win32IsJapaneseWord(const char* text) {
    // Comparing with strcmp instead would also accept text from elsewhere that happens to spell a
    // row's Japanese, such as "セーブ" read into a buffer. Since the characters are never read, a
    // null pointer is harmless and matches no row. Rows with equal Japanese, such as the two for
    // "Slow", may share one address or not; the answer is the same either way, because it does not
    // say which row matched.
    for (const Win32UiWord& row : win32UiWords)
        if (row.japanese == text) return 1;
    // Reached for the lookup's English fallback too: "OK" has no row under "Dialog", so
    // win32JapaneseWord returns the caller's pointer and the answer here is 0. A pointer into the
    // middle of a row's text also gives 0, as only the start of each string is compared.
    return 0;
}
