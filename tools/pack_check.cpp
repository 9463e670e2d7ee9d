// pack_check.cpp -- tvaro-pack --check: prints what the checker (tools/check.h) finds.
#include "tools/pack_check.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tools/check.h"

int checkCommand(const char* path, int json) {
    std::vector<Diagnostic> diagnostics = checkScenario(path);
    int errors = errorCount(diagnostics);
    if (json) {
        std::printf("%s\n", diagnosticsJson(diagnostics).c_str());
    } else {
        for (const Diagnostic& d : diagnostics) std::printf("%s\n", formatDiagnostic(d).c_str());
        int warnings = static_cast<int>(diagnostics.size()) - errors;
        std::printf("%s: %d error%s, %d warning%s\n", path, errors, errors == 1 ? "" : "s", warnings,
                    warnings == 1 ? "" : "s");
    }
    std::fflush(stdout);
    return errors > 0 ? 1 : 0;
}
