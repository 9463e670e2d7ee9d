// pack_html.cpp -- tvaro-pack --html: a story as one HTML file that plays
// from disk (file://) with no server: the web player, the two faces cut
// down to the characters the story shows, and the package, all inside.
//
// Sections: FILES, FACES, PAGE, MAIN.
//
// The web player's files (index.html, words.js, store.js, view.js, page.js,
// tvaro.js, tvaro.wasm and fonts/) are those scripts/build-web wrote; they are looked for in
// $TVARO_WEB_DIR, then beside this program (web/), then in the source
// tree's build-web/ one folder up, then in ../share/tvaro/web/.
//
// The faces are cut down by our own code, not shipped as pictures of
// glyphs: a story may draw at any size. The outline of every glyph the
// story does not use is emptied, the character map holds the story's
// characters alone, and the tables the page's rasteriser never reads are
// left out; glyph numbers and advances (hmtx) stay as they are, so the
// story's lines break exactly as with the whole face.
#include "tools/pack_html.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "platform/platform.h"
#include "scenario/package_format.h"
#include "tools/pack_files.h"

namespace {

// ---------------------------------------------------------------- FILES

const char* const faceNames[] = {"misaki_gothic.ttf", "ipagp.ttf"};  // as the web text engine reads them
const uint64_t largestInput = uint64_t(1) << 30;  // a package or a player file past 1 GiB is no page

// The whole file, remembered as an input: no output of the run may land on it.
int readWhole(const std::string& path, std::string& bytes) {
    HostFile file = openInput(path);
    if (!file) return 0;
    int64_t size = platFileSize(file);
    if (size < 0 || uint64_t(size) > largestInput) {
        platCloseFile(file);
        fault(path, "too large for one page");
        return 0;
    }
    bytes.assign(size_t(size), '\0');
    int read = size == 0 || readAt(file, 0, &bytes[0], uint32_t(size));
    platCloseFile(file);
    if (!read) fault(path, "cannot be read");
    return read;
}

int isFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    std::fclose(f);
    return 1;
}

std::string webFolder() {
    std::vector<std::string> candidates;
    if (const char* given = std::getenv("TVARO_WEB_DIR")) candidates.push_back(std::string(given) + "/");
    char self[4096];
    if (platExecutablePath(self, sizeof self)) {
        std::string dir(self);
        size_t slash = dir.find_last_of("/\\");
        dir = slash == std::string::npos ? "./" : dir.substr(0, slash + 1);
        candidates.push_back(dir + "web/");
        candidates.push_back(dir + "../build-web/");
        candidates.push_back(dir + "../share/tvaro/web/");
    }
    for (const std::string& c : candidates)
        if (isFile(c + "index.html") && isFile(c + "tvaro.wasm") && isFile(c + "tvaro.js")) return c;
    return std::string();
}

// A text scenario is packed first, into a temporary package, by the
// packing the tool itself does.
int packToTemporary(const std::string& config, int allowOutside, PackScenario packScenario, std::string& package) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) folder = ".";
    for (int n = 0; n < 1000; ++n) {
        std::string name = "tvaro-html-" + std::to_string(std::rand() % 1000000) + ".qxn";
        package = (folder / name).string();
        if (!std::filesystem::exists(package, error)) break;
    }
    return packScenario(config, package, allowOutside) == 0;
}

// ---------------------------------------------------------------- FACES

uint32_t be32(const std::string& f, size_t at) {
    return at + 4 <= f.size() ? uint32_t(uint8_t(f[at])) << 24 | uint32_t(uint8_t(f[at + 1])) << 16 |
                                    uint32_t(uint8_t(f[at + 2])) << 8 | uint8_t(f[at + 3])
                              : 0;
}
uint16_t be16(const std::string& f, size_t at) {
    return at + 2 <= f.size() ? uint16_t(uint8_t(f[at]) << 8 | uint8_t(f[at + 1])) : 0;
}
void putBe32(std::string& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = char(v >> (24 - 8 * i));
}
void putBe16(std::string& f, size_t at, uint16_t v) {
    f[at] = char(v >> 8);
    f[at + 1] = char(v);
}

struct TableEntry {
    uint32_t tag, offset, length;
};

// Tables only the desktop's rasteriser reads (bitmaps, hinting, layout
// rules, vertical metrics): the page's rasteriser reads outlines alone.
int tableDropped(uint32_t tag) {
    static const char* const dropped[] = {"EBDT", "EBLC", "EBSC", "BDF ", "GSUB", "GPOS", "GDEF",
                                          "vhea", "vmtx", "fpgm", "prep", "cvt ", "hdmx", "LTSH", "VDMX", "FFTM"};
    for (const char* d : dropped)
        if (tag == be32(std::string(d, 4), 0)) return 1;
    return 0;
}

// The glyphs of text in the face (and what composite glyphs are built of);
// glyph 0 always.
std::set<int> glyphsUsed(const stbtt_fontinfo& info, size_t size, const std::set<char32_t>& text) {
    std::set<int> used = {0};
    for (char32_t c : text)
        if (int g = stbtt_FindGlyphIndex(&info, int(c))) used.insert(g);
    std::vector<int> pending(used.begin(), used.end());
    while (!pending.empty()) {
        int g = pending.back();
        pending.pop_back();
        // A composite glyph names the glyphs it is built of.
        int at = stbtt__GetGlyfOffset(&info, g);
        if (at < 0 || size_t(at) + 10 > size) continue;
        const unsigned char* p = info.data + at;
        if (int16_t(p[0] << 8 | p[1]) >= 0) continue;  // a simple glyph
        p += 10;
        for (int more = 1; more && size_t(p - info.data) + 4 <= size;) {
            int flags = p[0] << 8 | p[1];
            int part = p[2] << 8 | p[3];
            if (used.insert(part).second) pending.push_back(part);
            p += 4 + ((flags & 1) ? 4 : 2) + ((flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0);
            more = flags & 0x20;
        }
    }
    return used;
}

// A character map of the story's characters alone (one format 12 table):
// the page asks the face for no other character.
std::string storyCharacterMap(const stbtt_fontinfo& info, const std::set<char32_t>& text) {
    std::vector<std::pair<char32_t, int>> pairs;
    for (char32_t c : text)
        if (int g = stbtt_FindGlyphIndex(&info, int(c))) pairs.push_back({c, g});
    std::string map(4 + 8 + 16 + 12 * pairs.size(), '\0');
    putBe16(map, 2, 1);                            // one subtable
    putBe16(map, 4, 3);                            // Windows
    putBe16(map, 6, 10);                           // full Unicode
    putBe32(map, 8, 12);                           // at offset 12
    putBe16(map, 12, 12);                          // format 12
    putBe32(map, 16, uint32_t(16 + 12 * pairs.size()));
    putBe32(map, 24, uint32_t(pairs.size()));
    for (size_t i = 0; i < pairs.size(); ++i) {
        putBe32(map, 28 + 12 * i, pairs[i].first);
        putBe32(map, 32 + 12 * i, pairs[i].first);
        putBe32(map, 36 + 12 * i, uint32_t(pairs[i].second));
    }
    return map;
}

// The post table as version 3: the same metrics, no glyph names.
std::string postWithoutNames(std::string post) {
    if (post.size() < 32) return post;
    post.resize(32);
    putBe32(post, 0, 0x00030000);
    return post;
}

// The face with every glyph outside used emptied and the tables the page
// does not read left out; long offsets in loca. Empty when the face cannot
// be read.
std::string cutFace(const std::string& face, const std::set<char32_t>& text) {
    stbtt_fontinfo info;
    const unsigned char* data = reinterpret_cast<const unsigned char*>(face.data());
    if (face.size() < 12 || !stbtt_InitFont(&info, data, 0)) return std::string();
    int tables = be16(face, 4);
    std::vector<TableEntry> entries;
    for (int i = 0; i < tables; ++i) {
        size_t at = 12 + 16 * size_t(i);
        TableEntry e = {be32(face, at), be32(face, at + 8), be32(face, at + 12)};
        if (uint64_t(e.offset) + e.length > face.size()) return std::string();
        if (!tableDropped(e.tag)) entries.push_back(e);
    }
    std::set<int> used = glyphsUsed(info, face.size(), text);
    int glyphs = info.numGlyphs;
    std::string glyf, loca(size_t(glyphs + 1) * 4, '\0');
    for (int g = 0; g < glyphs; ++g) {
        putBe32(loca, size_t(g) * 4, uint32_t(glyf.size()));
        if (!used.count(g)) continue;
        // The glyph runs to the next one's offset in the face's own loca.
        int longOffsets = be16(face, size_t(info.head) + 50);
        size_t loc = size_t(info.loca);
        uint32_t start = longOffsets ? be32(face, loc + 4 * size_t(g)) : 2u * be16(face, loc + 2 * size_t(g));
        uint32_t end = longOffsets ? be32(face, loc + 4 * size_t(g) + 4) : 2u * be16(face, loc + 2 * size_t(g) + 2);
        if (end <= start || uint64_t(info.glyf) + end > face.size()) continue;
        glyf.append(face, size_t(info.glyf) + start, end - start);
        while (glyf.size() % 4) glyf += '\0';
    }
    putBe32(loca, size_t(glyphs) * 4, uint32_t(glyf.size()));

    std::string out(12 + 16 * entries.size(), '\0');
    putBe32(out, 0, be32(face, 0));
    putBe16(out, 4, uint16_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const TableEntry& e = entries[i];
        std::string body;
        if (e.tag == be32("glyf", 0)) body = glyf;
        else if (e.tag == be32("loca", 0)) body = loca;
        else if (e.tag == be32("cmap", 0)) body = storyCharacterMap(info, text);
        else if (e.tag == be32("post", 0)) body = postWithoutNames(face.substr(e.offset, e.length));
        else body = face.substr(e.offset, e.length);
        if (e.tag == be32("head", 0) && body.size() >= 54) {
            putBe16(body, 50, 1);     // long loca offsets
            putBe32(body, 8, 0);      // no checksum adjustment is kept
        }
        size_t at = 12 + 16 * i;
        putBe32(out, at, e.tag);
        putBe32(out, at + 8, uint32_t(out.size()));
        putBe32(out, at + 12, uint32_t(body.size()));
        out += body;
        while (out.size() % 4) out += '\0';
    }
    return out;
}

// Every character the story's script holds, as the page decodes it, and
// the printable ASCII range (the messages' and captions' digits and letters).
std::set<char32_t> storyCharacters(const std::string& package) {
    std::set<char32_t> chars;
    for (char32_t c = 0x20; c < 0x7F; ++c) chars.insert(c);
    if (package.size() < size_t(packageHeaderBytes)) return chars;
    uint32_t length = uint32_t(uint8_t(package[packageScriptLengthOffset])) |
                      uint32_t(uint8_t(package[packageScriptLengthOffset + 1])) << 8 |
                      uint32_t(uint8_t(package[packageScriptLengthOffset + 2])) << 16 |
                      uint32_t(uint8_t(package[packageScriptLengthOffset + 3])) << 24;
    if (length > package.size() - packageHeaderBytes) length = uint32_t(package.size() - packageHeaderBytes);
    std::string script = package.substr(packageHeaderBytes, length);
    uint8_t mask = maskOfScript(reinterpret_cast<const uint8_t*>(script.data()), script.size());
    for (char& b : script) b = char(uint8_t(b) ^ mask);
    // A line at a time: a line feed is never part of a double-byte character.
    std::vector<char> utf8;
    for (size_t start = 0; start < script.size();) {
        size_t end = script.find('\n', start);
        end = end == std::string::npos ? script.size() : end + 1;
        int length = int(end - start);
        utf8.assign(size_t(length) * 3 + 1, 0);  // a byte of code page 932 is at most 3 bytes of UTF-8
        platScenarioTextToHost(script.data() + start, length, utf8.data(), int(utf8.size()));
        const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.data());
        size_t n = std::strlen(utf8.data());
        for (size_t i = 0; i < n;) {
            unsigned c = p[i];
            int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            if (i + len > n) break;
            char32_t cp = len == 1 ? c : c & (0x7F >> len);
            for (int k = 1; k < len; ++k) cp = cp << 6 | (p[i + k] & 0x3F);
            chars.insert(cp);
            i += size_t(len);
        }
        start = end;
    }
    return chars;
}

// ---------------------------------------------------------------- PAGE

std::string base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) v |= uint8_t(bytes[i + 2]);
        out += digits[v >> 18 & 63];
        out += digits[v >> 12 & 63];
        out += i + 1 < bytes.size() ? digits[v >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? digits[v & 63] : '=';
    }
    return out;
}

// The JSON string of a file name (host text).
std::string jsonName(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"' || c == '\\') out += '\\';
        // Inside a script element "<!--" or "</script" would end or swallow it.
        if (c == '<') out += "\\u003c";
        else if (uint8_t(c) >= 0x20) out += c;
    }
    return out + "\"";
}

// Text inside an element or an attribute: no markup of its own.
std::string htmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else if (uint8_t(c) >= 0x20) out += c;
    }
    return out;
}

// A JSON string inside a script element: a "<" is written as \u003c, so no
// "</script" can end the element early.
std::string jsonScriptText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\', out += c;
        else if (c == '<') out += "\\u003c";
        else if (uint8_t(c) >= 0x20) out += c;
    }
    return out + "\"";
}

int replaceOnce(std::string& page, const std::string& from, const std::string& to, const std::string& where) {
    size_t at = page.find(from);
    if (at == std::string::npos) {
        fault(where, "does not hold the line " + from + " (a web build of another version?)");
        return 0;
    }
    page.replace(at, from.size(), to);
    return 1;
}

// A script inlined: its text may not close the element it stands in.
int inlineScript(const std::string& code, const std::string& where, std::string& out) {
    if (code.find("</script") != std::string::npos) {
        fault(where, "holds </script and cannot stand inside the page");
        return 0;
    }
    out = "<script>\n" + code + "\n</script>";
    return 1;
}

}  // namespace

// ---------------------------------------------------------------- MAIN

int packHtml(const std::string& input, const std::string& outPath, const std::string& title, int allowOutside,
             PackScenario packScenario) {
    std::string web = webFolder();
    if (web.empty()) {
        fault(outPath, "cannot be made: the web player's files are not found (scripts/build-web writes them; "
                       "TVARO_WEB_DIR may name their folder)");
        return 1;
    }
    std::string packagePath = input, temporary;
    size_t dot = input.rfind('.');
    std::string extension = dot == std::string::npos ? "" : input.substr(dot);
    for (char& c : extension) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (extension == ".qxt") {
        if (!packToTemporary(input, allowOutside, packScenario, temporary)) {
            std::remove(temporary.c_str());
            return 1;
        }
        packagePath = temporary;
    }
    std::string package, page, player, code, glue, store, view, words;
    int read = readWhole(packagePath, package);
    if (!temporary.empty()) std::remove(temporary.c_str());
    if (!read) return 1;
    if (package.size() < size_t(packageHeaderBytes) || package.compare(0, packageMagicBytes, std::string(
                                                          reinterpret_cast<const char*>(packageMagic), packageMagicBytes)) != 0) {
        fault(input, "not a package (it does not begin with QXN and a zero byte, or is cut short)");
        return 1;
    }
    if (!readWhole(web + "index.html", page) || !readWhole(web + "tvaro.js", player) ||
        !readWhole(web + "tvaro.wasm", code) || !readWhole(web + "page.js", glue) ||
        !readWhole(web + "store.js", store) || !readWhole(web + "view.js", view) || !readWhole(web + "words.js", words))
        return 1;

    std::set<char32_t> chars = storyCharacters(package);
    std::string fonts;
    for (const char* name : faceNames) {
        std::string face;
        if (!readWhole(web + "fonts/" + name, face)) return 1;
        std::string cut = cutFace(face, chars);
        if (cut.empty()) {
            fault(web + "fonts/" + name, "is no font this tool can read");
            return 1;
        }
        fonts += std::string(fonts.empty() ? "" : ", ") + jsonName(name) + ": \"" + base64(cut) + "\"";
    }
    std::string name = input.substr(input.rfind('/') + 1);
    if (extension == ".qxt") name = name.substr(0, name.size() - 4) + ".qxn";
    // The story's own title: the one given, else its file's name.
    std::string shownTitle = title.empty() ? input.substr(input.rfind('/') + 1) : title;
    std::string start = "<script>tvaroPage.start({ title: " + jsonScriptText(shownTitle) + ", embedded: {\n  wasm: \"" +
                        base64(code) + "\",\n  fonts: {" + fonts + "},\n  story: {" + jsonName(name) + ": \"" +
                        base64(package) + "\"}\n} });</script>";
    std::string playerScript, glueScript, storeScript, viewScript, wordsScript;
    // A page opened from disk has no manifest or icon beside it: it is no installed page.
    if (!inlineScript(player, web + "tvaro.js", playerScript) || !inlineScript(glue, web + "page.js", glueScript) ||
        !inlineScript(store, web + "store.js", storeScript) || !inlineScript(view, web + "view.js", viewScript) ||
        !inlineScript(words, web + "words.js", wordsScript) ||
        !replaceOnce(page, "<title>tvaro</title>", "<title>" + htmlText(shownTitle) + "</title>", web + "index.html") ||
        !replaceOnce(page, "<link rel=\"manifest\" href=\"manifest.webmanifest\"><link rel=\"icon\" href=\"icons/tvaro.svg\">",
                     "", web + "index.html") ||
        !replaceOnce(page, "<script src=\"words.js\"></script>", wordsScript, web + "index.html") ||
        !replaceOnce(page, "<script src=\"store.js\"></script>", storeScript, web + "index.html") ||
        !replaceOnce(page, "<script src=\"view.js\"></script>", viewScript, web + "index.html") ||
        !replaceOnce(page, "<script src=\"tvaro.js\"></script>", playerScript, web + "index.html") ||
        !replaceOnce(page, "<script src=\"page.js\"></script>", glueScript, web + "index.html") ||
        !replaceOnce(page, "<script>tvaroPage.start({ demo: \"demo/\" });</script>", start, web + "index.html"))
        return 1;

    Output out = {std::string(), nullptr, 0};
    if (!notAnInput(outPath) || !createOutput(out, outPath, 1)) return 1;
    if (!writeOutput(out, page.data(), page.size()) || !closeOutput(out)) {
        discardOutput(out);
        return 1;
    }
    return 0;
}
