// entry.cpp -- the program's entry: --help and --version, the desktop
// player, or with --headless the headless one.
#include <cstdio>
#include <cstring>

#include "programs/desktop_player.h"
#include "programs/headless_player.h"
#include "platform/ui_text.h"
#include "tvaro_version.h"

namespace {

// 0 once what was printed has reached standard output; 1 when it could not
// (a closed pipe, a full disk).
int printed() { return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1; }

// In the language the window would show its menus in.
int help(int argc, char** argv) {
    takeDesktopLanguage(argc, argv);
    std::printf(uiText("Help", "tvaro %s: plays illustrated stories told in Japanese text (.qxt scenarios, .qxn packages)\n"),
                TVARO_VERSION);
    writeDesktopUsage(stdout);
    writeHeadlessUsage(stdout);
    std::fputs(uiText("Help", "  tvaro --help: this text; tvaro --version: the version\n"), stdout);
    return printed();
}

}  // namespace

int main(int argc, char** argv) {
    // Either answers before a window or a scenario is looked for, so both
    // work with no display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) return help(argc, argv);
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tvaro %s\n", TVARO_VERSION);
            return printed();
        }
    }
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0) return runHeadlessPlayer(argc, argv);
    return runDesktopPlayer(argc, argv);
}
