// scenario_argument.h -- the PATH argument both front ends take.
#pragma once

#include <string>

// Settles PATH before start-up: a .qxt or .qxn file is played directly, and
// so is a file of any other name that starts as a package does (as a
// package); a directory is searched instead of the executable's; an empty
// PATH changes nothing. Returns null when settled, else why PATH cannot be used.
const char* settleScenarioArgument(const std::string& path);

// Where an installation keeps the demo: PREFIX/share/tvaro/demo for
// PREFIX/bin/tvaro. The Linux players search it when started with no PATH
// and no scenario beside them, as from the desktop's menu. Empty when the
// executable has a scenario beside it or there is no such folder (a build
// tree), so nothing changes there.
std::string installedDemoDirectory();
