// web_names.cpp -- letter case in names of the browser's in-memory file
// system: the matches posix_scenario_paths.cpp resolves names with, and list box
// order, folded without the toolkit.
//
// The in-memory folders are small and change only when a reader drops
// files, so each lookup reads its folder afresh.
#include <dirent.h>

#include <string>

#include "platform/posix/posix_host_driver.h"
#include "platform/posix/posix_scenario_paths.h"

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

}  // namespace

// ---------------------------------------------------------------- MATCHES

// Letter case folded by the table above, from the folder read afresh.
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

// ---------------------------------------------------------------- LIST BOXES

int listBoxCompare(const std::string& a, const std::string& b) {
    std::u32string fa = foldedName(a), fb = foldedName(b);
    int c = fa.compare(fb);
    if (c == 0) c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
