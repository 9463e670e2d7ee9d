// view.js -- how the web page meets a finger and lays out the lists: the
// canvas's gestures, buttons grown to a finger's size, the bookmark list as
// rows of cells with their pictures, the history's entries, and the text
// layer's lines over the canvas. Nothing here knows the engine: page.js
// hands in what a gesture or a row does.
"use strict";

const tvaroView = (() => {
  const keyDown = 0x28, keyUp = 0x26, keySpace = 0x20;

  // A touch screen: buttons a finger can hit.
  function touchScreen() {
    return matchMedia("(pointer: coarse)").matches || navigator.maxTouchPoints > 0;
  }

  const fingerPx = 44;  // the least height a button takes under a finger, CSS pixels

  // Buttons grown to a finger's height about their own middle, in the
  // order the dialog has them from the top, each pushed below the one above
  // where they would overlap; the dialog grows to hold them.
  function fingerSized(box) {
    const buttons = Array.from(box.querySelectorAll(":scope > button"));
    const boxes = buttons.map((b) => ({ b, top: parseFloat(b.style.top), height: parseFloat(b.style.height),
                                        left: parseFloat(b.style.left), width: parseFloat(b.style.width) }));
    boxes.sort((a, b) => a.top - b.top);
    const placed = [];
    let bottom = parseFloat(box.style.height);
    for (const x of boxes) {
      const height = Math.max(x.height, fingerPx);
      let top = Math.max(0, x.top + x.height / 2 - height / 2);
      for (const p of placed)
        if (x.left < p.left + p.width && p.left < x.left + x.width && top < p.top + p.height + 4) top = p.top + p.height + 4;
      x.b.style.top = top + "px";
      x.b.style.height = height + "px";
      x.b.style.minHeight = fingerPx + "px";
      placed.push({ top, height, left: x.left, width: x.width });
      bottom = Math.max(bottom, top + height);
    }
    box.style.height = bottom + "px";
  }

  // The bookmark list as rows of cells (the slot, its time, its first
  // line), one row per entry as the list box has them; rows take more
  // cells as they come. Up and Down move the selection, a double click or
  // a double tap takes the row.
  function bookmarkRows(c, choose, take) {
    const list = document.createElement("div");
    list.className = "tv-rows";
    list.setAttribute("role", "listbox");
    list.tabIndex = 0;
    let selected = c.selection;
    const select = (i, tell) => {
      selected = i;
      list.querySelectorAll(".tv-row").forEach((row, n) => row.setAttribute("aria-selected", String(n === i)));
      const row = list.children[i];
      if (row) row.scrollIntoView({ block: "nearest" });
      if (tell) choose(i);
    };
    c.entries.forEach((text, i) => {
      const row = document.createElement("div");
      row.className = "tv-row";
      row.setAttribute("role", "option");
      row.dataset.row = i;
      // The entry's parts stand two blanks apart: the slot, its time, its line.
      for (const part of text.split("  ")) {
        const cell = document.createElement("span");
        cell.className = "tv-cell";
        cell.textContent = part;
        row.appendChild(cell);
      }
      row.addEventListener("click", () => select(i, true));
      row.addEventListener("dblclick", () => { select(i, true); take(); });
      list.appendChild(row);
    });
    list.addEventListener("keydown", (e) => {
      const step = e.key === "ArrowDown" ? 1 : e.key === "ArrowUp" ? -1 : 0;
      if (!step) return;
      e.preventDefault();
      select(Math.min(c.entries.length - 1, Math.max(0, selected + step)), true);
    });
    select(selected, false);
    return list;
  }

  // A slot's picture (rgb: 3 bytes a pixel, rows top to bottom) at the head
  // of its row, at half its size and the zoom.
  function rowPicture(row, rgb, width, height, zoom) {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    canvas.className = "tv-picture";
    canvas.style.width = (width / 2) * zoom + "px";
    canvas.style.height = (height / 2) * zoom + "px";
    const context = canvas.getContext("2d");
    const image = context.createImageData(width, height);
    for (let i = 0, o = 0; i + 2 < rgb.length && o < image.data.length; i += 3, o += 4) {
      image.data[o] = rgb[i];
      image.data[o + 1] = rgb[i + 1];
      image.data[o + 2] = rgb[i + 2];
      image.data[o + 3] = 255;
    }
    context.putImageData(image, 0, 0);
    const old = row.querySelector("canvas.tv-picture");
    if (old) old.remove();
    row.insertBefore(canvas, row.firstChild);
  }

  // The history's entries, oldest first, one item each; show(i) when one
  // is clicked (not when a drag selected text in it).
  function historyItems(list, entries, show) {
    list.textContent = "";
    entries.forEach((text, i) => {
      const item = document.createElement("li");
      item.dataset.entry = i;
      item.tabIndex = -1;
      item.textContent = text;
      item.addEventListener("click", () => {
        const selection = window.getSelection();
        if (selection && !selection.isCollapsed) return;
        show(i);
      });
      list.appendChild(item);
    });
  }

  // The entry at or before from (going to older pages, round to the newest)
  // whose text holds what; -1 for none.
  function findEntry(list, what, from) {
    const items = list.children, n = items.length;
    if (!what || !n) return -1;
    const needle = what.toLowerCase();
    for (let k = 0; k < n; ++k) {
      const i = (((from - k) % n) + n) % n;
      if (items[i].textContent.toLowerCase().includes(needle)) return i;
    }
    return -1;
  }

  // The text layer: each line ({text, x, y, w, h}, display pixels, its
  // ink's box) as a span over the canvas at the zoom, stretched across to
  // the ink's width, as tall as it, so that a selection and a pop-up
  // dictionary find each character near its drawn place. A page turn only
  // writes: the lines' natural widths come from the canvas's text measure,
  // not the document's layout, and the layer is placed over the canvas
  // only when the canvas moves (place), so that no turn waits for a layout.
  const measure = document.createElement("canvas").getContext("2d");
  let measuredFont = "";  // the measure's font as last set: setting it is parsed anew
  function layText(layer, canvas, lines, zoom, place) {
    if (place) {
      layer.style.left = canvas.offsetLeft + "px";
      layer.style.top = canvas.offsetTop + "px";
      layer.style.width = canvas.offsetWidth + "px";
      layer.style.height = canvas.offsetHeight + "px";
    }
    const spans = document.createDocumentFragment();
    for (const line of lines) {
      const span = document.createElement("span");
      const height = line.h * zoom;
      const font = height + "px TvaroPGothic, sans-serif";
      if (font !== measuredFont) measure.font = measuredFont = font;
      const natural = measure.measureText(line.text).width;
      span.style.cssText = `left: ${line.x * zoom}px; top: ${line.y * zoom}px; height: ${height}px; ` +
        `line-height: ${height}px; font-size: ${height}px` + (natural > 0 ? `; transform: scaleX(${(line.w * zoom) / natural})` : "");
      span.textContent = line.text;
      spans.appendChild(span);
      // A line break between lines, for what a selection across them copies.
      spans.appendChild(document.createTextNode("\n"));
    }
    layer.replaceChildren(spans);
  }

  // A tap is Down, a swipe down or a two-finger tap Up, a long press Space.
  const longPressMs = 500, swipePx = 40, tapPx = 12;
  // press(key): what the page does with a key (a virtual-key code above).
  function listenTouch(canvas, press) {
    let gesture = null;
    canvas.addEventListener("touchstart", (e) => {
      e.preventDefault();
      const t = e.touches[0];
      if (!gesture) {
        gesture = { x: t.clientX, y: t.clientY, dx: 0, dy: 0, fingers: 0, done: false, timer: null };
        gesture.timer = setTimeout(() => {
          if (gesture && !gesture.done && gesture.fingers === 1 && Math.hypot(gesture.dx, gesture.dy) < tapPx) {
            gesture.done = true;
            press(keySpace);
          }
        }, longPressMs);
      }
      gesture.fingers = Math.max(gesture.fingers, e.touches.length);
    }, { passive: false });
    canvas.addEventListener("touchmove", (e) => {
      e.preventDefault();
      if (!gesture) return;
      const t = e.touches[0];
      gesture.dx = t.clientX - gesture.x;
      gesture.dy = t.clientY - gesture.y;
    }, { passive: false });
    const end = (e) => {
      e.preventDefault();
      if (!gesture || e.touches.length) return;
      const g = gesture;
      gesture = null;
      clearTimeout(g.timer);
      if (g.done || e.type === "touchcancel") return;
      if (g.fingers >= 2) press(keyUp);
      else if (g.dy > swipePx && Math.abs(g.dy) > Math.abs(g.dx)) press(keyUp);
      else if (Math.hypot(g.dx, g.dy) < tapPx) press(keyDown);
    };
    canvas.addEventListener("touchend", end, { passive: false });
    canvas.addEventListener("touchcancel", end, { passive: false });
  }

  return { touchScreen, fingerSized, bookmarkRows, listenTouch, rowPicture, historyItems, findEntry, layText };
})();
