// module_reset.h -- every engine module's state back to program start, for
// tests and fuzz targets that start the engine many times in one process.
#pragma once

// Sets the state; releases nothing (the caller frees what a start made).
// Installs the headless driver, quiet, with nothing recorded.
void resetModuleState();
