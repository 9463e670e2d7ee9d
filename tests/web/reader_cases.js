// reader_cases.js -- the web page as a reader's home, in Chromium: Save and
// Load through the page's lists and the place kept across visits, compared
// with the Linux headless player; bookmark files moved between the page and
// the headless player; storage refused; Skip after a new visit, Auto on the
// page's fake clock, Copy Text through the clipboard; a phone's touch
// viewport; the page offline once visited; one-file stories with their own
// titles and bookmarks; and the costs of Save and Load beside the native player's.
//
// Each group runs in a browser context of its own, so its storage starts
// empty. web_test.js hands over its helpers (t) and runs them after its own.
"use strict";
const fs = require("fs");
const path = require("path");
const { execFileSync } = require("child_process");

// ---------------------------------------------------------------- HELPERS

function demoFolder(t) { return path.join(t.work, "demo"); }
function demoStory(t) { return path.join(demoFolder(t), "demo.qxt"); }

// The page's own story (the demo) lies at /story/demo.qxt.
function sameAsLinux(t, name, linux, web, folder) {
  if (!web) return t.fail(`${name}: the page has no state`), false;
  const d = t.stateDifferences(t.normalised(linux.state, folder + "/"), web);
  if (d.length) {
    t.fail(`${name}: the state differs`);
    for (const line of d) console.log("    " + line);
    return false;
  }
  return true;
}

async function pictureAsLinux(t, name, page, linux, web) {
  const p = t.pictureDifferences(linux.picture, await t.canvasPixels(page), web.textArea);
  if (p.outside) return t.fail(`${name}: ${p.outside} pixels differ outside the text window`), false;
  return true;
}

async function visit(t, context, address) {
  const page = await context.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  page.on("pageerror", (e) => t.fail("the page: " + e.message));
  await page.goto(address, { waitUntil: "load" });
  await page.waitForFunction(() => tvaroPage.run() && tvaroPage.run().paints > 0, { timeout: 20000 });
  await t.settleThroughMessages(page);
  return page;
}

async function state(page) { return page.evaluate(() => tvaroPage.state()); }

// A slot taken from the open Save or Load list, as a reader clicks it and OK.
async function takeSlot(t, page, row) {
  await page.waitForSelector(".tv-dialog .tv-row", { timeout: 20000 });
  await page.click(`.tv-dialog .tv-row[data-row="${row}"]`);
  await t.settle(page);
  await page.click('.tv-dialog button[data-id="1"]');
  await t.settleThroughMessages(page);
}

async function saveSlot(t, page, slot) {
  await page.click("#save");
  await t.settle(page);
  await takeSlot(t, page, slot - 1);  // the Save list starts at slot 1
}

async function loadSlot(t, page, slot) {
  await page.click("#load");
  await t.settle(page);
  await takeSlot(t, page, slot);  // the Load list starts with the automatic bookmark
}

async function keys(t, page, list) {
  for (const k of list) await t.press(page, k);
}

function pass(t, line) {
  t.passed();
  t.say(line);
}

// What one key adds to the native player's run, in ms: the median over
// runs of the run with it less the run without it, taken in turns.
function nativeKeyMs(t, story, before, key, dataDir, runs = 9) {
  const time = (keyList) => {
    const started = process.hrtime.bigint();
    execFileSync(t.tvaro, ["--headless", "--keys", keyList, "--data-dir", dataDir, story], { stdio: "ignore" });
    return Number(process.hrtime.bigint() - started) / 1e6;
  };
  const differences = [];
  for (let i = 0; i < runs; ++i) differences.push(time(before + key) - time(before));
  differences.sort((a, b) => a - b);
  return Math.max(1, differences[runs >> 1]);
}

// ---------------------------------------------------------------- BOOKMARKS

async function bookmarks(t, browser, address) {
  t.say("bookmarks and the place, kept in the browser");
  const context = await browser.createBrowserContext();
  const demo = demoFolder(t);
  let page = await visit(t, context, address);
  await keys(t, page, "DDD");
  await saveSlot(t, page, 3);
  await keys(t, page, "DD");
  await page.reload({ waitUntil: "load" });
  await page.waitForFunction(() => tvaroPage.run() && tvaroPage.run().paints > 0, { timeout: 20000 });
  await t.settleThroughMessages(page);
  let web = await state(page);
  let linux = t.headless(demoStory(t), "DDDDD");
  const resumed = await page.evaluate(() => tvaroPage.run().resumed && !document.getElementById("start-over").hidden);
  if (!resumed) t.fail("a reload: the page did not go back to where the reader left off");
  else if (sameAsLinux(t, "a reload", linux, web, demo) && await pictureAsLinux(t, "a reload", page, linux, web))
    pass(t, "a reload: back at the page left (the automatic bookmark), Start Over offered");

  await loadSlot(t, page, 3);
  web = await state(page);
  linux = t.headless(demoStory(t), "DDD");
  if (sameAsLinux(t, "Load slot 3 after a reload", linux, web, demo) &&
      await pictureAsLinux(t, "Load slot 3 after a reload", page, linux, web))
    pass(t, "Save slot 3, reload, Load slot 3: the state and the canvas of the native run to that point");

  await keys(t, page, "D");
  await page.close();  // the place is kept as the page goes
  page = await visit(t, context, address);
  web = await state(page);
  linux = t.headless(demoStory(t), "DDDD");
  if (sameAsLinux(t, "closed and opened again", linux, web, demo))
    pass(t, "closed and opened again: resumed at the same page");

  // Start Over reads from the beginning; the bookmarks stay.
  await page.click("#start-over");
  await page.waitForFunction(() => tvaroPage.run() && tvaroPage.run().paints > 0 && !tvaroPage.run().resumed);
  await t.settleThroughMessages(page);
  web = await state(page);
  linux = t.headless(demoStory(t), "");
  if (sameAsLinux(t, "Start Over", linux, web, demo)) pass(t, "Start Over: the story's first page");

  // The page's file in the desktop's folder: the headless player loads it.
  await keys(t, page, "DD");
  await saveSlot(t, page, 1);
  const file = await page.evaluate(async () => {
    const f = await tvaroPage.bookmarkFile();
    let s = "";
    for (let i = 0; i < f.data.length; i += 8192) s += String.fromCharCode(...f.data.subarray(i, i + 8192));
    return { name: f.name, data: btoa(s) };
  });
  const dataDir = path.join(t.work, "bookmarks-from-page");
  fs.rmSync(dataDir, { recursive: true, force: true });
  fs.mkdirSync(dataDir, { recursive: true });
  if (!/^[0-9a-f]{16}\.tvbm$/.test(file.name)) t.fail("exported bookmarks: named " + file.name);
  fs.writeFileSync(path.join(dataDir, file.name), Buffer.from(file.data, "base64"));
  const loaded = t.headless(demoStory(t), "L", ["--data-dir", dataDir]);
  const reached = t.headless(demoStory(t), "DD");
  const d = t.stateDifferences(reached.state, loaded.state);
  if (loaded.status !== 0 || d.length) t.fail("a bookmark exported from the page, loaded natively: " + d.join("; "));
  else pass(t, "a bookmark exported from the page loads in the native headless player to the same state");

  // One made natively imports into the page.
  const nativeDir = path.join(t.work, "bookmarks-native");
  fs.rmSync(nativeDir, { recursive: true, force: true });
  t.headless(demoStory(t), "DDDDDDV", ["--data-dir", nativeDir]);
  const nativeFile = fs.readdirSync(nativeDir).find((n) => n.endsWith(".tvbm"));
  const imported = await page.evaluate(async (name, data) => tvaroPage.importBookmarks(name, tvaroPage.fromBase64(data)),
                                       nativeFile, fs.readFileSync(path.join(nativeDir, nativeFile)).toString("base64"));
  await t.settle(page);
  if (!imported) {
    t.fail("a native bookmark file: refused by the page: " +
           await page.evaluate(() => document.getElementById("status").textContent));
  } else {
    await takeSlot(t, page, 1);  // the Load list the import opened
    web = await state(page);
    linux = t.headless(demoStory(t), "DDDDDD");
    if (sameAsLinux(t, "a native bookmark imported", linux, web, demo))
      pass(t, "a bookmark made natively imports into the page and loads to the native state");
  }
  const wrong = await page.evaluate(async (data) => tvaroPage.importBookmarks("other.tvbm", tvaroPage.fromBase64(data)),
                                    fs.readFileSync(path.join(t.work, "keys", "keys.qxt")).toString("base64"));
  const said = await page.evaluate(() => document.getElementById("status").textContent);
  if (wrong || !/damaged|truncated/.test(said)) t.fail("a file that is no bookmark file, imported: " + said);
  else pass(t, "a file that is no bookmark file is refused on import: " + said);

  await costs(t, page, dataDir);
  await page.close();
  await context.close();
}

// A browser that keeps nothing (a private window, a full disk): said once,
// and Save and Load still work for the visit.
async function refusedStorage(t, browser, address) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on("pageerror", (e) => t.fail("the page: " + e.message));
  await page.evaluateOnNewDocument(() => {
    indexedDB.open = () => { throw new DOMException("storage is off in this window", "SecurityError"); };
  });
  await page.goto(address, { waitUntil: "load" });
  await page.waitForFunction(() => tvaroPage.run() && tvaroPage.run().paints > 0, { timeout: 20000 });
  await t.settleThroughMessages(page);
  await keys(t, page, "D");
  await saveSlot(t, page, 1);
  await keys(t, page, "DD");
  await saveSlot(t, page, 2);
  await loadSlot(t, page, 1);
  const notice = await page.evaluate(() => {
    const n = document.getElementById("notice");
    return { shown: !n.hidden, text: n.textContent };
  });
  const web = await state(page);
  const linux = t.headless(demoStory(t), "D");
  const once = notice.text.split("storage is off").length === 2;
  if (!notice.shown || !once) t.fail("storage refused: " + JSON.stringify(notice));
  else if (sameAsLinux(t, "storage refused", linux, web, demoFolder(t)))
    pass(t, "storage refused: said once (" + notice.text + "); Save and Load go on for the visit");
  await page.close();
  await context.close();
}

// Another story opened on the page: the one left keeps its place, and
// Load's Automatic takes the reader back to it.
async function leaving(t, browser, address) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on("pageerror", (e) => t.fail("the page: " + e.message));
  await page.goto(address + "&nodemo", { waitUntil: "load" });
  const backlog = t.filesOf(path.join(t.work, "backlog"), "backlog/");
  await t.open(page, backlog);
  await keys(t, page, "DDD");
  await t.open(page, t.filesOf(path.join(t.work, "keys"), "keys/"));
  await t.open(page, backlog);
  await loadSlot(t, page, 0);
  const linux = t.headless(path.join(t.work, "backlog/story.qxt"), "DDD");
  if (sameAsLinux(t, "another story opened", linux, await state(page), t.work))
    pass(t, "another story opened: the one left keeps its place (Load, Automatic)");
  await page.close();
  await context.close();
}

// Save and Load in the page (the best of five) beside the native player's.
async function costs(t, page, dataDir) {
  const timed = async (what) => page.evaluate(async (what) => {
    const started = performance.now();
    tvaroPage.command(what === "save" ? 40001 : 40002, 1);
    await new Promise((done) => {
      const poll = () => tvaroPage.settled() ? done() : setTimeout(poll, 1);
      setTimeout(poll, 0);
    });
    return performance.now() - started;
  }, what);
  let save = Infinity, load = Infinity;
  for (let i = 0; i < 5; ++i) {
    save = Math.min(save, await timed("save"));
    load = Math.min(load, await timed("load"));
  }
  const story = demoStory(t);
  const nativeSave = nativeKeyMs(t, story, "DD", "V", dataDir);
  const nativeLoad = nativeKeyMs(t, story, "DD", "L", dataDir);
  const row = (name, web, native) => `bench: ${name}: the page ${web.toFixed(1)} ms, the native player ` +
                                     `${native.toFixed(1)} ms (${(web / native).toFixed(2)}x)`;
  t.say(row("bookmark Save, the demo", save, nativeSave));
  t.say(row("bookmark Load, the demo", load, nativeLoad));
  // Within 3x, and a few ms of the browser's own for the database.
  if (save > 3 * nativeSave + 5 || load > 3 * nativeLoad + 5) t.fail("Save or Load in the page is over 3x the native");
  else t.passed();
}

// ---------------------------------------------------------------- SKIP, AUTO, COPY

async function pace(t, browser, address) {
  t.say("Skip, Auto and Copy Text");
  const context = await browser.createBrowserContext();
  const origin = new URL(address).origin;
  await context.overridePermissions(origin, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
  let page = await visit(t, context, address);
  await keys(t, page, "DDDD");
  await page.reload({ waitUntil: "load" });  // the pages read are kept as the page goes
  await page.waitForFunction(() => tvaroPage.run() && tvaroPage.run().resumed, { timeout: 20000 });
  await t.settleThroughMessages(page);
  await page.click("#start-over");
  await page.waitForFunction(() => tvaroPage.run() && tvaroPage.run().paints > 0 && !tvaroPage.run().resumed);
  await t.settleThroughMessages(page);
  // Skip from the start: it goes through the pages read, and stops at the first one not read.
  await page.click("#skip");
  const steps = await runClock(t, page);
  let web = await state(page);
  // DDDD stopped inside the page DDD entered: the pages before it were read, that one not.
  const linux = t.headless(demoStory(t), "DDD");
  if (steps > 0 && sameAsLinux(t, "Skip after a reload", linux, web, demoFolder(t)))
    pass(t, `Skip after a reload: through the pages read (${steps} turns), stopped at the first unread one`);
  else if (!steps) t.fail("Skip after a reload: nothing was turned");

  // Auto: a Down once the pause for the page's text has passed, not before.
  const before = await state(page);
  await page.keyboard.press("a");
  await t.settle(page);
  const pause = await page.evaluate(() => tvaroPage.paceDue());
  await page.evaluate((ms) => tvaroPage.advance(ms), pause - 1);
  await t.settle(page);
  const early = await state(page);
  await page.evaluate(() => tvaroPage.advance(1));
  await t.settle(page);
  const after = await state(page);
  const pressed = await page.evaluate(() => document.getElementById("auto").getAttribute("aria-pressed"));
  const autoLinux = t.headless(demoStory(t), "DDDD");
  if (!(pause >= 1000) || early.scriptPos !== before.scriptPos) t.fail(`Auto: a pause of ${pause} ms, or a Down before it`);
  else if (pressed !== "true") t.fail("Auto: its button does not show it running");
  else if (sameAsLinux(t, "Auto", autoLinux, after, demoFolder(t)))
    pass(t, `Auto (A): one Down after the page's pause (${pause} ms on the page's clock)`);
  await page.keyboard.press("a");
  await t.settle(page);
  if (await page.evaluate(() => tvaroPage.paceDue()) !== null) t.fail("Auto: A again did not stop it");

  // Copy Text: Ctrl+C and the button, the clipboard and the live region.
  await page.keyboard.down("Control");
  await page.keyboard.press("c");
  await page.keyboard.up("Control");
  await t.settle(page);
  const copy = t.headless(demoStory(t), "DDDDC");
  web = await state(page);
  await page.waitForFunction(() => /clipboard/.test(document.getElementById("status").textContent));
  const clipboard = await page.evaluate(() => navigator.clipboard.readText());
  const region = await page.evaluate(() => {
    const r = document.getElementById("page-text");
    return { text: r.textContent, live: r.getAttribute("aria-live") };
  });
  if (sameAsLinux(t, "Copy Text", copy, web, demoFolder(t)) && clipboard === copy.state.pageText &&
      region.text === copy.state.pageText && region.live === "polite")
    pass(t, "Copy Text (Ctrl+C): the page's text on the clipboard, as the native C copies it; the live region says it");
  else t.fail(`Copy Text: clipboard ${JSON.stringify(clipboard)}, region ${JSON.stringify(region)}`);
  if (await page.evaluate(() => tvaroPage.paceDue()) !== null) t.fail("Ctrl+C started a skip");
  await page.evaluate(() => navigator.clipboard.writeText(""));
  await page.click("#copy");
  await page.waitForFunction(async () => (await navigator.clipboard.readText()) !== "", { timeout: 5000 })
    .then(() => pass(t, "Copy Text by its button"), () => t.fail("Copy Text by its button: the clipboard stayed empty"));

  // Ctrl held, with Skip Unread Text: a Down once it has been held 0.3 s,
  // then one every 50 ms through pages not read; let go, it stops.
  await page.click("#unread");
  await page.keyboard.down("Control");
  await t.settle(page);
  for (const ms of [299, 1, 50]) {
    await page.evaluate((ms) => tvaroPage.advance(ms), ms);
    await t.settle(page);
  }
  await page.keyboard.up("Control");
  await t.settle(page);
  const held = await state(page), stopped = await page.evaluate(() => tvaroPage.paceDue()) === null;
  delete held.pageText;  // the copy made above, which the native run did not make
  if (stopped && sameAsLinux(t, "Ctrl held", t.headless(demoStory(t), "DDDDDD"), held, demoFolder(t)))
    pass(t, "Ctrl held with Skip Unread Text: two Downs in 0.35 s on the page's clock, none after it is let go");
  else if (!stopped) t.fail("Ctrl let go: the skip goes on");
  await page.close();
  await context.close();
}

// Moves the page's clock until the pace stops; the number of its turns.
async function runClock(t, page) {
  let turns = 0;
  for (let n = 0; n < 500; ++n) {
    const due = await page.evaluate(() => tvaroPage.paceDue());
    if (due === null) return turns;
    await page.evaluate((ms) => tvaroPage.advance(ms), due);
    await t.settle(page);
    ++turns;
  }
  t.fail("the pace never stopped");
  return turns;
}

// ---------------------------------------------------------------- PHONES

async function phone(t, browser, address) {
  t.say("a phone: a 390 x 844 touch viewport");
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on("pageerror", (e) => t.fail("the page: " + e.message));
  await page.emulate({
    userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Mobile Safari/537.36",
    viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false },
  });
  await page.goto(address + "&nodemo", { waitUntil: "load" });
  const backlog = t.filesOf(path.join(t.work, "backlog"), "backlog/");
  const story = path.join(t.work, "backlog/story.qxt");
  const tap = async () => {
    const box = await (await page.$("#screen")).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await t.settleThroughMessages(page);
  };
  const swipeDown = async () => {
    const box = await (await page.$("#screen")).boundingBox();
    const x = box.x + box.width / 2, y = box.y + box.height / 4;
    await page.touchscreen.touchStart(x, y);
    await page.touchscreen.touchMove(x, y + 40);
    await page.touchscreen.touchMove(x, y + 90);
    await page.touchscreen.touchEnd();
    await t.settleThroughMessages(page);
  };
  const longPress = async () => {
    const box = await (await page.$("#screen")).boundingBox();
    await page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
    await new Promise((done) => setTimeout(done, 800));
    await page.touchscreen.touchEnd();
    await t.settleThroughMessages(page);
  };
  await t.open(page, backlog);
  for (const gesture of [tap, tap, tap, tap, swipeDown, swipeDown, tap, tap, tap, longPress]) await gesture();
  let linux = t.headless(story, "DDDDUUDDDS");
  if (sameAsLinux(t, "touch", linux, await state(page), t.work))
    pass(t, "tap, swipe down and long press: the state of D, U and S");

  // The fit: portrait and landscape, the toolbar in one menu.
  const fits = async () => page.evaluate(() => {
    const r = document.getElementById("screen").getBoundingClientRect();
    return { right: r.right, bottom: r.bottom, width: innerWidth, height: innerHeight, w: r.width,
             menu: getComputedStyle(document.getElementById("menu-button")).display !== "none",
             tools: getComputedStyle(document.getElementById("tools")).display !== "none",
             fit: document.querySelector('#zoom option[value="fit"]').textContent };
  });
  const portrait = await fits();
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true });
  await t.settle(page);
  const landscape = await fits();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await t.settle(page);
  const inside = (f) => f.right <= f.width + 0.5 && f.bottom <= f.height + 0.5 && f.w > 0;
  if (!inside(portrait) || !inside(landscape)) t.fail(`the fit: ${JSON.stringify(portrait)} ${JSON.stringify(landscape)}`);
  else if (!portrait.menu || portrait.tools || !/smaller than 1/.test(portrait.fit))
    t.fail("portrait: the toolbar is not one menu, or the fit below 1x is not said: " + JSON.stringify(portrait));
  else pass(t, `portrait and landscape: the canvas fits (${portrait.fit}; ${landscape.fit}), the tools in one menu`);

  // The choice buttons under a finger; a tap on the second takes it.
  await t.open(page, backlog);
  for (let i = 0; i < 6; ++i) await tap();
  const buttons = await page.$$eval(".tv-dialog button", (list) => list.map((b) => {
    const r = b.getBoundingClientRect();
    return { id: b.dataset.id, top: r.top, bottom: r.bottom, left: r.left, right: r.right, height: r.height,
             x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }));
  const small = buttons.filter((b) => b.height < 44);
  const overlap = buttons.some((a, i) => buttons.some((b, j) => i < j && a.top < b.bottom && b.top < a.bottom &&
                                                                a.left < b.right && b.left < a.right));
  if (buttons.length < 2 || small.length || overlap) t.fail("the choice buttons: " + JSON.stringify(buttons));
  else {
    const second = buttons.find((b) => b.id === "1002");
    await page.touchscreen.tap(second.x, second.y);
    await t.settleThroughMessages(page);
    linux = t.headless(story, "DDDDDD1");
    if (sameAsLinux(t, "a tap on the second choice", linux, await state(page), t.work))
      pass(t, `the ${buttons.length} choice buttons at least 44 px high; a tap on the second takes it`);
  }
  await page.close();
  await context.close();
}

// ---------------------------------------------------------------- OFFLINE

async function offline(t, browser, webDir) {
  t.say("offline after a first visit");
  const server = await t.serve(path.resolve(webDir));
  const address = `http://127.0.0.1:${server.address().port}/index.html?manualTimer`;
  const context = await browser.createBrowserContext();
  const page = await visit(t, context, address);
  const first = await page.evaluate(() => tvaroPage.firstPaintMs());
  // Installable: the browser reads the manifest with no error, standalone, with icons.
  const cdp = await page.createCDPSession();
  const manifest = await cdp.send("Page.getAppManifest");
  const parsed = manifest.data ? JSON.parse(manifest.data) : {};
  if (manifest.errors.length || parsed.display !== "standalone" || !(parsed.icons || []).length)
    t.fail("the manifest: " + JSON.stringify(manifest.errors) + " " + manifest.data);
  else pass(t, `the manifest: "${parsed.name}", ${parsed.display}, ${parsed.icons.length} icons`);
  await cdp.detach();
  await page.evaluate(async () => { await navigator.serviceWorker.ready; });
  server.closeAllConnections();
  await new Promise((done) => server.close(done));
  await page.reload({ waitUntil: "load" });
  await page.waitForFunction(() => tvaroPage.run() && tvaroPage.run().paints > 0, { timeout: 20000 });
  await t.settleThroughMessages(page);
  const again = await page.evaluate(() => tvaroPage.firstPaintMs());
  const controlled = await page.evaluate(() => !!navigator.serviceWorker.controller);
  await t.press(page, "D");
  const web = await state(page);
  // The first visit read nothing: the reload starts at the first page.
  const linux = t.headless(demoStory(t), "D");
  if (!controlled) t.fail("offline: the reloaded page is not the worker's");
  else if (sameAsLinux(t, "offline", linux, web, demoFolder(t)))
    pass(t, `the server gone, a reload still plays the demo (first paint ${Math.round(first)} ms online, ` +
            `${Math.round(again)} ms from the worker's cache)`);
  await page.close();
  await context.close();
}

// ---------------------------------------------------------------- ONE-FILE STORIES

async function publications(t, browser) {
  t.say("one-file stories with their own titles");
  const context = await browser.createBrowserContext();
  const folder = path.join(t.work, "stories");
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder);
  const title = "丘の上の <灯り> & \"夜\"";
  const first = path.join(folder, "first.html"), second = path.join(folder, "second.html");
  execFileSync(t.pack, ["--html", "--title", title, path.join(t.work, "pkg/gfx.qxn"), first], { stdio: "ignore" });
  execFileSync(t.pack, ["--html", path.join(t.work, "keys/keys.qxt"), second], { stdio: "ignore" });
  const open = async (file) => {
    const page = await context.newPage();
    page.on("pageerror", (e) => t.fail("a one-file story: " + e.message));
    page.on("request", (r) => { if (!/^(file|data|blob):/.test(r.url())) t.fail("a one-file story fetched " + r.url()); });
    await page.goto("file://" + file + "?manualTimer", { waitUntil: "load" });
    await page.waitForFunction(() => tvaroPage.run() && tvaroPage.run().paints > 0, { timeout: 20000 });
    await t.settleThroughMessages(page);
    return page;
  };
  const looks = (page) => page.evaluate(() => {
    const shown = (id) => getComputedStyle(document.getElementById(id)).display !== "none";
    return { title: document.title, heading: document.getElementById("heading").textContent, menu: shown("menu-button"),
             tools: shown("tools"), opener: getComputedStyle(document.querySelector(".opener")).display !== "none" };
  });
  let a = await open(first);
  const b = await open(second);
  const la = await looks(a), lb = await looks(b);
  if (la.title !== title || la.heading !== title || lb.title !== "keys.qxt" || la.tools || la.opener || !la.menu)
    t.fail(`the one-file pages' titles and bars: ${JSON.stringify(la)} ${JSON.stringify(lb)}`);
  else pass(t, `--title: "${la.title}" in the title and the heading; no toolbar, one menu; ` +
               `without it the file's name ("${lb.title}")`);

  // A bookmark saved in one is not the other's; each keeps its own place.
  await a.bringToFront();
  await t.press(a, "D");
  await a.click("#menu-button");
  await a.click("#save");
  await t.settle(a);
  await takeSlot(t, a, 0);
  const nameA = await a.evaluate(async () => (await tvaroPage.bookmarkFile()).name);
  // B's own list: its slot 1 is empty (its automatic bookmark was kept as A came to the front).
  await b.bringToFront();
  const nameB = await b.evaluate(async () => tvaroPage.run().storyName);
  await b.click("#menu-button");
  await b.click("#load");
  await t.settleThroughMessages(b);
  const slotB = await b.evaluate(() => {
    const row = document.querySelector('.tv-dialog .tv-row[data-row="1"]');
    return row ? row.textContent : document.getElementById("message").textContent;
  });
  await a.bringToFront();
  await a.close();
  a = await open(first);
  await a.bringToFront();
  const resumed = await a.evaluate(() => tvaroPage.run().resumed);
  const web = await state(a);
  const linux = t.headless(path.join(t.work, "pkg/gfx.qxn"), "D");
  if (!nameA || nameA === nameB || /Slot 1\s+\d/.test(slotB)) t.fail(`two one-file stories share bookmarks: ${nameA} ${nameB} ${slotB}`);
  else if (!resumed) t.fail("a one-file story opened again from disk did not resume");
  else if (sameAsLinux(t, "a one-file story opened again", linux, web, path.join(t.work, "pkg")))
    pass(t, "two one-file stories keep their own bookmarks; one opened again from disk resumes");
  await a.close();
  await b.close();
  await context.close();
}

// The page's own words in the browser's language: Japanese where the
// browser's first language is, English otherwise; the story's reading
// (its state, its picture) the same in both.
async function language(t, browser, address) {
  const seen = {};
  for (const [name, languages] of [["en", ["en-US", "ja"]], ["ja", ["ja-JP", "en-US"]]]) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument((list) => {
      Object.defineProperty(navigator, "languages", { get: () => list });
      Object.defineProperty(navigator, "language", { get: () => list[0] });
    }, languages);
    await page.setViewport({ width: 1024, height: 768 });
    page.on("pageerror", (e) => t.fail("the page: " + e.message));
    await page.goto(address, { waitUntil: "load" });
    await page.waitForFunction(() => tvaroPage.run() && tvaroPage.run().paints > 0, { timeout: 20000 });
    await t.settleThroughMessages(page);
    await keys(t, page, "DD");
    seen[name] = await page.evaluate(() => ({
      words: ["#save", "#load", "#skip", "#auto", "#copy", "#end"].map((s) => document.querySelector(s).textContent),
      title: document.querySelector("#save").title,
      status: document.querySelector("#status").textContent,
      state: tvaroPage.state(),
    }));
    seen[name].pixels = await t.canvasPixels(page);
    // The newer controls: Next Choice, the Skip speed menu, sharing, the
    // history panel and the mark while Auto runs.
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyH");
    await page.keyboard.up("Control");
    await page.waitForFunction(() => !document.querySelector("#history").hidden, { timeout: 20000 });
    seen[name].newer = await page.evaluate(() => {
      const text = (s) => document.querySelector(s).textContent.trim();
      return [text("#next-choice"), document.querySelector("#next-choice").title,
              document.querySelector("#skip-speed").parentElement.firstChild.nodeValue.trim(),
              text("#skip-speed option"), text("#history-button"), document.querySelector("#share-clipboard").nextSibling.nodeValue.trim(),
              text("#history h2"), document.querySelector("#history").getAttribute("aria-label"),
              document.querySelector("#history-search").placeholder, text("#history-close"),
              tvaroWords.word("That page is older than the backlog still holds: its oldest page is shown.")];
    });
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.querySelector("#history").hidden, { timeout: 20000 });
    await page.click("#auto");
    await page.waitForFunction(() => document.querySelector("#pace-mark").textContent !== "", { timeout: 20000 });
    seen[name].mark = await page.evaluate(() => document.querySelector("#pace-mark").textContent);
    await page.click("#auto");
    await t.settle(page);
    await page.click("#save");
    await t.settle(page);
    seen[name].caption = await page.evaluate(() => document.querySelector(".tv-dialog .tv-caption").textContent);
    await page.close();
    await context.close();
  }
  const expect = (what, got, want) => {
    if (JSON.stringify(got) !== JSON.stringify(want)) t.fail(`the page's words: ${what}: ${JSON.stringify(got)}`);
    else t.passed();
  };
  expect("English", seen.en.words, ["Save…", "Load…", "Skip", "Auto", "Copy Text", "End"]);
  expect("English caption", seen.en.caption, "Save");
  expect("Japanese", seen.ja.words, ["セーブ…", "ロード…", "既読スキップ", "オート", "テキストをコピー", "終了"]);
  expect("Japanese title", seen.ja.title, "読んでいる場所をしおりにセーブ");
  expect("Japanese caption", seen.ja.caption, "セーブ");
  expect("English newer controls", seen.en.newer, ["Next Choice", "Read on to the next choice, read or unread alike (Ctrl+Shift+N)",
    "Skip speed", "As fast as drawing allows", "History", "Share text on the clipboard", "History", "History",
    "Find (Enter: the next older match)", "Close", "That page is older than the backlog still holds: its oldest page is shown."]);
  expect("Japanese newer controls", seen.ja.newer, ["次の選択肢まで", "既読も未読も、次の選択肢まで読み進める (Ctrl+Shift+N)",
    "スキップの速さ", "描画が追いつく限り速く", "履歴", "テキストをクリップボードで共有", "履歴", "履歴",
    "検索 (Enter: さらに前の一致へ)", "閉じる", "そのページはもうバックログに残っていないため、残っている最も古いページを表示しています。"]);
  expect("English mark", seen.en.mark, "Auto ▸");
  expect("Japanese mark", seen.ja.mark, "オート ▸");
  if (!/[\u3040-\u30ff]/.test(seen.ja.status)) t.fail("the Japanese status line: " + seen.ja.status);
  expect("the reading in both", seen.ja.state, seen.en.state);
  if (JSON.stringify(seen.ja.pixels) !== JSON.stringify(seen.en.pixels)) t.fail("the picture differs by language");
  else t.say("the page's words in English and Japanese, the story the same in both");
}

async function readerCases(t, browser, address) {
  await bookmarks(t, browser, address);
  await refusedStorage(t, browser, address);
  await leaving(t, browser, address);
  await pace(t, browser, address);
  await phone(t, browser, address);
  await offline(t, browser, t.webDir);
  await publications(t, browser);
  await language(t, browser, address);
}

module.exports = { readerCases };
