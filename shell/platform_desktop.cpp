// platform_desktop.cpp -- the desktop window driver (Qt Widgets).
#include <cstdio>

#include "shell/desktop.h"

int runDesktopPlayer(int, char**) {
    std::fprintf(stderr, "tvaro: the desktop window is not built yet; use --headless\n");
    return 2;
}
