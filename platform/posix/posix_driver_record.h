// posix_driver_record.h -- what a driver with no window of the system's own (the
// headless and the browser drivers) records of the engine's requests: the
// window, the quit, the timer, repaints due, message boxes. The state report,
// the tests and the drivers' own loops read it.
#pragma once

#include <string>
#include <vector>

#include "platform/posix/posix_host_driver.h"

// Message boxes a record keeps, the first ones; later ones are counted.
// A scene redrawn for ever can show a message every time.
const size_t recordedMessagesKept = 1000;

struct RecordedMessage {
    std::string caption;
    std::string text;
};

struct DriverRecord {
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
    std::vector<RecordedMessage> messages;  // the first recordedMessagesKept
    long messagesDropped;              // shown after those, counted only
    int beeps;
    HostDialog openDialog;             // the dialog being run, null none
    int keysDelivered;                 // headless: keys taken from the script so far
    int dialogsShown;                  // web: modal dialogs and message boxes shown so far
};

// The main window made, at a new window's outer size until start-up sizes it.
void recordWindowMade(DriverRecord& r, HostWindow window);
// The first request to quit counts; the window goes with it.
void recordQuit(DriverRecord& r, int code);
void recordInvalidation(DriverRecord& r, const Rect* rect);
void recordTimer(DriverRecord& r, int id, int periodMs);
void recordMessage(DriverRecord& r, const char* text, const char* caption);
// The repaint the system would deliver once an input is handled, when one
// is due and the window still stands.
void paintIfDue(DriverRecord& r);
