// desktop_player.h -- the desktop front end: `tvaro [PATH]` in a real window.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/platform.h"
#include "platform/qt/qt_view.h"

int runDesktopPlayer(int argc, char** argv);
// The usage, for --help.
void writeDesktopUsage(std::FILE* out);
// Takes --lang out of argv and shows the player's own texts in the
// language chosen (--lang, else the kept choice, else the locale); a
// reason when --lang is wrong, else null. runDesktopPlayer takes it first.
const char* takeDesktopLanguage(int& argc, char** argv);

// The window's chain of procedures, the desktop player's table, taken for
// the window made next (its first procedure is chainTop()).
void useDesktopChain();

// The page's text in the window: Copy Text puts it on the clipboard, and
// each change of it becomes the window's accessible description. Start
// before the window is made; the window procedure goes in front of
// pageTextWindowProc in the chain. It answers File > About with the About box.
void startDesktopPageText();
long desktopPageTextProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam);
// Skip and Auto in the window, the settings kept: the pace's timer, Down and
// dialog count are the window's, its hooks the pace's; the pages read are
// followed in front of the bookmarks. After startDesktopPageText.
void startDesktopPace(const PaceSettings& kept);
// View > Share Text in the window: the WebSocket on where socketForced
// (--text-socket) or the reader left it on, at port; the clipboard as left.
// The window's server, clipboard and menu are the front end's text sharing.
void startDesktopTextShare(int socketForced, int port);
// Read Aloud in the window, on as kept: each new block of the live page
// said through the window's speech engine, stopped by the next Down; Auto
// waits for it. After startDesktopPace.
void startDesktopReadAloud(int on);
