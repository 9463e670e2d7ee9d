// check_package_fuzz.cpp -- the scenario checker (tools/check.h) on a hostile
// package: the input is the .qxn file. Every diagnostic has a place and a
// message, and checking the same file twice says the same. The seeds
// (corpus/check_package/) are small packages tvaro-pack made of the test
// stories, and cuts of them; the package target's corpus is replayed too.
#include <string>
#include <vector>

#include "fuzzing/fuzz_engine.h"
#include "tools/check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzResetEngine();
    fuzzWriteFile("p.qxn", data, size);
    const std::string path = fuzzScratchDirectory() + "p.qxn";
    std::vector<Diagnostic> first = checkScenario(path);
    for (const Diagnostic& d : first) {
        fuzzCheck(d.line >= 0 && d.column >= 0 && (d.line > 0 || d.column == 0), "a diagnostic has a place");
        fuzzCheck(!d.message.empty() && !formatDiagnostic(d).empty(), "a diagnostic has a message");
    }
    fuzzCheck(!diagnosticsJson(first).empty(), "the diagnostics write as JSON");
    std::vector<Diagnostic> second = checkScenario(path);
    fuzzCheck(second.size() == first.size(), "the checker keeps no state between calls");
    for (size_t i = 0; i < first.size(); ++i)
        fuzzCheck(formatDiagnostic(first[i]) == formatDiagnostic(second[i]), "a second check says the same");
    return 0;
}
