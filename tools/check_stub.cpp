// check_stub.cpp -- a checker that finds nothing, until the real one is in.
#include "tools/check.h"

std::vector<Diagnostic> checkScenario(const std::string&) { return {}; }

std::string formatDiagnostic(const Diagnostic& d) {
    return d.file + ":" + std::to_string(d.line) + ":" + std::to_string(d.column) + ": " +
           (d.error ? "error" : "warning") + ": " + d.message;
}
