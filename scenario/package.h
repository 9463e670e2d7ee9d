// package.h -- the compiled scenario package (.qxn).
#pragma once

#include <cstdint>

#include "platform/platform.h"

const uint8_t scriptMask = 0x5A;   // script bytes are stored xor this
const int packageHeaderBytes = 820;  // magic, sizes, scene table, directory, script length

extern HostFile packageFile;  // open for the whole run

// No package open; the file, which the caller has closed, forgotten.
void resetPackage();
// The package branch of loadScenario; path is the scenario's host path.
void loadPackage(const char* path);
// Finds graphic n: its position and bitmap length, with packageFile at the
// bitmap's first byte. Returns 0 when the package has no such record.
int lookupPackageGraphic(int n, int& x, int& y, uint32_t& length);
