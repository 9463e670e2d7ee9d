// pack_html.h -- tvaro-pack --html: a story (a package, or a text scenario
// packed first) as one HTML file holding the web player, the faces cut down
// to the story's characters and the package.
#pragma once

#include <string>

// The tool's packing: a text scenario into a package; its exit status.
typedef int (*PackScenario)(const std::string& config, const std::string& out, int allowOutside);

// Writes the page for input (.qxn, or .qxt packed first by packScenario)
// as outPath, titled title (empty: input's file name); allowOutside as for
// packing. Returns the exit status: 0 done, 1 a fault (named on the
// standard error).
int packHtml(const std::string& input, const std::string& outPath, const std::string& title, int allowOutside,
             PackScenario packScenario);
