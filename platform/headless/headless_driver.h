// headless_driver.h -- the headless window driver: no window, keys from a
// script, every effect recorded for tests and for authors.
#pragma once

#include <string>
#include <vector>

#include "platform/host_driver.h"

// Message boxes the record keeps, the first ones; later ones are counted.
// A scene redrawn for ever can show a message every time.
const size_t headlessMessagesKept = 1000;

struct HeadlessMessage {
    std::string caption;
    std::string text;
};

// What the driver saw; reset by headlessReset.
struct HeadlessRecord {
    HostWindow window;                 // the main window, once made
    int windowClosed;                  // the window was destroyed or the program quit
    int quitPosted;
    int quitCode;
    int timerRunning;                  // the blink timer
    int timerId;                       // its id, sent with each tick
    int timerPeriodMs;
    long invalidations;                // every request, counted
    std::vector<Rect> recentInvalidations;  // the latest ones, oldest first (bounded)
    int invalidPending;                // a repaint is due
    long paints;
    std::vector<HeadlessMessage> messages;  // the first headlessMessagesKept
    long messagesDropped;              // shown after those, counted only
    int beeps;
    HostDialog openDialog;             // the dialog being run, null none
    int keysDelivered;                 // keys taken from the script so far
};

extern const HostDriver headlessDriver;
extern HeadlessRecord headlessRecord;

// Back to a fresh driver: nothing recorded, no keys queued.
void headlessReset();
// Appends keys (D U S F X R Q T 0-3 V L C; blanks ignored) to the script.
// Returns 0, queueing nothing, when a character is no key.
int headlessQueueKeys(const char* keys);
// Delivers queued keys to the main window until none is left or the
// program quits. Dialogs opened meanwhile take keys from the same script.
void headlessRunKeys();
// Called after each key with its number (1, 2, ...); may be null.
extern void (*headlessAfterKey)(int keyNumber);
// Called when the keys run out while a dialog is open; may be null, in
// which case the dialog is abandoned with the result -1.
extern void (*headlessKeysRanOutInDialog)();
// Whether stderr gets "CAPTION: TEXT" for each message box.
extern int headlessEchoMessages;

const std::vector<HeadlessMessage>& headlessMessages();

// Runs program with the toolkit up on the offscreen platform (text needs it,
// no display is wanted) and this driver installed; returns its status.
int headlessRunApplication(char* programName, int (*program)());
