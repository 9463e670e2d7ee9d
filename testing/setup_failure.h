// setup_failure.h -- how test support stops when it cannot build what a test,
// fuzz target or benchmark asked for; without a test framework to record it.
#pragma once

#include <cstdio>
#include <cstdlib>

// A set-up that could not be made (a folder, a file, a key that is no key)
// would let a check pass on nothing: the process ends here with the reason,
// and a test run shows the abort as a failure.
[[noreturn]] inline void setUpFailed(const char* what, const char* detail) {
    std::fprintf(stderr, "test set-up failed: %s%s%s\n", what, detail && *detail ? ": " : "", detail ? detail : "");
    std::abort();
}
