// posix_host_driver.h -- what a window driver provides behind the platform header.
//
// Files, surfaces, fonts, text and the dialog model are this implementation's
// shared code (posix_platform.cpp), the same for its three drivers (qt/,
// headless/, web/); a driver owns only what differs between a real window
// and none: the window itself, painting, timers, the modal loops and message
// boxes. The program installs one driver before the engine runs.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

struct DialogTemplate;

// The main window as every driver sees it.
struct HostWindowRec {
    WindowProc proc;      // the engine's window procedure
    int destroyed;        // 1 once msgDestroy was delivered
    Rect outer;           // outer rectangle in screen coordinates
    void* driverData;     // the driver's own window object
};

// One control of an open dialog, in pixels relative to the dialog's client area.
// A picture beside a list entry: rows top to bottom, 3 bytes red, green, blue a pixel.
struct ListPicture {
    int width, height;  // 0 x 0: none
    std::vector<uint8_t> rgb;
};

struct DialogControl {
    int id;
    int kind;                          // a DialogControlKind of resources/dialogs.h
    Rect box;                          // left, top, right, bottom
    std::string text;                  // host text (captions are converted on the way in)
    std::string scenarioText;          // a button caption as the engine gave it, for the text engine
    HostFont font;                     // null: the dialog's own font
    std::vector<std::string> entries;  // list box entries, in shown order
    std::vector<ListPicture> pictures; // beside the entries of the same index; may be shorter
    int selection;                     // list box selection, -1 none
    int sorted;                        // list box keeps entries sorted
};

struct HostDialogRec {
    const DialogTemplate* source;   // the template it was made from
    HostWindow owner;
    DialogProc proc;
    Rect outer;                     // screen coordinates
    std::vector<DialogControl> controls;
    int focus;                      // id of the control with the keyboard focus, 0 none
    int ended;                      // 1 once platEndDialog was called
    int result;
    void* driverData;
};

struct HostDriver {
    const char* name;
    void (*createWindow)(HostWindow window);   // before msgCreate; sets outer
    void (*showWindow)(HostWindow window);
    void (*destroyWindow)(HostWindow window);
    int (*runMessageLoop)();
    void (*postQuit)(int code);
    void (*moveWindow)(HostWindow window, int x, int y, int width, int height);
    void (*setForeground)(HostWindow window);
    void (*invalidate)(HostWindow window, const Rect* rect);
    void (*paint)(HostWindow window, const uint8_t* bits, int width, int height);
    void (*setTimer)(HostWindow window, int id, int periodMs);
    void (*killTimer)(HostWindow window, int id);
    // Runs the modal loop of a dialog whose msgInitDialog has been handled,
    // until dialog->ended.
    void (*runDialog)(HostDialog dialog);
    void (*moveDialog)(HostDialog dialog);    // dialog->outer or a control moved; shown dialogs follow
    void (*messageBox)(const char* text, const char* caption);
    void (*beep)();
};

// Installs the driver every window operation goes to.
void platUseDriver(const HostDriver* driver);
const HostDriver* platDriver();

// The description a font was made from.
LogFont platFontDescription(HostFont font);

// Scenario text to host text as a std::string.
std::string scenarioTextToHost(const char* text);
// Order of a sorted list box: letters compared without regard to case.
int listBoxCompare(const std::string& a, const std::string& b);

// For tests: the n-th bitmap or context creation from now on (1 = the next)
// fails as if the system were out of memory; 0 switches this off.
void platFailCreation(int n);

// For tests that start the engine many times in one process: releases what
// start-up made, which a run of the program keeps to its end.
void platDestroyBitmap(HostBitmap bitmap);
void platDestroyContext(HostContext context);
void platDestroyWindow(HostWindow window);
