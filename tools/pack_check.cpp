// pack_check.cpp -- tvaro-pack --check, and the check before packing: prints what the checker (tools/check.h) finds.
#include "tools/pack_check.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tools/check.h"
#include "tools/source_form.h"

namespace {

// One diagnostic a line, then the count of each kind.
void printDiagnostics(std::FILE* out, const std::string& path, const std::vector<Diagnostic>& diagnostics) {
    int errors = errorCount(diagnostics);
    for (const Diagnostic& d : diagnostics) std::fprintf(out, "%s\n", formatDiagnostic(d).c_str());
    int warnings = static_cast<int>(diagnostics.size()) - errors;
    std::fprintf(out, "%s: %d error%s, %d warning%s\n", path.c_str(), errors, errors == 1 ? "" : "s", warnings,
                 warnings == 1 ? "" : "s");
    std::fflush(out);
}

int endsInQxt(const std::string& path) {
    std::string ending = path.size() >= 4 ? path.substr(path.size() - 4) : "";
    for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return ending == ".qxt";
}

}  // namespace

int checkCommand(const char* path, int json) {
    std::vector<Diagnostic> diagnostics = checkScenario(path);
    if (json) {
        std::printf("%s\n", diagnosticsJson(diagnostics).c_str());
        std::fflush(stdout);
    } else {
        printDiagnostics(stdout, path, diagnostics);
    }
    return errorCount(diagnostics) > 0 ? 1 : 0;
}

int checkBeforePacking(const std::string& input, int html) {
    // --html takes a package as it is; only a text scenario is packed.
    if (html && !endsInQxt(input)) return 1;
    std::vector<Diagnostic> diagnostics = checkConfiguration(input);
    // A clean scenario packs as quietly as it always has.
    if (!diagnostics.empty()) printDiagnostics(stderr, input, diagnostics);
    return errorCount(diagnostics) == 0;
}

void offerUnchecked(const std::string& input, int html) {
    if (html && !endsInQxt(input)) return;
    std::vector<Diagnostic> findings;
    offerSourceForm(input, findings);
    for (const Diagnostic& d : findings) std::fprintf(stderr, "%s\n", formatDiagnostic(d).c_str());
}
