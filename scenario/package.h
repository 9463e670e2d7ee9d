// package.h -- the compiled scenario package (.qxn).
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "scenario/package_format.h"

extern HostFile packageFile;  // open for the whole run

// No package open; the file, which the caller has closed, forgotten.
void resetPackage();
// The package branch of loadScenario; path is the scenario's host path.
void loadPackage(const char* path);
// Finds graphic n: its position and bitmap length, with packageFile at the
// bitmap's first byte. Returns 0 when the package has no such record.
int lookupPackageGraphic(int n, int& x, int& y, uint32_t& length);
