// from_utf8.h -- tvaro-pack --from-utf8: a text scenario written in UTF-8 copied as code page 932 with CR LF lines.
#pragma once

#include <string>

// Copies the scenario of srcDir (its one .qxt, the script and the graphic
// list it names, converted, and the graphics' files as they are) into
// outDir, which is made if missing; force replaces files of the same
// names. Returns the exit status: 0 done, 1 a fault.
int fromUtf8(const std::string& srcDir, const std::string& outDir, int force);
