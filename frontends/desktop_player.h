// desktop_player.h -- the desktop front end: `tvaro [PATH]` in a real window.
#pragma once

int runDesktopPlayer(int argc, char** argv);
