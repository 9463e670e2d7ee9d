// scenario_argument.cpp -- the PATH argument every front end takes: a
// scenario file played directly, or a directory searched for scenarios.
#include "programs/scenario_argument.h"

#include <cstring>

#include "platform/host_files.h"
#include "platform/ui_text.h"
#include "scenario/discovery.h"
#include "scenario/package_format.h"

namespace {

bool endsWithScenarioExtension(const std::string& p) {
    if (p.size() < 4) return false;
    std::string tail = p.substr(p.size() - 4);
    for (char& ch : tail) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return tail == ".qxt" || tail == ".qxn";
}

// A regular file of another name that starts as a package does: the
// desktop knows packages by these bytes too, and opens such a file with
// the player.
bool startsAsPackage(const std::string& path) {
    HostFile file = platOpenFile(path.c_str());
    if (!file) return false;
    char head[packageMagicBytes];
    bool package = platReadFile(file, head, sizeof head) == sizeof head && std::memcmp(head, packageMagic, sizeof head) == 0;
    platCloseFile(file);
    return package;
}

const char installedDemo[] = "share/tvaro/demo";  // below the installation's prefix

}  // namespace

const char* settleScenarioArgument(const std::string& path) {
    if (path.empty()) return nullptr;
    int isFile = endsWithScenarioExtension(path) || startsAsPackage(path);
    std::string full;
    if (!hostFullPath(path, isFile, full)) return UI_TEXT("Help", "the path is too long");
    if (isFile) return chooseScenarioPath(full.c_str()) ? nullptr : UI_TEXT("Help", "the scenario's path is too long");
    if (!hostIsDirectory(full)) return UI_TEXT("Help", "PATH must be a .qxt or .qxn file or a directory");
    if (full.back() != '/') full += '/';
    if (full.size() + 1 > sizeof searchDirectoryOverride) return UI_TEXT("Help", "the directory's path is too long");
    std::memcpy(searchDirectoryOverride, full.c_str(), full.size() + 1);
    return nullptr;
}

std::string installedDemoDirectory() {
    char exe[maxPathBytes];
    if (!platExecutablePath(exe, sizeof exe)) return "";
    std::string dir = exe;
    size_t slash = dir.rfind('/');
    if (slash == std::string::npos) return "";
    dir.resize(slash + 1);
    char name[maxFileNameBytes];
    if (HostSearch search = platFindFirst(dir.c_str(), name, sizeof name)) {
        int beside = 0;
        do beside |= endsWithScenarioExtension(name); while (!beside && platFindNext(search, name, sizeof name));
        platFindClose(search);
        if (beside) return "";
    }
    // The prefix is the folder above bin/.
    dir.pop_back();
    slash = dir.rfind('/');
    if (slash == std::string::npos) return "";
    std::string demo = dir.substr(0, slash + 1) + installedDemo;
    return hostIsDirectory(demo) ? demo : "";
}
