// web_names.cpp -- names written inside a scenario's files made into paths
// of the browser's in-memory file system, and host text.
//
// As on the desktop: code page 932 bytes, backslashes between components,
// and where a component is not there with its exact name, the entry of its
// folder that equals it but for letter case (the first in byte order).
// The in-memory folders are small and change only when a reader drops
// files, so each lookup reads its folder afresh.
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/host_driver.h"
#include "platform/shift_jis.h"
#include "platform/text_engine.h"

// ---------------------------------------------------------------- LETTER CASE

namespace {

// Ranges whose capitals fold to the small letters from "to" on, one row per
// script that code page 932 spells (and the few signs that fold into them).
struct FoldRange {
    char32_t first, last, to;
};
const FoldRange foldRanges[] = {
    {U'A', U'Z', U'a'},        // Latin
    {0x00C0, 0x00D6, 0x00E0},  // Latin-1 capitals
    {0x00D8, 0x00DE, 0x00F8},
    {0x0391, 0x03A1, 0x03B1},  // Greek
    {0x03A3, 0x03AB, 0x03C3},
    {0x03C2, 0x03C2, 0x03C3},  // final sigma folds as sigma
    {0x0400, 0x040F, 0x0450},  // Cyrillic
    {0x0410, 0x042F, 0x0430},
    {0x2160, 0x216F, 0x2170},  // Roman numerals
    {0xFF21, 0xFF3A, 0xFF41},  // full-width Latin
    {0x212A, 0x212A, U'k'},    // Kelvin sign
    {0x2126, 0x2126, 0x03C9},  // Ohm sign
    {0x017F, 0x017F, U's'},    // long s
};

char32_t folded(char32_t c) {
    for (const FoldRange& r : foldRanges)
        if (c >= r.first && c <= r.last) return r.to + (c - r.first);
    return c;
}

std::u32string foldedName(const std::string& utf8) {
    std::u32string out;
    const unsigned char* p = (const unsigned char*)utf8.data();
    size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        unsigned c = p[i];
        char32_t cp;
        int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (i + len > n) len = int(n - i);
        cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k) cp = cp << 6 | (p[i + k] & 0x3F);
        out.push_back(folded(cp));
        i += size_t(len);
    }
    return out;
}

// ---------------------------------------------------------------- COMPONENTS

int isTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Splits at '\' and '/' where they are characters of their own, never where
// a backslash is the second byte of a double-byte character (表, ソ).
std::vector<std::string> splitScenarioName(const char* name) {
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

int entryExists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

std::string caseInsensitiveMatch(const std::string& directory, const std::string& component) {
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return std::string();
    std::u32string key = foldedName(component);
    std::string best;
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (foldedName(name) == key && (best.empty() || name < best)) best = name;
    }
    closedir(dir);
    return best;
}

}  // namespace

// ---------------------------------------------------------------- PATHS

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
            if (match.empty()) found = 0;
            else component = match;
        }
        path += component;
    }
    if (path.size() + 1 > size_t(outSize)) return 0;
    memcpy(out, path.c_str(), path.size() + 1);
    return 1;
}

// ---------------------------------------------------------------- HOST TEXT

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

int listBoxCompare(const std::string& a, const std::string& b) {
    std::u32string fa = foldedName(a), fb = foldedName(b);
    int c = fa.compare(fb);
    if (c == 0) c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
