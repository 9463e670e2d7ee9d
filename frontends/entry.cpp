// entry.cpp -- the program's entry: the desktop player, or with --headless
// the headless one.
#include <cstring>

#include "frontends/desktop_player.h"
#include "frontends/headless_player.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0) return runHeadlessPlayer(argc, argv);
    return runDesktopPlayer(argc, argv);
}
