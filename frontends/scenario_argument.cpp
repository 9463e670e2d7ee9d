// scenario_argument.cpp -- the PATH argument every front end takes: a
// scenario file played directly, or a directory searched for scenarios.
#include "frontends/scenario_argument.h"

#include <cstring>

#include "platform/host_files.h"
#include "scenario/discovery.h"

namespace {

// Only ASCII capitals are folded, so "STORY.QXT" matches as well as "story.qxt".
bool endsWithScenarioExtension(const std::string& p) {
    if (p.size() < 4) return false;
    std::string tail = p.substr(p.size() - 4);
    for (char& ch : tail) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return tail == ".qxt" || tail == ".qxn";
}

}  // namespace

const char* settleScenarioArgument(const std::string& path) {
    if (path.empty()) return nullptr;
    // The ending alone decides, before the disk is looked at: a directory named "old.qxt" is taken
    // as a file and never reaches the directory search.
    int isFile = endsWithScenarioExtension(path);
    std::string full;
    if (!hostFullPath(path, isFile, full)) return "the path is too long";
    if (isFile) return chooseScenarioPath(full.c_str()) ? nullptr : "the scenario's path is too long";
    if (!hostIsDirectory(full)) return "PATH must be a .qxt or .qxn file or a directory";
    if (full.back() != '/') full += '/';
    // Checked after the slash is added, and the 1 counts the terminating zero that the memcpy
    // copies along.
    if (full.size() + 1 > sizeof searchDirectoryOverride) return "the directory's path is too long";
    std::memcpy(searchDirectoryOverride, full.c_str(), full.size() + 1);
    return nullptr;
}
