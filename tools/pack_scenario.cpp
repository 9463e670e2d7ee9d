// pack_scenario.cpp -- a text scenario read for packing, with the player's rules for lines, fields and names.
//
// Sections: LINES, NAMES, FILES.
#include "tools/pack_scenario.h"

#include <string>

#include "platform/new_file.h"
#include "tools/pack_files.h"

namespace {

const int lineLimit = 255;      // the player keeps 255 bytes of a line
const int fieldLimit = 0xFFFF;  // sizes and positions are 16 bits in a package

// ---------------------------------------------------------------- LINES

// The player's line reader over a file, a block at a time: a CR ends a line
// and the byte after it is dropped, empty lines are skipped, an LF alone is
// part of the line, the last line needs no CR LF, and bytes past 255 are
// dropped.
struct LineReader {
    HostFile file;
    int64_t size;        // the file's size, to tell its end from a failed read
    int64_t consumed;    // bytes taken from the file so far
    uint8_t buffer[4096];
    uint32_t have, at;   // bytes in buffer, the next one to take
    int stopAtCut;       // return a line as soon as it passes 255 bytes
    int crs;             // line ends passed so far
    int lineNumber;      // where the line last returned begins, from 1
    int cut;             // the line last returned lost bytes past 255
    int failed;          // the file ended before its size
};

void startLines(LineReader& reader, HostFile file, int stopAtCut) {
    reader.file = file;
    reader.size = platFileSize(file);
    reader.consumed = 0;
    reader.have = reader.at = 0;
    reader.stopAtCut = stopAtCut;
    reader.crs = reader.lineNumber = reader.cut = reader.failed = 0;
}

int nextByte(LineReader& reader, uint8_t& b) {
    if (reader.at == reader.have) {
        reader.have = platReadFile(reader.file, reader.buffer, sizeof reader.buffer);
        reader.at = 0;
        if (reader.have == 0) {
            reader.failed = reader.consumed < reader.size;
            return 0;
        }
        reader.consumed += reader.have;
    }
    b = reader.buffer[reader.at++];
    return 1;
}

// Returns 0 at the end of the file, 1 with the next non-empty line.
int nextLine(LineReader& reader, std::string& line) {
    line.clear();
    reader.cut = 0;
    int gathered = 0;
    uint8_t b;
    while (nextByte(reader, b)) {
        if (b == '\r') {
            uint8_t dropped;
            nextByte(reader, dropped);
            ++reader.crs;
            if (!gathered) continue;
            break;
        }
        if (!gathered++) reader.lineNumber = reader.crs + 1;
        if (line.size() < static_cast<size_t>(lineLimit)) {
            line.push_back(static_cast<char>(b));
        } else {
            reader.cut = 1;
            if (reader.stopAtCut) break;
        }
    }
    return gathered != 0;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Number of a "#" or "%" line from positions 1-2; -1 when they are not
// digits, a line the player passes over.
int lineNumberField(const std::string& line) {
    if (line.size() < 3 || !isDigit(line[1]) || !isDigit(line[2])) return -1;
    return (line[1] - '0') * 10 + (line[2] - '0');
}

// A run of digits from pos; the first other character ends it and is passed
// over. Capped far above anything a package holds, so it cannot overflow.
int64_t numberRun(const std::string& line, size_t& pos) {
    int64_t value = 0;
    while (pos < line.size() && isDigit(line[pos])) {
        if (value < 1000000000) value = value * 10 + (line[pos] - '0');
        ++pos;
    }
    if (pos < line.size()) ++pos;
    return value;
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

// ---------------------------------------------------------------- NAMES

// 1 when real, a resolved path, is folder or lies inside it.
int liesInside(const std::string& real, const std::string& folder) {
    if (real.compare(0, folder.size(), folder) != 0) return 0;
    return real.size() == folder.size() || folder.back() == '/' || real[folder.size()] == '/';
}

}  // namespace

HostFile openNamed(const TextScenario& scenario, const std::string& name, const std::string& what,
                   const std::string& namedBy, std::string& path) {
    char joined[4096];
    if (!platScenarioPath(scenario.directory.c_str(), name.c_str(), joined, sizeof joined)) {
        fault(namedBy, "the name " + hostText(name) + " gives no usable path");
        return nullptr;
    }
    path = joined;
    std::string real;
    // Nothing there: the open below says so with the path.
    if (!scenario.allowOutside && hostRealPath(joined, real) && !liesInside(real, scenario.realDirectory)) {
        fault(namedBy, what + " " + hostText(name) + " leads outside the scenario's folder " +
                           scenario.realDirectory + " (to " + real + "); --allow-outside packs it");
        return nullptr;
    }
    return openInput(path);
}

namespace {

// ---------------------------------------------------------------- FILES

int readConfiguration(const std::string& path, TextScenario& scenario) {
    HostFile file = openInput(path);
    if (!file) return 0;
    static LineReader reader;
    // Each line is a fault past 255 bytes, so no more of it is read.
    startLines(reader, file, 1);
    std::string lines[3];
    const char* what[3] = {"the script's file name", "the graphic list's file name", "the size"};
    int complete = 1;
    for (int i = 0; i < 3 && complete; ++i) {
        if (!nextLine(reader, lines[i])) {
            if (reader.failed) fault(path, "cannot be read");
            else fault(path, std::string("ends before ") + what[i]);
            complete = 0;
        } else if (reader.cut) {
            fault(path, "line " + std::to_string(reader.lineNumber) + " is longer than 255 bytes");
            complete = 0;
        }
    }
    platCloseFile(file);
    if (!complete) return 0;
    scenario.scriptName = lines[0];
    scenario.listName = lines[1];
    scenario.width = sizeLineField(lines[2].data(), static_cast<int>(lines[2].size()), 0);
    scenario.height = sizeLineField(lines[2].data(), static_cast<int>(lines[2].size()), 4);
    if (scenario.width < 0 || scenario.height < 0 || scenario.width > fieldLimit ||
        scenario.height > fieldLimit) {
        fault(path, "the size line gives " + std::to_string(scenario.width) + " x " +
                        std::to_string(scenario.height) + ", which a package cannot hold");
        return 0;
    }
    return 1;
}

// One "#nn name,x,y" line. Lines the player passes over are passed over
// with a warning.
int readGraphicLine(const std::string& line, TextScenario& scenario, const std::string& where, int lineNumber) {
    int n = lineNumberField(line);
    size_t comma = line.size() > 4 ? line.find(',', 4) : std::string::npos;
    if (n < 0 || comma == std::string::npos) {
        warn(where, n < 0 ? "the graphic number is not two digits; line passed over"
                          : "no comma after the file name; line passed over");
        return 1;
    }
    size_t pos = comma + 1;
    Graphic& g = scenario.graphics[n];
    g.name = line.substr(4, comma - 4);
    g.x = numberRun(line, pos);
    g.y = numberRun(line, pos);
    g.line = lineNumber;
    if (g.x > fieldLimit || g.y > fieldLimit) {
        fault(where, "the position does not fit a package (65535 at most)");
        return 0;
    }
    return 1;
}

// One "%ss a,b,c,d" line: numbers from position 4, each stored, the list
// going on only while a digit follows the separator.
int readSceneLine(const std::string& line, TextScenario& scenario, const std::string& where) {
    int s = lineNumberField(line);
    if (s < 0) {
        warn(where, "the scene number is not two digits; line passed over");
        return 1;
    }
    size_t pos = 4;
    for (int k = 0; k < sceneSlots; ++k) {
        int64_t g = numberRun(line, pos);
        // The package's slot bytes name graphics 0-99 only.
        if (g >= graphicCount) {
            fault(where, "the scene names graphic " + std::to_string(g) + ", beyond 99");
            return 0;
        }
        scenario.scenes[s][k] = static_cast<int>(g);
        if (pos >= line.size() || !isDigit(line[pos])) break;
    }
    return 1;
}

int readGraphicList(HostFile file, const std::string& path, TextScenario& scenario) {
    static LineReader reader;
    startLines(reader, file, 0);
    std::string line;
    // A list that reaches the end of its file without "*" is complete.
    while (nextLine(reader, line)) {
        std::string where = path + " line " + std::to_string(reader.lineNumber);
        if (reader.cut) warn(where, "longer than 255 bytes; the rest is dropped, as the player does");
        if (line[0] == '*') return 1;
        if (line[0] == '#' && !readGraphicLine(line, scenario, where, reader.lineNumber)) return 0;
        if (line[0] == '%' && !readSceneLine(line, scenario, where)) return 0;
    }
    if (reader.failed) {
        fault(path, "cannot be read");
        return 0;
    }
    return 1;
}

}  // namespace

int readTextScenario(const std::string& configPath, TextScenario& scenario) {
    scenario.directory = directoryOf(configPath);
    for (Graphic& g : scenario.graphics) g = Graphic{std::string(), 0, 0, 0};
    for (auto& scene : scenario.scenes)
        for (int& slot : scene) slot = -1;
    if (!readConfiguration(configPath, scenario)) return 0;
    if (!scenario.allowOutside && !hostRealPath(scenario.directory.c_str(), scenario.realDirectory)) {
        fault(configPath, "its folder cannot be resolved");
        return 0;
    }
    HostFile list = openNamed(scenario, scenario.listName, "the graphic list's name", configPath, scenario.listPath);
    if (!list) return 0;
    int read = readGraphicList(list, scenario.listPath, scenario);
    platCloseFile(list);
    return read;
}

