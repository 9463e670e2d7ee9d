// sw.js -- the hosted page offline: the player, its faces and the demo are
// kept on the first visit and served from the cache from then on. A new
// build (its own cache name) is fetched beside the old one and waits, as a
// worker does by default, until no page of the old version is open: an
// update takes effect on the next visit, never under a story being read.
"use strict";

const version = "@BUILD@";  // scripts/build-web writes a digest of the page's files here
const cacheName = "tvaro-" + version;
// The faces as the page fetches them: gzipped where it can inflate them.
const faceEnding = typeof DecompressionStream !== "undefined" ? ".gz" : "";
const pageFiles = ["index.html", "words.js", "store.js", "view.js", "page.js", "tvaro.js", "tvaro.wasm", "manifest.webmanifest",
                   "fonts/misaki_gothic.ttf" + faceEnding, "fonts/ipagp.ttf" + faceEnding, "icons/tvaro.svg",
                   "icons/tvaro-128.png", "icons/tvaro-256.png", "demo/files.json"];

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    await cache.addAll(pageFiles.map((f) => new Request(f, { cache: "reload" })));
    const demo = await (await cache.match("demo/files.json")).json();
    await cache.addAll(demo.map((f) => new Request("demo/" + f, { cache: "reload" })));
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name.startsWith("tvaro-") && name !== cacheName) await caches.delete(name);
  })());
});

// The page's own files from the cache (the address's options aside; the
// folder's own address is the page); what is not there, from the network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    const kept = await cache.match(request, { ignoreSearch: true }) ||
                 (request.mode === "navigate" && await cache.match("index.html"));
    return kept || fetch(request);
  })());
});
