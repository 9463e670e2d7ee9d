// desktop_player.cpp -- the desktop front end: `tvaro [PATH]` in a real window.
#include "frontends/desktop_player.h"

#include <cstdio>
#include <string>

#include "app/main_window.h"
#include "frontends/scenario_argument.h"
#include "platform/qt/desktop_driver.h"

namespace {

// Starts the player in a real window from the command line. runDesktopPlayer hands playInWindow to
// the toolkit, which calls it with the arguments it has not taken; these are checked before the
// driver is set and the player runs. Refusals go through usage, which supplies the exit status.
const int usageStatus = 2;

const char usageText[] =
    "usage: tvaro [PATH]\n"
    "  PATH: a .qxt or .qxn scenario to play, or a directory to look for scenarios in\n"
    "  tvaro --headless ... plays without a window\n";

int usage(const char* reason) {
    std::fprintf(stderr, "tvaro: %s\n%s", reason, usageText);
    return usageStatus;
}

// The arguments left once the toolkit has taken its own.
int playInWindow(int argc, char** argv) {
    std::string path;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // A lone "-" is not an option here and is taken as PATH.
        if (a.size() > 1 && a[0] == '-') return usage(("unknown option " + a).c_str());
        if (!path.empty()) return usage("only one PATH may be given");
        path = a;
    }
    if (const char* reason = settleScenarioArgument(path)) return usage(reason);
    platUseDriver(&desktopDriver);
    return runPlayer();
}

}  // namespace

int runDesktopPlayer(int argc, char** argv) {
    // Checked before the toolkit starts, so a missing display ends in the usage text.
    if (!desktopHaveDisplay()) return usage("no display to open a window on (DISPLAY is not set)");
    return desktopRunApplication(argc, argv, playInWindow);
}
