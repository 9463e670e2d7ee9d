// source_scenario.cpp -- the scenario a player was given, converted in memory where its author wrote UTF-8 or PNG.
#include "frontends/source_scenario.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "scenario/discovery.h"
#include "tools/check.h"
#include "tools/source_form.h"

void offerGivenScenario(const std::string& path, int quiet) {
    // A .qxt file given is settled into programDirectory and scenarioFileName.
    std::string ending = path.size() >= 4 ? path.substr(path.size() - 4) : "";
    for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (ending != ".qxt") return;
    std::vector<Diagnostic> findings;
    offerSourceForm(std::string(programDirectory) + scenarioFileName, findings);
    if (quiet) return;
    for (const Diagnostic& d : findings) std::fprintf(stderr, "%s\n", formatDiagnostic(d).c_str());
}
