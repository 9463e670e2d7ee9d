// pack_bundle.h -- tvaro-pack --bundle windows STORY OUT.zip: a folder a Windows reader unzips and double-clicks.
#pragma once

#include <string>

typedef int (*PackScenario)(const std::string& config, const std::string& out, int allowOutside);

// Writes OUT.zip holding one folder: tvaro.exe, the story as a package
// (a text scenario packed first by packScenario), a README in Japanese and
// English and the licence. tvaro.exe comes from $TVARO_WINDOWS_DIR or from
// where scripts/build-windows and scripts/package-windows put it. Returns
// the exit status: 0 done, 1 a fault (named on the standard error).
int bundleWindows(const std::string& story, const std::string& outZip, int allowOutside, PackScenario packScenario);
