// web_driver.h -- the browser window driver: the display on the page's
// canvas, the page's keys, mouse and timer, dialogs and message boxes as
// HTML elements; what it saw is recorded for the state report.
#pragma once

#include "platform/posix/posix_driver_record.h"
#include "platform/pace_hooks.h"

extern const HostDriver webDriver;
extern DriverRecord webRecord;  // what the driver saw, for the state report

// Skip and Auto as the page hands them to the front end (its Ctrl, the
// reader's other keys and clicks, its Skip and Auto buttons, the pace's
// timer); null entries do nothing.
extern PaceHooks webPaceHooks;
// The pace's one-shot timer on the page: armed again, it replaces the wait.
void webArmPaceTimer(int ms);
void webStopPaceTimer();
// One Down to the main window, as the keyboard sends it.
void webPressDown();
