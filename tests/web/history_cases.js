// history_cases.js -- the reader's memory on the web page, in Chromium: the
// History panel (Ctrl+H, the button, the wheel past the backlog's first
// page; search, the selection copied, a click paging the backlog, Esc),
// kept with the automatic bookmark; the Save and Load lists' pictures; Next
// Choice on the page's fake clock; the text layer over the canvas (each
// line over its ink, selectable, copied) and the text shared on the
// clipboard. Compared with the Linux headless player where the state tells.
//
// web_test.js hands over its helpers (t) and runs these after its own.
"use strict";
const path = require("path");

// ---------------------------------------------------------------- HELPERS

function demoFolder(t) { return path.join(t.work, "demo"); }
function demoStory(t) { return path.join(demoFolder(t), "demo.qxt"); }

// The demo read to its seventh page: pages 1 to 6 and the choice taken on page 4.
const readToSix = "DDDDDDDDD1DD";

function pass(t, line) {
  t.passed();
  t.say(line);
}

function sameAsLinux(t, name, linux, web, folder) {
  if (!web) return t.fail(`${name}: the page has no state`), false;
  const d = t.stateDifferences(t.normalised(linux.state, folder + "/"), web);
  if (!d.length) return true;
  t.fail(`${name}: the state differs`);
  for (const line of d) console.log("    " + line);
  return false;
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

async function keys(t, page, list) {
  for (const k of list) await t.press(page, k);
}

async function chord(page, modifiers, key) {
  for (const m of modifiers) await page.keyboard.down(m);
  await page.keyboard.press(key);
  for (const m of modifiers.slice().reverse()) await page.keyboard.up(m);
}

// The entries as the History panel lists them, or null when it is closed.
async function panelEntries(page) {
  return page.evaluate(() => {
    const panel = document.getElementById("history");
    if (panel.hidden) return null;
    return Array.from(panel.querySelectorAll("#history-list li")).map((li) => li.textContent);
  });
}

// An entry as the history lists it: the page's text, and "→ CHOICE" where one was taken.
function entryOf(page) {
  return page.text + (page.choice ? (page.text ? "\n" : "") + "→ " + page.choice : "");
}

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

// ---------------------------------------------------------------- HISTORY

async function history(t, browser, address) {
  t.say("the History panel");
  const context = await browser.createBrowserContext();
  const origin = new URL(address).origin;
  await context.overridePermissions(origin, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
  let page = await visit(t, context, address);
  await keys(t, page, readToSix);
  await chord(page, ["Control"], "h");
  await t.settle(page);
  const linux = t.headless(demoStory(t), readToSix + "H");
  const expected = linux.state.history.map(entryOf);
  let entries = await panelEntries(page);
  const newestShown = await page.evaluate(() => {
    const items = document.querySelectorAll("#history-list li");
    const list = document.getElementById("history-list").getBoundingClientRect();
    const last = items[items.length - 1];
    return last && last.getAttribute("aria-current") === "true" && last.getBoundingClientRect().bottom <= list.bottom + 1;
  });
  if (JSON.stringify(entries) !== JSON.stringify(expected))
    t.fail(`Ctrl+H: the panel lists ${JSON.stringify(entries)}, the headless H ${JSON.stringify(expected)}`);
  else if (!newestShown) t.fail("Ctrl+H: the newest page is not the one shown");
  else pass(t, `Ctrl+H: the panel lists the ${entries.length} pages read with the choice taken ("→ ${linux.state.history[3].choice}"), the newest shown`);

  // A click on the third page: the backlog paged back to it, as the headless Up presses do.
  await page.click('#history-list li[data-entry="2"]');
  await t.settle(page);
  const back = linux.state.pageCount - linux.state.history[2].page;
  const paged = t.headless(demoStory(t), readToSix + "H" + "U".repeat(back));
  if (sameAsLinux(t, "a click on the third page", paged, await state(page), demoFolder(t)))
    pass(t, `a click on the third page: the backlog shows it, as ${back} Up presses do`);

  // Ctrl+F finds an older page; Enter the next older one; the selection copies.
  await chord(page, ["Control"], "f");
  await page.keyboard.type("風車");
  await t.settle(page);
  const found = await page.evaluate(() => {
    const f = document.querySelector("#history-list li.found");
    return { entry: f ? Number(f.dataset.entry) : -1, focused: document.activeElement.id };
  });
  await page.keyboard.press("Enter");
  const older = await page.evaluate(() => {
    const f = document.querySelector("#history-list li.found");
    return f ? Number(f.dataset.entry) : -1;
  });
  const holding = expected.map((e, i) => (e.includes("風車") ? i : -1)).filter((i) => i >= 0).reverse();
  if (found.focused !== "history-search" || found.entry !== holding[0] || older !== holding[1])
    t.fail(`Ctrl+F: found ${found.entry} then ${older}, the entries holding it ${holding} (focus ${found.focused})`);
  else pass(t, `Ctrl+F: the newest entry holding 風車 (${found.entry}), Enter the next older (${older})`);
  await page.evaluate(() => {
    const item = document.querySelector('#history-list li[data-entry="1"]');
    document.getElementById("history-list").focus();
    const range = document.createRange();
    range.selectNodeContents(item);
    const s = window.getSelection();
    s.removeAllRanges();
    s.addRange(range);
  });
  await chord(page, ["Control"], "c");
  await page.waitForFunction(async (want) => (await navigator.clipboard.readText()) === want, { timeout: 5000 },
                             expected[1])
    .then(() => pass(t, "Ctrl+C in the panel: the selection on the clipboard"),
          () => t.fail("Ctrl+C in the panel: the clipboard does not hold the selection"));
  await page.keyboard.press("Escape");
  await t.settle(page);
  if (await panelEntries(page) !== null) t.fail("Esc: the panel stays open");
  else pass(t, "Esc closes the panel");

  // The wheel: in the backlog's first page, turned further, it opens the history.
  await page.evaluate(() => window.getSelection().removeAllRanges());
  await keys(t, page, "SUUUUUU");
  const atFirst = await state(page);
  await page.hover("#screen");
  await page.mouse.wheel({ deltaY: -120 });
  await t.settle(page);
  entries = await panelEntries(page);
  if (atFirst.currentPage !== 1 || !atFirst.backlogActive) t.fail("the wheel: the backlog is not at its first page");
  else if (!entries || entries.length !== expected.length) t.fail("the wheel past the backlog's first page: no History");
  else pass(t, "the wheel turned past the backlog's first page opens the History");
  await page.click("#history-close");
  await t.settle(page);

  // Kept with the automatic bookmark: a new visit lists the same pages.
  await keys(t, page, "S");
  await page.reload({ waitUntil: "load" });
  await page.waitForFunction(() => tvaroPage.run() && tvaroPage.run().resumed, { timeout: 20000 });
  await t.settleThroughMessages(page);
  await page.click("#history-button");
  await t.settle(page);
  entries = await panelEntries(page);
  if (JSON.stringify(entries) !== JSON.stringify(expected))
    t.fail(`a new visit: the History lists ${JSON.stringify(entries)}`);
  else pass(t, "a new visit: the History comes back with the automatic bookmark");
  await page.keyboard.press("Escape");
  await page.close();
  await context.close();
}

// ---------------------------------------------------------------- PICTURES

// Each picture pixel is the display pixel in the middle of its 4 x 4 block.
function pictureDifferences(screen, picture) {
  let differ = 0;
  const at = (i, size) => Math.min(i * 4 + 2, size - 1);
  for (let y = 0; y < picture.height; ++y)
    for (let x = 0; x < picture.width; ++x) {
      const p = (y * picture.width + x) * 4, s = (at(y, screen.height) * screen.width + at(x, screen.width)) * 4;
      if (picture.data[p] !== screen.data[s] || picture.data[p + 1] !== screen.data[s + 1] ||
          picture.data[p + 2] !== screen.data[s + 2]) ++differ;
    }
  return differ;
}

async function pictures(t, browser, address) {
  t.say("the bookmark lists' pictures");
  const context = await browser.createBrowserContext();
  const page = await visit(t, context, address);
  await keys(t, page, "DD");
  const screen = await t.canvasPixels(page);
  await page.click("#save");
  await t.settle(page);
  await page.waitForSelector(".tv-dialog .tv-row", { timeout: 20000 });
  await page.click('.tv-dialog .tv-row[data-row="1"]');  // slot 2
  await t.settle(page);
  await page.click('.tv-dialog button[data-id="1"]');
  await t.settleThroughMessages(page);
  await page.click("#load");
  await t.settle(page);
  await page.waitForSelector(".tv-dialog .tv-row", { timeout: 20000 });
  const shown = await page.evaluate(() => {
    const rows = Array.from(document.querySelectorAll(".tv-dialog .tv-row"));
    const c = rows[2] && rows[2].querySelector("canvas");
    if (!c) return { rows: rows.map((r) => !!r.querySelector("canvas")) };
    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height);
    return { rows: rows.map((r) => !!r.querySelector("canvas")), width: c.width, height: c.height, data: Array.from(d.data) };
  });
  const wantWidth = Math.ceil(screen.width / 4), wantHeight = Math.ceil(screen.height / 4);
  if (!shown.data) t.fail(`the Load list: no picture beside slot 2 (rows with one: ${shown.rows})`);
  else if (shown.width !== wantWidth || shown.height !== wantHeight)
    t.fail(`the Load list: slot 2's picture is ${shown.width} x ${shown.height}, not ${wantWidth} x ${wantHeight}`);
  else if (shown.rows.slice(1).filter(Boolean).length !== 1) t.fail(`the Load list: pictures beside rows ${shown.rows}`);
  else {
    const differ = pictureDifferences(screen, shown);
    if (differ) t.fail(`the Load list: ${differ} of slot 2's picture pixels differ from the display scaled down`);
    else pass(t, `the Load list: slot 2's ${shown.width} x ${shown.height} picture is the display scaled down; ` +
                 "the empty slots have none");
  }
  await page.keyboard.press("Escape");
  await t.settle(page);
  await page.close();
  await context.close();
}

// ---------------------------------------------------------------- NEXT CHOICE

async function nextChoice(t, browser, address) {
  t.say("Skip to Next Choice");
  const context = await browser.createBrowserContext();
  const page = await visit(t, context, address);
  await page.select("#skip-speed", "10");
  await page.click("#next-choice");
  await t.settle(page);
  const running = await page.evaluate(() => ({
    pressed: document.getElementById("next-choice").getAttribute("aria-pressed"),
    mark: document.getElementById("pace-mark").textContent,
    due: tvaroPage.paceDue(),
    // Under the page, none of it on the page's pixels.
    under: document.getElementById("pace-mark").getBoundingClientRect().top >=
           document.getElementById("screen").getBoundingClientRect().bottom,
  }));
  const turns = await runClock(t, page);
  const web = await state(page);
  const after = await page.evaluate(() => ({
    pressed: document.getElementById("next-choice").getAttribute("aria-pressed"),
    mark: document.getElementById("pace-mark").textContent,
  }));
  const linux = t.headless(demoStory(t), "DDDDDDDDD");
  if (running.pressed !== "true" || !running.mark || !running.under || running.due !== 100)
    t.fail(`Next Choice: running it shows ${JSON.stringify(running)} (10 pages a second: 100 ms a page)`);
  else if (after.pressed !== "false" || after.mark) t.fail(`Next Choice: stopped, it still shows ${JSON.stringify(after)}`);
  else if (sameAsLinux(t, "Next Choice", linux, web, demoFolder(t)))
    pass(t, `Next Choice at 10 pages a second: ${turns} turns of 100 ms to the demo's choice, which stays open; ` +
            `the mark "${running.mark}" under the page while it ran`);
  await page.click('.tv-dialog button[data-id="1002"]');
  await t.settleThroughMessages(page);
  await chord(page, ["Control", "Shift"], "N");
  await t.settle(page);
  const byKey = await page.evaluate(() => document.getElementById("next-choice").getAttribute("aria-pressed"));
  const turnsToEnd = await runClock(t, page);
  const end = await state(page);
  if (byKey !== "true") t.fail("Ctrl+Shift+N: Next Choice does not run");
  else if (end.dialog === "choice" || turnsToEnd < 1) t.fail(`Ctrl+Shift+N: stopped at ${end.dialog} after ${turnsToEnd} turns`);
  else pass(t, `Ctrl+Shift+N: on past the choice taken, ${turnsToEnd} turns, stopping where the story starts over or ends`);
  await page.close();
  await context.close();
}

// ---------------------------------------------------------------- TEXT LAYER

// The ink's rows in bands: each band of rows holding text pixels (in the
// text colour where the plain picture has another; the wait icon's cells
// left out), with its box.
function inkBands(withText, plain, reading) {
  const colour = reading.colours.textColour[0], icon = reading.waitIcon, iconSize = 8;
  const rows = [];
  for (let y = 0; y < withText.height; ++y) {
    let left = Infinity, right = -1;
    for (let x = 0; x < withText.width; ++x) {
      const i = (y * withText.width + x) * 4;
      const onIcon = x >= icon.x && x < icon.x + iconSize && y >= icon.y && y < icon.y + iconSize;
      const changed = withText.data[i] !== plain.data[i] || withText.data[i + 1] !== plain.data[i + 1] ||
                      withText.data[i + 2] !== plain.data[i + 2];
      if (changed && !onIcon && withText.data[i] === colour[0] && withText.data[i + 1] === colour[1] &&
          withText.data[i + 2] === colour[2]) {
        left = Math.min(left, x);
        right = x;
      }
    }
    rows.push(right >= 0 ? { left, right: right + 1 } : null);
  }
  const bands = [];
  for (let y = 0; y < rows.length; ++y) {
    if (!rows[y]) continue;
    const last = bands[bands.length - 1];
    if (last && last.bottom === y) {
      last.bottom = y + 1;
      last.left = Math.min(last.left, rows[y].left);
      last.right = Math.max(last.right, rows[y].right);
    } else bands.push({ top: y, bottom: y + 1, left: rows[y].left, right: rows[y].right });
  }
  return bands;
}

// The layer's lines: their text and CSS boxes, relative to the canvas.
async function layerLines(page) {
  return page.evaluate(() => {
    const c = document.getElementById("screen").getBoundingClientRect();
    return Array.from(document.querySelectorAll("#text-layer span")).map((s) => {
      const r = s.getBoundingClientRect();
      return { text: s.textContent, left: r.left - c.left, top: r.top - c.top, right: r.right - c.left,
               bottom: r.bottom - c.top };
    });
  });
}

// Each line's box against its ink's, in CSS pixels at the zoom; the worst edge apart.
function layerAgainstInk(lines, bands, zoom) {
  if (lines.length !== bands.length) return { count: `${lines.length} lines over ${bands.length} bands of ink` };
  let worst = 0;
  lines.forEach((l, i) => {
    const b = bands[i];
    for (const [a, c] of [[l.left, b.left], [l.top, b.top], [l.right, b.right], [l.bottom, b.bottom]])
      worst = Math.max(worst, Math.abs(a - c * zoom));
  });
  return { worst };
}

async function textLayer(t, browser, address, story, files, name, at, zoomChoice) {
  const context = await browser.createBrowserContext();
  const origin = new URL(address).origin;
  await context.overridePermissions(origin, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
  const page = await context.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  page.on("pageerror", (e) => t.fail("the page: " + e.message));
  await page.goto(address + "&nodemo", { waitUntil: "load" });
  await t.open(page, files);
  if (zoomChoice) await page.select("#zoom", zoomChoice);
  await keys(t, page, at);
  const zoom = await page.evaluate(() => {
    const c = document.getElementById("screen");
    return c.getBoundingClientRect().width / c.width;
  });
  const withText = await t.canvasPixels(page);
  const lines = await layerLines(page);
  await keys(t, page, "S");
  const plain = await t.canvasPixels(page);
  const inPictureView = (await layerLines(page)).length;
  await keys(t, page, "S");
  const bands = inkBands(withText, plain, await state(page));
  const fit = layerAgainstInk(lines, bands, zoom);
  const linux = t.headless(story, at + "C");
  const shown = lines.map((l) => l.text).join("\n");
  if (fit.count || fit.worst > 2) console.log("    lines " + JSON.stringify(lines) + "\n    ink " + JSON.stringify(bands));
  if (fit.count) t.fail(`the text layer, ${name}: ${fit.count}`);
  else if (fit.worst > 2) t.fail(`the text layer, ${name}: a line's box is ${fit.worst.toFixed(1)} CSS pixels off its ink`);
  else if (shown !== linux.state.pageText) t.fail(`the text layer, ${name}: ${JSON.stringify(shown)}, Copy Text ${JSON.stringify(linux.state.pageText)}`);
  else if (inPictureView) t.fail(`the text layer, ${name}: ${inPictureView} lines over the plain picture`);
  else pass(t, `the text layer, ${name} at ${zoom}x: ${lines.length} lines, each box within ${fit.worst.toFixed(1)} CSS ` +
               "pixels of its ink; the page's text as Copy Text gives it; none over the plain picture");

  // Selected with the mouse across the first line and copied: the selection, not the page.
  const first = lines[0];
  const canvasBox = await page.evaluate(() => {
    const r = document.getElementById("screen").getBoundingClientRect();
    return { left: r.left, top: r.top };
  });
  const y = canvasBox.top + (first.top + first.bottom) / 2;
  const before = await state(page);
  await page.mouse.move(canvasBox.left + first.left + 0.5, y);
  await page.mouse.down();
  await page.mouse.move(canvasBox.left + first.right - 0.5, y, { steps: 8 });
  await page.mouse.up();
  await t.settle(page);
  const selected = await page.evaluate(() => window.getSelection().toString());
  await chord(page, ["Control"], "c");
  await t.settle(page);
  const clipboard = await page.evaluate(() => navigator.clipboard.readText());
  const after = await state(page);
  if (!selected || !first.text.startsWith(selected.slice(0, Math.max(1, selected.length - 1))))
    t.fail(`the text layer, ${name}: a drag across the first line selected ${JSON.stringify(selected)} of ${JSON.stringify(first.text)}`);
  else if (clipboard !== selected) t.fail(`the text layer, ${name}: Ctrl+C put ${JSON.stringify(clipboard)}, not the selection`);
  else if (after.scriptPos !== before.scriptPos) t.fail(`the text layer, ${name}: the drag read on`);
  else pass(t, `the text layer, ${name}: a drag selects ${JSON.stringify(selected)}, Ctrl+C copies it, nothing read on`);
  await page.close();
  await context.close();
}

// Each new block on the clipboard while sharing is on; the backlog shares nothing.
async function shared(t, browser, address) {
  const context = await browser.createBrowserContext();
  const origin = new URL(address).origin;
  await context.overridePermissions(origin, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
  const page = await visit(t, context, address);
  await page.click("#share-clipboard");
  await keys(t, page, "D");
  const one = await page.evaluate(() => tvaroPage.run().shared.slice());
  await page.waitForFunction(async (want) => (await navigator.clipboard.readText()) === want, { timeout: 5000 },
                             one[one.length - 1] || "-").catch(() => {});
  const clipboard = await page.evaluate(() => navigator.clipboard.readText());
  await keys(t, page, "UUS");
  const backlog = await page.evaluate(() => tvaroPage.run().shared.length);
  await keys(t, page, "D");
  const two = (await page.evaluate(() => tvaroPage.run().shared.slice())).slice(one.length);
  const first = t.headless(demoStory(t), "DC").state.pageText;
  const second = t.headless(demoStory(t), "DDC").state.pageText;
  // A Down may go on within a page: what it shares is the page's text from where it stood.
  const ends = (text, blocks) => blocks.length > 0 && text.endsWith(blocks.join("\n"));
  if (!ends(first, one)) t.fail(`shared text: after D ${JSON.stringify(one)}, the page's text ${JSON.stringify(first)}`);
  else if (clipboard !== one[one.length - 1]) t.fail(`shared text: the clipboard holds ${JSON.stringify(clipboard)}`);
  else if (backlog !== one.length) t.fail(`shared text: the backlog shared ${backlog - one.length} blocks`);
  else if (!ends(second, two)) t.fail(`shared text: the next Down shared ${JSON.stringify(two)}, its page ${JSON.stringify(second)}`);
  else pass(t, `shared text: each new block on the clipboard once (${one.length} and ${two.length}), the backlog none`);
  await page.close();
  await context.close();
}

async function historyCases(t, browser, address) {
  await history(t, browser, address);
  await pictures(t, browser, address);
  await nextChoice(t, browser, address);
  t.say("the text layer over the canvas");
  const backlog = t.filesOf(path.join(t.work, "backlog"), "backlog/");
  await textLayer(t, browser, address, path.join(t.work, "backlog/story.qxt"), backlog, "the backlog story", "DD");
  await textLayer(t, browser, address, demoStory(t), t.filesOf(demoFolder(t), "demo/"), "the demo", "DD", "2");
  await shared(t, browser, address);
}

module.exports = { historyCases };
