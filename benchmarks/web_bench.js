// web_bench.js -- the web player's rows of the bench, in headless Chromium
// through puppeteer-core: the demo's first picture on the canvas after the
// page begins to open, and a Down press on a page of the novel, timed inside
// the page from the key's event until the engine waits for the next one.
//
// Environment: WEB_DIR (build-web's output), CHROMIUM, STORY (a folder with
// r.qxt and what it names: the reading bench's 1,000 pages), READ_PAGES (how
// many Downs read the story through before timing), PRESSES (Downs per
// repetition), REPETITIONS, OPENS (how many times the demo is opened), PROFILE
// (optional: where to write a Chromium CPU profile of the timed presses).
// Prints "firstPaint SECONDS" per open and "down SECONDS" (one press, the
// mean of a repetition) per repetition; status 1 with the reason on stderr.
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const env = process.env;
const count = (name, fallback) => Number(env[name] || fallback);

function serve(root) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".json": "application/json" };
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

async function settle(page) {
  await page.waitForFunction(() => tvaroPage.settled(), { timeout: 60000, polling: 5 });
}

// The demo opened in a context of its own each time, as on a first visit.
async function firstPaints(browser, address, opens) {
  for (let i = 0; i < opens; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(address + "index.html?manualTimer", { waitUntil: "load" });
    await page.waitForFunction(() => tvaroPage.run() && tvaroPage.run().paints > 0, { timeout: 20000, polling: 5 });
    console.log("firstPaint " + (await page.evaluate(() => tvaroPage.firstPaintMs())) / 1e3);
    await context.close();
  }
}

// Presses Down n times as a reader's keyboard does, each press waiting until
// the engine has taken it; the seconds of all of them together.
function pressDowns(n) {
  return new Promise((done) => {
    const key = { key: "ArrowDown", code: "ArrowDown", keyCode: 40, bubbles: true };
    let left = n;
    const start = performance.now();
    const next = () => {
      if (left-- === 0) return done((performance.now() - start) / 1e3);
      document.dispatchEvent(new KeyboardEvent("keydown", key));
      document.dispatchEvent(new KeyboardEvent("keyup", key));
      waitSettled();
    };
    // The engine goes on in the promise jobs that follow the key's event;
    // a message box or the store may make it wait longer, for a task.
    let spins = 0;
    const waitSettled = () => {
      if (tvaroPage.settled()) return (spins = 0, next());
      if (++spins < 1000) return void Promise.resolve().then(waitSettled);
      spins = 0;
      setTimeout(waitSettled, 0);
    };
    next();
  });
}

async function downs(browser, address) {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(address + "index.html?manualTimer&nodemo", { waitUntil: "load" });
  const files = fs.readdirSync(env.STORY).map((name) => ({
    path: "r/" + name, data: fs.readFileSync(path.join(env.STORY, name)).toString("base64"),
  }));
  await page.evaluate(async (list) => {
    await tvaroPage.openFiles(list.map((f) => ({ path: f.path, data: tvaroPage.fromBase64(f.data) })));
  }, files);
  await settle(page);
  const state = await page.evaluate(() => tvaroPage.state());
  if (!state || state.dialog || (state.messages && state.messages.length))
    throw new Error("the story did not open as the bench expects: " + JSON.stringify(state).slice(0, 300));
  // Read through once, as the native bench does: the backlog holds the story.
  await page.evaluate(pressDowns, count("READ_PAGES", 999));
  let profiler = null;
  if (env.PROFILE) {
    profiler = await page.createCDPSession();
    await profiler.send("Profiler.enable");
    await profiler.send("Profiler.setSamplingInterval", { interval: 100 });
    await profiler.send("Profiler.start");
  }
  const presses = count("PRESSES", 100);
  for (let r = 0; r < count("REPETITIONS", 9); ++r)
    console.log("down " + (await page.evaluate(pressDowns, presses)) / presses);
  if (profiler) {
    const { profile } = await profiler.send("Profiler.stop");
    fs.writeFileSync(env.PROFILE, JSON.stringify(profile));
  }
  if (errors.length) throw new Error("the page: " + errors.join("; "));
  await page.close();
}

async function main() {
  const server = await serve(path.resolve(env.WEB_DIR));
  const address = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tvaro-bench-chromium-"));
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: env.CHROMIUM, headless: true, args, ignoreDefaultArgs: true,
                                           pipe: true });
  try {
    await firstPaints(browser, address, count("OPENS", 9));
    await downs(browser, address);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => { console.error("web_bench: " + (e && e.stack || e)); process.exit(1); });
