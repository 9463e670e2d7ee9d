// platform_desktop.h -- the desktop window driver's table, and what its
// files (the window, the dialogs) share.
#pragma once

#include "shell/host_driver.h"

class QWidget;

extern const HostDriver desktopDriver;

// The main window's top-level widget and its client area; null while there
// is no main window (before creation, after destruction).
QWidget* desktopFrame();
QWidget* desktopClientArea();
// The latest main window made, destroyed or not; kept to the end of the process.
HostWindow desktopWindow();
// Deletes what is left of the main window's widgets; the front end calls it
// before the application object goes, tests between runs.
void desktopReleaseWindow();

// 1 once the program's quit has been posted; the message loop then ends.
int desktopQuitPosted();
// Modal dialogs and message boxes open now: the main window takes no close
// from its frame meanwhile, as an owner disabled by a modal dialog.
extern int desktopModalDepth;

// The dialogs (platform_desktop_dialogs.cpp).
void desktopRunDialog(HostDialog dialog);
void desktopMoveDialog(HostDialog dialog);
void desktopMessageBox(const char* text, const char* caption);
