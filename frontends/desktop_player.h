// desktop_player.h -- the desktop front end: `tvaro [PATH]` in a real window.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/platform.h"
#include "platform/qt/desktop_view.h"

int runDesktopPlayer(int argc, char** argv);
// The usage, for --help.
void writeDesktopUsage(std::FILE* out);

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
