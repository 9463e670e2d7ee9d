// interpreter_reset.h -- the interpreter's reset, apart from the rest of its
// header: the scenario loader calls it, the one call from a lower floor up
// into the interpreter, and this header includes nothing, so that call makes
// no include circle.
#pragma once

// Back to the script's first line with the reading state of a new story.
void resetInterpreter();
