// words.js -- the page's own words in the browser's language: English as
// the page and its script are written, Japanese from the table below when
// the browser's first language is Japanese. The stories' texts, and what
// the player inside the page says, are never looked up here.
"use strict";

const tvaroWords = (() => {
  // The page's words and the script's, by their English; %1 and %2 are
  // filled in by word(). A word missing here stays English.
  const japanese = {
    "☰ Menu": "☰ メニュー",
    "Open a story…": "物語を開く…",
    "Open a folder…": "フォルダを開く…",
    "Save the place into a bookmark slot": "読んでいる場所をしおりにセーブ",
    "Save…": "セーブ…",
    "Go back to a bookmark": "しおりの場所に戻る",
    "Load…": "ロード…",
    "Turn the pages read before (Ctrl held)": "読んだことのあるページをめくる (Ctrl を押している間も)",
    "Skip": "既読スキップ",
    "Skip unread text": "未読もスキップ",
    "Turn pages by themselves (A)": "ページを自動でめくる (A)",
    "Auto": "オート",
    "Speed": "速さ",
    "Slow": "遅い",
    "Normal": "普通",
    "Fast": "速い",
    "The page's text to the clipboard (Ctrl+C)": "ページのテキストをクリップボードへ (Ctrl+C)",
    "Copy Text": "テキストをコピー",
    "Fullscreen": "全画面表示",
    "This story's bookmarks as the desktop's .tvbm file": "この物語のしおりをデスクトップ版の .tvbm ファイルに",
    "Export bookmarks": "しおりを書き出す",
    "Import bookmarks…": "しおりを読み込む…",
    "Start Over": "最初から読む",
    "End the story, as the menu's End": "物語を終える (メニューの終了と同じ)",
    "End": "終了",
    "Zoom": "拡大率",
    "Fit": "画面に合わせる",
    "Fit (%1×)": "画面に合わせる (%1×)",
    "Fit (%1×, smaller than 1×)": "画面に合わせる (%1×、1× より小さい)",
    "Drop a .qxn, or a scenario's folder, on the page.": ".qxn かシナリオのフォルダをこのページにドロップしてください。",
    "OK": "OK",
    "Cancel": "キャンセル",
    "Save": "セーブ",
    "Load": "ロード",
    "The story has ended. Open another, or drop one on the page.":
      "物語が終わりました。別の物語を開くか、このページにドロップしてください。",
    "Opening %1…": "%1 を開いています…",
    "The player stopped: %1": "プレーヤーが止まりました: %1",
    "A tap reads on, a swipe down pages back, a long press shows the picture.":
      "タップで読み進め、下へのスワイプで前のページへ、長押しで絵だけを表示します。",
    "Down or a click reads on, Up pages back, Space or a right click shows the picture.":
      "下キーかクリックで読み進め、上キーで前のページへ、スペースか右クリックで絵だけを表示します。",
    "This browser gives the page no clipboard.": "このブラウザではクリップボードを使えません。",
    "The page's text is on the clipboard.": "ページのテキストをクリップボードに入れました。",
    "The clipboard refused the text: %1": "クリップボードがテキストを受け付けませんでした: %1",
    "Back where you left off. Start Over reads from the beginning.":
      "前回の続きからです。「最初から読む」で始めから読めます。",
    "There are no bookmarks for this story yet.": "この物語のしおりはまだありません。",
    "%1: put it in the desktop's bookmark folder to read on there.":
      "%1: デスクトップ版のしおりのフォルダに置くと、そこで続きを読めます。",
    "Open the story first, then import its bookmarks.": "先に物語を開いてから、そのしおりを読み込んでください。",
    "The bookmark file %1 %2. Nothing was imported.": "しおりのファイル %1 は%2。何も読み込んでいません。",
    "is damaged": "壊れています",
    "is truncated": "途中で切れています",
    "is from another version of tvaro": "別のバージョンの tvaro のものです",
    "is for another story": "別の物語のものです",
    "cannot be read": "読み込めません",
    "The bookmarks of %1 are this story's now.": "%1 のしおりをこの物語のしおりにしました。",
    "This browser has no fullscreen for the page.": "このブラウザではページを全画面表示にできません。",
    "Fullscreen was refused: %1": "全画面表示にできませんでした: %1",
    "The player could not start: %1": "プレーヤーを起動できませんでした: %1",
    "This browser does not keep this page's bookmarks (%1). They are kept until the page is closed.":
      "このブラウザはこのページのしおりを保存しません (%1)。ページを閉じるまでは残ります。",
    "Read on to the next choice, read or unread alike (Ctrl+Shift+N)":
      "既読も未読も、次の選択肢まで読み進める (Ctrl+Shift+N)",
    "Next Choice": "次の選択肢まで",
    "Skip speed": "スキップの速さ",
    "As fast as drawing allows": "描画が追いつく限り速く",
    "5 pages a second": "毎秒 5 ページ",
    "10 pages a second": "毎秒 10 ページ",
    "20 pages a second": "毎秒 20 ページ",
    "30 pages a second": "毎秒 30 ページ",
    "60 pages a second": "毎秒 60 ページ",
    "Skipping ▸▸": "既読スキップ中 ▸▸",
    "Auto ▸": "オート ▸",
    "To the next choice ▸▸": "次の選択肢へ ▸▸",
    "Every page read, to scroll, search and show again (Ctrl+H)":
      "読んだページをすべて一覧にし、スクロール・検索・再表示ができます (Ctrl+H)",
    "History": "履歴",
    "Close (Esc)": "閉じる (Esc)",
    "Close": "閉じる",
    "Find (Enter: the next older match)": "検索 (Enter: さらに前の一致へ)",
    "(%1 older page is no longer kept)": "(それより前の %1 ページはもう残っていません)",
    "(%1 older pages are no longer kept)": "(それより前の %1 ページはもう残っていません)",
    "That page is older than the backlog still holds: its oldest page is shown.":
      "そのページはもうバックログに残っていないため、残っている最も古いページを表示しています。",
    "Share text on the clipboard": "テキストをクリップボードで共有",
    "Each new line of text on the clipboard as it is shown, for a clipboard-reading dictionary page. (A web page cannot be the WebSocket server such pages also read: the desktop player is.)":
      "表示された新しいテキストを、そのつどクリップボードに入れます (クリップボードを読む辞書ページのため)。そうしたページが読む WebSocket サーバーにはウェブページはなれないため、WebSocket はデスクトップ版のプレーヤーが受け持ちます。",
    "The browser kept the text off the clipboard: %1": "ブラウザがテキストをクリップボードに入れませんでした: %1",
  };

  const languages = (navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""]);
  const isJapanese = /^ja(-|$)/i.test(String(languages[0] || ""));

  // The text in the reader's language, its %1, %2 filled with the values.
  function word(text, ...values) {
    const shown = (isJapanese && Object.prototype.hasOwnProperty.call(japanese, text)) ? japanese[text] : text;
    return shown.replace(/%(\d)/g, (all, n) => (values[n - 1] !== undefined ? String(values[n - 1]) : all));
  }

  // The page's written words under root: each text of its own and each
  // title, the blanks around them kept. English leaves the page untouched.
  function translatePage(root) {
    if (!isJapanese) return;
    document.documentElement.dataset.words = "ja";
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.nodeValue.trim();
      if (text && Object.prototype.hasOwnProperty.call(japanese, text)) node.nodeValue = node.nodeValue.replace(text, japanese[text]);
    }
    for (const el of root.querySelectorAll("[title]")) el.title = word(el.title);
    for (const el of root.querySelectorAll("[placeholder]")) el.placeholder = word(el.placeholder);
    for (const el of root.querySelectorAll("[aria-label]")) el.setAttribute("aria-label", word(el.getAttribute("aria-label")));
  }

  return { isJapanese, word, translatePage };
})();
