// pack.cpp -- tvaro-pack: compiles a text scenario into one package, and takes a package apart.
//
//   tvaro-pack [--allow-outside] [--no-check] SCENARIO.qxt OUT.qxn
//                          configuration, script, graphic list and bitmaps into one package
//   tvaro-pack --unpack [--force] PACKAGE.qxn DIR
//                          back out as an editable text scenario
//   tvaro-pack --from-utf8 [--force] SRC_DIR OUT_DIR
//                          a scenario written in UTF-8 copied as Shift-JIS (from_utf8.cpp)
//   tvaro-pack --check [--json] SCENARIO
//                          every problem of a .qxt or .qxn, one a line (pack_check.cpp)
//   tvaro-pack --html [--title TEXT] [--allow-outside] [--no-check] STORY.qxn|SCENARIO.qxt OUT.html
//                          the story as one web page that plays from disk (pack_html.cpp)
//   tvaro-pack --bundle windows [--allow-outside] [--no-check] STORY OUT.zip
//                          the story with the Windows player, to unzip and double-click (pack_bundle.cpp)
//   tvaro-pack --new DIR   a short story to start from (pack_new.cpp)
//   tvaro-pack --lsp       the language server for editors (lsp.cpp)
//   tvaro-pack --stats [--json] STORY
//                          its pages, characters, choices and reading time (pack_stats.cpp)
//
// A text scenario is checked before it is packed (pack_check.cpp): the
// checker's findings go to the standard error, and an error stops the run
// before a file is made, unless --no-check.
//
// The text scenario is read with the player's own rules (CR LF lines, empty
// lines skipped, fixed positions, number runs); where the player would play
// something a package cannot hold, or a file is missing, the tool stops with
// the file and the fault. A name in the scenario that leads outside its
// folder is refused unless --allow-outside: the player follows such names,
// but a package made of them would carry files its author never meant to
// give away. Outputs are made new, never written through a link and never
// over an input; unpacking refuses an existing name unless --force.
// Exit status: 0 done, 1 a fault, 2 a usage error.
//
// Sections: PACK, UNPACK, MAIN. The text scenario is read in pack_scenario.cpp.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/new_file.h"
#include "platform/platform.h"
#include "scenario/package_format.h"
#include "tools/from_utf8.h"
#include "tools/lsp.h"
#include "tools/pack_bundle.h"
#include "tools/pack_check.h"
#include "tools/pack_files.h"
#include "tools/pack_html.h"
#include "tools/pack_new.h"
#include "tools/pack_scenario.h"
#include "tools/pack_stats.h"
#include "tvaro_version.h"

namespace {

const uint64_t packageLimit = maxPackageBytes;

// ---------------------------------------------------------------- PACK

// The files a package is made of, open from the checks to the copying.
struct PackInputs {
    HostFile script;
    std::string scriptPath;
    uint32_t scriptSize;
    HostFile bitmaps[graphicCount];  // null: no record of its own
    std::string bitmapPaths[graphicCount];
    uint32_t bitmapSizes[graphicCount];
    uint32_t offsets[graphicCount];  // directory entries; 0 for none
};

void closeInputs(PackInputs& in) {
    platCloseFile(in.script);
    in.script = nullptr;
    for (HostFile& f : in.bitmaps) {
        platCloseFile(f);
        f = nullptr;
    }
}

// Opens the script and every bitmap and lays out the package from their
// sizes, before a byte of them is read: a file too large for the package
// is refused from its size alone.
int openPackInputs(const TextScenario& scenario, const std::string& configPath, PackInputs& in) {
    in.script = openNamed(scenario, scenario.scriptName, "the script's name", configPath, in.scriptPath);
    if (!in.script) return 0;
    int64_t scriptSize = platFileSize(in.script);
    if (scriptSize < 0 || scriptSize > maxScriptBytes) {
        fault(in.scriptPath, "larger than the 256 MiB a script may be");
        return 0;
    }
    in.scriptSize = static_cast<uint32_t>(scriptSize);
    uint64_t end = packageHeaderBytes + in.scriptSize;

    // Records in graphic order; graphics naming the same file at the same
    // position share one record. Undefined graphics keep directory entry 0.
    for (int n = 0; n < graphicCount; ++n) {
        const Graphic& g = scenario.graphics[n];
        in.offsets[n] = 0;
        if (g.name.empty()) continue;
        int shared = -1;
        for (int m = 0; m < n && shared < 0; ++m) {
            const Graphic& h = scenario.graphics[m];
            if (h.name == g.name && h.x == g.x && h.y == g.y) shared = m;
        }
        if (shared >= 0) {
            in.offsets[n] = in.offsets[shared];
            continue;
        }
        std::string where = scenario.listPath + " line " + std::to_string(g.line);
        std::string& path = in.bitmapPaths[n];
        in.bitmaps[n] = openNamed(scenario, g.name, "the name", where, path);
        if (!in.bitmaps[n]) return 0;
        int64_t size = platFileSize(in.bitmaps[n]);
        if (size < 0) {
            fault(path, "cannot be read");
            return 0;
        }
        if (end + packageRecordHeaderBytes + static_cast<uint64_t>(size) > packageLimit) {
            fault(path, "its " + std::to_string(size) + " bytes would take the package past 4 GiB");
            return 0;
        }
        uint8_t magic[2];
        if (size < 2 || !readAt(in.bitmaps[n], 0, magic, 2) || magic[0] != 'B' || magic[1] != 'M' ||
            !platSeekFile(in.bitmaps[n], 0, seekBegin)) {
            fault(path, "is not a BMP file (it does not begin with BM)");
            return 0;
        }
        in.offsets[n] = static_cast<uint32_t>(end);
        in.bitmapSizes[n] = static_cast<uint32_t>(size);
        end += packageRecordHeaderBytes + static_cast<uint64_t>(size);
    }
    return 1;
}

// The package's header, its masked script, then its records, each bitmap
// copied a block at a time.
int writePackage(const TextScenario& scenario, PackInputs& in, Output& out) {
    uint8_t header[packageHeaderBytes] = {};
    std::memcpy(header, packageMagic, packageMagicBytes);
    putLe16(&header[packageSizeOffset], scenario.width);
    putLe16(&header[packageSizeOffset + 2], scenario.height);
    for (int s = 0; s < sceneCount; ++s)
        for (int k = 0; k < sceneSlots; ++k) {
            int g = scenario.scenes[s][k];
            header[packageSceneTableOffset + sceneSlots * s + k] = g < 0 ? packageEmptySlot : static_cast<uint8_t>(g);
        }
    for (int n = 0; n < graphicCount; ++n) putLe32(&header[packageDirectoryOffset + 4 * n], in.offsets[n]);
    putLe32(&header[packageScriptLengthOffset], in.scriptSize);
    if (!writeOutput(out, header, sizeof header) ||
        !copyBlocks(in.script, in.scriptPath, in.scriptSize, scriptMask, out))
        return 0;
    for (int n = 0; n < graphicCount; ++n) {
        if (!in.bitmaps[n]) continue;
        const Graphic& g = scenario.graphics[n];
        uint8_t record[packageRecordHeaderBytes];
        putLe16(&record[0], static_cast<uint32_t>(g.x));
        putLe16(&record[2], static_cast<uint32_t>(g.y));
        putLe32(&record[4], in.bitmapSizes[n]);
        if (!writeOutput(out, record, sizeof record) ||
            !copyBlocks(in.bitmaps[n], in.bitmapPaths[n], in.bitmapSizes[n], 0, out))
            return 0;
    }
    return 1;
}

int packOpened(const std::string& configPath, const std::string& outPath, TextScenario& scenario, PackInputs& in) {
    if (!readTextScenario(configPath, scenario) || !openPackInputs(scenario, configPath, in)) return 1;
    for (int s = 0; s < sceneCount; ++s)
        for (int k = 0; k < sceneSlots; ++k) {
            int g = scenario.scenes[s][k];
            if (g >= 0 && scenario.graphics[g].name.empty())
                warn(configPath, "scene " + std::to_string(s) + " names graphic " + std::to_string(g) +
                                     ", which the graphic list does not define");
        }
    // The package named replaces what has its name; a link of that name is
    // replaced, not followed, and an input is never the output.
    Output out = {std::string(), nullptr, 0};
    if (!notAnInput(outPath) || !createOutput(out, outPath, 1)) return 1;
    if (!writePackage(scenario, in, out) || !closeOutput(out)) {
        discardOutput(out);
        return 1;
    }
    return 0;
}

int pack(const std::string& configPath, const std::string& outPath, int allowOutside) {
    static TextScenario scenario;
    static PackInputs in;
    scenario.allowOutside = allowOutside;
    int status = packOpened(configPath, outPath, scenario, in);
    closeInputs(in);
    return status;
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

// What a package holds, read from its header and record headers; the
// script and the bitmaps stay in the file until they are copied out.
struct PackageLayout {
    uint8_t header[packageHeaderBytes];
    uint32_t scriptLength;
    uint8_t mask;
    std::string names[graphicCount];  // the file of each graphic; empty: none
    uint32_t offsets[graphicCount];   // its record; 0 for none
    uint32_t lengths[graphicCount];   // its bitmap's bytes, cut at the end of the file
    uint32_t x[graphicCount], y[graphicCount];  // its position
    int owner[graphicCount];          // 1: the first graphic of its record, which writes the file
};

int readLayout(HostFile package, const std::string& packagePath, PackageLayout& layout) {
    int64_t fileSize = platFileSize(package);
    if (fileSize < packageHeaderBytes || !readAt(package, 0, layout.header, packageHeaderBytes) ||
        std::memcmp(layout.header, packageMagic, packageMagicBytes) != 0) {
        fault(packagePath, "not a package (it does not begin with QXN and a zero byte, or is cut short)");
        return 0;
    }
    layout.scriptLength = le32(&layout.header[packageScriptLengthOffset]);
    if (layout.scriptLength > fileSize - packageHeaderBytes) {
        fault(packagePath, "the script length runs past the end of the file");
        return 0;
    }
    // The mask shows in the script's last two bytes.
    uint8_t tail[2];
    layout.mask = scriptMask;
    if (layout.scriptLength >= 2) {
        if (!readAt(package, packageHeaderBytes + layout.scriptLength - 2, tail, 2)) {
            fault(packagePath, "cannot be read");
            return 0;
        }
        layout.mask = maskOfScript(tail, 2);
    }
    // One BMP file per record; graphics sharing a record share its file.
    for (int n = 0; n < graphicCount; ++n) {
        uint64_t offset = le32(&layout.header[packageDirectoryOffset + 4 * n]);
        layout.names[n].clear();
        layout.offsets[n] = layout.lengths[n] = 0;
        layout.owner[n] = 0;
        if (offset == 0) continue;
        std::string where = packagePath + " graphic " + std::to_string(n);
        uint8_t record[packageRecordHeaderBytes];
        if (offset < static_cast<uint64_t>(packageHeaderBytes) ||
            offset + packageRecordHeaderBytes > static_cast<uint64_t>(fileSize) ||
            !readAt(package, static_cast<int64_t>(offset), record, sizeof record)) {
            warn(where, "its record lies outside the package; left out");
            continue;
        }
        layout.offsets[n] = static_cast<uint32_t>(offset);
        layout.x[n] = le16(&record[0]);
        layout.y[n] = le16(&record[2]);
        for (int m = 0; m < n && layout.names[n].empty(); ++m)
            if (layout.offsets[m] == offset) {
                layout.names[n] = layout.names[m];
                layout.lengths[n] = layout.lengths[m];
            }
        if (!layout.names[n].empty()) continue;
        layout.names[n] = "g" + twoDigits(n) + ".bmp";
        layout.owner[n] = 1;
        uint64_t length = le32(&record[4]);
        uint64_t available = static_cast<uint64_t>(fileSize) - offset - packageRecordHeaderBytes;
        if (length > available) {
            warn(where, "its bitmap runs past the end of the package; cut at the end");
            length = available;
        }
        layout.lengths[n] = static_cast<uint32_t>(length);
        uint8_t magic[2];
        if (length < 2 || !readAt(package, static_cast<int64_t>(offset + packageRecordHeaderBytes), magic, 2) ||
            magic[0] != 'B' || magic[1] != 'M')
            warn(where, "its record holds no BMP file; written as it stands");
    }
    return 1;
}

// The graphic list of a layout: each graphic at its position, then the scenes.
std::string graphicList(const PackageLayout& layout) {
    std::string list;
    for (int n = 0; n < graphicCount; ++n) {
        if (layout.names[n].empty()) continue;
        list += "#" + twoDigits(n) + " " + layout.names[n] + "," + std::to_string(layout.x[n]) + "," +
                std::to_string(layout.y[n]) + "\r\n";
    }
    // A scene line fills slots from slot 0, so the occupied slots are written
    // in their order without the empty ones: drawn from the last to the
    // first, they lie over one another exactly as before.
    for (int s = 0; s < sceneCount; ++s) {
        std::string numbers;
        for (int k = 0; k < sceneSlots; ++k) {
            int g = layout.header[packageSceneTableOffset + sceneSlots * s + k];
            if (g >= graphicCount) continue;
            numbers += (numbers.empty() ? "" : ",") + std::to_string(g);
        }
        if (!numbers.empty()) list += "%" + twoDigits(s) + " " + numbers + "\r\n";
    }
    return list + "*\r\n";
}

// One file of the unpacked scenario: copied from the package (from, count,
// mask) or, with text set, that text.
struct UnpackFile {
    std::string path;
    int64_t from;
    uint32_t count;
    uint8_t mask;
    std::string text;
};

int writeUnpackFile(HostFile package, const std::string& packagePath, const UnpackFile& file, int force,
                    Output& out) {
    if (!createOutput(out, file.path, force)) return 0;
    int written = file.text.empty()
                      ? platSeekFile(package, file.from, seekBegin) &&
                            copyBlocks(package, packagePath, file.count, file.mask, out)
                      : writeOutput(out, file.text.data(), file.text.size());
    return written && closeOutput(out);
}

int unpackOpened(HostFile package, const std::string& packagePath, const std::string& outDir, int force) {
    static PackageLayout layout;
    if (!readLayout(package, packagePath, layout)) return 1;
    // A DIR that does not exist is made, with the folders above it.
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (!std::filesystem::is_directory(outDir)) {
        fault(outDir, "cannot be made a directory");
        return 1;
    }
    std::string dir = outDir.back() == '/' ? outDir : outDir + "/";

    static UnpackFile files[graphicCount + 3];
    int count = 0;
    files[count++] = UnpackFile{dir + "script.txt", packageHeaderBytes, layout.scriptLength, layout.mask, ""};
    for (int n = 0; n < graphicCount; ++n)
        if (layout.owner[n])
            files[count++] = UnpackFile{dir + layout.names[n], int64_t{layout.offsets[n]} + packageRecordHeaderBytes,
                                        layout.lengths[n], 0, ""};
    files[count++] = UnpackFile{dir + "graphics.txt", 0, 0, 0, graphicList(layout)};
    std::string stem = std::filesystem::path(packagePath).stem().string();
    if (stem.empty()) stem = "scenario";
    std::string configPath = dir + stem + ".qxt";
    const uint8_t* size = &layout.header[packageSizeOffset];
    files[count++] = UnpackFile{configPath, 0, 0, 0,
                                "script.txt\r\ngraphics.txt\r\n" + sizeField(le16(size), configPath) + " " +
                                    sizeField(le16(size + 2), configPath) + "\r\n"};

    // Every name is checked before the first file is made, so a refusal
    // leaves the folder as it was.
    for (int i = 0; i < count; ++i)
        if (!notAnInput(files[i].path) || (!force && !nameIsFree(files[i].path))) return 1;
    static Output outs[graphicCount + 3];
    for (int i = 0; i < count; ++i) outs[i] = Output{std::string(), nullptr, 0};
    for (int i = 0; i < count; ++i)
        if (!writeUnpackFile(package, packagePath, files[i], force, outs[i])) {
            for (int j = 0; j <= i; ++j) discardOutput(outs[j]);
            return 1;
        }
    return 0;
}

int unpack(const std::string& packagePath, const std::string& outDir, int force) {
    HostFile package = openInput(packagePath);
    if (!package) return 1;
    int status = unpackOpened(package, packagePath, outDir, force);
    platCloseFile(package);
    return status;
}

// ---------------------------------------------------------------- MAIN

void writeUsage(std::FILE* out) {
    std::fprintf(out,
                 "usage: tvaro-pack [--allow-outside] [--no-check] SCENARIO.qxt OUT.qxn\n"
                 "       tvaro-pack --unpack [--force] PACKAGE.qxn DIR\n"
                 "       tvaro-pack --from-utf8 [--force] SRC_DIR OUT_DIR\n"
                 "       tvaro-pack --check [--json] SCENARIO.qxt|PACKAGE.qxn\n"
                 "       tvaro-pack --html [--title TEXT] [--allow-outside] [--no-check] STORY.qxn|SCENARIO.qxt OUT.html\n"
                 "       tvaro-pack --bundle windows [--allow-outside] [--no-check] STORY.qxn|SCENARIO.qxt OUT.zip\n"
                 "       tvaro-pack --new DIR\n"
                 "       tvaro-pack --lsp\n"
                 "       tvaro-pack --stats [--json] SCENARIO.qxt|PACKAGE.qxn\n"
                 "  --allow-outside  pack files the scenario names outside its folder\n"
                 "  --force          unpack or copy over files of the same names (a link is replaced,\n"
                 "                   never followed)\n"
                 "  --check          list every problem, file:line:column: error|warning: message\n"
                 "  --json           the same as a JSON array (with --stats: one object)\n"
                 "  --title TEXT     the page's title and heading (default: the story's file name)\n"
                 "  --bundle windows the story as a package beside tvaro.exe (from $TVARO_WINDOWS_DIR or\n"
                 "                   build-win/), with a README and the licence, as one zip\n"
                 "  --new            write a three-page story in UTF-8 with a PNG picture into DIR\n"
                 "  --stats          pages, characters, lines, choices, labels, pictures, reading time\n"
                 "  --lsp            a language server on standard input and output, for editors\n"
                 "  --no-check       pack without checking first (a scenario is otherwise checked,\n"
                 "                   its problems printed, and not packed when one is an error)\n");
}

int usage() {
    writeUsage(stderr);
    return 2;
}

// A run that made what it was asked for says so on standard output, with
// the package's size.
int said(int status, const std::string& out, const char* what) {
    if (status != 0) return status;
    std::error_code error;
    uintmax_t bytes = std::filesystem::is_regular_file(out, error) ? std::filesystem::file_size(out, error) : 0;
    if (bytes && !error) std::printf("tvaro-pack: %s: %s, %ju bytes\n", out.c_str(), what, bytes);
    else std::printf("tvaro-pack: %s: %s\n", out.c_str(), what);
    std::fflush(stdout);  // the files are made: a closed output changes nothing of that
    return 0;
}

// 1 when path begins as a package does.
int isPackage(const std::string& path) {
    HostFile file = platOpenFile(path.c_str());
    if (!file) return 0;
    uint8_t head[packageMagicBytes];
    int package = readAt(file, 0, head, sizeof head) && std::memcmp(head, packageMagic, sizeof head) == 0;
    platCloseFile(file);
    return package;
}

// --help and --version: 0 once the text has reached standard output, 1 when
// it could not (a closed pipe, a full disk).
int printed() { return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1; }

}  // namespace

int main(int argc, char** argv) {
    int unpacking = 0, force = 0, allowOutside = 0, converting = 0, checking = 0, json = 0, html = 0, noCheck = 0;
    int starting = 0, counting = 0, serving = 0, bundling = 0;
    int titled = 0;
    std::string title;
    int i = 1;
    // Options come first, each once; "--" ends them.
    for (; i < argc && argv[i][0] == '-'; ++i) {
        if (!std::strcmp(argv[i], "--help")) {
            std::printf("tvaro-pack %s: compiles a text scenario into one .qxn package, and takes one apart\n",
                        TVARO_VERSION);
            writeUsage(stdout);
            std::printf("  --help, --version  this text; the version\n");
            return printed();
        }
        if (!std::strcmp(argv[i], "--version")) {
            std::printf("tvaro-pack %s\n", TVARO_VERSION);
            return printed();
        }
        int* flag = !std::strcmp(argv[i], "--unpack")          ? &unpacking
                    : !std::strcmp(argv[i], "--force")         ? &force
                    : !std::strcmp(argv[i], "--allow-outside") ? &allowOutside
                    : !std::strcmp(argv[i], "--from-utf8")     ? &converting
                    : !std::strcmp(argv[i], "--check")         ? &checking
                    : !std::strcmp(argv[i], "--json")          ? &json
                    : !std::strcmp(argv[i], "--html")          ? &html
                    : !std::strcmp(argv[i], "--no-check")      ? &noCheck
                    : !std::strcmp(argv[i], "--new")           ? &starting
                    : !std::strcmp(argv[i], "--stats")         ? &counting
                    : !std::strcmp(argv[i], "--lsp")           ? &serving
                                                               : nullptr;
        if (!std::strcmp(argv[i], "--")) {
            ++i;
            break;
        }
        // --bundle names the system the bundle is for; Windows is the one.
        if (!std::strcmp(argv[i], "--bundle")) {
            if (bundling || i + 1 >= argc || std::strcmp(argv[i + 1], "windows") != 0) return usage();
            bundling = 1;
            ++i;
            continue;
        }
        if (!std::strcmp(argv[i], "--title")) {
            if (titled || i + 1 >= argc) return usage();
            titled = 1;
            title = argv[++i];
            continue;
        }
        if (!flag || *flag) return usage();
        *flag = 1;
    }
    if (titled && !html) return usage();
    int others = unpacking + force + allowOutside + converting + html + noCheck + bundling;
    if (serving) return argc - i != 0 || others || checking || json || counting || starting ? usage() : runLanguageServer();
    if (starting) return argc - i != 1 || others || checking || json || counting ? usage() : newStory(argv[i]);
    if (counting) return argc - i != 1 || others || checking ? usage() : storyStats(argv[i], json);
    if (checking)
        return argc - i != 1 || unpacking || force || allowOutside || converting || html || noCheck
                   ? usage()
                   : checkCommand(argv[i], json);
    if (json) return usage();
    if (argc - i != 2 || (unpacking || converting ? allowOutside || noCheck : force) ||
        unpacking + converting + html + bundling > 1)
        return usage();
    if (converting) return said(fromUtf8(argv[i], argv[i + 1], force), argv[i + 1], "the scenario copied in Shift-JIS");
    if (!unpacking && !html && !bundling && isPackage(argv[i])) {
        fault(argv[i], "is a package already: play it as it is, or take it apart with tvaro-pack --unpack");
        return 1;
    }
    // Like --html, a bundle takes a package as it is and packs a text scenario first.
    int asPage = html || bundling;
    if (!unpacking && !noCheck && !checkBeforePacking(argv[i], asPage)) return 1;
    if (!unpacking && noCheck) offerUnchecked(argv[i], asPage);
    if (bundling) return said(bundleWindows(argv[i], argv[i + 1], allowOutside, pack), argv[i + 1], "the story for Windows");
    if (html) return packHtml(argv[i], argv[i + 1], title, allowOutside, pack);
    if (unpacking) return said(unpack(argv[i], argv[i + 1], force), argv[i + 1], "the package taken apart");
    return said(pack(argv[i], argv[i + 1], allowOutside), argv[i + 1], "packed");
}
