// source_scenario.cpp -- the scenario a player was given, converted in memory where its author wrote UTF-8 or PNG.
#include "programs/source_scenario.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "scenario/discovery.h"
#include "tools/check.h"
#include "tools/source_form.h"

namespace {

int isConfiguration(const std::string& name) {
    std::string ending = name.size() >= 4 ? name.substr(name.size() - 4) : "";
    for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return ending == ".qxt";
}

// The one configuration of a folder given as PATH, as the search takes it
// without asking; empty when there is none, or more to choose from.
std::string onlyConfiguration(const std::string& folder) {
    char name[maxFileNameBytes];
    std::string found;
    int count = 0;
    if (HostSearch search = platFindFirst(folder.c_str(), name, sizeof name)) {
        do
            if (isConfiguration(name) && ++count == 1) found = name;
        while (platFindNext(search, name, sizeof name));
        platFindClose(search);
    }
    return count == 1 ? folder + found : std::string();
}

}  // namespace

void offerGivenScenario(const std::string& path, int quiet) {
    // A .qxt file given is settled into programDirectory and scenarioFileName,
    // a folder into searchDirectoryOverride.
    std::string config = isConfiguration(path) ? std::string(programDirectory) + scenarioFileName
                         : searchDirectoryOverride[0] ? onlyConfiguration(searchDirectoryOverride)
                                                      : std::string();
    if (config.empty()) return;
    std::vector<Diagnostic> findings;
    offerSourceForm(config, findings);
    if (quiet) return;
    for (const Diagnostic& d : findings) std::fprintf(stderr, "%s\n", formatDiagnostic(d).c_str());
}
