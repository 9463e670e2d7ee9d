// pack.cpp -- tvaro-pack: compiles a text scenario into one package, and takes a package apart.
//
//   tvaro-pack SCENARIO.qxt OUT.qxn        configuration, script, graphic list and
//                                          bitmaps into one package
//   tvaro-pack --unpack PACKAGE.qxn DIR    back out as an editable text scenario
//
// The text scenario is read with the player's own rules (CR LF lines, empty
// lines skipped, fixed positions, number runs); where the player would play
// something a package cannot hold, or a file is missing, the tool stops with
// the file and the fault. Exit status: 0 done, 1 a fault, 2 a usage error.
//
// Sections: COMMON, TEXT SCENARIO, PACK, UNPACK, MAIN.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "scenario/package_format.h"

namespace {

// ---------------------------------------------------------------- COMMON

typedef std::vector<uint8_t> Bytes;

const int lineLimit = 255;          // the player keeps 255 bytes of a line
const int fieldLimit = 0xFFFF;      // sizes and positions are 16 bits in a package

void fault(const std::string& file, const std::string& what) {
    std::fprintf(stderr, "tvaro-pack: %s: %s\n", file.c_str(), what.c_str());
}

void warn(const std::string& file, const std::string& what) {
    std::fprintf(stderr, "tvaro-pack: warning: %s: %s\n", file.c_str(), what.c_str());
}

// A name from inside a scenario file (code page 932), for messages.
std::string hostText(const std::string& scenarioText) {
    char out[4096];
    platScenarioTextToHost(scenarioText.data(), static_cast<int>(scenarioText.size()), out, sizeof out);
    return out;
}

// Reads a whole file; returns 0 with a message naming it when it cannot.
int readWholeFile(const std::string& path, Bytes& out) {
    HostFile file = platOpenFile(path.c_str());
    if (!file) {
        fault(path, "cannot be opened");
        return 0;
    }
    int64_t size = platFileSize(file);
    if (size < 0 || size > 0xFFFFFFFFLL) {
        platCloseFile(file);
        fault(path, "too large for a package (4 GiB at most)");
        return 0;
    }
    out.resize(static_cast<size_t>(size));
    size_t done = 0;
    while (done < out.size()) {
        uint32_t got = platReadFile(file, out.data() + done, static_cast<uint32_t>(out.size() - done));
        if (got == 0) break;
        done += got;
    }
    platCloseFile(file);
    if (done != out.size()) {
        fault(path, "cannot be read");
        return 0;
    }
    return 1;
}

int writeWholeFile(const std::string& path, const Bytes& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        fault(path, "cannot be created");
        return 0;
    }
    size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), file);
    int closed = std::fclose(file);
    if (written != bytes.size() || closed != 0) {
        fault(path, "cannot be written");
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------- TEXT SCENARIO

// The player's line reader over a file in memory: a CR ends a line and the
// byte after it is dropped, empty lines are skipped, an LF alone is part of
// the line, the last line needs no CR LF, and bytes past 255 are dropped.
struct LineReader {
    const Bytes* bytes;
    size_t pos;
    int crs;         // line ends passed so far
    int lineNumber;  // where the line last returned begins, from 1
    int cut;         // the line last returned lost bytes past 255
};

// Returns 0 at the end of the file, 1 with the next non-empty line.
int nextLine(LineReader& reader, std::string& line) {
    const Bytes& bytes = *reader.bytes;
    line.clear();
    reader.cut = 0;
    int gathered = 0;
    while (reader.pos < bytes.size()) {
        uint8_t b = bytes[reader.pos++];
        if (b == '\r') {
            if (reader.pos < bytes.size()) ++reader.pos;
            ++reader.crs;
            if (!gathered) continue;
            break;
        }
        if (!gathered++) reader.lineNumber = reader.crs + 1;
        if (line.size() < static_cast<size_t>(lineLimit)) line.push_back(static_cast<char>(b));
        else reader.cut = 1;
    }
    return gathered != 0;
}

// A fixed decimal field as the player reads it: each byte (a signed char)
// minus "0", not tested to be a digit; positions past the line count 0.
int fixedField(const std::string& line, size_t at, int digits) {
    int value = 0;
    for (size_t i = at; i < at + digits; ++i)
        value = value * 10 + (i < line.size() ? static_cast<signed char>(line[i]) - '0' : 0);
    return value;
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

struct Graphic {
    std::string name;  // scenario text; empty: not defined
    int64_t x, y;
};

struct TextScenario {
    std::string directory;  // host text, ends with '/'
    std::string scriptName;
    std::string listName;
    int width, height;
    Graphic graphics[graphicCount];
    int scenes[sceneCount][sceneSlots];  // -1 empty
};

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

// Host path of a name inside the scenario's files.
int resolveName(const TextScenario& scenario, const std::string& name, std::string& out,
                const std::string& file) {
    char path[4096];
    if (!platScenarioPath(scenario.directory.c_str(), name.c_str(), path, sizeof path)) {
        fault(file, "the name " + hostText(name) + " gives no usable path");
        return 0;
    }
    out = path;
    return 1;
}

int readConfiguration(const std::string& path, TextScenario& scenario) {
    Bytes bytes;
    if (!readWholeFile(path, bytes)) return 0;
    LineReader reader = {&bytes, 0, 0, 0, 0};
    std::string lines[3];
    const char* what[3] = {"the script's file name", "the graphic list's file name", "the size"};
    for (int i = 0; i < 3; ++i) {
        if (!nextLine(reader, lines[i])) {
            fault(path, std::string("ends before ") + what[i]);
            return 0;
        }
        if (reader.cut) {
            fault(path, "line " + std::to_string(reader.lineNumber) + " is longer than 255 bytes");
            return 0;
        }
    }
    scenario.scriptName = lines[0];
    scenario.listName = lines[1];
    scenario.width = fixedField(lines[2], 0, 3);
    scenario.height = fixedField(lines[2], 4, 3);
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
int readGraphicLine(const std::string& line, TextScenario& scenario, const std::string& where) {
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

int readGraphicList(const std::string& path, TextScenario& scenario) {
    Bytes bytes;
    if (!readWholeFile(path, bytes)) return 0;
    LineReader reader = {&bytes, 0, 0, 0, 0};
    std::string line;
    // A list that reaches the end of its file without "*" is complete.
    while (nextLine(reader, line)) {
        std::string where = path + " line " + std::to_string(reader.lineNumber);
        if (reader.cut) warn(where, "longer than 255 bytes; the rest is dropped, as the player does");
        if (line[0] == '*') break;
        if (line[0] == '#' && !readGraphicLine(line, scenario, where)) return 0;
        if (line[0] == '%' && !readSceneLine(line, scenario, where)) return 0;
    }
    return 1;
}

int readTextScenario(const std::string& configPath, TextScenario& scenario) {
    scenario.directory = directoryOf(configPath);
    for (Graphic& g : scenario.graphics) g = Graphic{std::string(), 0, 0};
    for (auto& scene : scenario.scenes)
        for (int& slot : scene) slot = -1;
    if (!readConfiguration(configPath, scenario)) return 0;
    std::string listPath;
    if (!resolveName(scenario, scenario.listName, listPath, configPath)) return 0;
    return readGraphicList(listPath, scenario);
}

// ---------------------------------------------------------------- PACK

int pack(const std::string& configPath, const std::string& outPath) {
    static TextScenario scenario;
    if (!readTextScenario(configPath, scenario)) return 1;
    std::string scriptPath;
    Bytes script;
    if (!resolveName(scenario, scenario.scriptName, scriptPath, configPath) ||
        !readWholeFile(scriptPath, script))
        return 1;
    if (script.size() > static_cast<uint64_t>(maxScriptBytes)) {
        fault(scriptPath, "larger than the 256 MiB a script may be");
        return 1;
    }

    Bytes out(packageHeaderBytes, 0);
    std::memcpy(out.data(), packageMagic, packageMagicBytes);
    putLe16(&out[packageSizeOffset], scenario.width);
    putLe16(&out[packageSizeOffset + 2], scenario.height);
    for (int s = 0; s < sceneCount; ++s)
        for (int k = 0; k < sceneSlots; ++k) {
            int g = scenario.scenes[s][k];
            out[packageSceneTableOffset + sceneSlots * s + k] = g < 0 ? packageEmptySlot : static_cast<uint8_t>(g);
        }
    putLe32(&out[packageScriptLengthOffset], static_cast<uint32_t>(script.size()));
    for (uint8_t b : script) out.push_back(b ^ scriptMask);

    // Records in graphic order; graphics naming the same file at the same
    // position share one record. Undefined graphics keep directory entry 0.
    for (int n = 0; n < graphicCount; ++n) {
        const Graphic& g = scenario.graphics[n];
        if (g.name.empty()) continue;
        int shared = -1;
        for (int m = 0; m < n && shared < 0; ++m) {
            const Graphic& h = scenario.graphics[m];
            if (h.name == g.name && h.x == g.x && h.y == g.y) shared = m;
        }
        if (shared >= 0) {
            putLe32(&out[packageDirectoryOffset + 4 * n], le32(&out[packageDirectoryOffset + 4 * shared]));
            continue;
        }
        std::string path;
        Bytes bitmap;
        if (!resolveName(scenario, g.name, path, configPath) || !readWholeFile(path, bitmap)) return 1;
        if (bitmap.size() < 2 || bitmap[0] != 'B' || bitmap[1] != 'M') {
            fault(path, "is not a BMP file (it does not begin with BM)");
            return 1;
        }
        uint64_t offset = out.size();
        if (offset + packageRecordHeaderBytes + bitmap.size() > 0xFFFFFFFFULL) {
            fault(outPath, "the package would pass 4 GiB");
            return 1;
        }
        putLe32(&out[packageDirectoryOffset + 4 * n], static_cast<uint32_t>(offset));
        out.resize(offset + packageRecordHeaderBytes);
        putLe16(&out[offset], static_cast<uint32_t>(g.x));
        putLe16(&out[offset + 2], static_cast<uint32_t>(g.y));
        putLe32(&out[offset + 4], static_cast<uint32_t>(bitmap.size()));
        out.insert(out.end(), bitmap.begin(), bitmap.end());
    }
    for (int s = 0; s < sceneCount; ++s)
        for (int k = 0; k < sceneSlots; ++k) {
            int g = scenario.scenes[s][k];
            if (g >= 0 && scenario.graphics[g].name.empty())
                warn(configPath, "scene " + std::to_string(s) + " names graphic " + std::to_string(g) +
                                     ", which the graphic list does not define");
        }
    return writeWholeFile(outPath, out) ? 0 : 1;
}

// ---------------------------------------------------------------- UNPACK

// A three-digit field of the configuration: each position is its byte minus
// "0", so a size above 999 still reads back (1000 is ":00").
std::string sizeField(int value, const std::string& where) {
    // The player reads each byte as a signed char: 127 is the largest first byte.
    const int largest = (127 - '0') * 100 + 99;
    if (value > largest) {
        warn(where, "a size of " + std::to_string(value) + " is written as " + std::to_string(largest));
        value = largest;
    }
    std::string field;
    field += static_cast<char>('0' + value / 100);
    field += static_cast<char>('0' + value / 10 % 10);
    field += static_cast<char>('0' + value % 10);
    return field;
}

std::string twoDigits(int n) {
    char text[3] = {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10), 0};
    return text;
}

Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

int unpack(const std::string& packagePath, const std::string& outDir) {
    Bytes package;
    if (!readWholeFile(packagePath, package)) return 1;
    if (package.size() < static_cast<size_t>(packageHeaderBytes) ||
        std::memcmp(package.data(), packageMagic, packageMagicBytes) != 0) {
        fault(packagePath, "not a package (it does not begin with QXN and a zero byte, or is cut short)");
        return 1;
    }
    uint32_t scriptLength = le32(&package[packageScriptLengthOffset]);
    if (scriptLength > package.size() - packageHeaderBytes) {
        fault(packagePath, "the script length runs past the end of the file");
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (!std::filesystem::is_directory(outDir)) {
        fault(outDir, "cannot be made a directory");
        return 1;
    }
    std::string dir = outDir.back() == '/' ? outDir : outDir + "/";

    Bytes script(package.begin() + packageHeaderBytes, package.begin() + packageHeaderBytes + scriptLength);
    uint8_t mask = maskOfScript(script.data(), script.size());
    for (uint8_t& b : script) b ^= mask;
    if (!writeWholeFile(dir + "script.txt", script)) return 1;

    // One BMP file per record; graphics sharing a record share its file.
    std::string list;
    std::string names[graphicCount];
    uint32_t offsets[graphicCount] = {};
    for (int n = 0; n < graphicCount; ++n) {
        uint64_t offset = le32(&package[packageDirectoryOffset + 4 * n]);
        if (offset == 0) continue;
        std::string where = packagePath + " graphic " + std::to_string(n);
        if (offset < static_cast<uint64_t>(packageHeaderBytes) || offset + packageRecordHeaderBytes > package.size()) {
            warn(where, "its record lies outside the package; left out");
            continue;
        }
        offsets[n] = static_cast<uint32_t>(offset);
        for (int m = 0; m < n && names[n].empty(); ++m)
            if (offsets[m] == offset) names[n] = names[m];
        if (names[n].empty()) {
            names[n] = "g" + twoDigits(n) + ".bmp";
            uint64_t length = le32(&package[offset + 4]);
            uint64_t available = package.size() - offset - packageRecordHeaderBytes;
            if (length > available) {
                warn(where, "its bitmap runs past the end of the package; cut at the end");
                length = available;
            }
            auto begin = package.begin() + static_cast<ptrdiff_t>(offset + packageRecordHeaderBytes);
            Bytes bitmap(begin, begin + static_cast<ptrdiff_t>(length));
            if (bitmap.size() < 2 || bitmap[0] != 'B' || bitmap[1] != 'M')
                warn(where, "its record holds no BMP file; written as it stands");
            if (!writeWholeFile(dir + names[n], bitmap)) return 1;
        }
        list += "#" + twoDigits(n) + " " + names[n] + "," + std::to_string(le16(&package[offset])) + "," +
                std::to_string(le16(&package[offset + 2])) + "\r\n";
    }
    // A scene line fills slots from slot 0, so the occupied slots are written
    // in their order without the empty ones: drawn from the last to the
    // first, they lie over one another exactly as before.
    for (int s = 0; s < sceneCount; ++s) {
        std::string numbers;
        for (int k = 0; k < sceneSlots; ++k) {
            int g = package[packageSceneTableOffset + sceneSlots * s + k];
            if (g >= graphicCount) continue;
            numbers += (numbers.empty() ? "" : ",") + std::to_string(g);
        }
        if (!numbers.empty()) list += "%" + twoDigits(s) + " " + numbers + "\r\n";
    }
    list += "*\r\n";
    if (!writeWholeFile(dir + "graphics.txt", textBytes(list))) return 1;

    std::string stem = std::filesystem::path(packagePath).stem().string();
    if (stem.empty()) stem = "scenario";
    std::string configPath = dir + stem + ".qxt";
    const uint8_t* size = &package[packageSizeOffset];
    std::string config = "script.txt\r\ngraphics.txt\r\n" + sizeField(le16(size), configPath) + " " +
                         sizeField(le16(size + 2), configPath) + "\r\n";
    return writeWholeFile(configPath, textBytes(config)) ? 0 : 1;
}

// ---------------------------------------------------------------- MAIN

int usage() {
    std::fprintf(stderr,
                 "usage: tvaro-pack SCENARIO.qxt OUT.qxn\n"
                 "       tvaro-pack --unpack PACKAGE.qxn DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) return usage();
    if (argc == 4) {
        if (std::strcmp(argv[1], "--unpack") != 0) return usage();
        return unpack(argv[2], argv[3]);
    }
    if (argv[1][0] == '-') return usage();
    return pack(argv[1], argv[2]);
}
