// pack_check.h -- tvaro-pack --check: the checker's diagnostics on standard output, and the exit status.
#pragma once

// Prints every diagnostic of the scenario at path, one a line, then a
// summary line (json: one JSON array instead); returns 1 when any is an
// error, 0 otherwise.
int checkCommand(const char* path, int json);
