// pack_stats.cpp -- tvaro-pack --stats: pages, characters, lines, choices, labels and pictures of a story, and its reading time.
//
// Counted as the player reads: a page ends at each %n; a text line is a
// line that is no command, its characters counted one for each Shift-JIS
// character (a "\n" break counts none); a choice is a %js dialog; a label
// is a %t definition; a picture is a graphic the list (or the package)
// defines. The reading time takes 400 characters a minute.
#include "tools/pack_stats.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/shift_jis.h"
#include "scenario/byte_order.h"
#include "scenario/package_format.h"
#include "scenario/text_scenario.h"
#include "tools/pack_files.h"
#include "tools/source_form.h"

namespace {

const double charactersPerMinute = 400;
const int64_t statsLimit = 256 << 20;  // a script may be 256 MiB

struct StoryCounts {
    int pages, characters, lines, choices, buttons, labels, pictures;
};

int readAll(const std::string& path, std::string& bytes) {
    HostFile file = platOpenFile(path.c_str());
    if (!file) return 0;
    int64_t size = platFileSize(file);
    int ok = size >= 0 && size <= statsLimit;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        ok = size == 0 || readAt(file, 0, &bytes[0], static_cast<uint32_t>(size));
    }
    platCloseFile(file);
    return ok;
}

// The lines of a configuration or graphic list as the player reads them:
// a CR ends a line and takes the byte after it, empty lines are skipped.
std::vector<std::string> listLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == '\r') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
            ++i;
        } else {
            line += bytes[i];
        }
    }
    return lines;
}

void countScript(const std::string& script, StoryCounts& c) {
    int textSincePage = 0;
    size_t at = 0;
    while (at < script.size()) {
        size_t end = script.find("\r\n", at);
        if (end == std::string::npos) end = script.size();
        std::string line = script.substr(at, end - at);
        at = end + 2;
        if (line.empty()) continue;
        if (line[0] == '%') {
            char form = line.size() > 1 ? line[1] : 0;
            if (form == 'n') {
                ++c.pages;
                textSincePage = 0;
            } else if (form == 't' && line.size() >= 5) {
                ++c.labels;
            } else if (form == 'j' && line.size() >= 4 && line[2] == 's' && line[3] >= '1' && line[3] <= '3') {
                ++c.choices;
                c.buttons += line[3] - '0' + 1;
            }
            continue;
        }
        ++c.lines;
        textSincePage = 1;
        for (size_t i = 0; i < line.size(); ++c.characters) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
                i += 2;
                --c.characters;  // a line break shows no character
            } else {
                i += isShiftJisLeadByte(static_cast<unsigned char>(line[i])) && i + 1 < line.size() ? 2 : 1;
            }
        }
    }
    c.pages += textSincePage;  // text after the last %n is a page of its own
}

int textCounts(const std::string& path, StoryCounts& c) {
    std::vector<Diagnostic> findings;
    offerSourceForm(path, findings);
    std::string config, script, list;
    if (!readAll(path, config)) {
        fault(path, "cannot be read");
        return 0;
    }
    std::vector<std::string> names = listLines(config);
    if (names.size() < 2) {
        fault(path, "names no script and graphic list");
        return 0;
    }
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    char joined[4096];
    if (!platScenarioPath(dir.c_str(), names[0].c_str(), joined, sizeof joined) || !readAll(joined, script)) {
        fault(path, "its script " + hostText(names[0]) + " cannot be read");
        return 0;
    }
    countScript(script, c);
    int defined[graphicCount] = {};
    if (platScenarioPath(dir.c_str(), names[1].c_str(), joined, sizeof joined) && readAll(joined, list))
        for (const std::string& line : listLines(list)) {
            if (line[0] == '*') break;
            if (line.size() >= 4 && line[0] == '#' && line[1] >= '0' && line[1] <= '9' && line[2] >= '0' &&
                line[2] <= '9' && line.find(',', 4) != std::string::npos)
                defined[(line[1] - '0') * 10 + line[2] - '0'] = 1;
        }
    for (int d : defined) c.pictures += d;
    return 1;
}

int packageCounts(const std::string& path, StoryCounts& c) {
    std::string bytes;
    if (!readAll(path, bytes) || bytes.size() < static_cast<size_t>(packageHeaderBytes)) {
        fault(path, "cannot be read as a package");
        return 0;
    }
    const uint8_t* h = reinterpret_cast<const uint8_t*>(bytes.data());
    uint32_t length = le32(h + packageScriptLengthOffset);
    if (length > bytes.size() - packageHeaderBytes) {
        fault(path, "the script length runs past the end of the file");
        return 0;
    }
    std::string script = bytes.substr(packageHeaderBytes, length);
    uint8_t mask = maskOfScript(reinterpret_cast<const uint8_t*>(script.data()), script.size());
    for (char& ch : script) ch = static_cast<char>(ch ^ mask);
    countScript(script, c);
    for (int n = 0; n < graphicCount; ++n) c.pictures += le32(h + packageDirectoryOffset + 4 * n) != 0;
    return 1;
}

}  // namespace

int storyStats(const std::string& path, int json) {
    StoryCounts c = {0, 0, 0, 0, 0, 0, 0};
    HostFile file = platOpenFile(path.c_str());
    char magic[packageMagicBytes] = {};
    int package = file && readAt(file, 0, magic, sizeof magic) && std::memcmp(magic, packageMagic, sizeof magic) == 0;
    platCloseFile(file);
    if (!(package ? packageCounts(path, c) : textCounts(path, c))) return 1;
    double minutes = std::round(c.characters / charactersPerMinute * 10) / 10;
    if (json)
        std::printf("{\"pages\": %d, \"characters\": %d, \"lines\": %d, \"choices\": %d, \"buttons\": %d, "
                    "\"labels\": %d, \"pictures\": %d, \"readingMinutes\": %.1f}\n",
                    c.pages, c.characters, c.lines, c.choices, c.buttons, c.labels, c.pictures, minutes);
    else
        std::printf("%s\n  pages       %d\n  characters  %d\n  lines       %d\n  choices     %d (%d buttons)\n"
                    "  labels      %d\n  pictures    %d\n  reading     about %.1f minutes at 400 characters a minute\n",
                    path.c_str(), c.pages, c.characters, c.lines, c.choices, c.buttons, c.labels, c.pictures, minutes);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
