// web_test.js -- the web player in Debian's Chromium, driven through the
// DevTools protocol, compared with the Linux headless player: the same
// stories, the same keys (pressed on the page, or the mouse), and the state
// reports equal field by field; the canvas equal to the headless snapshot
// outside the text window. Then the one-file page from file://, and bad
// files opened on the page.
//
// Environment: TVARO (the headless player), WEB_DIR (build-web's output),
// WORK (the scenarios, made by tests/e2e/web.sh), ONE_FILE (a story as one
// HTML file), CORPUS (the fuzz corpora), CHROMIUM, SCREENSHOT (optional:
// where to write the README's picture), PACK (tvaro-pack). Prints one line
// per case; status 1 when any failed. The reader's cases (bookmarks, the
// pace, touch, offline, one-file stories) are in reader_cases.js; the
// history, the lists' pictures, Next Choice and the text layer in
// history_cases.js. WEB_CASES=history runs those alone.
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { execFileSync } = require("child_process");
const puppeteer = require("puppeteer-core");
const { readerCases } = require("./reader_cases.js");
const { historyCases } = require("./history_cases.js");

const env = process.env;
const work = env.WORK;
let failures = 0, cases = 0;
const say = (line) => console.log("web: " + line);
const fail = (line) => { console.log("FAIL: " + line); ++failures; };

// ---------------------------------------------------------------- THE LINUX PLAYER

// The headless player's state and snapshot for keys; the paths as the page names them.
function headless(scenario, keys, options = []) {
  const state = path.join(work, "l.json"), snapshot = path.join(work, "l.png");
  let status = 0;
  try {
    execFileSync(env.TVARO, ["--headless", "--keys", keys, "--state", state, "--snapshot", snapshot, ...options, scenario],
                 { stdio: ["ignore", "ignore", "ignore"] });
  } catch (e) {
    status = e.status;
  }
  return { status, state: JSON.parse(fs.readFileSync(state, "utf8")), picture: readPng(snapshot) };
}

// An 8-bit RGB PNG as the headless player writes it: {width, height, rgb}.
function readPng(file) {
  const data = fs.readFileSync(file);
  let at = 8, width = 0, height = 0;
  const idat = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at), type = data.toString("latin1", at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 2) throw new Error(file + ": not 8-bit RGB");
    } else if (type === "IDAT") idat.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat)), stride = width * 3;
  const rgb = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= 3 ? rgb[y * stride + x - 3] : 0, b = y ? rgb[(y - 1) * stride + x] : 0;
      const c = x >= 3 && y ? rgb[(y - 1) * stride + x - 3] : 0;
      let v = row[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rgb[y * stride + x] = v & 255;
    }
  }
  return { width, height, rgb };
}

// ---------------------------------------------------------------- COMPARING

// Host paths differ only in where the story lies: the work folder here,
// /story/ in the page.
function normalised(state, folder) {
  const s = JSON.parse(JSON.stringify(state).split(folder).join("/story/"));
  return s;
}

function stateDifferences(linux, web) {
  const out = [];
  for (const key of new Set([...Object.keys(linux), ...Object.keys(web)])) {
    const a = JSON.stringify(linux[key]), b = JSON.stringify(web[key]);
    if (a !== b) out.push(`${key}: linux ${a}, web ${b}`);
  }
  return out;
}

// Pixels of the canvas that differ from the snapshot: outside the text
// window, and inside it (counted apart: there the faces' rasterisers decide).
function pictureDifferences(snapshot, canvas, area) {
  let outside = 0, inside = 0;
  for (let y = 0; y < canvas.height; ++y)
    for (let x = 0; x < canvas.width; ++x) {
      const s = (y * snapshot.width + x) * 3, c = (y * canvas.width + x) * 4;
      if (snapshot.rgb[s] === canvas.data[c] && snapshot.rgb[s + 1] === canvas.data[c + 1] &&
          snapshot.rgb[s + 2] === canvas.data[c + 2]) continue;
      const inText = x >= area.left && x < area.left + area.width && y >= area.top && y < area.top + area.height;
      if (inText) ++inside;
      else ++outside;
    }
  return { outside, inside };
}

// ---------------------------------------------------------------- THE PAGE

async function settle(page) {
  await page.waitForFunction(() => tvaroPage.settled(), { timeout: 20000, polling: 10 });
}

// Closes every message box the engine shows, as a reader presses OK.
async function settleThroughMessages(page) {
  for (let n = 0; n < 2000; ++n) {
    await settle(page);
    const open = await page.evaluate(() => document.getElementById("message").open);
    if (!open) return;
    await page.click("#message button");
  }
}

function filesOf(folder, prefix) {
  const out = [];
  for (const name of fs.readdirSync(folder).sort()) {
    const full = path.join(folder, name), rel = prefix + name;
    if (fs.statSync(full).isDirectory()) {
      const inside = filesOf(full, rel + "/");
      out.push(...(inside.length ? inside : [{ path: rel + "/", dir: true }]));
    } else {
      out.push({ path: rel, data: fs.readFileSync(full).toString("base64") });
    }
  }
  return out;
}

// Opens files ({path, data base64} or {path, dir}) as a reader's drop would.
async function open(page, files) {
  await page.evaluate(async (list) => {
    await tvaroPage.openFiles(list.map((f) => f.dir ? f : { path: f.path, data: tvaroPage.fromBase64(f.data) }));
  }, files);
  await settleThroughMessages(page);
}

// Drops one file on the page as a reader drags it from their files.
async function drop(page, name, data) {
  await page.evaluate((name, data) => {
    window.runBefore = tvaroPage.run();
    const transfer = new DataTransfer();
    transfer.items.add(new File([tvaroPage.fromBase64(data)], name));
    document.getElementById("stage").dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true }));
  }, name, data);
  await page.waitForFunction(() => tvaroPage.run() !== window.runBefore && tvaroPage.run().module, { timeout: 20000 });
  await settleThroughMessages(page);
}

// One key of the headless player's table, as a reader gives it on the page.
async function press(page, key, mouse) {
  const dialog = await page.evaluate(() => {
    const d = document.querySelector(".tv-dialog");
    return d ? d.dataset.template : null;
  });
  const keyboard = { D: "ArrowDown", U: "ArrowUp", S: " ", F: "F23", X: "Escape", R: "Enter" };
  if (dialog) {
    // The dialog's own elements take the keys; what the dialog does not
    // take the headless player drops too.
    if (/[0-3]/.test(key)) {
      const button = await page.$(`.tv-dialog button[data-id="${1001 + Number(key)}"]`);
      if (button) await button.click();
    } else if (key === "X" || key === "R" || (dialog === "102" && (key === "D" || key === "U"))) {
      await page.keyboard.press(keyboard[key]);
    }
  } else if (key === "T") {
    await page.evaluate(() => tvaroPage.tick());
  } else if (key === "Q") {
    await page.click("#end");
  } else if (mouse && key === "D") {
    await page.click("#screen");
  } else if (mouse && key === "S") {
    await page.click("#screen", { button: "right" });
  } else if (mouse && key === "U") {
    await page.hover("#screen");
    await page.mouse.wheel({ deltaY: -120 });
  } else if (keyboard[key]) {
    await page.keyboard.press(keyboard[key]);
  }
  await settleThroughMessages(page);
}

async function canvasPixels(page) {
  return page.evaluate(() => {
    const c = document.getElementById("screen");
    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height);
    return { width: c.width, height: c.height, data: Array.from(d.data) };
  });
}

const facesAgreeUpTo = 24;  // text pixels, the font height below which the text window must be equal too

// Plays keys on the page over the files and compares with the Linux player
// on scenario; options.mouse: D, U and S by the mouse.
async function compare(page, name, files, scenario, keys, options = {}) {
  const linux = headless(scenario, keys);
  await open(page, files);
  for (const k of keys) await press(page, k, options.mouse);
  const web = await page.evaluate(() => tvaroPage.state());
  if (!web) return fail(`${name}: the page has no state`);
  const differences = stateDifferences(normalised(linux.state, work + "/"), web);
  if (differences.length) {
    fail(`${name} (keys '${keys}'): the state differs`);
    for (const d of differences) console.log("    " + d);
    return;
  }
  let shown = "";
  if (web.scriptSize > 0 && !web.windowClosed) {
    const canvas = await canvasPixels(page);
    const p = pictureDifferences(linux.picture, canvas, web.textArea);
    if (p.outside) return fail(`${name} (keys '${keys}'): ${p.outside} pixels differ outside the text window`);
    // Up to this size both rasterisers put every glyph pixel alike on the
    // comparison's stories; above it an outline's edge may fall a pixel
    // apart. The demo's 12 and 14 pixel IPA P Gothic lines come out some
    // edge pixels apart (45 to 200 a page), so there only the lines, the
    // wait icon and the picture must agree (the state says the first two).
    const facesAgree = !options.facesMayDiffer && web.fontHeight <= facesAgreeUpTo;
    if (facesAgree && p.inside) return fail(`${name} (keys '${keys}'): ${p.inside} pixels differ in the text window`);
    shown = `, the picture equal${p.inside ? ` (${p.inside} text pixels differ)` : ""}`;
  }
  ++cases;
  say(`${name} (keys '${keys}'${options.mouse ? ", the mouse" : ""}): equal${shown}`);
}

// ---------------------------------------------------------------- THE CASES

async function comparisons(page) {
  const keys = filesOf(path.join(work, "keys"), "keys/");
  say("the key table");
  for (const k of ["", "X", "R0", "D", "DX", "DS", "DSU", "DSD", "DSS", "DSF", "DST", "DSTT", "DT", "DTT", "DTTT",
                   "DD", "DDU", "DDUD", "DDUU", "DDUUS", "DDUS", "DDD", "DDDS", "DDDD", "DDDDD", "DDDDDD",
                   "DDDDDDD", "DDDDDDDD", "DDF", "DDFF", "T"])
    await compare(page, "keys-" + k, keys, path.join(work, "keys/keys.qxt"), k);
  await compare(page, "keys-end", keys, path.join(work, "keys/keys.qxt"), "DQ");
  await compare(page, "keys-end-at-once", keys, path.join(work, "keys/keys.qxt"), "Q");

  say("the backlog and a choice");
  const backlog = filesOf(path.join(work, "backlog"), "backlog/");
  const story = path.join(work, "backlog/story.qxt");
  for (const k of ["DDDD", "DDDDUU", "DDDDUUU", "DDDDUUDDD", "DDDDUUDDDS", "DDDDDD", "DDDDDDXR", "DDDDDD0",
                   "DDDDDDXR1", "DDDDDD2", "DDDDDDXR1U", "DDDDDDXR1USD", "DDDDDD1DDUUUS"])
    await compare(page, "backlog-" + k, backlog, story, k);
  for (const k of ["DDDDUU", "DDDDUUDDDS", "DDDDDD1DDUUUS"])
    await compare(page, "backlog-mouse-" + k, backlog, story, k, { mouse: true });

  say("discovery");
  await compare(page, "one", filesOf(path.join(work, "one"), "one/"), path.join(work, "one"), "D");
  const many = filesOf(path.join(work, "many"), "many/");
  for (const [name, k] of [["list-open", ""], ["list-down", "D"], ["list-bottom", "DDDDU"], ["list-first", "R"],
                           ["list-missing", "DR"], ["list-directory", "DDR"], ["list-japanese", "DDDR"],
                           ["list-cancel", "X"], ["list-keys", "SFQT0X"]])
    await compare(page, name, many, path.join(work, "many"), k);
  await compare(page, "none", [{ path: "empty/", dir: true }], path.join(work, "empty"), "");

  say("a package with graphics, and its text form");
  const pkg = [{ path: "pkg/gfx.qxn", data: fs.readFileSync(path.join(work, "pkg/gfx.qxn")).toString("base64") }];
  for (const k of ["", "D", "DS", "DD", "DDS", "DDD", "DDDS", "DDDD"])
    await compare(page, "package-" + k, pkg, path.join(work, "pkg/gfx.qxn"), k);
  await compare(page, "text-graphics", filesOf(path.join(work, "gfx"), "gfx/"), path.join(work, "gfx/gfx.qxt"), "DS");

  say("the demo");
  const demo = filesOf(path.join(work, "demo"), "demo/");
  for (const k of ["", "D", "DD", "DDDD", "DDDDDDD", "DDDDDDD0DD", "DDDDDDD1DDU"])
    await compare(page, "demo-" + k, demo, path.join(work, "demo/demo.qxt"), k, { facesMayDiffer: true });
}

// The file picker takes several files of a text scenario at once.
async function picker(page) {
  const input = await page.$("#file");
  await page.evaluate(() => { window.runBefore = tvaroPage.run(); });
  const folder = path.join(work, "one");
  await input.uploadFile(...fs.readdirSync(folder).map((n) => path.join(folder, n)));
  await page.waitForFunction(() => tvaroPage.run() !== window.runBefore && tvaroPage.run().module, { timeout: 20000 });
  await settleThroughMessages(page);
  const web = await page.evaluate(() => tvaroPage.state());
  const linux = headless(folder, "");
  const differences = stateDifferences(normalised(linux.state, folder + "/"), web);
  if (differences.length) fail("the file picker: " + differences.join("; "));
  else ++cases, say("the file picker: several files of a text scenario play as their folder");
}

// Bad files give the desktop's messages and never stop the page: after each,
// the next story still plays.
async function hostile(page) {
  say("bad files opened on the page");
  const packages = fs.readdirSync(path.join(env.CORPUS, "package")).sort().filter((_, i) => i % 6 === 0);
  const bitmaps = fs.readdirSync(path.join(env.CORPUS, "bmp")).sort().filter((_, i) => i % 6 === 0);
  let n = 0;
  for (const name of packages) {
    const file = path.join(env.CORPUS, "package", name), copy = path.join(work, "bad", "bad.qxn");
    fs.mkdirSync(path.dirname(copy), { recursive: true });
    fs.copyFileSync(file, copy);
    const linux = headless(copy, "DDD");
    await drop(page, "bad.qxn", fs.readFileSync(copy).toString("base64"));
    for (const k of "DDD") await press(page, k);
    const web = await page.evaluate(() => tvaroPage.state());
    const l = normalised(linux.state, path.join(work, "bad") + "/");
    if (!web) { fail(`package ${name}: the page has no state`); continue; }
    if (JSON.stringify(l.messages) !== JSON.stringify(web.messages) || l.messagesDropped !== web.messagesDropped)
      fail(`package ${name}: messages differ: linux ${JSON.stringify(l.messages)}, web ${JSON.stringify(web.messages)}`);
    else ++n;
  }
  // A bad bitmap in a scene of the key table's story.
  for (const name of bitmaps) {
    const folder = path.join(work, "badbmp");
    fs.rmSync(folder, { recursive: true, force: true });
    fs.cpSync(path.join(work, "keys"), folder, { recursive: true });
    fs.copyFileSync(path.join(env.CORPUS, "bmp", name), path.join(folder, "a.bmp"));
    const linux = headless(path.join(folder, "keys.qxt"), "DDD");
    await open(page, filesOf(folder, "badbmp/"));
    for (const k of "DDD") await press(page, k);
    const web = await page.evaluate(() => tvaroPage.state());
    const l = normalised(linux.state, work + "/");
    if (!web || JSON.stringify(l.messages) !== JSON.stringify(web.messages))
      fail(`bitmap ${name}: messages differ: linux ${JSON.stringify(l.messages)}, web ${JSON.stringify(web && web.messages)}`);
    else ++n;
  }
  const alive = await page.evaluate(() => !tvaroPage.run().aborted);
  if (!alive) fail("a bad file stopped the player");
  cases += n;
  say(`${n} bad files (${packages.length} packages dropped on the page, ${bitmaps.length} bitmaps in a story): ` +
      "the desktop's messages, the page going on");
}

// The one-file page from disk: the first page shown, Down answered. Also
// the page of a story whose name holds "<!--<script>", which would swallow
// the rest of the page were it not escaped.
async function oneFile(browser, file, scenario, what) {
  // A context of its own: a story of the same bytes keeps its place under
  // the same key, and this page must open at the story's start.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("request", (r) => { if (!/^(file|data|blob):/.test(r.url())) errors.push("fetched " + r.url()); });
  await page.goto("file://" + file + "?manualTimer", { waitUntil: "load" });
  await page.waitForFunction(() => tvaroPage.run() && tvaroPage.run().paints > 0, { timeout: 20000 });
  await settleThroughMessages(page);
  for (const keys of ["", "D"]) {
    if (keys) await press(page, "D");
    const web = await page.evaluate(() => tvaroPage.state());
    const linux = headless(scenario, keys);
    const d = stateDifferences(normalised(linux.state, path.dirname(scenario) + "/"), web);
    const p = pictureDifferences(linux.picture, await canvasPixels(page), web.textArea);
    if (d.length || p.outside) fail(`${what} (keys '${keys}'): ${d.join("; ")} ${p.outside} pixels`);
    else ++cases, say(`${what} from file:// (keys '${keys}'): equal`);
  }
  if (errors.length) fail(`${what}: ` + errors.join("; "));
  await page.close();
  await context.close();
}

// ---------------------------------------------------------------- START

function serve(root) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".json": "application/json",
                  ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml", ".png": "image/png" };
  const server = http.createServer((req, res) => {
    const file = path.join(root, decodeURIComponent(new URL(req.url, "http://x").pathname));
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      return res.end();
    }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((done) => server.listen(0, "127.0.0.1", () => done(server)));
}

async function main() {
  const server = await serve(path.resolve(env.WEB_DIR));
  const address = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tvaro-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
                "--allow-file-access-from-files"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: env.CHROMIUM, headless: true, args, ignoreDefaultArgs: true,
                                           pipe: true });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    page.on("request", (r) => { if (!r.url().startsWith(address) && !/^(data|blob):/.test(r.url())) errors.push("fetched " + r.url()); });
    const started = Date.now();
    await page.goto(address + "index.html?manualTimer", { waitUntil: "load" });
    await page.waitForFunction(() => tvaroPage.run() && tvaroPage.run().paints > 0, { timeout: 20000, polling: 5 });
    const opened = await page.evaluate(() => tvaroPage.firstPaintMs());
    say(`the demo's first page on the canvas ${Math.round(opened)} ms after the page began to open ` +
        `(${Date.now() - started} ms from the request)`);
    if (env.SCREENSHOT) {
      await settle(page);
      // The demo at its first choice: the picture, the text and the dialog's buttons.
      for (let i = 0; i < 40; ++i) {
        const state = await page.evaluate(() => tvaroPage.state());
        if (state && state.dialog === "choice") break;
        await press(page, "D");
      }
      await page.setViewport({ width: 1320, height: 560 });  // room for the page at twice its size
      await settle(page);
      await page.screenshot({ path: env.SCREENSHOT });
      await page.setViewport({ width: 1024, height: 768 });
      await open(page, filesOf(path.join(work, "demo"), "demo/"));
      say("screenshot: " + env.SCREENSHOT);
    }
    const all = env.WEB_CASES !== "history";
    if (all) {
      await comparisons(page);
      await picker(page);
      await hostile(page);
    }
    if (errors.length) fail("the page: " + errors.join("; "));
    await page.close();
    const helpers = {
      work, tvaro: env.TVARO, pack: env.PACK, webDir: env.WEB_DIR, say, fail, passed: () => ++cases,
      headless, normalised, stateDifferences, pictureDifferences, canvasPixels, settle, settleThroughMessages,
      open, press, filesOf, serve,
    };
    if (all) {
      await oneFile(browser, env.ONE_FILE, path.join(work, "pkg/gfx.qxn"), "the one-file page");
      await oneFile(browser, env.NAMED_FILE, env.NAMED_PACKAGE, "the one-file page of a story named with <!--<script>");
      await readerCases(helpers, browser, address + "index.html?manualTimer");
    }
    await historyCases(helpers, browser, address + "index.html?manualTimer");
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  say(`${cases} cases equal, ${failures} failed`);
  process.exit(failures ? 1 : 0);
}

main().catch((e) => { console.log("FAIL: " + (e && e.stack || e)); process.exit(1); });
