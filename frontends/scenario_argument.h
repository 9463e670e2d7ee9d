// scenario_argument.h -- the PATH argument both front ends take.
#pragma once

#include <string>

// Settles PATH before start-up: a .qxt or .qxn file is played directly, a
// directory is searched instead of the executable's, an empty PATH changes
// nothing. Returns null when settled, else why PATH cannot be used.
const char* settleScenarioArgument(const std::string& path);
