// check.h -- the scenario checker: every problem of a scenario with its file, line and column.
#pragma once

#include <string>
#include <vector>

struct Diagnostic {
    std::string file;
    int line;
    int column;
    bool error;  // false: a warning
    std::string message;
};

// The problems of the scenario at path (a .qxt or a .qxn), in file order.
std::vector<Diagnostic> checkScenario(const std::string& path);
// "file:line:column: error: message" (or "warning"), as compilers write them.
std::string formatDiagnostic(const Diagnostic& diagnostic);
