// check.cpp -- the checker's entry, its list of diagnostics and their two forms, text positions and encodings.
//
// Sections: LIST, POSITIONS, ENCODINGS, FILES, FORMS, ENTRY. The text form is
// checked in check_text_form.cpp, packages in check_package.cpp, scripts in
// check_script.cpp and bitmaps in check_bitmap.cpp.
#include "tools/check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/check_parts.h"
#include "tools/source_form.h"

// ---------------------------------------------------------------- LIST

void addDiagnostic(CheckList& list, const std::string& file, int line, int column, bool error,
                   const std::string& message) {
    if (list.listed.size() < maxListed) {
        list.listed.push_back(Diagnostic{file, line, column, error, message});
        return;
    }
    ++(error ? list.unlistedErrors : list.unlistedWarnings);
}

void finishDiagnostics(CheckList& list) {
    // Each file's diagnostics by line and column, the files in the order
    // they were first named; the checks of one file run in several passes.
    std::vector<Diagnostic>& d = list.listed;
    std::vector<std::string> files;
    std::vector<size_t> fileOf(d.size());
    for (size_t i = 0; i < d.size(); ++i) {
        size_t f = std::find(files.begin(), files.end(), d[i].file) - files.begin();
        if (f == files.size()) files.push_back(d[i].file);
        fileOf[i] = f;
    }
    std::vector<size_t> order(d.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (fileOf[a] != fileOf[b]) return fileOf[a] < fileOf[b];
        if (d[a].line != d[b].line) return d[a].line < d[b].line;
        return d[a].column < d[b].column;
    });
    std::vector<Diagnostic> sorted;
    sorted.reserve(d.size());
    for (size_t i : order) sorted.push_back(d[i]);
    d.swap(sorted);

    int errors = list.unlistedErrors, warnings = list.unlistedWarnings;
    if (errors + warnings == 0) return;
    const Diagnostic& last = list.listed.back();
    std::string message = "and " + std::to_string(errors) + " more errors and " + std::to_string(warnings) +
                          " more warnings, not listed";
    // An error left out still makes the scenario fail.
    list.listed.push_back(Diagnostic{last.file, last.line, last.column, errors > 0, message});
}

// ---------------------------------------------------------------- POSITIONS

// Counted first, so that the starts take no more room than they need.
void indexLines(const uint8_t* bytes, size_t size, TextPositions& positions) {
    size_t count = 1;
    for (int pass = 0; pass < 2; ++pass) {
        positions.lineStarts.clear();
        if (pass == 1) positions.lineStarts.reserve(count);
        positions.lineStarts.push_back(0);
        for (size_t i = 0; i < size; ++i) {
            if (bytes[i] == '\r' && i + 1 < size && bytes[i + 1] == '\n') ++i;
            if (bytes[i] != '\r' && bytes[i] != '\n') continue;
            if (pass == 0) ++count;
            else positions.lineStarts.push_back(static_cast<uint32_t>(i + 1));
        }
    }
}

void positionOf(const TextPositions& positions, size_t offset, int& line, int& column) {
    const std::vector<uint32_t>& starts = positions.lineStarts;
    size_t index = std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin() - 1;
    line = static_cast<int>(index + 1);
    column = static_cast<int>(offset - starts[index] + 1);
}

std::string quoted(const uint8_t* bytes, size_t length) {
    const size_t longest = 60;  // a message quotes the start of a long text
    size_t shown = length < longest ? length : longest;
    std::string host(4 * shown + 4, '\0');
    platScenarioTextToHost(reinterpret_cast<const char*>(bytes), static_cast<int>(shown), &host[0],
                           static_cast<int>(host.size()));
    host.resize(std::strlen(host.c_str()));
    // Line breaks and other controls would break the one-line form.
    std::string out = "'";
    for (char c : host) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u == '\n') out += "\\n";
        else if (u == '\r') out += "\\r";
        else if (u < 0x20 || u == 0x7F) out += '?';
        else out += c;
    }
    return out + (shown < length ? "...'" : "'");
}

std::string quoted(const std::string& scenarioText) {
    return quoted(reinterpret_cast<const uint8_t*>(scenarioText.data()), scenarioText.size());
}

// ---------------------------------------------------------------- ENCODINGS

int looksLikeUtf8(const uint8_t* bytes, size_t size) {
    // A byte order mark says UTF-8 only when what follows it is UTF-8 too:
    // an editor may put one before Shift-JIS text.
    int marked = size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
    int multiByte = marked;
    for (size_t i = 0; i < size;) {
        uint8_t b = bytes[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t count = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        if (count == 0 || i + count > size) return 0;
        for (size_t k = 1; k < count; ++k)
            if ((bytes[i + k] & 0xC0) != 0x80) return 0;
        // A code page 932 text of half-width katakana alone can pass as a
        // few two-byte characters; three bytes or more are UTF-8's own.
        if (count >= 3) multiByte = 1;
        i += count;
    }
    return multiByte;
}

namespace {

// Which double-byte characters code page 932 maps, asked of the host's own
// decoder once: a pair it has no character for shows as an unknown glyph.
uint8_t mappedPairs[0x10000 / 8];
int pairsKnown;

int isLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
int isTrail(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

void learnPairs() {
    pairsKnown = 1;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isLead(static_cast<uint8_t>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (!isTrail(static_cast<uint8_t>(trail))) continue;
            char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            char host[16];
            platScenarioTextToHost(pair, 2, host, sizeof host);
            if (std::strcmp(host, "\xEF\xBF\xBD") != 0) {
                int code = lead << 8 | trail;
                mappedPairs[code / 8] |= static_cast<uint8_t>(1 << (code % 8));
            }
        }
    }
}

}  // namespace

int badShiftJisAt(const uint8_t* bytes, size_t size, size_t at, size_t& next) {
    uint8_t b = bytes[at];
    next = at + 1;
    if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) return 0;
    if (!isLead(b)) return 1;
    if (at + 1 >= size || !isTrail(bytes[at + 1])) return 1;
    if (!pairsKnown) learnPairs();
    int code = b << 8 | bytes[at + 1];
    next = at + 2;
    return mappedPairs[code / 8] & (1 << (code % 8)) ? 0 : 2;
}

// ---------------------------------------------------------------- FILES

int readWholeFile(const std::string& path, int64_t limit, std::vector<uint8_t>& bytes) {
    HostFile file = platOpenFile(path.c_str());
    if (!file) return 0;
    int64_t size = platFileSize(file);
    int read = size >= 0 && size <= limit;
    if (read) {
        bytes.resize(static_cast<size_t>(size));
        size_t have = 0;
        while (have < bytes.size()) {
            uint32_t ask = bytes.size() - have > (1u << 30) ? (1u << 30) : static_cast<uint32_t>(bytes.size() - have);
            uint32_t got = platReadFile(file, bytes.data() + have, ask);
            if (got == 0 || got > ask) break;
            have += got;
        }
        bytes.resize(have);  // a file that shrank reads as what was there
    }
    platCloseFile(file);
    return read;
}

int readFileAt(HostFile file, int64_t offset, uint8_t* bytes, uint32_t count) {
    if (!platSeekFile(file, offset, seekBegin)) return 0;
    uint32_t have = 0;
    while (have < count) {
        uint32_t got = platReadFile(file, bytes + have, count - have);
        if (got == 0 || got > count - have) return 0;
        have += got;
    }
    return 1;
}

// ---------------------------------------------------------------- FORMS

std::string formatDiagnostic(const Diagnostic& d) {
    return d.file + ":" + std::to_string(d.line) + ":" + std::to_string(d.column) + ": " +
           (d.error ? "error" : "warning") + ": " + d.message;
}

namespace {

// A JSON string of host text; bytes that are not UTF-8 become U+FFFD, so
// the array always parses.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text.data());
    size_t n = text.size();
    for (size_t i = 0; i < n;) {
        uint8_t b = p[i];
        if (b < 0x80) {
            if (b == '"' || b == '\\') out += '\\', out += static_cast<char>(b);
            else if (b == '\n') out += "\\n";
            else if (b < 0x20 || b == 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", b);
                out += escape;
            } else {
                out += static_cast<char>(b);
            }
            ++i;
            continue;
        }
        size_t count = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        int valid = count > 0 && i + count <= n;
        for (size_t k = 1; valid && k < count; ++k) valid = (p[i + k] & 0xC0) == 0x80;
        if (valid) {
            out.append(text, i, count);
            i += count;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out + "\"";
}

}  // namespace

std::string diagnosticsJson(const std::vector<Diagnostic>& diagnostics) {
    std::string out = "[";
    for (size_t i = 0; i < diagnostics.size(); ++i) {
        const Diagnostic& d = diagnostics[i];
        out += i ? ",\n " : "\n ";
        out += "{\"file\": " + jsonString(d.file) + ", \"line\": " + std::to_string(d.line) +
               ", \"column\": " + std::to_string(d.column) + ", \"severity\": \"" +
               (d.error ? "error" : "warning") + "\", \"message\": " + jsonString(d.message) + "}";
    }
    return out + (diagnostics.empty() ? "]" : "\n]");
}

int errorCount(const std::vector<Diagnostic>& diagnostics) {
    int n = 0;
    for (const Diagnostic& d : diagnostics) n += d.error;
    return n;
}

// ---------------------------------------------------------------- ENTRY

namespace {

// A text scenario read as the player reads it: its UTF-8 texts and PNG
// pictures converted in memory for the checks, and the diagnostics given
// back at the places the author typed. The conversion stays offered, so
// the packer and a watching player go on to read what was checked.
void checkSourceForm(const std::string& configPath, CheckList& list) {
    std::vector<Diagnostic> findings;
    int offered = offerSourceForm(configPath, findings);
    for (const Diagnostic& f : findings) addDiagnostic(list, f.file, f.line, f.column, f.error, f.message);
    size_t from = list.listed.size();
    checkTextScenario(configPath, list);
    if (offered) {
        std::vector<Diagnostic> checked(list.listed.begin() + static_cast<std::ptrdiff_t>(from), list.listed.end());
        mapSourcePositions(checked);
        std::copy(checked.begin(), checked.end(), list.listed.begin() + static_cast<std::ptrdiff_t>(from));
    }
}

}  // namespace

std::vector<Diagnostic> checkScenario(const std::string& path) {
    platPrepareText();
    CheckList list = {{}, 0, 0};
    // The player tells the two forms by the name's ending, letters in any case.
    std::string ending = path.size() >= 4 ? path.substr(path.size() - 4) : "";
    for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (ending == ".qxn") checkPackage(path, list);
    else if (ending == ".qxt") checkSourceForm(path, list);
    else addDiagnostic(list, path, 0, 0, true, "not a scenario: the name ends neither in .qxt nor in .qxn");
    finishDiagnostics(list);
    return list.listed;
}

std::vector<Diagnostic> checkConfiguration(const std::string& configPath) {
    platPrepareText();
    CheckList list = {{}, 0, 0};
    checkSourceForm(configPath, list);
    finishDiagnostics(list);
    return list.listed;
}
