// posix_scenario_paths.h -- names written inside a scenario's files made into host
// paths and host text, over a POSIX file system.
//
// Toolkit-free, so that the drivers over such a file system (the toolkit's on
// the desktop, the browser's in-memory one) split and resolve names alike.
// What differs is how each folds letter case, so each driver's names file
// supplies caseInsensitiveMatch (posix_scenario_names.cpp, web/web_names.cpp).
#pragma once

#include <string>

// The entry of directory (host text, empty or ending in '/') whose name
// equals component but for letter case; the first in byte order when several
// do, so the choice never depends on the order the directory lists them.
// Empty when there is none or the directory cannot be read.
std::string caseInsensitiveMatch(const std::string& directory, const std::string& component);
