<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Dialog</name>
    <message>
        <source>Save</source>
        <translation>セーブ</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>ロード</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Choice</source>
        <translation>選択肢</translation>
    </message>
    <message>
        <source>Packages (*.qxn)</source>
        <translation>パッケージ (*.qxn)</translation>
    </message>
    <message>
        <source>Stories (*.qxt *.qxn *.QXT *.QXN);;All files (*)</source>
        <translation>物語 (*.qxt *.qxn *.QXT *.QXN);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Open Story</source>
        <translation>物語を開く</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 ミリ秒</translation>
    </message>
    <message>
        <source>Auto turns a page of %1 characters after %2 s.</source>
        <translation>オートは %1 文字のページを %2 秒後にめくります。</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>画面に合わせる</translation>
    </message>
    <message>
        <source>&amp;Window as the story sets it</source>
        <translation>物語の指定どおりのウィンドウ(&amp;W)</translation>
    </message>
    <message>
        <source>&amp;Resume where I left off</source>
        <translation>前回の続きから読む(&amp;R)</translation>
    </message>
    <message>
        <source>Skip goes on past &amp;unread text</source>
        <translation>未読もスキップする(&amp;U)</translation>
    </message>
    <message>
        <source>As the System Says</source>
        <translation>システムの設定に従う</translation>
    </message>
    <message>
        <source>&amp;Zoom:</source>
        <translation>拡大率(&amp;Z):</translation>
    </message>
    <message>
        <source>Auto&apos;s &amp;pause:</source>
        <translation>オートの待ち時間(&amp;P):</translation>
    </message>
    <message>
        <source>&amp;Each character:</source>
        <translation>1 文字ごと(&amp;E):</translation>
    </message>
    <message>
        <source>&amp;Language:</source>
        <translation>言語(&amp;L):</translation>
    </message>
    <message>
        <source>Reset to &amp;Defaults</source>
        <translation>初期設定に戻す(&amp;D)</translation>
    </message>
    <message>
        <source>History</source>
        <translation>履歴</translation>
    </message>
    <message>
        <source>Find (Enter: the next older match)</source>
        <translation>検索 (Enter: さらに前の一致へ)</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>自動しおり</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>(なし)</translation>
    </message>
    <message>
        <source>(no time)</source>
        <translation>(日時不明)</translation>
    </message>
    <message>
        <source>Slot %d</source>
        <translation>しおり %d</translation>
    </message>
    <message>
        <source>About tvaro</source>
        <translation>tvaro について</translation>
    </message>
    <message>
        <source>Plays illustrated stories told in Japanese text.

Copyright (c) 2026 the tvaro authors.
Released under the MIT License.</source>
        <translation>日本語のテキストで語られる絵物語を再生します。

Copyright (c) 2026 the tvaro authors.
MIT ライセンスで公開しています。</translation>
    </message>
    <message>
        <source>Compile Scenario</source>
        <translation>シナリオのコンパイル</translation>
    </message>
    <message>
        <source>Share Text</source>
        <translation>テキスト共有</translation>
    </message>
    <message>
        <source>The engine&apos;s own</source>
        <translation>エンジンの既定</translation>
    </message>
    <message>
        <source>No speech engine found</source>
        <translation>音声エンジンが見つかりません</translation>
    </message>
    <message>
        <source>Reading aloud, &amp;voice:</source>
        <translation>音読の声(&amp;V):</translation>
    </message>
    <message>
        <source>Reading aloud, r&amp;ate:</source>
        <translation>音読の速さ(&amp;A):</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>--lang takes en or ja</source>
        <translation>--lang には en か ja を指定します</translation>
    </message>
    <message>
        <source>the path is too long</source>
        <translation>パスが長すぎます</translation>
    </message>
    <message>
        <source>the scenario&apos;s path is too long</source>
        <translation>シナリオのパスが長すぎます</translation>
    </message>
    <message>
        <source>PATH must be a .qxt or .qxn file or a directory</source>
        <translation>PATH には .qxt か .qxn のファイル、またはディレクトリを指定します</translation>
    </message>
    <message>
        <source>the directory&apos;s path is too long</source>
        <translation>ディレクトリのパスが長すぎます</translation>
    </message>
    <message>
        <source>usage: %s [--keys KEYS] [--keys-file FILE] [--snapshot FILE.png] [--snapshots DIR] [--state FILE.json] [--data-dir DIR]%s [PATH]
  KEYS: D Down, U Up, S Space, F F23, X Esc, R Enter, Q End, T timer tick, 0-3 choice buttons,
        V save to bookmark slot 1, L load it, C copy the page&apos;s text (pageText in the state)
  --keys-file FILE: the file&apos;s bytes are KEYS; --keys and --keys-file add to the keys in order
%s</source>
        <translation>使い方: %s [--keys KEYS] [--keys-file FILE] [--snapshot FILE.png] [--snapshots DIR] [--state FILE.json] [--data-dir DIR]%s [PATH]
  KEYS: D Down、U Up、S Space、F F23、X Esc、R Enter、Q 終了、T タイマー、0-3 選択肢のボタン、
        V しおり 1 にセーブ、L それをロード、C ページのテキストをコピー (状態の pageText)
  --keys-file FILE: ファイルの中身を KEYS とする; --keys と --keys-file は順にキーを足していく
%s</translation>
    </message>
    <message>
        <source>  --transcript FILE: every page&apos;s text as it is read, each after a line &quot;== page N&quot;
</source>
        <translation>  --transcript FILE: 読んだ各ページのテキストを、&quot;== page N&quot; の行に続けて書き出す
</translation>
    </message>
    <message>
        <source>--zoom takes 1, 2, 3, 4 or fit</source>
        <translation>--zoom には 1、2、3、4 か fit を指定します</translation>
    </message>
    <message>
        <source>unknown option </source>
        <translation>不明なオプションです: </translation>
    </message>
    <message>
        <source>only one PATH may be given</source>
        <translation>PATH は一つだけ指定できます</translation>
    </message>
    <message>
        <source>--watch takes a .qxt scenario file</source>
        <translation>--watch には .qxt シナリオファイルを指定します</translation>
    </message>
    <message>
        <source>no display to open a window on (DISPLAY is not set)</source>
        <translation>ウィンドウを開くディスプレイがありません (DISPLAY が設定されていません)</translation>
    </message>
    <message>
        <source>tvaro %s: plays illustrated stories told in Japanese text (.qxt scenarios, .qxn packages)
</source>
        <translation>tvaro %s: 日本語のテキストで語られる絵物語を再生します (.qxt シナリオ、.qxn パッケージ)
</translation>
    </message>
    <message>
        <source>  tvaro --help: this text; tvaro --version: the version
</source>
        <translation>  tvaro --help: この説明; tvaro --version: バージョン
</translation>
    </message>
    <message>
        <source>usage: tvaro [--zoom N] [--fullscreen] [--classic-window] [--from-start] [--watch] [--text-socket [PORT]]
             [--lang en|ja] [PATH]
  PATH: a .qxt or .qxn scenario to play, or a directory to look for scenarios in
  --zoom N: 1 to 4, or fit, for this run; --fullscreen: start fullscreen
  --classic-window: the window as the story sets it, for this run
  (without them the window opens as the reader left it last time)
  --from-start: page 1, not the page the story was left at
  --watch: PATH a .qxt scenario, loaded again whenever one of its files changes
  --text-socket [PORT]: each new line of text to WebSocket clients on 127.0.0.1:PORT (6677), this run
  --lang en|ja: the player&apos;s menus, dialogs and messages in English or Japanese, for this run
  (without it: as Edit &gt; Preferences sets it, else as the system&apos;s locale says)
  --start LABEL or --page N: open at a label or page, read to it from the start, each choice on
  the way answered by --choices 0,1,... (the first button when none is given); --headless too
  tvaro --headless ... plays without a window (--snapshot-dialogs: an open dialog in its snapshots)
</source>
        <translation>使い方: tvaro [--zoom N] [--fullscreen] [--classic-window] [--from-start] [--watch] [--text-socket [PORT]]
             [--lang en|ja] [PATH]
  PATH: 再生する .qxt か .qxn のシナリオ、またはシナリオを探すディレクトリ
  --zoom N: 今回の拡大率 (1 から 4、または fit); --fullscreen: 全画面表示で始める
  --classic-window: 今回は物語の指定どおりのウィンドウにする
  (指定がなければ、ウィンドウは前回閉じたときのまま開きます)
  --from-start: 前回読んだページではなく 1 ページ目から読む
  --watch: PATH の .qxt シナリオを、そのファイルが変わるたびに読み込み直す
  --text-socket [PORT]: 今回は新しく表示した文章を 127.0.0.1:PORT (6677) の WebSocket クライアントへ送る
  --lang en|ja: 今回のメニュー、ダイアログ、メッセージを英語か日本語にする
  (指定がなければ 編集 &gt; 環境設定 に従い、そこでも決めていなければシステムのロケールに従います)
  --start LABEL か --page N: ラベルかページから開く。最初から読み進め、途中の選択肢は
  --choices 0,1,... の順に答える (指定がなければ最初のボタン); --headless でも使えます
  tvaro --headless ... ウィンドウなしで再生する (--snapshot-dialogs: 開いているダイアログもスナップショットに写す)
</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>▶▶ Skip</source>
        <translation>▶▶ 既読スキップ</translation>
    </message>
    <message>
        <source>▶ Auto</source>
        <translation>▶ オート</translation>
    </message>
    <message>
        <source>▶▶ Skip to Next Choice</source>
        <translation>▶▶ 次の選択肢までスキップ</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Save…</source>
        <translation>セーブ(&amp;S)…</translation>
    </message>
    <message>
        <source>&amp;Load…</source>
        <translation>ロード(&amp;L)…</translation>
    </message>
    <message>
        <source>S&amp;ystem</source>
        <translation>システム(&amp;Y)</translation>
    </message>
    <message>
        <source>&amp;Compile Scenario</source>
        <translation>シナリオをコンパイル(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>tvaro について(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;End</source>
        <translation>終了(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>編集(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Copy Text</source>
        <translation>テキストをコピー(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>表示(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;1×</source>
        <translation>&amp;1×</translation>
    </message>
    <message>
        <source>&amp;2×</source>
        <translation>&amp;2×</translation>
    </message>
    <message>
        <source>&amp;3×</source>
        <translation>&amp;3×</translation>
    </message>
    <message>
        <source>&amp;4×</source>
        <translation>&amp;4×</translation>
    </message>
    <message>
        <source>&amp;Fit</source>
        <translation>画面に合わせる(&amp;F)</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>拡大(&amp;I)</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>縮小(&amp;O)</translation>
    </message>
    <message>
        <source>Actual Si&amp;ze</source>
        <translation>等倍(&amp;Z)</translation>
    </message>
    <message>
        <source>F&amp;ullscreen</source>
        <translation>全画面表示(&amp;U)</translation>
    </message>
    <message>
        <source>S&amp;kip</source>
        <translation>既読スキップ(&amp;K)</translation>
    </message>
    <message>
        <source>Skip U&amp;nread Text</source>
        <translation>未読もスキップ(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Auto</source>
        <translation>オート(&amp;A)</translation>
    </message>
    <message>
        <source>Auto S&amp;peed</source>
        <translation>オートの速さ(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Slow</source>
        <translation>遅い(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Normal</source>
        <translation>普通(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Fast</source>
        <translation>速い(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;History</source>
        <translation>履歴(&amp;H)</translation>
    </message>
    <message>
        <source>Skip to Ne&amp;xt Choice</source>
        <translation>次の選択肢までスキップ(&amp;X)</translation>
    </message>
    <message>
        <source>Skip Spee&amp;d</source>
        <translation>スキップの速さ(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;5 Pages a Second</source>
        <translation>毎秒 5 ページ(&amp;5)</translation>
    </message>
    <message>
        <source>1&amp;0 Pages a Second</source>
        <translation>毎秒 10 ページ(&amp;0)</translation>
    </message>
    <message>
        <source>&amp;20 Pages a Second</source>
        <translation>毎秒 20 ページ(&amp;2)</translation>
    </message>
    <message>
        <source>&amp;30 Pages a Second</source>
        <translation>毎秒 30 ページ(&amp;3)</translation>
    </message>
    <message>
        <source>&amp;60 Pages a Second</source>
        <translation>毎秒 60 ページ(&amp;6)</translation>
    </message>
    <message>
        <source>&amp;As Fast as Drawing Allows</source>
        <translation>描画が追いつく限り速く(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>開く(&amp;O)…</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>最近開いた物語(&amp;R)</translation>
    </message>
    <message>
        <source>Start O&amp;ver</source>
        <translation>最初から読む(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Quick Save</source>
        <translation>クイックセーブ(&amp;Q)</translation>
    </message>
    <message>
        <source>Quic&amp;k Load</source>
        <translation>クイックロード(&amp;K)</translation>
    </message>
    <message>
        <source>No stories yet</source>
        <translation>まだありません</translation>
    </message>
    <message>
        <source>&amp;Window as the Story Sets It</source>
        <translation>物語の指定どおりのウィンドウ(&amp;W)</translation>
    </message>
    <message>
        <source>&amp;Resume Where I Left Off</source>
        <translation>前回の続きから読む(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Preferences…</source>
        <translation>環境設定(&amp;P)…</translation>
    </message>
    <message>
        <source>Share &amp;Text</source>
        <translation>テキスト共有(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;WebSocket</source>
        <translation>WebSocket で送る(&amp;W)</translation>
    </message>
    <message>
        <source>&amp;Clipboard</source>
        <translation>クリップボード(&amp;C)</translation>
    </message>
    <message>
        <source>Read A&amp;loud</source>
        <translation>音読(&amp;L)</translation>
    </message>
    <message>
        <source>Read A&amp;loud (No Speech Engine Found)</source>
        <translation>音読(&amp;L) (音声エンジンが見つかりません)</translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>There are no bookmarks for this story. Bookmarks saved before it was changed do not fit it.</source>
        <translation>この物語のしおりはありません。物語が変わる前にセーブしたしおりは使えません。</translation>
    </message>
    <message>
        <source>The bookmark file %s is damaged. It was left as it is.</source>
        <translation>しおりのファイル %s は壊れています。そのままにしてあります。</translation>
    </message>
    <message>
        <source>The bookmark file %s is truncated. It was left as it is.</source>
        <translation>しおりのファイル %s は途中で切れています。そのままにしてあります。</translation>
    </message>
    <message>
        <source>The bookmark file %s is from another version of tvaro. It was left as it is.</source>
        <translation>しおりのファイル %s は別のバージョンの tvaro のものです。そのままにしてあります。</translation>
    </message>
    <message>
        <source>The bookmark file %s is for another story. It was left as it is.</source>
        <translation>しおりのファイル %s は別の物語のものです。そのままにしてあります。</translation>
    </message>
    <message>
        <source>The bookmark file %s cannot be read. It was left as it is.</source>
        <translation>しおりのファイル %s を読み込めません。そのままにしてあります。</translation>
    </message>
    <message>
        <source>Slot %d holds no bookmark.</source>
        <translation>しおり %d にはセーブされていません。</translation>
    </message>
    <message>
        <source>The bookmark in slot %d of %s is damaged. Nothing was changed.</source>
        <translation>しおり %d (%s) は壊れています。何も変えていません。</translation>
    </message>
    <message>
        <source>The bookmarks could not be saved to %s (%s). Those saved before are kept.</source>
        <translation>しおりを %s にセーブできませんでした (%s)。前にセーブしたしおりは残っています。</translation>
    </message>
    <message>
        <source>There is no folder to keep bookmarks in.</source>
        <translation>しおりを保存するフォルダがありません。</translation>
    </message>
    <message>
        <source>Pages Read</source>
        <translation>既読ページ</translation>
    </message>
    <message>
        <source>The file of pages read %s is damaged.</source>
        <translation>既読ページのファイル %s は壊れています。</translation>
    </message>
    <message>
        <source>The file of pages read %s is truncated.</source>
        <translation>既読ページのファイル %s は途中で切れています。</translation>
    </message>
    <message>
        <source>The file of pages read %s is from another version of tvaro.</source>
        <translation>既読ページのファイル %s は別のバージョンの tvaro のものです。</translation>
    </message>
    <message>
        <source>The file of pages read %s is for another story.</source>
        <translation>既読ページのファイル %s は別の物語のものです。</translation>
    </message>
    <message>
        <source> It was left as it is; Skip stops at pages not read in this run.</source>
        <translation>そのままにしてあります。既読スキップは今回読んでいないページで止まります。</translation>
    </message>
    <message>
        <source>The file of pages read %s cannot be read.</source>
        <translation>既読ページのファイル %s を読み込めません。</translation>
    </message>
    <message>
        <source>The pages read could not be saved to %s (%s). Those saved before are kept.</source>
        <translation>既読ページを %s に保存できませんでした (%s)。前に保存した分は残っています。</translation>
    </message>
    <message>
        <source>There are no bookmarks for this story yet.</source>
        <translation>この物語のしおりはまだありません。</translation>
    </message>
    <message>
        <source>tvaro: %s could not be opened in a new window
</source>
        <translation>tvaro: %s を新しいウィンドウで開けませんでした
</translation>
    </message>
    <message>
        <source> is a package already: there is nothing to compile.</source>
        <translation> はすでにパッケージです。コンパイルするものはありません。</translation>
    </message>
    <message>
        <source>tvaro-pack is not found beside the player, so nothing was packed.</source>
        <translation>プレーヤーと同じ場所に tvaro-pack が見つからないため、パッケージは作られませんでした。</translation>
    </message>
    <message>
        <source>The package is written: </source>
        <translation>パッケージを書き出しました: </translation>
    </message>
    <message>
        <source>tvaro-pack could not be started; nothing was packed.</source>
        <translation>tvaro-pack を起動できませんでした。パッケージは作られていません。</translation>
    </message>
    <message>
        <source>Nothing was packed: the errors above stop it.</source>
        <translation>上のエラーのため、パッケージは作られませんでした。</translation>
    </message>
    <message>
        <source>Bookmarks</source>
        <translation>しおり</translation>
    </message>
    <message>
        <source>no server on this system</source>
        <translation>このシステムにはサーバーがありません</translation>
    </message>
    <message>
        <source>The page&apos;s text cannot be shared on 127.0.0.1:%d (%s); reading goes on without it.</source>
        <translation>ページのテキストを 127.0.0.1:%d で共有できません (%s)。共有せずに読み進めます。</translation>
    </message>
    <message>
        <source>(%d older page is no longer kept)</source>
        <translation>(それより前の %d ページはもう残っていません)</translation>
    </message>
    <message>
        <source>(%d older pages are no longer kept)</source>
        <translation>(それより前の %d ページはもう残っていません)</translation>
    </message>
    <message>
        <source>That page is older than the backlog still holds: its oldest page is shown.</source>
        <translation>そのページはもうバックログに残っていないため、残っている最も古いページを表示しています。</translation>
    </message>
</context>
<context>
    <name>ReadingPanel</name>
    <message>
        <source>(not in the dictionary)</source>
        <translation>(辞書にありません)</translation>
    </message>
    <message>
        <source>Reading Panel</source>
        <translation>読解パネル</translation>
    </message>
    <message>
        <source>Text &amp;size:</source>
        <translation>文字の大きさ(&amp;S):</translation>
    </message>
    <message>
        <source>Readin&amp;g Panel</source>
        <translation>読解パネル(&amp;G)</translation>
    </message>
    <message>
        <source>Dictionary entries need the word list: apt install edict.</source>
        <translation>辞書の項目を引くには単語リストが必要です: apt install edict</translation>
    </message>
    <message>
        <source>The word list %s could not be read.</source>
        <translation>単語リスト %s を読み込めませんでした。</translation>
    </message>
    <message>
        <source>The dictionary&apos;s index could not be kept: </source>
        <translation>辞書の索引を保存できませんでした: </translation>
    </message>
    <message>
        <source>The dictionary&apos;s index could not be read back.</source>
        <translation>辞書の索引を読み戻せませんでした。</translation>
    </message>
    <message>
        <source>Readings need MeCab&apos;s IPA dictionary: apt install mecab-ipadic-utf8.</source>
        <translation>読み仮名には MeCab の IPA 辞書が必要です: apt install mecab-ipadic-utf8</translation>
    </message>
    <message>
        <source>This build of tvaro has no MeCab: readings need a build with libmecab-dev.</source>
        <translation>この tvaro は MeCab なしでビルドされています。読み仮名には libmecab-dev を使ったビルドが必要です。</translation>
    </message>
</context>
<context>
    <name>Title</name>
    <message>
        <source>backlog page %d of %d</source>
        <translation>バックログ %d / %d ページ</translation>
    </message>
    <message>
        <source>Space: back to reading</source>
        <translation>Space: 読む画面に戻る</translation>
    </message>
    <message>
        <source>page %d</source>
        <translation>%d ページ</translation>
    </message>
</context>
</TS>
