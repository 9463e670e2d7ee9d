// package.h -- the compiled scenario package (.qxn).
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "scenario/package_format.h"

// The package read at start; set at start, never by reading.
struct PackageState {
    HostFile packageFile;  // open from loadPackage to the end of the run
    int64_t packageSize;   // bytes in packageFile; 0 until a package was accepted
};
extern PackageState package;

// The field by the name the rest of the program reads it by.
inline HostFile& packageFile = package.packageFile;

// No package open; the file, which the caller has closed, forgotten.
void resetPackage();
// The package branch of loadScenario; path is the scenario's host path.
void loadPackage(const char* path);
// Finds graphic n: its position and bitmap length, with packageFile at the
// bitmap's first byte. Returns 0 when the package has no such record.
int lookupPackageGraphic(int n, int& x, int& y, uint32_t& length);
