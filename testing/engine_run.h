// engine_run.h -- the engine started over the headless driver as the program
// starts it, keys pressed in it, its surfaces read back, and all of it
// released again between runs in one process.
#pragma once

#include <string>

#include "platform/headless/headless_driver.h"

// Every module back to its program-start state; the headless driver installed
// and quiet. Releases what an earlier start made: the surfaces, the window
// startEngine made, the script and the open package. Folders made by the
// scenario builders stay (removeMadeDirectories takes them).
void resetEngine();

// Starts the engine on the scenario at path, as the program does. A path the
// engine refuses to take ends the run: no caller means to start on nothing.
// proc: the window procedure, mainWindowProc or a front end's in front of it.
HostWindow startEngine(const std::string& path, WindowProc proc = nullptr);
// Presses keys in the started engine; a letter that is no key ends the run.
void press(const char* keys);

// The colour of a display pixel as "r,g,b".
std::string displayPixel(int x, int y);
// Number of text-surface pixels whose red is 0 in the rectangle.
int textPixels(int x0, int y0, int x1, int y1);
