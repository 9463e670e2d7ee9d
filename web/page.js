// page.js -- the web page around the engine: opens stories into the
// in-memory file system, starts one engine per story, and is the browser
// driver's other half (platform/web/web_driver.cpp calls it as Module.page):
// the canvas, the page's keys, mouse and touch, the blink timer, the dialogs
// and message boxes as HTML elements; and the reader's tools around it:
// Save and Load (the slots with their pictures), the place kept when the
// page is hidden, Skip, Next Choice and Auto with their mark, Copy Text and
// the copy of a selection, the history panel, the text layer over the
// canvas and the text shared on the clipboard, bookmarks exported and
// imported, fullscreen, the menu.
//
// Sections: KEYS, ONE RUN, THE PAGE'S STORY, READER, FILES, START. The
// gestures and the lists' layout are view.js's.
"use strict";

const tvaroPage = (() => {
  // ---------------------------------------------------------------- KEYS

  // The driver's events (WebEvent in web_driver.cpp).
  const eventKeyDown = 1, eventKeyUp = 2, eventPress = 3, eventTimer = 4, eventCommand = 5, eventSelect = 6,
        eventStop = 7, eventMenu = 8, eventPace = 9;
  // resources/dialogs.h
  const menuSave = 40001, menuLoad = 40002, menuEnd = 40006, menuCopyText = 40007, menuHistory = 40008;
  // The page's own (programs/web_player.cpp).
  const commandKeepPlace = 40101, commandResume = 40102, commandHistoryEntry = 40103, commandWheelBack = 40104;
  // PaceEvent in web_driver.cpp.
  const paceCtrlDown = 1, paceCtrlUp = 2, paceSkipButton = 3, paceAutoButton = 4, paceTimerCame = 5, paceChoices = 6,
        paceOtherKey = 7, paceNextChoice = 8, paceSkipSpeed = 9;
  // What the pace's modes show under the page (the engine's modeShown).
  const paceMarks = ["", "Skipping ▸▸", "Auto ▸", "To the next choice ▸▸"];
  // HistoryShown in reader/history_view.h.
  const historyPageShown = 1, historyNearestShown = 2;
  const bookmarkListTemplates = ["106", "107"];  // the Save and Load lists: rows, not a plain select
  const commandOk = 1, commandCancel = 2, listDoubleClick = 2;
  const keyDown = 0x28, keyUp = 0x26, keySpace = 0x20;

  // Keys with a virtual-key code of their own; letters, digits and F1-F24 go by range.
  const keyTable = {
    Escape: 0x1B, Enter: 0x0D, " ": 0x20, ArrowUp: 0x26, ArrowDown: 0x28, ArrowLeft: 0x25, ArrowRight: 0x27,
    PageUp: 0x21, PageDown: 0x22, End: 0x23, Home: 0x24, Insert: 0x2D, Delete: 0x2E, Backspace: 0x08,
    Tab: 0x09, Shift: 0x10, Control: 0x11, Alt: 0x12,
  };
  function virtualKey(e) {
    if (Object.prototype.hasOwnProperty.call(keyTable, e.key)) return keyTable[e.key];
    let m = /^F([1-9]|1[0-9]|2[0-4])$/.exec(e.key);
    if (m) return 0x70 + Number(m[1]) - 1;
    m = /^Key([A-Z])$/.exec(e.code);
    if (m) return m[1].charCodeAt(0);
    m = /^Digit([0-9])$/.exec(e.code);
    if (m) return m[1].charCodeAt(0);
    return 0;
  }

  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d");
  const stage = document.getElementById("stage");
  const messageBox = document.getElementById("message");
  const status = document.getElementById("status");
  const zoomChoice = document.getElementById("zoom");
  const pageText = document.getElementById("page-text");
  const textLayer = document.getElementById("text-layer");
  const historyPanel = document.getElementById("history");
  const historyList = document.getElementById("history-list");
  const historySearch = document.getElementById("history-search");
  const $ = (id) => document.getElementById(id);

  let options = {};        // what start() was given
  let engineCode = null;   // a promise of the engine's compiled code: compiled once, as it comes, for every story
  let faceSources = {};    // a face's file name -> a promise of its bytes (null: it cannot come), once for every story
  let run = null;          // the story playing
  let zoom = 1;
  let firstPaint = null;   // ms from the page's opening to the first picture on the canvas
  let ownStory = null;     // {files, target}: the story the page opens by itself (the demo, the one-file story)
  let fakeNow = 0;         // the page's clock under test (manualTimer), ms
  let layerLines = [];     // the text layer's lines, as the engine last gave them
  let historyData = null;  // the open history panel's {entries, note, nearest}; null when closed
  let playerLoaded;        // settles playerReady
  const playerReady = new Promise((done) => { playerLoaded = done; });  // the engine's code is here

  // ---------------------------------------------------------------- ONE RUN

  // One engine instance and what it shares with the page. A run that was
  // stopped hears nothing more: its events, paints and dialogs go nowhere.
  function makeRun() {
    const r = {
      queue: [], waiter: null, timers: new Map(), stopped: false, closed: false, exitCode: null,
      paints: 0, dialog: null, messages: [], module: null, aborted: null, messageOpen: null,
      pace: null, paceDue: null, storeBytes: null, resumed: false, storyName: null, shared: [],
    };
    r.push = (kind, a = 0, b = 0) => {
      if (r.stopped && kind !== eventStop) return;
      const e = { kind, a, b };
      if (r.waiter) {
        const w = r.waiter;
        r.waiter = null;
        w(e);
      } else {
        r.queue.push(e);
      }
    };
    r.page = {
      nextEvent: () => r.queue.length ? Promise.resolve(r.queue.shift()) : new Promise((w) => { r.waiter = w; }),
      messageBox: (text, caption) => {
        r.messages.push({ caption, text });
        if (r.stopped) return Promise.resolve();
        return showMessage(r, text, caption);
      },
      paint: (rgba, x, y, width, height) => { if (!r.stopped) paint(r, rgba, x, y, width, height); },
      setTimer: (id, periodMs) => setTimer(r, id, periodMs),
      showDialog: (d) => { if (!r.stopped) showDialog(r, d); },
      closeDialog: () => { if (!r.stopped) closeDialog(r); },
      windowSize: (width, height) => { if (!r.stopped) windowSize(width, height); },
      beep: () => {},
      setPaceTimer: (ms) => setPaceTimer(r, ms),
      paceShown: (mode) => { if (!r.stopped) paceShown(mode); },
      copyText: (text) => { if (!r.stopped) copyText(text); },
      describePage: (text) => { if (!r.stopped) pageText.textContent = text; },
      dialogPicture: (id, row, rgb, width, height) => { if (!r.stopped) dialogPicture(r, id, row, rgb, width, height); },
      showHistory: (d) => { if (!r.stopped) showHistory(d); },
      historyShown: (index, shown) => { if (!r.stopped) historyShown(index, shown); },
      textLayer: (lines) => { if (!r.stopped) { layerLines = lines; layText(); } },
      newBlock: (text) => { if (!r.stopped) shareBlock(r, text); },
      // The story's bookmark file, read now: the place is kept as the page
      // goes, when there is no time left to read it first.
      storyNamed: (name) => {
        r.storyName = name;
        if (!r.stopped) tvaroStore.read(name);
      },
      resumed: () => { r.resumed = true; if (run === r) showResumed(); },
      // The page's store (store.js): a file's size, -1 none, -2 unreadable.
      storeRead: async (name) => {
        const bytes = await tvaroStore.read(name);
        r.storeBytes = bytes || null;
        return bytes === null ? -1 : bytes === undefined ? -2 : bytes.length;
      },
      storeTake: (heap, at) => { if (r.storeBytes) heap.set(r.storeBytes, at); r.storeBytes = null; },
      storeWrite: async (name, bytes) => { await tvaroStore.write(name, bytes); return ""; },
      // A face the engine draws with (platform/web/web_text.cpp): its size, -1 none.
      face: async (name) => {
        const bytes = await faceBytes(name);
        r.faceBytes = bytes;
        return bytes ? bytes.length : -1;
      },
      faceTake: (heap, at) => { if (r.faceBytes) heap.set(r.faceBytes, at); r.faceBytes = null; },
      closed: (code) => {
        r.closed = true;
        r.exitCode = code;
        for (const t of r.timers.values()) clearInterval(t);
        r.timers.clear();
        setPaceTimer(r, 0);
        if (!r.stopped) say(tvaroWords.word("The story has ended. Open another, or drop one on the page."));
      },
    };
    return r;
  }

  function stopRun(r) {
    if (!r) return;
    r.push(eventStop);
    r.stopped = true;
    for (const t of r.timers.values()) clearInterval(t);
    r.timers.clear();
    setPaceTimer(r, 0);
    closeDialog(r);
    closeHistory();
    layerLines = [];
    layText();
    if (r.messageOpen) r.messageOpen();
  }

  function say(text) { status.textContent = text; }

  // What changed of the display, in the canvas's own pixel form (the
  // engine converts it): width x height pixels to put at (x, y).
  function paint(r, rgba, x, y, width, height) {
    if (width > 0 && height > 0) context.putImageData(new ImageData(rgba, width, height), x, y);
    if (firstPaint === null) {
      firstPaint = performance.now();
      setTimeout(registerWorker, 0);  // after the first picture: the worker never stands before it
    }
    ++r.paints;
  }

  function setTimer(r, id, periodMs) {
    if (r.timers.has(id)) clearInterval(r.timers.get(id));
    r.timers.delete(id);
    if (periodMs <= 0 || r.stopped) return;
    // A page under test ticks the timer itself, so that a run never depends on the clock.
    r.timers.set(id, options.manualTimer ? null : setInterval(() => r.push(eventTimer, id), periodMs));
  }

  // The largest whole zoom that fits, or the one chosen; on a screen too
  // small for 1x, the fraction that fits (said beside Fit).
  function fitZoom() {
    if (zoomChoice.value !== "fit") return Number(zoomChoice.value);
    const full = !!document.fullscreenElement;
    const width = full ? window.innerWidth : document.documentElement.clientWidth - 20;
    const height = full ? window.innerHeight : window.innerHeight - (stage.getBoundingClientRect().top + window.scrollY) - 10;
    const room = Math.min(width / canvas.width, height / canvas.height);
    return room >= 1 ? Math.floor(room) : Math.max(0.1, Math.floor(room * 100) / 100);
  }

  function applyZoom() {
    zoom = fitZoom();
    canvas.style.width = canvas.width * zoom + "px";
    canvas.style.height = canvas.height * zoom + "px";
    const fit = zoomChoice.querySelector('option[value="fit"]');
    fit.textContent = zoomChoice.value === "fit" ? tvaroWords.word(zoom < 1 ? "Fit (%1×, smaller than 1×)" : "Fit (%1×)", zoom) : tvaroWords.word("Fit");
    layText(true);
    if (run && run.dialog) showDialog(run, run.dialog.description);
  }

  function windowSize(width, height) {
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return;
    canvas.width = width;
    canvas.height = height;
    applyZoom();
  }

  // A dialog where its procedure laid it out, over the window, at the zoom.
  // Skip and Auto end at any dialog (the reader answers it): their marks go.
  function showDialog(r, d) {
    paceShown(0);
    const focused = document.activeElement;
    const keepFocus = r.dialog && r.dialog.element.contains(focused) ? focused.dataset.id : null;
    closeDialog(r);
    const px = (v) => v * zoom + "px";
    const box = document.createElement("div");
    box.className = "tv-dialog";
    box.tabIndex = -1;
    box.dataset.template = d.id;
    Object.assign(box.style, { left: px(d.rect[0]), top: px(d.rect[1]), width: px(d.rect[2]), height: px(d.rect[3]) });
    if (d.caption) {
      const caption = document.createElement("div");
      caption.className = "tv-caption";
      caption.textContent = bookmarkListTemplates.includes(String(d.id)) ? tvaroWords.word(d.caption) : d.caption;
      box.appendChild(caption);
    }
    let focus = null;
    const touch = tvaroView.touchScreen();
    const rows = bookmarkListTemplates.includes(String(d.id));
    for (const c of d.controls) {
      const size = Math.abs(c.fontHeight) || 12;
      let el;
      if (c.list && rows) {
        const entries = c.entries.map(tvaroWords.bookmarkEntry);  // the story's saved line as it is
        el = tvaroView.bookmarkRows({ ...c, entries }, (i) => r.push(eventSelect, i),
                                    () => r.push(eventCommand, c.id, listDoubleClick));
      } else if (c.list) {
        el = document.createElement("select");
        el.size = Math.max(2, c.entries.length);
        c.entries.forEach((text) => { const o = document.createElement("option"); o.textContent = text; el.appendChild(o); });
        el.selectedIndex = c.selection;
        const select = () => r.push(eventSelect, el.selectedIndex);
        el.addEventListener("change", select);
        el.addEventListener("input", select);
        el.addEventListener("dblclick", () => { select(); r.push(eventCommand, c.id, listDoubleClick); });
      } else {
        el = document.createElement("button");
        el.type = "button";
        el.textContent = rows ? tvaroWords.word(c.text) : c.text;  // the player's own buttons; a story's keep their words
        el.addEventListener("click", () => r.push(eventCommand, c.id, 0));
      }
      el.dataset.id = c.id;
      el.style.fontSize = size * zoom + "px";
      Object.assign(el.style, { left: px(c.box[0]), top: px(c.box[1]), width: px(c.box[2]), height: px(c.box[3]) });
      box.appendChild(el);
      if (c.id === d.focus || String(c.id) === keepFocus) focus = el;
    }
    if (touch) tvaroView.fingerSized(box);
    // Enter presses the focused button (the button itself does); anywhere
    // else it is the dialog's default command, and Esc its cancel.
    box.addEventListener("keydown", (e) => {
      e.stopPropagation();
      if (e.key === "Escape") {
        e.preventDefault();
        r.push(eventCommand, commandCancel, 0);
      } else if (e.key === "Enter" && !(e.target instanceof HTMLButtonElement)) {
        e.preventDefault();
        r.push(eventCommand, commandOk, 0);
      }
    });
    box.addEventListener("keyup", (e) => e.stopPropagation());
    stage.appendChild(box);
    r.dialog = { element: box, description: d };
    (focus || box).focus({ preventScroll: true });
  }

  // A bookmark slot's picture beside its row in the open Save or Load list.
  function dialogPicture(r, id, row, rgb, width, height) {
    if (!r.dialog) return;
    const list = r.dialog.element.querySelector(`[data-id="${id}"]`);
    const item = list && list.querySelector(`.tv-row[data-row="${row}"]`);
    if (item) tvaroView.rowPicture(item, rgb, width, height, zoom);
  }

  function closeDialog(r) {
    if (!r.dialog) return;
    r.dialog.element.remove();
    r.dialog = null;
    stage.focus({ preventScroll: true });
  }

  // The message box: modal, OK only; the engine waits until it is closed.
  function showMessage(r, text, caption) {
    messageBox.querySelector("h2").textContent = tvaroWords.ownMessage(caption);
    messageBox.querySelector("p").textContent = tvaroWords.ownMessage(text);
    return new Promise((resolve) => {
      const done = () => {
        messageBox.removeEventListener("close", done);
        r.messageOpen = null;
        if (messageBox.open) messageBox.close();
        resolve();
        if (!r.dialog) stage.focus({ preventScroll: true });
      };
      r.messageOpen = done;
      messageBox.addEventListener("close", done);
      messageBox.showModal();
    });
  }

  // ---------------------------------------------------------------- THE PAGE'S STORY

  // Plays files ({path, data}: paths relative to the story's folder) with
  // the engine's argument, a file or a folder under /story/.
  // resume: go back to the story's automatic bookmark once it has started.
  async function play(files, target, resume = false) {
    await keepBeforeLeaving(run);
    stopRun(run);
    const r = makeRun();
    run = r;
    $("start-over").hidden = true;
    say(tvaroWords.word("Opening %1…", target));
    const write = (M) => {
      const fs = M.FS;
      fs.mkdir("/story");
      for (const f of files) {
        const parts = f.path.split("/").filter((p) => p && p !== "." && p !== "..");
        let dir = "/story";
        // A folder ({path, dir: true}) is made with the folders above it; a file's folders likewise.
        const folders = f.dir ? parts.length : parts.length - 1;
        for (let i = 0; i < folders; ++i) {
          dir += "/" + parts[i];
          try { fs.mkdir(dir); } catch (e) { /* there already */ }
        }
        if (!f.dir && parts.length) fs.writeFile(dir + "/" + parts[parts.length - 1], f.data);
      }
    };
    try {
      const code = await engineCode;
      let refused;
      const instanceRefused = new Promise((_, no) => { refused = no; });
      r.module = await Promise.race([instanceRefused, createTvaro({
        page: r.page, arguments: ["/story/" + target], preRun: [write],
        // Each story's engine is an instance of the one compiled module.
        instantiateWasm: (imports, receive) => {
          WebAssembly.instantiate(code, imports).then((instance) => receive(instance, code), refused);
          return {};
        },
        print: (t) => console.log(t), printErr: (t) => console.warn(t),
        onAbort: (what) => { r.aborted = String(what); r.closed = true; say(tvaroWords.word("The player stopped: %1", what)); },
      })]);
    } catch (e) {
      r.aborted = String(e);
      r.closed = true;
      say(tvaroWords.word("The player stopped: %1", e));
    }
    if (run === r && !r.closed && !r.aborted) {
      say(tvaroWords.word(tvaroView.touchScreen() ? "A tap reads on, a swipe down pages back, a long press shows the picture."
                        : "Down or a click reads on, Up pages back, Space or a right click shows the picture."));
      r.push(eventPace, paceChoices, paceSettings());
      r.push(eventPace, paceSkipSpeed, Number($("skip-speed").value));
      if (resume) r.push(eventMenu, commandResume);
    }
  }

  // A target for the files: a lone scenario file is played directly; else
  // the shallowest folder holding a scenario is searched (its list when several).
  function targetOf(files) {
    if (files.length === 1) return files[0].path;
    const folders = files.filter((f) => !f.dir && /\.(qxt|qxn)$/i.test(f.path))
                         .map((f) => f.path.slice(0, f.path.lastIndexOf("/") + 1));
    folders.sort((a, b) => a.split("/").length - b.split("/").length || (a < b ? -1 : a > b ? 1 : 0));
    return folders.length ? folders[0] : "";
  }

  // A story opened before the player's code has come waits for it.
  async function openFiles(files) {
    if (!files.length) return;
    await playerReady;
    await play(files, targetOf(files));
  }

  // ---------------------------------------------------------------- READER

  // The menu's commands to the story playing; none while a dialog or a
  // message box has the reader.
  function command(id, lParam = 0) {
    if (run && !run.dialog && !messageBox.open) run.push(eventMenu, id, lParam);
  }

  // The pace's one-shot timer: the page's clock, or under test the fake one
  // that advance() moves.
  function setPaceTimer(r, ms) {
    if (r.pace) clearTimeout(r.pace);
    r.pace = null;
    r.paceDue = null;
    if (ms <= 0 || r.stopped) return;
    if (options.manualTimer) r.paceDue = fakeNow + ms;
    else r.pace = setTimeout(() => { r.pace = null; r.push(eventPace, paceTimerCame); }, ms);
  }

  function paceShown(mode) {
    $("skip").setAttribute("aria-pressed", String(mode === 1));
    $("auto").setAttribute("aria-pressed", String(mode === 2));
    $("next-choice").setAttribute("aria-pressed", String(mode === 3));
    $("pace-mark").textContent = paceMarks[mode] ? tvaroWords.word(paceMarks[mode]) : "";
  }

  // Skip Unread Text and the Auto speed, kept for the next visit.
  const paceKey = "tvaro.pace";
  function paceSettings() {
    return ($("unread").checked ? 1 : 0) | (Number($("speed").value) << 1);
  }
  function loadPaceSettings() {
    try {
      const kept = JSON.parse(localStorage.getItem(paceKey) || "{}");
      if (typeof kept.unread === "boolean") $("unread").checked = kept.unread;
      if ([0, 1, 2].includes(kept.speed)) $("speed").value = String(kept.speed);
      if ([0, 5, 10, 20, 30, 60].includes(kept.skipSpeed)) $("skip-speed").value = String(kept.skipSpeed);
    } catch (e) { /* nothing kept, or no storage: the defaults */ }
  }
  function paceSettingsChanged() {
    try {
      localStorage.setItem(paceKey, JSON.stringify({ unread: $("unread").checked, speed: Number($("speed").value),
                                                     skipSpeed: Number($("skip-speed").value) }));
    } catch (e) { /* kept for this visit only */ }
    if (run) run.push(eventPace, paceChoices, paceSettings());
    if (run) run.push(eventPace, paceSkipSpeed, Number($("skip-speed").value));
  }

  function copyText(text) {
    if (!navigator.clipboard || !navigator.clipboard.writeText) return say(tvaroWords.word("This browser gives the page no clipboard."));
    navigator.clipboard.writeText(text).then(() => say(tvaroWords.word("The page's text is on the clipboard.")),
                                             (e) => say(tvaroWords.word("The clipboard refused the text: %1", e.message)));
  }

  // The text layer over the canvas, at the zoom; placed anew when the canvas moved.
  function layText(place = false) { tvaroView.layText(textLayer, canvas, layerLines, zoom, place); }

  // The selection's text when it lies in the text layer or the history; "" for none.
  function selectedText() {
    const selection = window.getSelection();
    if (!selection || selection.isCollapsed || !selection.anchorNode) return "";
    const inside = (node) => textLayer.contains(node) || historyList.contains(node);
    return inside(selection.anchorNode) || inside(selection.focusNode) ? selection.toString() : "";
  }

  // Each new block on the clipboard while sharing is on. Browsers let a page
  // write the clipboard only while it has the focus (some only just after a
  // gesture): a refusal is said once and sharing goes on.
  function shareBlock(r, text) {
    if (!$("share-clipboard").checked || !text) return;
    r.shared.push(text);
    if (!navigator.clipboard || !navigator.clipboard.writeText) return;
    navigator.clipboard.writeText(text).then(() => { r.shareRefused = false; }, (e) => {
      if (!r.shareRefused) say(tvaroWords.word("The browser kept the text off the clipboard: %1", e.message));
      r.shareRefused = true;
    });
  }

  // ---- The history panel: the engine's entries; a click pages the backlog to one.

  // The engine's count of pages the history no longer keeps, in the reader's words.
  function droppedNote(note) {
    const m = /^\((\d+) older pages? (is|are) no longer kept\)$/.exec(note);
    if (!m) return note;
    return tvaroWords.word(m[2] === "is" ? "(%1 older page is no longer kept)" : "(%1 older pages are no longer kept)", m[1]);
  }

  function showHistory(d) {
    historyData = d;
    $("history-note").textContent = droppedNote(d.note || "");
    $("history-said").textContent = "";
    tvaroView.historyItems(historyList, d.entries, (i) => {
      if (run) run.push(eventMenu, commandHistoryEntry, i);
    });
    historySearch.hidden = true;
    historySearch.value = "";
    historyPanel.hidden = false;
    // The newest page is at the bottom, and shown first.
    const newest = historyList.lastElementChild;
    if (newest) {
      newest.setAttribute("aria-current", "true");
      newest.scrollIntoView({ block: "end" });
    }
    (newest || historyList).focus({ preventScroll: true });
  }

  function historyShown(index, shown) {
    historyList.querySelectorAll("li[aria-current]").forEach((li) => li.removeAttribute("aria-current"));
    const item = historyList.children[index];
    if (item && shown >= historyPageShown) item.setAttribute("aria-current", "true");
    $("history-said").textContent = shown === historyNearestShown && historyData ? tvaroWords.word(historyData.nearest) : "";
  }

  function closeHistory() {
    if (historyPanel.hidden) return;
    historyPanel.hidden = true;
    historyData = null;
    historyList.textContent = "";
    stage.focus({ preventScroll: true });
  }

  // Enter and typing find the next older entry holding the search's text.
  function findInHistory(older) {
    const items = historyList.children;
    const current = Array.from(items).findIndex((li) => li.classList.contains("found"));
    const from = current >= 0 ? current - (older ? 1 : 0) : items.length - 1;
    const i = tvaroView.findEntry(historyList, historySearch.value, from);
    for (const li of items) li.classList.remove("found");
    if (i < 0) return;
    items[i].classList.add("found");
    items[i].scrollIntoView({ block: "nearest" });
  }

  // The panel's keys: Esc closes, Ctrl+F finds, Ctrl+C copies the selection.
  function historyKey(e) {
    if (e.key === "Escape") {
      e.preventDefault();
      closeHistory();
    } else if ((e.ctrlKey || e.metaKey) && e.code === "KeyF") {
      e.preventDefault();
      historySearch.hidden = false;
      historySearch.focus();
      historySearch.select();
    } else if ((e.ctrlKey || e.metaKey) && e.code === "KeyC") {
      const text = selectedText();
      if (text) {
        e.preventDefault();
        copyText(text);
      }
    }
  }

  function showResumed() {
    $("start-over").hidden = false;
    say(tvaroWords.word("Back where you left off. Start Over reads from the beginning."));
  }

  // The place is kept when the reader leaves: the page hidden, or closed.
  function keepPlace() {
    if (run && !run.closed && !run.stopped) command(commandKeepPlace);
  }

  function startOver() {
    if (ownStory) play(ownStory.files, ownStory.target);
  }

  // The story's bookmark file as the desktop keeps it ({name, data}), or null.
  async function bookmarkFile() {
    const name = run && run.storyName;
    const data = name ? await tvaroStore.read(name) : null;
    return data ? { name, data } : null;
  }

  // The engine waiting for the page's next event: only then may the page
  // call into it (while it waits for the store, its stack is the store's).
  function idle(r) {
    return new Promise((done) => {
      const poll = () => r.closed || r.stopped || r.messageOpen || (r.waiter !== null && !r.queue.length) ? done()
                                                                                            : setTimeout(poll, 5);
      poll();
    });
  }

  // Another story opened: the one being read keeps its place first, as when the page goes.
  async function keepBeforeLeaving(r) {
    if (!r || r.closed || r.stopped || !r.module || r.dialog || messageBox.open) return;
    await idle(r);
    if (r.closed || r.stopped || r.dialog || messageBox.open) return;
    r.push(eventMenu, commandKeepPlace);
    await idle(r);
  }

  async function exportBookmarks() {
    const file = await bookmarkFile();
    if (!file) return say(tvaroWords.word("There are no bookmarks for this story yet."));
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([file.data], { type: "application/octet-stream" }));
    link.download = file.name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    say(tvaroWords.word("%1: put it in the desktop's bookmark folder to read on there.", file.name));
  }

  // What the desktop's reader says of a file it cannot take (BookmarkFault).
  const importFaults = ["", "is damaged", "is truncated", "is from another version of tvaro", "is for another story"];

  // A bookmark file from the desktop (or another browser) for the story
  // playing: checked as the desktop checks it, then kept, and the Load list opened.
  async function importBookmarks(name, data) {
    const r = run;
    if (!r || !r.module || r.closed || !r.storyName) {
      say(tvaroWords.word("Open the story first, then import its bookmarks."));
      return false;
    }
    await idle(r);
    if (r !== run || r.closed) return false;
    const m = r.module;
    m.FS.writeFile("/import.tvbm", data);
    const fault = m._tvaroCheckBookmarks();
    m.FS.unlink("/import.tvbm");
    if (fault !== 0) {
      say(tvaroWords.word("The bookmark file %1 %2. Nothing was imported.", name, tvaroWords.word(importFaults[fault] || "cannot be read")));
      return false;
    }
    await tvaroStore.write(r.storyName, data);
    say(tvaroWords.word("The bookmarks of %1 are this story's now.", name));
    command(menuLoad);
    return true;
  }

  function fullscreen() {
    if (document.fullscreenElement) return document.exitFullscreen();
    if (!stage.requestFullscreen) return say(tvaroWords.word("This browser has no fullscreen for the page."));
    stage.requestFullscreen().catch((e) => say(tvaroWords.word("Fullscreen was refused: %1", e.message)));
  }

  function toggleMenu(open) {
    const shown = open === undefined ? !document.body.classList.contains("menu-open") : open;
    document.body.classList.toggle("menu-open", shown);
    $("menu-button").setAttribute("aria-expanded", String(shown));
  }

  // The hosted page works offline after its first visit; a new version waits
  // until every page of the old one is closed, so a story is never changed
  // under the reader.
  function registerWorker() {
    if (options.embedded || !("serviceWorker" in navigator) || !/^https?:$/.test(location.protocol)) return;
    navigator.serviceWorker.register("sw.js").catch(() => { /* the page still plays online */ });
  }

  // ---------------------------------------------------------------- FILES

  async function filesOf(list, relative) {
    const out = [];
    for (const f of list) out.push({ path: relative ? (f.webkitRelativePath || f.name) : f.name,
                                     data: new Uint8Array(await f.arrayBuffer()) });
    return out;
  }

  function entryFiles(entry, prefix, out) {
    if (entry.isFile) return new Promise((done) => entry.file(async (f) => {
      out.push({ path: prefix + f.name, data: new Uint8Array(await f.arrayBuffer()) });
      done();
    }, () => done()));
    if (!entry.isDirectory) return Promise.resolve();
    out.push({ path: prefix + entry.name + "/", dir: true });
    const reader = entry.createReader();
    return new Promise((done) => {
      const more = () => reader.readEntries(async (entries) => {
        if (!entries.length) return done();
        for (const e of entries) await entryFiles(e, prefix + entry.name + "/", out);
        more();
      }, () => done());
      more();
    });
  }

  async function dropped(e) {
    e.preventDefault();
    stage.classList.remove("drop");
    const items = Array.from(e.dataTransfer.items || []);
    const entries = items.map((i) => i.webkitGetAsEntry && i.webkitGetAsEntry()).filter(Boolean);
    let files = [];
    if (entries.length) for (const entry of entries) await entryFiles(entry, "", files);
    else files = await filesOf(Array.from(e.dataTransfer.files || []), false);
    await openFiles(files);
  }

  // ---------------------------------------------------------------- START

  function listen() {
    document.addEventListener("keydown", (e) => {
      if (!run) return;
      // Ctrl held skips; Ctrl+C copies the page's text; A starts and stops Auto.
      if (e.key === "Control") {
        if (!e.repeat && historyPanel.hidden) run.push(eventPace, paceCtrlDown);
        return;
      }
      if (messageBox.open || run.dialog) return;
      if (!historyPanel.hidden) return historyKey(e);
      if (e.target instanceof HTMLSelectElement || e.target instanceof HTMLInputElement) return;
      // Ctrl+C copies a selection of the text layer, else the page's text.
      if ((e.ctrlKey || e.metaKey) && !e.altKey && e.code === "KeyC") {
        e.preventDefault();
        run.push(eventPace, paceOtherKey);
        const text = selectedText();
        if (text) copyText(text);
        else command(menuCopyText);
        return;
      }
      if ((e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey && e.code === "KeyH") {
        e.preventDefault();
        run.push(eventPace, paceOtherKey);
        command(menuHistory);
        return;
      }
      if ((e.ctrlKey || e.metaKey) && !e.altKey && e.shiftKey && e.code === "KeyN") {
        e.preventDefault();
        if (!e.repeat) run.push(eventPace, paceNextChoice);
        return;
      }
      if (e.code === "KeyA" && !e.ctrlKey && !e.metaKey && !e.altKey) {
        e.preventDefault();
        if (!e.repeat) run.push(eventPace, paceAutoButton);
        return;
      }
      const key = virtualKey(e);
      if (!key || e.ctrlKey || e.metaKey) return;
      e.preventDefault();
      run.push(eventKeyDown, key, e.repeat ? 1 : 0);
    });
    document.addEventListener("keyup", (e) => {
      if (!run) return;
      if (e.key === "Control") return run.push(eventPace, paceCtrlUp);
      if (messageBox.open || run.dialog || !historyPanel.hidden || e.code === "KeyA") return;
      const key = virtualKey(e);
      if (key && !e.ctrlKey && !e.metaKey) run.push(eventKeyUp, key);
    });
    window.addEventListener("blur", () => { if (run) run.push(eventPace, paceCtrlUp); });
    // The mouse reads as the keys do: a click is Down, a right click Space,
    // the wheel away from the reader Up and towards Down.
    // Over the text layer's lines alike, but for a click that ends a
    // selection and a right click on one (the browser's menu copies it).
    // The wheel turned up past the backlog's first page opens the history.
    for (const surface of [canvas, textLayer]) {
      surface.addEventListener("click", () => {
        if (surface === textLayer && selectedText()) return;
        if (run && !run.dialog) run.push(eventPress, keyDown);
      });
      surface.addEventListener("contextmenu", (e) => {
        if (surface === textLayer && selectedText()) return;
        e.preventDefault();
        if (run && !run.dialog) run.push(eventPress, keySpace);
      });
      surface.addEventListener("wheel", (e) => {
        e.preventDefault();
        if (!run || run.dialog || !e.deltaY) return;
        if (e.deltaY < 0) run.push(eventMenu, commandWheelBack);
        else run.push(eventPress, keyDown);
      }, { passive: false });
    }
    stage.addEventListener("dragover", (e) => { e.preventDefault(); stage.classList.add("drop"); });
    stage.addEventListener("dragleave", () => stage.classList.remove("drop"));
    document.addEventListener("dragover", (e) => e.preventDefault());
    document.addEventListener("drop", dropped);
    const picker = (input, relative) => input.addEventListener("change", async () => {
      const files = await filesOf(Array.from(input.files), relative);
      input.value = "";
      await openFiles(files);
    });
    picker(document.getElementById("file"), false);
    picker(document.getElementById("folder"), true);
    // The reader's tools; the keys go back to the story after each.
    const tool = (id, what) => $(id).addEventListener("click", () => {
      what();
      if (id !== "fullscreen") toggleMenu(false);
      stage.focus({ preventScroll: true });
    });
    tool("end", () => command(menuEnd));
    tool("save", () => command(menuSave));
    tool("load", () => command(menuLoad));
    tool("skip", () => { if (run) run.push(eventPace, paceSkipButton); });
    tool("auto", () => { if (run) run.push(eventPace, paceAutoButton); });
    tool("copy", () => command(menuCopyText));
    tool("next-choice", () => { if (run) run.push(eventPace, paceNextChoice); });
    $("history-button").addEventListener("click", () => {
      toggleMenu(false);
      command(menuHistory);
    });
    $("history-close").addEventListener("click", closeHistory);
    historySearch.addEventListener("input", () => findInHistory(false));
    historySearch.addEventListener("keydown", (e) => {
      if (e.key !== "Enter") return;
      e.preventDefault();
      findInHistory(true);
    });
    tool("fullscreen", fullscreen);
    tool("export", exportBookmarks);
    tool("start-over", startOver);
    $("menu-button").addEventListener("click", () => toggleMenu());
    $("import").addEventListener("change", async () => {
      const f = $("import").files[0];
      $("import").value = "";
      if (f) await importBookmarks(f.name, new Uint8Array(await f.arrayBuffer()));
    });
    $("speed").addEventListener("change", paceSettingsChanged);
    $("unread").addEventListener("change", paceSettingsChanged);
    $("skip-speed").addEventListener("change", paceSettingsChanged);
    $("share-clipboard").addEventListener("change", () => stage.focus({ preventScroll: true }));
    zoomChoice.addEventListener("change", applyZoom);
    window.addEventListener("resize", applyZoom);
    document.addEventListener("fullscreenchange", applyZoom);
    document.addEventListener("visibilitychange", () => { if (document.visibilityState === "hidden") keepPlace(); });
    window.addEventListener("pagehide", keepPlace);
    tvaroView.listenTouch(canvas, (key) => { if (run && !run.dialog && !messageBox.open) run.push(eventPress, key); });
  }

  function fromBase64(text) {
    const raw = atob(text);
    const out = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; ++i) out[i] = raw.charCodeAt(i);
    return out;
  }

  async function fetchBytes(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ": " + response.status);
    return new Uint8Array(await response.arrayBuffer());
  }

  // A face's bytes, fetched (or, in the one-file page, decoded) once, when
  // first asked for: the engine asks when it first draws text in it.
  function faceBytes(name) {
    if (!faceSources[name]) {
      const inline = options.embedded && options.embedded.fonts;
      faceSources[name] = !inline ? fetchFace(name)
        : Promise.resolve(Object.prototype.hasOwnProperty.call(inline, name) ? fromBase64(inline[name]) : null);
    }
    return faceSources[name];
  }

  // The face gzipped where the browser can inflate it (4.3 MB of the
  // larger one's 6.2), else as it is. A server that names the encoding
  // itself has the browser inflate it already: then the bytes are the face.
  async function fetchFace(name) {
    if (typeof DecompressionStream !== "undefined") {
      try {
        const bytes = await fetchBytes("fonts/" + name + ".gz");
        if (bytes[0] !== 0x1f || bytes[1] !== 0x8b) return bytes;
        const face = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip"));
        return new Uint8Array(await new Response(face).arrayBuffer());
      } catch (e) { /* the plain file, below */ }
    }
    try {
      return await fetchBytes("fonts/" + name);
    } catch (e) {
      say(tvaroWords.word("The face %1 could not be fetched, and its text is not drawn: %2", name, e.message));
      return null;
    }
  }

  // options: demo (a folder with files.json to play first), or embedded
  // ({wasm, fonts: {name: base64}, story: {name: base64}}: the one-file
  // page); manualTimer also from the address (?manualTimer).
  // The dialogs' captions in the face the canvas draws with.
  function useFaceForCaptions() {
    if (typeof FontFace === "undefined") return;
    faceBytes("ipagp.ttf").then((bytes) => {
      if (!bytes) return;
      const face = new FontFace("TvaroPGothic", bytes);
      return face.load().then(() => document.fonts.add(face));
    }).catch(() => {});
  }

  async function start(given) {
    options = Object.assign({}, given);
    tvaroWords.translatePage(document.body);  // the bar's words and the message box's, in the browser's language
    if (/[?&]manualTimer\b/.test(location.search)) options.manualTimer = true;
    tvaroStore.onRefusal((text) => { $("notice").textContent = text; $("notice").hidden = false; });
    if (options.embedded) {
      // A one-file story is a publication of its own: its title, and only the reader's menu.
      document.body.classList.add("publication");
      if (options.title) {
        $("heading").textContent = options.title;
        document.title = options.title;
      }
    }
    loadPaceSettings();
    listen();
    stage.focus({ preventScroll: true });
    try {
      if (options.embedded) {
        engineCode = WebAssembly.compile(fromBase64(options.embedded.wasm));
        useFaceForCaptions();
        playerLoaded();
        const story = Object.keys(options.embedded.story).map((name) => ({ path: name, data: fromBase64(options.embedded.story[name]) }));
        ownStory = { files: story, target: targetOf(story) };
        await play(ownStory.files, ownStory.target, true);
        return;
      }
      // The demo's files come while the code does, not after it, and the
      // store opens meanwhile for the story's first read. The faces follow
      // the code in the background: a first page without text is shown
      // before they come, and the first text drawn waits for its face.
      tvaroStore.open();
      const demo = options.demo && !/[?&]nodemo\b/.test(location.search) ? (async () => {
        const names = JSON.parse(new TextDecoder().decode(await fetchBytes(options.demo + "files.json")));
        const files = await Promise.all(names.map(async (n) => ({ path: n, data: await fetchBytes(options.demo + n) })));
        return { files, target: names.find((n) => /\.qxt$/i.test(n)) || "" };
      })() : null;
      // Compiled while the demo's files come.
      engineCode = WebAssembly.compile(await fetchBytes("tvaro.wasm"));
      for (const name of ["misaki_gothic.ttf", "ipagp.ttf"]) faceBytes(name);
      playerLoaded();
      if (demo) {
        ownStory = await demo;
        await play(ownStory.files, ownStory.target, true);
      }
      // The captions' face is read by the browser once the first page is shown.
      useFaceForCaptions();
    } catch (e) {
      say(tvaroWords.word("The player could not start: %1", e));
    }
    playerLoaded();
  }

  // For the page's tests: the state as the headless player reports it, and
  // whether the engine has taken every event (waiting for the next one).
  function state() {
    if (!run || !run.module) return null;
    const m = run.module;
    return JSON.parse(m.UTF8ToString(m._tvaroStateReport()));
  }
  function settled() {
    if (!run) return true;
    // A message box waits for the reader: what the page queued meanwhile comes after it.
    const asking = !!run.messageOpen && messageBox.open;
    return run.closed || !!run.aborted || (!!run.module && (asking || (run.queue.length === 0 && run.waiter !== null)));
  }
  function tick() {
    if (!run) return;
    for (const id of run.timers.keys()) run.push(eventTimer, id);
  }
  function closeMessage() { if (run && run.messageOpen) run.messageOpen(); }
  // The fake clock under test: the pace's timer comes when its time is reached.
  function advance(ms) {
    fakeNow += ms;
    if (run && run.paceDue !== null && run.paceDue <= fakeNow) {
      run.paceDue = null;
      run.push(eventPace, paceTimerCame);
    }
  }

  return {
    start, openFiles, state, settled, tick, closeMessage, advance, bookmarkFile, importBookmarks, command,
    paceDue: () => run && run.paceDue !== null ? run.paceDue - fakeNow : null,
    firstPaintMs: () => firstPaint,
    run: () => run,
    fromBase64,
  };
})();
