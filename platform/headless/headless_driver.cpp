// headless_driver.cpp -- the headless window driver: no window; keys come
// from a script, and invalidations, the window's size, the timer and message
// boxes are recorded.
#include <QGuiApplication>

#include <cstdio>
#include <string>

#include "platform/headless/headless_driver.h"
#include "platform/script_keys.h"
#include "resources/dialogs.h"

// Plays a scripted user against the program and keeps what the program does in headlessRecord.
// Keys wait in keyScript, and keyNext marks the next one; headlessRunKeys feeds them to the main
// window while runDialog takes them for an open dialog. Both loops end each step in afterKey,
// which counts the key and calls the hook. The driver functions passed on through headlessDriver
// mostly write to the record or do nothing. A fresh run starts with headlessReset, then
// headlessQueueKeys.
DriverRecord headlessRecord;
void (*headlessAfterKey)(int);
void (*headlessKeysRanOutInDialog)();
int headlessEchoMessages = 1;

namespace {

std::string keyScript;
// Moved on before a key is delivered, so a dialog opened by that key continues with the following
// one.
size_t keyNext;

// Runs after delivery, so keys a dialog took are counted before the key that opened it: if S opens
// a dialog and X ends it, X is number 1 and S number 2.
void afterKey() {
    ++headlessRecord.keysDelivered;
    paintIfDue(headlessRecord);
    if (headlessAfterKey) headlessAfterKey(headlessRecord.keysDelivered);
}

void pressInWindow(char c) {
    HostWindow w = headlessRecord.window;
    // The key is still used up and counted by afterKey.
    if (!w || w->destroyed) return;
    const ScriptKey* k = findScriptKey(c);
    if (!k) return;
    if (k->kind == scriptKeyPress) {
        platSendMessage(w, msgKeyDown, static_cast<uintptr_t>(k->key), keyDownFlags);
        platSendMessage(w, msgKeyUp, static_cast<uintptr_t>(k->key), keyUpFlags);
    } else if (k->kind == scriptKeyMenuEnd) {
        platSendMessage(w, msgCommand, menuEnd, 0);
    } else if (k->kind == scriptKeyMenuSave || k->kind == scriptKeyMenuLoad) {
        platSendMessage(w, msgCommand, k->kind == scriptKeyMenuSave ? menuSave : menuLoad, k->key);
    } else if (k->kind == scriptKeyMenuCopy) {
        platSendMessage(w, msgCommand, menuCopyText, 0);
    } else if (k->kind == scriptKeyMenuHistory) {
        platSendMessage(w, msgCommand, menuHistory, 0);
    } else if (k->kind == scriptKeyTick) {
        // A stopped timer sends nothing.
        if (headlessRecord.timerRunning) platSendMessage(w, msgTimer, static_cast<uintptr_t>(headlessRecord.timerId), 0);
    }
    // Choice digits reach only an open choice dialog.
}

// Packs the id into the low bits and the notification from bit 16 up: id 5 with notification 1
// gives 0x10005.
void command(HostDialog dialog, int id, int notification) {
    dialog->proc(dialog, msgCommand, static_cast<uintptr_t>(id) | (static_cast<uintptr_t>(notification) << 16), 0);
}

DialogControl* control(HostDialog dialog, int id) {
    for (DialogControl& c : dialog->controls)
        if (c.id == id) return &c;
    return nullptr;
}

// A key in an open dialog; keys the dialog does not take are dropped.
void pressInDialog(HostDialog dialog, char c) {
    if (dialog->source->id == scenarioListDialogId) {
        DialogControl* list = control(dialog, scenarioListBoxId);
        int count = list ? static_cast<int>(list->entries.size()) : 0;
        // The selection stops at both ends: with three entries D goes no further than index 2.
        if (c == 'D' && list && list->selection + 1 < count) ++list->selection;
        else if (c == 'U' && list && list->selection > 0) --list->selection;
        else if (c == 'R') command(dialog, commandOk, 0);
        else if (c == 'X') command(dialog, commandCancel, 0);
        return;
    }
    if (c >= '0' && c <= '3') {
        // '2' stands for choiceButtonFirstId + 2; a digit whose button the dialog lacks is
        // dropped.
        int id = choiceButtonFirstId + (c - '0');
        if (control(dialog, id)) command(dialog, id, 0);
    } else if (c == 'X') {
        command(dialog, commandCancel, 0);
    } else if (c == 'R') {
        // Enter presses the focused button; with none focused it is the
        // dialog's default command.
        command(dialog, dialog->focus ? dialog->focus : commandOk, 0);
    }
}

void createWindow(HostWindow window) { recordWindowMade(headlessRecord, window); }

void showWindow(HostWindow) {}

void destroyWindow(HostWindow) { headlessRecord.windowClosed = 1; }

void postQuit(int code) { recordQuit(headlessRecord, code); }

// Running out of keys also ends the loop, with status 0 when no quit was posted.
int runMessageLoop() {
    headlessRunKeys();
    return headlessRecord.quitPosted ? headlessRecord.quitCode : 0;
}

void moveWindow(HostWindow, int, int, int, int) {}
void setForeground(HostWindow) {}

void invalidate(HostWindow, const Rect* rect) { recordInvalidation(headlessRecord, rect); }

void paint(HostWindow, const uint8_t*, int, int) { ++headlessRecord.paints; }

void setTimer(HostWindow, int id, int periodMs) { recordTimer(headlessRecord, id, periodMs); }

void killTimer(HostWindow, int) { headlessRecord.timerRunning = 0; }

void runDialog(HostDialog dialog) {
    // Kept so that a dialog opened from another one gives the place back when it ends.
    HostDialog outer = headlessRecord.openDialog;
    headlessRecord.openDialog = dialog;
    while (!dialog->ended) {
        if (keyNext >= keyScript.size()) {
            if (headlessKeysRanOutInDialog) headlessKeysRanOutInDialog();
            // Reached even if the hook queued more keys; without this a dialog could wait forever
            // on an empty script.
            platEndDialog(dialog, -1);
            break;
        }
        pressInDialog(dialog, keyScript[keyNext++]);
        afterKey();
    }
    headlessRecord.openDialog = outer;
}

void moveDialog(HostDialog) {}

// Line breaks are shown as \n so that one message stays one line.
void messageBox(const char* text, const char* caption) {
    // Recorded with its line breaks intact, and also when echoing is off.
    recordMessage(headlessRecord, text, caption);
    if (!headlessEchoMessages) return;
    std::string shown;
    for (const char* p = text; *p; ++p) shown += *p == '\n' ? std::string("\\n") : std::string(1, *p);
    std::fprintf(stderr, "%s: %s\n", caption, shown.c_str());
}

void beep() { ++headlessRecord.beeps; }

}  // namespace

const HostDriver headlessDriver = {
    "headless", createWindow, showWindow, destroyWindow, runMessageLoop, postQuit, moveWindow,
    setForeground, invalidate, paint, setTimer, killTimer, runDialog, moveDialog, messageBox, beep,
};

// The hooks and headlessEchoMessages keep their values. Script and position are cleared together,
// since an old position would skip the first new keys.
void headlessReset() {
    headlessRecord = DriverRecord{};
    keyScript.clear();
    keyNext = 0;
}

int headlessQueueKeys(const char* keys) { return takeScriptKeys(keys, keyScript); }

void headlessRunKeys() {
    while (keyNext < keyScript.size() && !headlessRecord.quitPosted) {
        pressInWindow(keyScript[keyNext++]);
        afterKey();
    }
}

const std::vector<RecordedMessage>& headlessMessages() { return headlessRecord.messages; }

int headlessRunApplication(char* programName, int (*program)()) {
    // Must precede the QGuiApplication, which picks its platform when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps a reference to the count and uses the argument array, so both are declared before
    // app and outlive it.
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    platUseDriver(&headlessDriver);
    return program();
}
