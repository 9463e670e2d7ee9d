// from_utf8.cpp -- tvaro-pack --from-utf8: a scenario an author wrote in UTF-8, copied as the player reads it.
//
// The configuration, the script and the graphic list are converted from
// UTF-8 to code page 932, every line end (LF, CR LF or CR) written as CR
// LF; a byte order mark at a file's start is dropped. The names inside them
// are converted with the text, and each file is written under the name the
// player will look for (on this host, the converted name as host text), so
// the copy plays and packs as a scenario made in Shift-JIS by hand. The
// graphics' files are copied byte for byte.
//
// Every text is converted once before anything is written: a character
// with no code page 932 form, or bytes that are not UTF-8, are listed with
// file, line and column (in characters, from 1) and nothing is written. A
// fault while writing removes the files the run made.
//
// Sections: UTF-8, CONVERSION, NAMES, MAIN.
#include "tools/from_utf8.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp932_encoder.h"
#include "platform/new_file.h"
#include "platform/shift_jis.h"
#include "platform/text_engine.h"
#include "platform/utf8_append.h"
#include "scenario/package_format.h"
#include "tools/pack_files.h"
#include "tools/pack_scenario.h"

namespace {

const size_t lineKept = 255;            // the player keeps 255 bytes of a line
const size_t pendingBytes = 64 * 1024;  // converted bytes gathered before a write
const int shownFaults = 20;             // per file; the rest are counted

// ---------------------------------------------------------------- UTF-8

// How many bytes a sequence that starts with b takes; 0 when none starts so.
int sequenceLength(unsigned char b) {
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

// Whether b may follow first as the sequence's second byte: the ranges that
// leave out overlong forms, surrogates and code points past U+10FFFF.
int secondByteFits(unsigned char first, unsigned char b) {
    unsigned char low = 0x80, high = 0xBF;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
    return b >= low && b <= high;
}


// "U+301C 〜" (the character itself where it is no control).
std::string describeCharacter(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    std::string text = code;
    if (c >= 0xA0) {
        text += " ";
        appendUtf8(text, c);
    }
    return text;
}

// ---------------------------------------------------------------- CONVERSION

enum TextKind { configurationText, scriptText, graphicListText };

// A name inside the scenario's files.
struct Name {
    std::string text;     // code page 932, as the copy holds it
    std::string written;  // UTF-8, as the author wrote it
};

// One text file being converted, a block at a time, checked only or written.
struct Conversion {
    std::string path;        // the source, as messages name it
    TextKind kind;
    Output* out;             // null: converted and checked, not written
    int line, column;        // where the next character stands, from 1
    int afterCr;             // the last character was a CR: an LF now belongs to its line end
    int started;             // a character has been read: a byte order mark now is text
    unsigned char sequence[4];
    int have, need;          // bytes of the sequence gathered, and its length
    int inBadRun;            // bytes that are not UTF-8 were met since the last character
    int faults;
    int failed;              // a write failed
    std::string pending;     // converted bytes not yet written
    std::string lineText;    // the line being converted, code page 932, first 255 bytes
    std::string lineWritten; // the same line as written (UTF-8)
    int lineCount;           // non-empty lines so far
    int listEnded;           // the graphic list's "*" was met
    std::vector<Name> names; // configuration: its first two lines; list: each graphic's name
};

void startConversion(Conversion& c, const std::string& path, TextKind kind, Output* out) {
    c.path = path;
    c.kind = kind;
    c.out = out;
    c.line = c.column = 1;
    c.afterCr = c.started = c.have = c.need = c.inBadRun = c.faults = c.failed = 0;
    c.pending.clear();
    c.lineText.clear();
    c.lineWritten.clear();
    c.lineCount = c.listEnded = 0;
    c.names.clear();
}

void conversionFault(Conversion& c, int line, int column, const std::string& what) {
    if (++c.faults <= shownFaults)
        std::fprintf(stderr, "%s:%d:%d: error: %s\n", c.path.c_str(), line, column, what.c_str());
}

// The names a line gives, read as the player reads the line.
void lineEnded(Conversion& c) {
    const std::string& line = c.lineText;
    const std::string& written = c.lineWritten;
    if (line.empty()) return;
    ++c.lineCount;
    if (c.kind == configurationText && c.lineCount <= 2) c.names.push_back(Name{line, written});
    if (c.kind != graphicListText || c.listEnded) return;
    if (line[0] == '*') c.listEnded = 1;
    // "#nn name,x,y": the name runs from position 4 to the first comma.
    bool numbered = line.size() >= 4 && line[0] == '#' && line[1] >= '0' && line[1] <= '9' && line[2] >= '0' &&
                    line[2] <= '9';
    size_t comma = numbered ? line.find(',', 4) : std::string::npos;
    // Position 4 and the comma are the same characters in both forms.
    size_t writtenComma = written.find(',', 4);
    if (comma != std::string::npos && writtenComma != std::string::npos)
        c.names.push_back(Name{line.substr(4, comma - 4), written.substr(4, writtenComma - 4)});
}

void flushPending(Conversion& c) {
    if (c.out && !c.failed && !writeOutput(*c.out, c.pending.data(), c.pending.size())) c.failed = 1;
    c.pending.clear();
}

void emit(Conversion& c, const unsigned char* bytes, int count) {
    c.pending.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    if (c.lineText.size() + count <= lineKept) c.lineText.append(reinterpret_cast<const char*>(bytes), count);
    if (c.pending.size() >= pendingBytes) flushPending(c);
}

void endLine(Conversion& c) {
    c.pending += "\r\n";
    lineEnded(c);
    c.lineText.clear();
    c.lineWritten.clear();
    ++c.line;
    c.column = 1;
}

void takeCharacter(Conversion& c, char32_t ch) {
    int wasStart = !c.started;
    c.started = 1;
    c.inBadRun = 0;
    if (ch == 0xFEFF && wasStart) return;  // a byte order mark says UTF-8, no more
    if (ch == '\n' && c.afterCr) {
        c.afterCr = 0;
        return;
    }
    c.afterCr = ch == '\r';
    if (ch == '\r' || ch == '\n') {
        endLine(c);
        return;
    }
    if (c.kind != scriptText && c.lineWritten.size() < 4 * lineKept) appendUtf8(c.lineWritten, ch);
    unsigned char bytes[2];
    int count = encodeCp932(ch, bytes);
    if (count == 0) conversionFault(c, c.line, c.column, describeCharacter(ch) + " has no Shift-JIS (code page 932) form");
    else emit(c, bytes, count);
    ++c.column;
}

// A run of bytes that are not UTF-8 is one fault, and one column.
void badSequence(Conversion& c) {
    c.have = c.need = 0;
    if (c.inBadRun) return;
    c.inBadRun = 1;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", c.sequence[0]);
    conversionFault(c, c.line, c.column,
                    std::string("bytes from ") + hex + " are not UTF-8 (save the file as UTF-8)");
    c.started = 1;
    c.afterCr = 0;
    ++c.column;
}

void takeByte(Conversion& c, unsigned char b) {
    if (c.have > 0) {
        bool fits = c.have == 1 ? secondByteFits(c.sequence[0], b) : (b & 0xC0) == 0x80;
        if (!fits) {
            badSequence(c);  // and b starts afresh
        } else {
            c.sequence[c.have++] = b;
            if (c.have < c.need) return;
            char32_t ch = c.sequence[0] & (0xFF >> (c.need + 1));
            for (int i = 1; i < c.need; ++i) ch = ch << 6 | (c.sequence[i] & 0x3F);
            c.have = c.need = 0;
            takeCharacter(c, ch);
            return;
        }
    }
    int length = sequenceLength(b);
    if (length == 1) {
        takeCharacter(c, b);
        return;
    }
    c.sequence[0] = b;
    if (length == 0) {
        badSequence(c);
        return;
    }
    c.have = 1;
    c.need = length;
}

// Converts file from its start; 1 when every character converted (and,
// writing, every byte was written).
int convertText(HostFile file, Conversion& c) {
    static unsigned char block[64 * 1024];
    if (!platSeekFile(file, 0, seekBegin)) {
        fault(c.path, "cannot be read");
        return 0;
    }
    int64_t left = platFileSize(file);
    while (left > 0) {
        uint32_t want = left < static_cast<int64_t>(sizeof block) ? static_cast<uint32_t>(left) : sizeof block;
        if (platReadFile(file, block, want) != want) {
            fault(c.path, "cannot be read");
            return 0;
        }
        for (uint32_t i = 0; i < want; ++i) takeByte(c, block[i]);
        left -= want;
    }
    if (c.have > 0) badSequence(c);  // cut off by the end of the file
    lineEnded(c);                    // the last line needs no line end
    flushPending(c);
    if (c.faults > shownFaults)
        fault(c.path, std::to_string(c.faults - shownFaults) +
                          (c.faults - shownFaults == 1 ? " more character cannot" : " more characters cannot") + " be converted");
    return c.faults == 0 && !c.failed;
}

// ---------------------------------------------------------------- NAMES

// The components of a name in the scenario's files, split at '\' and '/'
// where they are characters of their own; 0 when one is "." or "..": the
// copy's names stay inside its folder without resolving anything.
int plainName(const std::string& name) {
    std::string component;
    for (size_t i = 0; i <= name.size(); ++i) {
        unsigned char b = i < name.size() ? static_cast<unsigned char>(name[i]) : '/';
        if (isShiftJisLeadByte(b) && i + 1 < name.size()) {
            component += name.substr(i++, 2);
        } else if (b == '\\' || b == '/') {
            if (component == "." || component == "..") return 0;
            component.clear();
        } else {
            component += static_cast<char>(b);
        }
    }
    return 1;
}

// A file of the copy: where it comes from and where it goes.
struct CopiedFile {
    std::string name;     // as the scenario's files give it (code page 932); the configuration: its host name
    std::string where;    // the file and line that name it, for messages
    std::string source;   // host path
    HostFile file;
    TextKind kind;
    int text;             // 1 converted, 0 copied as it is
    std::string target;   // host path in the output folder
};

// The configuration's own name, checked to have a code page 932 form: a
// player that reads names in that code page could not open it otherwise.
int nameConverts(const std::string& hostName, const std::string& path) {
    Conversion c;
    startConversion(c, path + " (its name)", scriptText, nullptr);
    for (unsigned char b : hostName) takeByte(c, b);
    if (c.have > 0) badSequence(c);
    return c.faults == 0;
}

// The one .qxt file of dir; empty with a message when there is none or more.
std::string findConfiguration(const std::string& dir) {
    std::error_code error;
    std::vector<std::string> found;
    if (!std::filesystem::is_directory(dir, error)) {
        fault(dir, "is not a directory (SRC_DIR is the folder that holds the .qxt)");
        return std::string();
    }
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        std::string extension = name.size() > 4 ? name.substr(name.size() - 4) : "";
        for (char& ch : extension) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
        if (extension == ".qxt" && it->is_regular_file(error)) found.push_back(name);
    }
    if (error) fault(dir, "cannot be listed");
    else if (found.empty()) fault(dir, "holds no .qxt configuration");
    else if (found.size() > 1) fault(dir, "holds " + std::to_string(found.size()) + " .qxt configurations; one is copied at a time");
    return found.size() == 1 && !error ? found[0] : std::string();
}

// ---------------------------------------------------------------- MAIN

struct Copy {
    std::string srcDir, outDir;  // end with '/'
    std::vector<CopiedFile> files;
    int faults;                  // characters that do not convert, in all files
};

void closeFiles(Copy& copy) {
    for (CopiedFile& f : copy.files) platCloseFile(f.file);
    copy.files.clear();
}

// 1 when real, a resolved path, is folder or lies inside it.
int liesInside(const std::string& real, const std::string& folder) {
    if (real.compare(0, folder.size(), folder) != 0) return 0;
    return real.size() == folder.size() || folder.back() == '/' || real[folder.size()] == '/';
}

// The file a name gives in the source folder. A name whose characters the
// code page writes in another form (U+301C as U+FF5E) is, on disk, still
// the file the author named: when the converted name finds nothing there,
// the name as written is joined instead.
HostFile openSource(const Copy& copy, const TextScenario& scenario, const Name& name, const std::string& what,
                    const std::string& where, std::string& path) {
    char joined[4096];
    HostFileId id;
    bool found = platScenarioPath(copy.srcDir.c_str(), name.text.c_str(), joined, sizeof joined) &&
                 hostFileId(joined, &id);
    if (found || name.written == decodeCp932(name.text.data(), static_cast<int>(name.text.size())))
        return openNamed(scenario, name.text, what, where, path);
    path = copy.srcDir;
    for (char ch : name.written) path += ch == '\\' ? '/' : ch;
    std::string real;
    if (hostRealPath(path.c_str(), real) && !liesInside(real, scenario.realDirectory)) {
        fault(where, what + " " + name.written + " leads outside the scenario's folder " + scenario.realDirectory);
        return nullptr;
    }
    return openInput(path);
}

// Opens a file the scenario names and converts it (checked only); 1 when it
// was opened, even if some of its characters do not convert.
int addNamedFile(Copy& copy, const TextScenario& scenario, const Name& name, const std::string& what,
                 const std::string& where, TextKind kind, int text, std::vector<Name>* names) {
    CopiedFile f{name.text, where, std::string(), nullptr, kind, text, std::string()};
    if (!plainName(name.text)) {
        fault(where, what + " " + name.written + " has a . or .. in it; the copy names its files plainly");
        return 0;
    }
    f.file = openSource(copy, scenario, name, what, where, f.source);
    if (!f.file) return 0;
    copy.files.push_back(f);
    if (!text) return 1;
    Conversion c;
    startConversion(c, f.source, kind, nullptr);
    if (!convertText(f.file, c) && c.faults == 0) return 0;
    copy.faults += c.faults;
    if (names) *names = c.names;
    return 1;
}

// Reads and converts everything the copy is made of, writing nothing.
int gather(Copy& copy) {
    std::string configName = findConfiguration(copy.srcDir);
    if (configName.empty()) return 0;
    static TextScenario scenario;
    scenario.directory = copy.srcDir;
    scenario.allowOutside = 0;
    if (!hostRealPath(copy.srcDir.c_str(), scenario.realDirectory)) {
        fault(copy.srcDir, "cannot be resolved");
        return 0;
    }
    std::string configPath = copy.srcDir + configName;
    if (!nameConverts(configName, configPath)) ++copy.faults;
    CopiedFile config{configName, configPath, configPath, openInput(configPath), configurationText, 1, ""};
    if (!config.file) return 0;
    copy.files.push_back(config);
    Conversion c;
    startConversion(c, configPath, configurationText, nullptr);
    if (!convertText(config.file, c) && c.faults == 0) return 0;
    copy.faults += c.faults;
    if (c.names.size() < 2) {
        fault(configPath, c.names.empty() ? "ends before the script's file name" : "ends before the graphic list's file name");
        return 0;
    }
    std::vector<Name> graphics;
    if (!addNamedFile(copy, scenario, c.names[0], "the script's name", configPath, scriptText, 1, nullptr) ||
        !addNamedFile(copy, scenario, c.names[1], "the graphic list's name", configPath, graphicListText, 1, &graphics))
        return 0;
    std::string listPath = copy.files.back().source;
    // The package made from the copy holds the script and every bitmap at
    // least once: sizes that cannot fit in one are refused before a byte
    // is copied, as packing refuses them.
    uint64_t packed = packageHeaderBytes + static_cast<uint64_t>(platFileSize(copy.files[1].file));
    for (const Name& name : graphics) {
        int known = 0;
        for (const CopiedFile& f : copy.files) known |= !f.text && f.name == name.text;
        if (known) continue;
        if (!addNamedFile(copy, scenario, name, "the name", listPath, scriptText, 0, nullptr)) return 0;
        const CopiedFile& bitmap = copy.files.back();
        int64_t size = platFileSize(bitmap.file);
        packed += packageRecordHeaderBytes + static_cast<uint64_t>(size < 0 ? 0 : size);
        if (packed > maxPackageBytes) {
            fault(bitmap.source, "its " + std::to_string(size) + " bytes would take the package past 4 GiB");
            return 0;
        }
    }
    return 1;
}

// Where each file goes, every name checked before the first is made.
int placeFiles(Copy& copy, int force) {
    for (size_t i = 0; i < copy.files.size(); ++i) {
        CopiedFile& f = copy.files[i];
        char joined[4096];
        if (i == 0) f.target = copy.outDir + f.name;
        else if (platScenarioPath(copy.outDir.c_str(), f.name.c_str(), joined, sizeof joined)) f.target = joined;
        else {
            fault(f.where, "the name " + hostText(f.name) + " gives no usable path");
            return 0;
        }
        HostFileId a, b;
        for (size_t j = 0; j < i; ++j)
            if (copy.files[j].target == f.target && (copy.files[j].text != f.text ||
                                                     !hostFileId(f.source.c_str(), &a) ||
                                                     !hostFileId(copy.files[j].source.c_str(), &b) || !sameHostFile(a, b))) {
                fault(f.target, "would be written from both " + copy.files[j].source + " and " + f.source);
                return 0;
            }
        if (!notAnInput(f.target) || (!force && !nameIsFree(f.target))) return 0;
    }
    return 1;
}

int writeFiles(Copy& copy, int force) {
    std::vector<Output> outs;
    int written = 1;
    for (size_t i = 0; i < copy.files.size() && written; ++i) {
        CopiedFile& f = copy.files[i];
        bool done = false;
        for (size_t j = 0; j < i; ++j) done |= copy.files[j].target == f.target;
        if (done) continue;  // one file named twice is written once
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(f.target).parent_path(), error);
        outs.push_back(Output{std::string(), nullptr, 0});
        Output& out = outs.back();
        if (!createOutput(out, f.target, force)) {
            written = 0;
        } else if (f.text) {
            Conversion c;
            startConversion(c, f.source, f.kind, &out);
            written = convertText(f.file, c);  // a file changed since it was checked fails here
        } else {
            written = platSeekFile(f.file, 0, seekBegin) &&
                      copyBlocks(f.file, f.source, static_cast<uint64_t>(platFileSize(f.file)), 0, out);
        }
        if (written) written = closeOutput(out);
    }
    if (!written)
        for (Output& out : outs) discardOutput(out);
    return written;
}

int copyScenario(Copy& copy, int force) {
    if (!gather(copy)) return 1;
    if (copy.faults) {
        fault(copy.srcDir, std::to_string(copy.faults) + (copy.faults == 1 ? " character cannot" : " characters cannot") +
                               " be converted; nothing was written");
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(copy.outDir, error);
    if (!std::filesystem::is_directory(copy.outDir)) {
        fault(copy.outDir, "cannot be made a directory");
        return 1;
    }
    if (!placeFiles(copy, force) || !writeFiles(copy, force)) return 1;
    return 0;
}

std::string withSlash(const std::string& dir) { return dir.empty() || dir.back() == '/' ? dir : dir + "/"; }

}  // namespace

int fromUtf8(const std::string& srcDir, const std::string& outDir, int force) {
    static Copy copy;
    copy.srcDir = withSlash(srcDir);
    copy.outDir = withSlash(outDir);
    copy.faults = 0;
    int status = copyScenario(copy, force);
    closeFiles(copy);
    return status;
}
