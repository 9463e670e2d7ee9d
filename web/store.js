// store.js -- the reader's files kept in the browser: each story's bookmark
// file (KEY.tvbm) and pages read (KEY.tvread), byte for byte as the desktop
// writes them, one IndexedDB record per file name. The engine reaches them
// through the page (platform/web/web_store.cpp); a file is written whole in
// one transaction, so a record is always the old file or the new one.
//
// IndexedDB rather than the origin's private file system: it is there for a
// page opened from disk (file://) and in every browser's private window
// that keeps storage at all, and it needs no worker for a whole-file write.
// When the browser refuses it (full, or no storage in a private window) the
// files are kept in the page's memory for this visit, and that is said once.
"use strict";

const tvaroStore = (() => {
  const databaseName = "tvaro", storeName = "files";
  const memory = new Map();   // name -> bytes, or null for none: every file read or written in this visit
  let database = null;        // a promise of the open database, or of null when refused
  let refusal = null;         // why the browser keeps nothing, once it is known
  let tell = () => {};        // how the page says so (once)
  // The database was made by this visit: it holds only what this visit
  // wrote, which memory has, so a read answers without a transaction (a
  // browser's first one takes 50 to 80 ms, and a story's first page waits for it).
  let created = false;

  function open() {
    if (database) return database;
    database = new Promise((done) => {
      let request;
      try {
        request = indexedDB.open(databaseName, 1);
      } catch (e) {
        return done(refused(e));
      }
      request.onupgradeneeded = (e) => {
        request.result.createObjectStore(storeName);
        created = e.oldVersion === 0;
      };
      request.onsuccess = () => done(request.result);
      request.onerror = () => done(refused(request.error));
      request.onblocked = () => done(refused("the database is held by another page"));
    });
    return database;
  }

  function refused(why) {
    if (!refusal) {
      refusal = String(why && why.message || why || "refused");
      tell(tvaroWords.word("This browser does not keep this page's bookmarks (%1). They are kept until the page is closed.",
                           refusal));
    }
    return null;
  }

  // The file's bytes, or null when there is none; undefined when it cannot be read.
  async function read(name) {
    if (memory.has(name)) return memory.get(name);
    const db = await open();
    if (!db || created) return null;
    return new Promise((done) => {
      try {
        const request = db.transaction(storeName, "readonly").objectStore(storeName).get(name);
        request.onsuccess = () => {
          const v = request.result;
          const bytes = v instanceof Uint8Array ? v : v instanceof ArrayBuffer ? new Uint8Array(v) : null;
          if (bytes || v === undefined) memory.set(name, bytes);
          done(v === undefined ? null : bytes || undefined);
        };
        request.onerror = () => done(undefined);
      } catch (e) {
        done(undefined);
      }
    });
  }

  // Keeps bytes as name: in memory at once (what this visit reads), and in
  // the database as soon as it takes them. The reader does not wait for the
  // disk: a write the database refuses is said once, and reading goes on.
  async function write(name, bytes) {
    memory.set(name, bytes);
    const db = await open();
    if (!db) return;
    try {
      const t = db.transaction(storeName, "readwrite");
      t.objectStore(storeName).put(bytes, name);
      // Committed at once: a page that is closing does not wait for the
      // transaction to end by itself, and would lose it.
      if (t.commit) t.commit();
      t.onabort = t.onerror = () => refused(t.error || "the write was refused");
    } catch (e) {
      refused(e);
    }
  }

  // open is the page's too: opening the database takes longer than a read,
  // so the page starts it while the player's code comes.
  return { open, read, write, onRefusal: (f) => { tell = f; }, refusal: () => refusal };
})();
