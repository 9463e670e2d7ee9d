// check_text_form.cpp -- the checks of a text scenario: its configuration, its graphic list with the bitmaps it names, then its script.
//
// Sections: LINES, CONFIGURATION, GRAPHIC LIST, BITMAPS, ENTRY.
#include <cstring>
#include <string>
#include <vector>

#include "tools/check_parts.h"

namespace {

const size_t configLineLimit = configLineBytes - 1;  // the player keeps 255 bytes of a line
const int64_t listLimit = maxScriptBytes;           // a list is read whole, like a script

// ---------------------------------------------------------------- LINES

// The player's line reader over a file in memory: a CR ends a line and the
// byte after it is dropped, empty lines are skipped, an LF alone belongs to
// the line, bytes past 255 are dropped.
struct ConfigLine {
    std::string text;  // as the player keeps it
    size_t start;      // offset of its first byte
    size_t length;     // bytes in the file, the dropped ones included
};

int nextConfigLine(const std::vector<uint8_t>& bytes, size_t& pos, ConfigLine& line) {
    line.text.clear();
    line.length = 0;
    while (pos < bytes.size()) {
        uint8_t b = bytes[pos++];
        if (b == '\r') {
            ++pos;  // the LF, whatever it is
            if (line.length == 0) continue;
            break;
        }
        if (line.length++ == 0) line.start = pos - 1;
        if (line.text.size() < configLineLimit) line.text.push_back(static_cast<char>(b));
    }
    if (pos > bytes.size()) pos = bytes.size();
    return line.length != 0;
}

// The first line end that is not CR LF; 0 when there is none. A CR LF may
// be missing after the last line.
int badLineEnd(const std::vector<uint8_t>& bytes, size_t& at, int& lfAlone) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            ++i;
        } else if (bytes[i] == '\n' || (bytes[i] == '\r' && i + 1 < bytes.size())) {
            at = i;
            lfAlone = bytes[i] == '\n';
            return 1;
        }
    }
    return 0;
}

// One error for a file whose lines do not end in CR LF, saying what the
// player reads instead; 1 when there was one.
int reportLineEnds(const std::string& path, const std::vector<uint8_t>& bytes, const TextPositions& positions,
                   CheckList& list) {
    size_t at;
    int lfAlone;
    if (!badLineEnd(bytes, at, lfAlone)) return 0;
    int line, column;
    positionOf(positions, at, line, column);
    size_t pos = 0;
    ConfigLine first;
    nextConfigLine(bytes, pos, first);
    ConfigLine second;
    std::string reads = lfAlone ? "the player ends lines at CR LF only, so its first line reads " + quoted(first.text)
                        : nextConfigLine(bytes, pos, second)
                            ? "the player drops the byte after a CR, so its second line reads " + quoted(second.text)
                            : "the player drops the byte after a CR";
    addDiagnostic(list, path, line, column, true,
                  std::string(lfAlone ? "a line ends in LF without CR" : "a line ends in CR without LF") + ": " +
                      reads + "; save the file with CR LF line ends");
    return 1;
}

int digit(const std::string& text, size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; }

// A name written in UTF-8 where the player reads code page 932; 1 when so.
int reportUtf8Name(const std::string& name, const std::string& file, int line, int column, const char* what,
                   CheckList& list) {
    if (!looksLikeUtf8(reinterpret_cast<const uint8_t*>(name.data()), name.size())) return 0;
    addDiagnostic(list, file, line, column, true,
                  std::string(what) + " is written in UTF-8; the player reads names in Shift-JIS and would look for " +
                      quoted(name) + ": convert the scenario with tvaro-pack --from-utf8 SRC_DIR OUT_DIR");
    return 1;
}

// ---------------------------------------------------------------- CONFIGURATION

struct Configuration {
    ConfigLine lines[3];
    int lineNumber[3];  // editor lines, for diagnostics
    int count;          // lines the file holds, up to 3
    int width, height;
};

int readConfiguration(const std::string& path, Configuration& config, CheckList& list) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, listLimit, bytes)) {
        addDiagnostic(list, path, 0, 0, true, "cannot be opened (the player shows 'File not Open (config)')");
        return 0;
    }
    TextPositions positions;
    indexLines(bytes.data(), bytes.size(), positions);
    if (reportLineEnds(path, bytes, positions, list)) return 0;
    size_t pos = 0;
    static const char* const what[3] = {"the script's file name", "the graphic list's file name", "the size"};
    config.count = 0;
    for (int i = 0; i < 3; ++i) {
        if (!nextConfigLine(bytes, pos, config.lines[i])) {
            addDiagnostic(list, path, 0, 0, true, std::string("ends before ") + what[i] + " (line " +
                                                      std::to_string(i + 1) + " of the configuration)");
            return 0;
        }
        int column;
        positionOf(positions, config.lines[i].start, config.lineNumber[i], column);
        if (config.lines[i].length > configLineLimit) {
            addDiagnostic(list, path, config.lineNumber[i], static_cast<int>(configLineLimit) + 1, true,
                          std::string(what[i]) + " is longer than the 255 bytes the player keeps");
            return 0;
        }
        ++config.count;
    }
    // Three-digit fields at 0-2 and 4-6, each byte minus "0" as it stands.
    const std::string& size = config.lines[2].text;
    int values[2];
    for (int f = 0; f < 2; ++f) {
        size_t at = 4 * static_cast<size_t>(f);
        values[f] = sizeLineField(size.data(), static_cast<int>(size.size()), static_cast<int>(at));
        // A size over 999 is written with its hundreds past "9" (":" is 10),
        // as --unpack writes a package's: read as meant, so only a warning.
        int over999 = at < size.size() && static_cast<unsigned char>(size[at]) > '9' && digit(size, at + 1) &&
                      digit(size, at + 2);
        if (over999)
            addDiagnostic(list, path, config.lineNumber[2], static_cast<int>(at) + 1, false,
                          std::string("the ") + (f ? "height" : "width") + " at positions " + std::to_string(at) +
                              "-" + std::to_string(at + 2) + " is written past the digits: the player reads it as " +
                              std::to_string(values[f]));
        else if (!digit(size, at) || !digit(size, at + 1) || !digit(size, at + 2))
            addDiagnostic(list, path, config.lineNumber[2], static_cast<int>(at) + 1, true,
                          std::string("the ") + (f ? "height" : "width") +
                              " is not three digits at positions " + std::to_string(at) + "-" +
                              std::to_string(at + 2) + ": the player reads it as " + std::to_string(values[f]));
    }
    config.width = values[0];
    config.height = values[1];
    if ((config.width > placedWidth || config.height > placedHeight) && config.width != 0)
        addDiagnostic(list, path, config.lineNumber[2], 1, false,
                      "the display area " + std::to_string(config.width) + " x " + std::to_string(config.height) +
                          " is larger than the 640 x 240 machine: the player warns at every start");
    return 1;
}

// ---------------------------------------------------------------- GRAPHIC LIST

struct ListGraphic {
    std::string name;  // empty: not defined
    int64_t x, y;
    int line, column;  // where the name stands
};

struct SlotPlace {
    int line, column;  // where the number of the slot was last written
};

struct GraphicList {
    ListGraphic graphics[graphicCount];
    int scenes[sceneCount][sceneSlots];  // -1 empty
    SlotPlace slotPlaces[sceneCount][sceneSlots];
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int twoDigitNumber(const std::string& line) {
    if (line.size() < 3 || !isDigit(line[1]) || !isDigit(line[2])) return -1;
    return (line[1] - '0') * 10 + (line[2] - '0');
}

// A run of digits from pos, as the player reads it; pos ends on the
// character that ended it.
int64_t numberRun(const std::string& line, size_t& pos) {
    int64_t value = 0;
    while (pos < line.size() && isDigit(line[pos])) {
        if (value < 100000000) value = value * 10 + (line[pos] - '0');
        ++pos;
    }
    return value;
}

void readGraphicLine(const std::string& file, const ConfigLine& cl, int line, GraphicList& list, CheckList& out) {
    const std::string& text = cl.text;
    int n = twoDigitNumber(text);
    if (n < 0) {
        addDiagnostic(out, file, line, 2, true, "passed over: the graphic number at positions 1-2 is not two digits");
        return;
    }
    size_t comma = text.size() > 4 ? text.find(',', 4) : std::string::npos;
    if (comma == std::string::npos) {
        addDiagnostic(out, file, line, static_cast<int>(text.size()) + 1, true,
                      "passed over: no comma after the file name (#NN NAME,X,Y)");
        return;
    }
    ListGraphic& g = list.graphics[n];
    if (!g.name.empty())
        addDiagnostic(out, file, line, 1, false,
                      "graphic " + std::to_string(n) + " is defined again: this line replaces line " +
                          std::to_string(g.line));
    g.name = text.substr(4, comma - 4);
    g.line = line;
    g.column = 5;
    // x, one separator, y: a run that is empty where text follows reads 0.
    size_t pos = comma + 1;
    size_t xAt = pos;
    g.x = numberRun(text, pos);
    if (pos == xAt && pos < text.size())
        addDiagnostic(out, file, line, static_cast<int>(pos) + 1, true,
                      "x is not a number here: the player reads it as 0");
    if (pos < text.size()) ++pos;
    size_t yAt = pos;
    g.y = numberRun(text, pos);
    if (pos == yAt)
        addDiagnostic(out, file, line, static_cast<int>(pos) + 1, pos < text.size(),
                      pos < text.size() ? "y is not a number here (one separator after x): the player reads it as 0"
                                        : "no y after x: the player reads it as 0");
    if (g.name.empty()) {
        addDiagnostic(out, file, line, 5, true, "no file name before the comma: the graphic stays undefined");
        g.line = 0;
    }
}

void readSceneLine(const std::string& file, const ConfigLine& cl, int line, GraphicList& list, CheckList& out) {
    const std::string& text = cl.text;
    int s = twoDigitNumber(text);
    if (s < 0) {
        addDiagnostic(out, file, line, 2, true, "passed over: the scene number at positions 1-2 is not two digits");
        return;
    }
    size_t pos = text.size() < 4 ? text.size() : 4;
    if (!digit(text, pos))
        addDiagnostic(out, file, line, static_cast<int>(pos) + 1, true,
                      "no graphic number at position 4: the player puts graphic 0 into slot 0");
    for (int k = 0; k < sceneSlots; ++k) {
        size_t at = pos;
        int64_t g = numberRun(text, pos);
        if (g >= graphicCount) {
            addDiagnostic(out, file, line, static_cast<int>(at) + 1, true,
                          "graphic " + std::to_string(g) + " is out of range (0-99): the player finds no file "
                          "for it and shows 'File not Open'");
            g = -2;  // judged here, not again as undefined
        }
        list.scenes[s][k] = static_cast<int>(g);
        list.slotPlaces[s][k] = SlotPlace{line, static_cast<int>(at) + 1};
        if (pos >= text.size()) return;
        ++pos;  // the separator
        if (!digit(text, pos)) break;
        if (k == sceneSlots - 1) {
            addDiagnostic(out, file, line, static_cast<int>(pos) + 1, false,
                          "a scene holds four graphics: the rest of the line is not read");
            return;
        }
    }
    // The list ended at a separator not followed by a digit; a number
    // further on is not read.
    for (size_t i = pos; i < text.size(); ++i)
        if (isDigit(text[i])) {
            addDiagnostic(out, file, line, static_cast<int>(pos) + 1, true,
                          "the list of graphics ends here (one separator between numbers, then a digit): " +
                              quoted(text.substr(pos)) + " is not read");
            return;
        }
}

// Reads the list as the player does; 0 when it cannot be read at all.
int readGraphicList(const std::string& path, const std::string& configPath, int configLine, GraphicList& list,
                    CheckList& out) {
    for (ListGraphic& g : list.graphics) g = ListGraphic{std::string(), 0, 0, 0, 0};
    for (auto& scene : list.scenes)
        for (int& slot : scene) slot = -1;
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, listLimit, bytes)) {
        addDiagnostic(out, configPath, configLine, 1, true,
                      "the graphic list " + path + " cannot be opened: the player shows 'File not Open (graphic)' "
                      "and no scene has pictures");
        return 0;
    }
    TextPositions positions;
    indexLines(bytes.data(), bytes.size(), positions);
    if (reportLineEnds(path, bytes, positions, out)) return 0;
    size_t pos = 0;
    ConfigLine cl;
    while (nextConfigLine(bytes, pos, cl)) {
        int line, column;
        positionOf(positions, cl.start, line, column);
        if (cl.length > configLineLimit)
            addDiagnostic(out, path, line, static_cast<int>(configLineLimit) + 1, false,
                          "longer than the 255 bytes the player keeps: the rest of the line is dropped");
        char first = cl.text[0];
        if (first == '*') {
            // What follows is never read; a definition there was meant to be.
            while (nextConfigLine(bytes, pos, cl)) {
                if (cl.text[0] != '#' && cl.text[0] != '%') continue;
                positionOf(positions, cl.start, line, column);
                addDiagnostic(out, path, line, 1, false, "after the '*' line: the player reads no further");
                break;
            }
            return 1;
        }
        if (first == '#') readGraphicLine(path, cl, line, list, out);
        else if (first == '%') readSceneLine(path, cl, line, list, out);
    }
    return 1;
}

// ---------------------------------------------------------------- BITMAPS

// Scenes naming graphics the list does not define, then every defined
// graphic's file. A graphic no scene draws is never opened by the player,
// so its faults are warnings.
void checkGraphics(const std::string& directory, const std::string& listPath, const GraphicList& list, int width,
                   int height, CheckList& out) {
    int used[graphicCount] = {};
    for (int s = 0; s < sceneCount; ++s)
        for (int k = 0; k < sceneSlots; ++k) {
            int g = list.scenes[s][k];
            if (g < 0) continue;
            const SlotPlace& at = list.slotPlaces[s][k];
            if (s == 0) {
                // Scene 0 shows the background alone.
                if (k == 0)
                    addDiagnostic(out, listPath, at.line, 1, false,
                                  "scene 0 is never drawn with graphics: %g00 shows the background alone");
                continue;
            }
            used[g] = 1;
            if (list.graphics[g].name.empty())
                addDiagnostic(out, listPath, at.line, at.column, true,
                              "scene " + std::to_string(s) + " names graphic " + std::to_string(g) +
                                  ", which no # line defines: the player shows 'File not Open'");
        }
    for (int n = 0; n < graphicCount; ++n) {
        const ListGraphic& g = list.graphics[n];
        if (g.name.empty()) continue;
        std::string what = "graphic " + std::to_string(n) + "'s file " + quoted(g.name);
        if (reportUtf8Name(g.name, listPath, g.line, g.column, what.c_str(), out)) continue;
        char path[4096];
        HostFile file = platScenarioPath(directory.c_str(), g.name.c_str(), path, sizeof path)
                            ? platOpenFile(path)
                            : nullptr;
        if (!file) {
            addDiagnostic(out, listPath, g.line, g.column, used[n] != 0,
                          what + " is not found (the player shows 'File not Open'" +
                              (used[n] ? ")" : "; no scene draws it)"));
            continue;
        }
        BitmapPlace place = {listPath, g.line, g.column, what, used[n] != 0};
        checkBitmap(file, 0, platFileSize(file), g.x, g.y, width, height, place, out);
        platCloseFile(file);
    }
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

}  // namespace

// ---------------------------------------------------------------- ENTRY

void checkTextScenario(const std::string& configPath, CheckList& list) {
    static Configuration config;
    if (!readConfiguration(configPath, config, list)) return;
    std::string directory = directoryOf(configPath);
    const std::string& scriptName = config.lines[0].text;
    const std::string& listName = config.lines[1].text;
    int scriptNameUtf8 = reportUtf8Name(scriptName, configPath, config.lineNumber[0], 1, "the script's name", list);
    int listNameUtf8 = reportUtf8Name(listName, configPath, config.lineNumber[1], 1, "the graphic list's name", list);

    static ScriptSetting setting;
    setting.width = config.width;
    setting.height = config.height;
    setting.scenesKnown = 0;
    static GraphicList graphics;
    char path[4096];
    if (!listNameUtf8) {
        if (!platScenarioPath(directory.c_str(), listName.c_str(), path, sizeof path)) path[0] = 0;
        if (readGraphicList(path, configPath, config.lineNumber[1], graphics, list)) {
            setting.scenesKnown = 1;
            for (int s = 0; s < sceneCount; ++s) {
                setting.sceneDefined[s] = 0;
                for (int k = 0; k < sceneSlots; ++k) setting.sceneDefined[s] |= graphics.scenes[s][k] != -1;
            }
            checkGraphics(directory, path, graphics, config.width, config.height, list);
        }
    }
    if (scriptNameUtf8) return;
    if (!platScenarioPath(directory.c_str(), scriptName.c_str(), path, sizeof path)) path[0] = 0;
    std::vector<uint8_t> script;
    HostFile file = platOpenFile(path);
    int64_t size = file ? platFileSize(file) : 0;
    if (file) platCloseFile(file);
    if (!file) {
        addDiagnostic(list, configPath, config.lineNumber[0], 1, true,
                      "the script " + quoted(scriptName) + " is not found (the player shows 'File not Open')");
        return;
    }
    if (size > maxScriptBytes || !readWholeFile(path, maxScriptBytes, script)) {
        addDiagnostic(list, configPath, config.lineNumber[0], 1, true,
                      "the script " + quoted(scriptName) + " is larger than the 256 MiB the player reads");
        return;
    }
    setting.file = path;
    setting.script = script.data();
    setting.size = script.size();
    checkScript(setting, list);
}
