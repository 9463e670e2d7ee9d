// web_driver.h -- the browser window driver: the display on the page's
// canvas, the page's keys, mouse and timer, dialogs and message boxes as
// HTML elements; what it saw is recorded for the state report.
#pragma once

#include <string>
#include <vector>

#include "platform/host_driver.h"
#include "platform/pace_hooks.h"

// Message boxes the record keeps, the first ones; later ones are counted.
const size_t webMessagesKept = 1000;

struct WebMessage {
    std::string caption;
    std::string text;
};

struct WebRecord {
    HostWindow window;                 // the main window, once made
    int windowClosed;                  // the window was destroyed or the program quit
    int quitPosted;
    int quitCode;
    int timerRunning;                  // the blink timer
    int timerId;
    long invalidations;
    int invalidPending;                // a repaint is due
    long paints;
    std::vector<WebMessage> messages;  // the first webMessagesKept
    long messagesDropped;
    int beeps;
    HostDialog openDialog;             // the dialog being run, null none
    long eventsDelivered;              // the page's events handled so far
    int dialogsShown;                  // modal dialogs and message boxes shown so far
};

extern const HostDriver webDriver;
extern WebRecord webRecord;

// Skip and Auto as the page hands them to the front end (its Ctrl, the
// reader's other keys and clicks, its Skip and Auto buttons, the pace's
// timer); null entries do nothing.
extern PaceHooks webPaceHooks;
// The pace's one-shot timer on the page: armed again, it replaces the wait.
void webArmPaceTimer(int ms);
void webStopPaceTimer();
// One Down to the main window, as the keyboard sends it.
void webPressDown();
