// posix_scenario_paths.cpp -- names written inside a scenario's files made into host paths and host text.
//
// A scenario's files name other files the way the system they were written
// on did: code page 932 bytes, backslashes between components, and letter
// case that need not match the files as they were copied here.
#include "platform/posix/posix_scenario_paths.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/cp932_text.h"
#include "platform/posix/posix_host_driver.h"
#include "platform/shift_jis.h"

// ---------------------------------------------------------------- COMPONENTS

static int isTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Splits at '\' and '/' where they are characters of their own, never where
// a backslash is the second byte of a double-byte character (表, ソ).
// Empty components (doubled or leading separators) are dropped.
static std::vector<std::string> splitScenarioName(const char* name) {
    std::vector<std::string> parts;
    std::string current;
    const unsigned char* p = (const unsigned char*)name;
    while (*p) {
        if (isShiftJisLeadByte(p[0]) && isTrailByte(p[1])) {
            current += char(p[0]);
            current += char(p[1]);
            p += 2;
        } else if (*p == '\\' || *p == '/') {
            if (!current.empty()) parts.push_back(current);
            current.clear();
            ++p;
        } else {
            current += char(*p);
            ++p;
        }
    }
    if (!current.empty()) parts.push_back(current);
    return parts;
}

static int entryExists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// ---------------------------------------------------------------- PATHS

// "." and ".." are kept as they are: a scenario may name a file beside its
// own folder, and the reader chose to open this scenario. Each component is
// looked up in the directory reached so far; one that is not there keeps its
// own name, so the open that follows fails with this path in its message.
int platScenarioPath(const char* directory, const char* name, char* out, int outSize) {
    if (!directory || !name || !out || outSize <= 0) return 0;
    std::string path = directory;
    if (!path.empty() && path.back() != '/') path += '/';
    std::vector<std::string> parts = splitScenarioName(name);
    int found = 1;  // every component so far exists
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string component = decodeCp932(parts[i].data(), int(parts[i].size()));
        if (i > 0) path += '/';
        if (found && component != "." && component != ".." && !entryExists(path + component)) {
            std::string match = caseInsensitiveMatch(path, component);
            if (match.empty())
                found = 0;
            else
                component = match;
        }
        path += component;
    }
    if (path.size() + 1 > size_t(outSize)) return 0;
    memcpy(out, path.c_str(), path.size() + 1);
    return 1;
}

// ---------------------------------------------------------------- HOST TEXT

// length < 0: text ends at its NUL.
void platScenarioTextToHost(const char* text, int length, char* out, int outSize) {
    if (!out || outSize <= 0) return;
    out[0] = 0;
    if (!text) return;
    if (length < 0) length = int(strnlen(text, 0x7FFFFFFF));
    std::string host = decodeCp932(text, length);
    size_t n = host.size();
    if (n > size_t(outSize) - 1) {
        n = size_t(outSize) - 1;
        while (n > 0 && ((unsigned char)host[n] & 0xC0) == 0x80) --n;  // never cut a character
    }
    memcpy(out, host.data(), n);
    out[n] = 0;
}

std::string scenarioTextToHost(const char* text) {
    if (!text) return std::string();
    return decodeCp932(text, int(strnlen(text, 0x7FFFFFFF)));
}
