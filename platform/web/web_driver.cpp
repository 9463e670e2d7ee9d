// web_driver.cpp -- the browser window driver: the display on the page's
// canvas, keys and the mouse from the page's events, the blink timer, the
// dialogs and message boxes as HTML elements.
//
// Sections: PAGE, EVENTS, WINDOW, DIALOGS, PACE, DRIVER.
//
// The engine's message loop and its modal dialogs are loops that wait for
// the page's next event. The build links with Asyncify, so waiting
// (webNextEvent, webMessageBox) hands control back to the browser and the
// loop goes on where it stood when the event comes: the engine's code runs
// as on the desktop, with no callback form of its own.
#include "platform/web/web_driver.h"

#include <emscripten.h>

#include <string>

#include "platform/web/web_canvas.h"
#include "resources/dialogs.h"

DriverRecord webRecord;
PaceHooks webPaceHooks;

// ---------------------------------------------------------------- PAGE

// What the page (web/page.js, reached as Module.page) does for the driver.
EM_ASYNC_JS(int, webNextEvent, (int* out), {
    const e = await Module.page.nextEvent();
    HEAP32[out >> 2] = e.a | 0;
    HEAP32[(out >> 2) + 1] = e.b | 0;
    return e.kind | 0;
});
EM_ASYNC_JS(void, webShowMessage, (const char* text, const char* caption), {
    await Module.page.messageBox(UTF8ToString(text), UTF8ToString(caption));
});
// The damaged part of the display, already in the canvas's form: width x
// height pixels of four bytes, to be put at (x, y).
EM_JS(void, webShowPicture, (const uint8_t* rgba, int x, int y, int width, int height), {
    Module.page.paint(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), x, y, width, height);
});
EM_JS(void, webTimer, (int id, int periodMs), { Module.page.setTimer(id, periodMs); });
EM_JS(void, webShowDialog, (const char* json), { Module.page.showDialog(JSON.parse(UTF8ToString(json))); });
EM_JS(void, webDialogPicture, (int id, int row, const uint8_t* rgb, int width, int height), {
    Module.page.dialogPicture(id, row, HEAPU8.slice(rgb, rgb + width * height * 3), width, height);
});
EM_JS(void, webCloseDialog, (), { Module.page.closeDialog(); });
EM_JS(void, webWindowSize, (int width, int height), { Module.page.windowSize(width, height); });
EM_JS(void, webSound, (), { Module.page.beep(); });
EM_JS(void, webClosed, (int code), { Module.page.closed(code); });
EM_JS(void, webPaceTimer, (int ms), { Module.page.setPaceTimer(ms); });

namespace {

// ---------------------------------------------------------------- EVENTS

// The page's events, as webNextEvent gives them.
enum WebEvent {
    eventKeyDown = 1,  // a: virtual-key code, b: 1 when repeated
    eventKeyUp,        // a: virtual-key code
    eventPress,        // a: virtual-key code; down and up (the mouse's keys)
    eventTimer,        // a: timer id
    eventCommand,      // a: control or command id, b: notification; to the open dialog
    eventSelect,       // a: list entry; to the open dialog
    eventStop,         // the page plays another story: this one ends
    eventMenu,         // a: a menu command (resources/dialogs.h, or the page's own), b: its lParam; to the main window
    eventPace,         // a: a PaceEvent, b: its argument; to the front end's pace
};

// What the page tells the pace (eventPace's a).
enum PaceEvent {
    paceCtrlDown = 1,   // Ctrl went down on the page
    paceCtrlUp,         // and up
    paceSkipButton,     // the Skip button
    paceAutoButton,     // the Auto button and the A key
    paceTimerCame,      // the pace's timer came round
    paceChoices,        // b: Skip Unread Text (bit 0) and the Auto speed (the bits above)
    paceOtherKey,       // a key the page takes itself (Ctrl+C): what runs stops
    paceNextChoice,     // the Next Choice button and Ctrl+Shift+N
    paceSkipSpeed,      // b: Next Choice's pages a second (5 to 60), 0 as fast as drawing allows
};

void call(void (*hook)()) {
    if (hook) hook();
}

void toPace(int what, int b) {
    const PaceHooks& h = webPaceHooks;
    if (what == paceCtrlDown && h.ctrl) h.ctrl(1);
    else if (what == paceCtrlUp && h.ctrl) h.ctrl(0);
    else if (what == paceSkipButton) call(h.toggleSkip);
    else if (what == paceAutoButton) call(h.toggleAuto);
    else if (what == paceTimerCame) call(h.timerFired);
    else if (what == paceChoices && h.settings) h.settings(b & 1, b >> 1);
    else if (what == paceOtherKey) call(h.readerInput);
    else if (what == paceNextChoice) call(h.toggleSkipToChoice);
    else if (what == paceSkipSpeed && h.skipSpeed) h.skipSpeed(b);
}

HostDialog openDialog;  // the dialog being run, null none
int stopped;            // the page asked this run to end

void toWindow(int message, uintptr_t key, intptr_t flags) {
    HostWindow w = webRecord.window;
    if (w && !w->destroyed) platSendMessage(w, message, key, flags);
}

void toDialog(HostDialog dialog, int kind, int a, int b) {
    if (kind == eventCommand) {
        dialog->proc(dialog, msgCommand, static_cast<uintptr_t>(a) | (static_cast<uintptr_t>(b) << 16), 0);
        return;
    }
    for (DialogControl& c : dialog->controls)
        if (c.kind == controlListBox)
            c.selection = a >= 0 && a < static_cast<int>(c.entries.size()) ? a : c.selection;
}

// Waits for the page's next event and delivers it: keys and the timer to the
// main window (keys only while no dialog is open: the dialog's own elements
// take them then), commands and selections to the open dialog.
void deliverNextEvent() {
    // What is due is shown before waiting: a dialog opened by a key waits
    // over the page that key drew.
    paintIfDue(webRecord);
    int ab[2] = {0, 0};
    int kind = webNextEvent(ab);
    if (kind == eventStop) {
        stopped = 1;
        return;
    }
    if (kind == eventTimer) {
        if (webRecord.timerRunning) toWindow(msgTimer, static_cast<uintptr_t>(ab[0]), 0);
    } else if (kind == eventCommand || kind == eventSelect) {
        if (openDialog) toDialog(openDialog, kind, ab[0], ab[1]);
    } else if (kind == eventPace) {
        toPace(ab[0], ab[1]);
    } else if (!openDialog && kind == eventMenu) {
        toWindow(msgCommand, static_cast<uintptr_t>(ab[0]), ab[1]);
    } else if (!openDialog && kind == eventKeyDown) {
        call(webPaceHooks.readerInput);
        toWindow(msgKeyDown, static_cast<uintptr_t>(ab[0]), keyDownFlags | (ab[1] ? keyRepeatFlag : 0));
    } else if (!openDialog && kind == eventKeyUp) {
        toWindow(msgKeyUp, static_cast<uintptr_t>(ab[0]), keyUpFlags);
    } else if (!openDialog && kind == eventPress) {
        call(webPaceHooks.readerInput);
        toWindow(msgKeyDown, static_cast<uintptr_t>(ab[0]), keyDownFlags);
        toWindow(msgKeyUp, static_cast<uintptr_t>(ab[0]), keyUpFlags);
    }
    paintIfDue(webRecord);
}

// ---------------------------------------------------------------- WINDOW

// What the canvas lacks of the display since its last repaint, its size
// (0 before the window is first sized), and the converted pixels.
CanvasDamage canvasDamage;
int canvasWidth, canvasHeight;
std::vector<uint8_t> canvasBytes;

void createWindow(HostWindow window) {
    recordWindowMade(webRecord, window);
    addCanvasDamage(canvasDamage, nullptr);
}

void showWindow(HostWindow) { paintIfDue(webRecord); }

void destroyWindow(HostWindow) { webRecord.windowClosed = 1; }

void postQuit(int code) { recordQuit(webRecord, code); }

int runMessageLoop() {
    paintIfDue(webRecord);
    while (!webRecord.quitPosted && !stopped && webRecord.window && !webRecord.window->destroyed)
        deliverNextEvent();
    webClosed(webRecord.quitCode);
    return webRecord.quitPosted ? webRecord.quitCode : 0;
}

void moveWindow(HostWindow, int, int, int width, int height) {
    webWindowSize(width, height);
    // A canvas given a size again is cleared: the next repaint shows it all.
    if (width > 0 && height > 0 && width <= 4096 && height <= 4096) {
        canvasWidth = width, canvasHeight = height;
        addCanvasDamage(canvasDamage, nullptr);
    }
}
void setForeground(HostWindow) {}

void invalidate(HostWindow, const Rect* rect) {
    recordInvalidation(webRecord, rect);
    addCanvasDamage(canvasDamage, rect);
}

void paint(HostWindow, const uint8_t* bits, int width, int height) {
    ++webRecord.paints;
    if (!canvasDamage.any) addCanvasDamage(canvasDamage, nullptr);
    Rect shown = canvasDamage.rect;
    canvasDamage.any = 0;
    // Only what the canvas shows of the surface.
    if (canvasWidth > 0 && shown.right > canvasWidth) shown.right = canvasWidth;
    if (canvasHeight > 0 && shown.bottom > canvasHeight) shown.bottom = canvasHeight;
    canvasPixels(bits, width, height, (width * 3 + 3) & ~3, shown, canvasBytes);
    webShowPicture(canvasBytes.data(), shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top);
}

void setTimer(HostWindow, int id, int periodMs) {
    recordTimer(webRecord, id, periodMs);
    webTimer(id, periodMs);
}

void killTimer(HostWindow, int id) {
    webRecord.timerRunning = 0;
    webTimer(id, 0);
}

// ---------------------------------------------------------------- DIALOGS

std::string jsonText(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') out += '\\', out += char(c);
        else if (c < 0x20) out += "\\u00" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
        else out += char(c);
    }
    return out + "\"";
}

std::string jsonRect(const Rect& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right - r.left) + "," +
           std::to_string(r.bottom - r.top) + "]";
}

// The dialog as the page lays it out: its place over the window, each
// control's box inside it, captions, entries and the font's pixel size.
std::string describeDialog(HostDialog d) {
    const DialogTemplate* t = d->source;
    Rect owner = d->owner ? d->owner->outer : Rect{0, 0, 0, 0};
    Rect at = {d->outer.left - owner.left, d->outer.top - owner.top, d->outer.right - owner.left,
               d->outer.bottom - owner.top};
    std::string s = "{\"id\":" + std::to_string(t->id) + ",\"caption\":" + jsonText(t->caption ? t->caption : "") +
                    ",\"rect\":" + jsonRect(at) + ",\"focus\":" + std::to_string(d->focus) + ",\"controls\":[";
    for (size_t i = 0; i < d->controls.size(); ++i) {
        const DialogControl& c = d->controls[i];
        LogFont font = {};
        if (c.font) font = platFontDescription(c.font);
        s += std::string(i ? "," : "") + "{\"id\":" + std::to_string(c.id) + ",\"list\":" +
             (c.kind == controlListBox ? "true" : "false") + ",\"box\":" + jsonRect(c.box) + ",\"text\":" +
             jsonText(c.text) + ",\"fontHeight\":" + std::to_string(font.height) + ",\"selection\":" +
             std::to_string(c.selection) + ",\"entries\":[";
        for (size_t e = 0; e < c.entries.size(); ++e) s += (e ? "," : "") + jsonText(c.entries[e]);
        s += "]}";
    }
    return s + "]}";
}

// The dialog, and the pictures beside its list entries (the bookmark
// lists' slots): the page copies them as they come.
void showDialog(HostDialog d) {
    webShowDialog(describeDialog(d).c_str());
    for (const DialogControl& c : d->controls)
        for (size_t row = 0; row < c.pictures.size(); ++row) {
            const ListPicture& p = c.pictures[row];
            if (p.width > 0 && p.height > 0 && p.rgb.size() >= size_t(p.width) * size_t(p.height) * 3)
                webDialogPicture(c.id, static_cast<int>(row), p.rgb.data(), p.width, p.height);
        }
}

void runDialog(HostDialog dialog) {
    ++webRecord.dialogsShown;
    HostDialog outer = openDialog;
    openDialog = dialog;
    webRecord.openDialog = dialog;
    showDialog(dialog);
    while (!dialog->ended && !stopped) deliverNextEvent();
    if (!dialog->ended) platEndDialog(dialog, -1);
    webCloseDialog();
    openDialog = outer;
    webRecord.openDialog = outer;
    if (outer) showDialog(outer);
}

void moveDialog(HostDialog dialog) {
    if (dialog == openDialog) showDialog(dialog);
}

void messageBox(const char* text, const char* caption) {
    recordMessage(webRecord, text, caption);
    ++webRecord.dialogsShown;
    if (!stopped) webShowMessage(text, caption);
}

void beep() {
    ++webRecord.beeps;
    webSound();
}

}  // namespace

// ---------------------------------------------------------------- PACE

void webArmPaceTimer(int ms) { webPaceTimer(ms > 0 ? ms : 1); }
void webStopPaceTimer() { webPaceTimer(0); }

// Never under a modal dialog: its loop runs inside the main window's own
// handling, which a key must not enter again.
void webPressDown() {
    if (openDialog) return;
    toWindow(msgKeyDown, keyDown, keyDownFlags);
    toWindow(msgKeyUp, keyDown, keyUpFlags);
}

// ---------------------------------------------------------------- DRIVER

const HostDriver webDriver = {
    "web", createWindow, showWindow, destroyWindow, runMessageLoop, postQuit, moveWindow,
    setForeground, invalidate, paint, setTimer, killTimer, runDialog, moveDialog, messageBox, beep,
};
