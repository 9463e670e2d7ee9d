// scenario_argument.cpp -- the PATH argument both front ends take: a scenario
// file played directly, or a directory searched for scenarios.
#include "frontends/scenario_argument.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "scenario/discovery.h"

namespace {

bool endsWithScenarioExtension(const std::string& p) {
    if (p.size() < 4) return false;
    std::string tail = p.substr(p.size() - 4);
    for (char& ch : tail) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return tail == ".qxt" || tail == ".qxn";
}

// Absolute form of a directory, so messages show where files were sought;
// the path as given when it cannot be resolved.
std::string absoluteDirectory(const std::string& path) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error) return path;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(full, error);
    std::string s = (error ? full : resolved).string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace

const char* settleScenarioArgument(const std::string& path) {
    if (path.empty()) return nullptr;
    if (endsWithScenarioExtension(path)) {
        size_t slash = path.rfind('/');
        std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
        std::string base = absoluteDirectory(dir);
        std::string full = base + (base.back() == '/' ? "" : "/") + name;
        return chooseScenarioPath(full.c_str()) ? nullptr : "the scenario's path is too long";
    }
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        std::string dir = absoluteDirectory(path);
        if (dir.back() != '/') dir += '/';
        if (dir.size() + 1 > sizeof searchDirectoryOverride) return "the directory's path is too long";
        std::snprintf(searchDirectoryOverride, sizeof searchDirectoryOverride, "%s", dir.c_str());
        return nullptr;
    }
    return "PATH must be a .qxt or .qxn file or a directory";
}
