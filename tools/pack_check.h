// pack_check.h -- tvaro-pack --check, and the check before packing: the checker's diagnostics, and the exit status.
#pragma once

#include <string>

// Prints every diagnostic of the scenario at path, one a line, then a
// summary line (json: one JSON array instead); returns 1 when any is an
// error, 0 otherwise.
int checkCommand(const char* path, int json);

// Before input is packed: checks it as a text scenario, whatever its name
// ends in, and prints its diagnostics and the summary line on standard
// error (nothing when there are none). With html, an input not named .qxt
// is a package, not packed and so not checked. Returns 1 when packing may
// go on, 0 when the checker found an error.
int checkBeforePacking(const std::string& input, int html);
// Packing without the check: a text scenario written in UTF-8 or naming
// PNG pictures is still converted (tools/source_form.h), and what the
// conversion finds is printed on the standard error (html: as checkBeforePacking).
void offerUnchecked(const std::string& input, int html);
