// check.h -- the scenario checker: every problem of a text scenario or a package, with its file, line and column.
//
// The checker reads a scenario by the player's own rules (CR LF lines, fixed
// operand positions, three-byte labels, the graphic list's number runs, the
// BMP decoder's limits) and says, for each place the player would pass over,
// misread, refuse or cut, what it would do there. It keeps no state of its
// own between calls and touches none of the engine's, so a running player
// may check the scenario it is showing.
//
// A text scenario written in UTF-8, or naming PNG pictures, is checked as
// the player reads it (tools/source_form.h), and stays offered so after
// the check. Places: a text file's line and column count from 1, the column
// in bytes (in characters in a text written in UTF-8);
// a package's script is its text, so line and column are those of the script
// as --unpack writes it. Line 0 and column 0 stand for the file as a whole
// (it cannot be opened, it is empty) or for a binary part of a package, whose
// message names the scene, slot or graphic record and its byte offset.
#pragma once

#include <string>
#include <vector>

struct Diagnostic {
    std::string file;     // host text, as the path was given or joined
    int line;             // from 1; 0: the whole file, or a binary part of a package
    int column;           // byte column from 1; 0 with line 0
    bool error;           // false: a warning
    std::string message;  // host text (UTF-8)
};

// Every problem of the scenario at path, a .qxt configuration or a .qxn
// package, in the order of the files and lines; empty when none. Text is
// measured with the host's fonts, which are made ready here when the
// program has not done so (a tool with no window).
std::vector<Diagnostic> checkScenario(const std::string& path);
// The same for a text scenario whose configuration is at configPath,
// whatever its name ends in (tvaro-pack packs any name).
std::vector<Diagnostic> checkConfiguration(const std::string& configPath);

// "file:line:column: error: message" (or "warning").
std::string formatDiagnostic(const Diagnostic& d);
// The diagnostics as one JSON array of objects with the fields file, line,
// column, severity ("error" or "warning") and message.
std::string diagnosticsJson(const std::vector<Diagnostic>& diagnostics);
// How many of the diagnostics are errors.
int errorCount(const std::vector<Diagnostic>& diagnostics);
