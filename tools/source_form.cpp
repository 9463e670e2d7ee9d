// source_form.cpp -- a scenario written in UTF-8, with PNG or JPEG pictures, converted in memory and offered to every reader.
//
// Sections: UTF-8, LINES, CONVERSION, PICTURES, OFFER, POSITIONS.
#include "tools/source_form.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "platform/cp932_encoder.h"
#include "platform/new_file.h"
#include "platform/offered_files.h"
#include "platform/platform.h"
#include "platform/shift_jis.h"
#include "tools/source_pictures.h"

namespace {

const size_t playerLineBytes = 255;       // the player keeps 255 bytes of a line
const int joinedPathBytes = 4096;         // a host path, as the player's
const int64_t sourceLimit = 256 << 20;    // a script may be 256 MiB; so may each source text
const int64_t headBytes = 64 << 10;      // read first to tell a text that is not UTF-8
const int shownFaults = 20;               // characters that do not convert, listed per file
const PictureColour startBackground = {255, 255, 255};  // the picture background before any %bc

// One text offered, for giving positions back.
struct OfferedText {
    HostFileId id;
    std::string bytes;  // code page 932, CR LF
};

struct SourceFormState {
    int utf8;                        // the texts were converted from UTF-8
    std::vector<OfferedText> texts;  // every text offered
};
SourceFormState sourceForm;

struct UnsavedText {
    HostFileId id;
    std::string bytes;
};
std::vector<UnsavedText> unsavedTexts;  // an editor's buffers, read before the files

// ---------------------------------------------------------------- UTF-8

// 1 when bytes are strict UTF-8 (no overlong forms, surrogates or code
// points past U+10FFFF); 0 at the first byte that does not fit. wide gets
// 1 when a character takes three bytes or more; failedAt, when given, gets
// the offset of the character that does not fit.
int isUtf8(const std::string& bytes, int& wide, size_t* failedAt = nullptr) {
    wide = 0;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        uint8_t b = p[i];
        int need = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        if (failedAt) *failedAt = i;
        if (need == 0 || i + need > n) return 0;
        for (int k = 1; k < need; ++k) {
            uint8_t t = p[i + k];
            uint8_t low = 0x80, high = 0xBF;
            if (k == 1 && b == 0xE0) low = 0xA0;
            if (k == 1 && b == 0xED) high = 0x9F;
            if (k == 1 && b == 0xF0) low = 0x90;
            if (k == 1 && b == 0xF4) high = 0x8F;
            if (t < low || t > high) return 0;
        }
        if (need >= 3) wide = 1;
        i += need;
    }
    return 1;
}

// The character at bytes[at] of a text isUtf8 accepted; returns its length.
int utf8At(const std::string& bytes, size_t at, char32_t& c) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
    int need = p[0] < 0x80 ? 1 : p[0] < 0xE0 ? 2 : p[0] < 0xF0 ? 3 : 4;
    c = need == 1 ? p[0] : p[0] & (0xFF >> (need + 1));
    for (int k = 1; k < need; ++k) c = c << 6 | (p[k] & 0x3F);
    return need;
}

int startsWithMark(const std::string& bytes) { return bytes.compare(0, 3, "\xEF\xBB\xBF") == 0; }

std::string describeCharacter(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    std::string text = code;
    if (c >= 0xA0 && c < 0x110000) {
        unsigned char u[4];
        int n = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        u[0] = static_cast<unsigned char>(n == 2 ? 0xC0 | c >> 6 : n == 3 ? 0xE0 | c >> 12 : 0xF0 | c >> 18);
        for (int k = 1; k < n; ++k) u[k] = static_cast<unsigned char>(0x80 | ((c >> (6 * (n - 1 - k))) & 0x3F));
        text += " " + std::string(reinterpret_cast<char*>(u), n);
    }
    return text;
}

// ---------------------------------------------------------------- LINES

// One of the player's lines of a text, from offset at: a CR ends a line
// and the byte after it is dropped, empty lines are skipped, 255 bytes are
// kept, a NUL ends the text of a line. line gets its text and start its
// offset; returns the offset the next line is looked for at, or 0 when
// no line is left.
size_t nextPlayerLine(const std::string& bytes, size_t at, std::string& line, size_t& start) {
    line.clear();
    size_t length = 0;
    for (size_t i = at; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == '\r') {
            if (length) {
                line.resize(std::strlen(line.c_str()));
                return i + 2;
            }
            ++i;  // the byte after a CR
            continue;
        }
        if (length++ == 0) start = i;
        if (line.size() < playerLineBytes) line += bytes[i];
    }
    return 0;
}

// The player's lines of a text; first gets each line's offset.
std::vector<std::string> playerLines(const std::string& bytes, std::vector<size_t>* first) {
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    for (size_t at = 0; (at = nextPlayerLine(bytes, at, line, start)) != 0;) {
        lines.push_back(line);
        if (first) first->push_back(start);
    }
    return lines;
}

// The editor's line (from 1) of the byte at offset: CR LF, LF and CR alone each end a line.
int editorLine(const std::string& bytes, size_t offset) {
    int line = 1;
    for (size_t i = 0; i < offset && i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        if (bytes[i] == '\r' || bytes[i] == '\n') ++line;
    }
    return line;
}

int readBytes(const std::string& path, std::string& bytes) {
    HostFileId id;
    if (!unsavedTexts.empty() && hostFileId(path.c_str(), &id))
        for (const UnsavedText& u : unsavedTexts)
            if (sameHostFile(u.id, id)) {
                bytes = u.bytes;
                return 1;
            }
    HostFile file = platOpenFile(path.c_str());
    if (!file) return 0;
    int64_t size = platFileSize(file);
    int ok = size >= 0 && size <= sourceLimit;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        size_t have = 0;
        uint32_t got;
        while (have < bytes.size() &&
               (got = platReadFile(file, &bytes[have], static_cast<uint32_t>(std::min<size_t>(bytes.size() - have, 1 << 20)))) > 0)
            have += got;
        bytes.resize(have);
    }
    platCloseFile(file);
    return ok;
}

// ---------------------------------------------------------------- CONVERSION

// A UTF-8 text (as isUtf8 accepted it) as code page 932 with CR LF line
// ends, a byte order mark at its start dropped. A character with no code
// page 932 form is written as "?" (one character, so the columns stay) and
// listed. Decoded as it goes: a long script's characters are never all
// held at once.
std::string convertText(const std::string& path, const std::string& text, std::vector<Diagnostic>& findings) {
    std::string out;
    out.reserve(text.size());
    int line = 1, column = 1, faults = 0;
    for (size_t i = 0; i < text.size();) {
        char32_t c;
        size_t at = i;
        i += static_cast<size_t>(utf8At(text, i, c));
        if (at == 0 && c == 0xFEFF) continue;
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
            out += "\r\n";
            ++line;
            column = 1;
            continue;
        }
        unsigned char bytes[2];
        int count = encodeCp932(c, bytes);
        if (count == 0) {
            if (++faults <= shownFaults)
                findings.push_back(Diagnostic{path, line, column, true,
                                              describeCharacter(c) + " has no Shift-JIS (code page 932) form: the "
                                                                     "player reads '?' in its place"});
            out += '?';
        } else {
            out.append(reinterpret_cast<char*>(bytes), count);
        }
        ++column;
    }
    if (faults > shownFaults)
        findings.push_back(Diagnostic{path, line, column, true,
                                      "and " + std::to_string(faults - shownFaults) +
                                          " more characters with no Shift-JIS form, not listed"});
    return out;
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// The host path of a name written in the scenario (code page 932), as the player joins it.
std::string joinedPath(const std::string& directory, const std::string& name) {
    static char joined[joinedPathBytes];
    if (!platScenarioPath(directory.c_str(), name.c_str(), joined, sizeof joined)) return std::string();
    return joined;
}

// ---------------------------------------------------------------- PICTURES

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

// The colour the script's first %bc gives the picture background, as the
// player reads it; white when it sets none.
PictureColour firstBackground(const std::string& script) {
    // Line by line, stopping at the first: a long script's lines are never all held at once.
    std::string line;
    size_t start = 0;
    for (size_t at = 0; (at = nextPlayerLine(script, at, line, start)) != 0;)
        if (line.size() >= 12 && line.compare(0, 3, "%bc") == 0)
            return PictureColour{static_cast<uint8_t>(17 * hexValue(line[4])), static_cast<uint8_t>(17 * hexValue(line[5])),
                                 static_cast<uint8_t>(17 * hexValue(line[6]))};
    return startBackground;
}

std::string hexColour(PictureColour c) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", c.red, c.green, c.blue);
    return text;
}

// Each graphic of the list whose file is a PNG or JPEG picture, offered as
// a BMP file; the script is read for the picture background only then.
void offerPictures(const std::string& directory, const std::string& listPath, const std::string& list,
                   const std::function<PictureColour()>& scriptBackground, std::vector<OfferedFile>& offers,
                   std::vector<Diagnostic>& findings) {
    PictureColour background = startBackground;
    int backgroundRead = 0;
    std::vector<size_t> first;
    std::vector<std::string> lines = playerLines(list, &first);
    std::vector<std::string> done;
    for (size_t i = 0; i < lines.size() && lines[i][0] != '*'; ++i) {
        const std::string& line = lines[i];
        if (line.size() < 4 || line[0] != '#' || line[1] < '0' || line[1] > '9' || line[2] < '0' || line[2] > '9')
            continue;
        size_t comma = line.find(',', 4);
        if (comma == std::string::npos) continue;
        std::string path = joinedPath(directory, line.substr(4, comma - 4));
        if (path.empty() || std::find(done.begin(), done.end(), path) != done.end()) continue;
        done.push_back(path);
        std::string bytes;
        if (!readBytes(path, bytes) || !isConvertiblePicture(bytes)) continue;
        int editorRow = editorLine(list, first[i]);
        std::string what = "graphic " + line.substr(1, 2) + "'s picture";
        DecodedPicture picture;
        std::string reason;
        // One that cannot be read stays as it is, and the checker says so.
        if (!hostDecodePicture(bytes, picture, reason)) continue;
        if (!backgroundRead) background = scriptBackground(), backgroundRead = 1;
        int composited = 0;
        offers.push_back(OfferedFile{path, pictureAsBmp(picture, background, composited)});
        if (composited)
            findings.push_back(Diagnostic{listPath, editorRow, 5, false,
                                          what + " has transparent pixels: they are drawn over the picture "
                                                 "background " + hexColour(background) +
                                              " (the script's first %bc), as the player has no transparency"});
    }
}

// ---------------------------------------------------------------- OFFER

struct SourceText {
    std::string path;            // host path
    std::string bytes;           // as on disk
    int valid, wide;
    int unread;                  // its first bytes are not UTF-8: bytes left unread until needed
};

// 1 when a text read from disk shows in its first bytes that it is not
// UTF-8: a Shift-JIS script does within its first kana, and is then never
// read whole here (the checker or the player reads it for itself).
int headIsNotUtf8(const std::string& path) {
    HostFileId id;
    if (!unsavedTexts.empty() && hostFileId(path.c_str(), &id))
        for (const UnsavedText& u : unsavedTexts)
            if (sameHostFile(u.id, id)) return 0;
    HostFile file = platOpenFile(path.c_str());
    if (!file) return 0;
    int64_t size = platFileSize(file);
    std::string head;
    if (size >= 0 && size <= sourceLimit) {
        head.resize(static_cast<size_t>(std::min<int64_t>(size, headBytes)));
        size_t have = 0;
        uint32_t got;
        while (have < head.size() &&
               (got = platReadFile(file, &head[have], static_cast<uint32_t>(head.size() - have))) > 0)
            have += got;
        head.resize(have);
    }
    platCloseFile(file);
    int wide;
    size_t failedAt = 0;
    // A character cut by the head's end decides nothing.
    return static_cast<int64_t>(head.size()) == size ? 0 : !isUtf8(head, wide, &failedAt) && failedAt + 4 <= head.size();
}

int readSource(const std::string& path, SourceText& text) {
    text.path = path;
    text.bytes.clear();
    text.valid = text.wide = text.unread = 0;
    if (path.empty()) return 0;
    if (headIsNotUtf8(path)) return text.unread = 1;
    if (!readBytes(path, text.bytes)) return 0;
    text.valid = isUtf8(text.bytes, text.wide);
    return 1;
}

void keepText(const std::string& path, std::string&& bytes) {
    OfferedText t;
    if (hostFileId(path.c_str(), &t.id)) {
        t.bytes = std::move(bytes);
        sourceForm.texts.push_back(std::move(t));
    }
}

}  // namespace

int offerSourceForm(const std::string& configPath, std::vector<Diagnostic>& findings) {
    withdrawSourceForm();
    // Held only while offering: what was read is given back before the
    // checker or the player reads the files for itself.
    SourceText config, script, list;
    if (!readSource(configPath, config)) return 0;
    std::string directory = directoryOf(configPath);
    // The names as the player will read them: from the converted text when
    // the configuration may be UTF-8.
    std::vector<Diagnostic> configFindings;
    std::string configText = config.valid ? convertText(configPath, config.bytes, configFindings) : config.bytes;
    std::vector<std::string> names = playerLines(configText, nullptr);
    if (names.size() < 2) return 0;
    int haveScript = readSource(joinedPath(directory, names[0]), script);
    int haveList = readSource(joinedPath(directory, names[1]), list);
    // A file not there yet decides nothing: the checker names it missing
    // at the name the author wrote.
    int utf8 = config.valid && (!haveScript || script.valid) && (!haveList || list.valid) &&
               (startsWithMark(config.bytes) || config.wide || (haveScript && script.wide) || (haveList && list.wide));

    std::string scriptText, listText;  // converted from UTF-8
    if (utf8) {
        findings.insert(findings.end(), configFindings.begin(), configFindings.end());
        if (haveScript) {
            scriptText = convertText(script.path, script.bytes, findings);
            std::string().swap(script.bytes);
        }
        if (haveList) listText = convertText(list.path, list.bytes, findings);
    }
    auto scriptBackground = [&]() {
        if (script.unread) readBytes(script.path, script.bytes), script.unread = 0;
        return firstBackground(utf8 && haveScript ? scriptText : script.bytes);
    };
    std::vector<OfferedFile> pictures;
    if (haveList) offerPictures(directory, list.path, utf8 ? listText : list.bytes, scriptBackground, pictures, findings);
    // The converted texts first, each moved rather than copied.
    std::vector<OfferedFile> offers;
    if (utf8) {
        offers.push_back(OfferedFile{configPath, std::move(configText)});
        if (haveScript) offers.push_back(OfferedFile{script.path, std::move(scriptText)});
        if (haveList) offers.push_back(OfferedFile{list.path, std::move(listText)});
    }
    for (OfferedFile& p : pictures) offers.push_back(std::move(p));
    if (offers.empty()) return 0;
    if (!hostOfferFiles(offers)) return 0;
    sourceForm.utf8 = utf8;
    if (utf8)
        for (size_t i = 0; i < static_cast<size_t>(1 + haveScript + haveList); ++i)
            keepText(offers[i].path, std::move(offers[i].bytes));
    return 1;
}

void useUnsavedTexts(const std::vector<std::pair<std::string, std::string>>& pathsAndTexts) {
    unsavedTexts.clear();
    for (const auto& [path, text] : pathsAndTexts) {
        UnsavedText u;
        if (hostFileId(path.c_str(), &u.id)) {
            u.bytes = text;
            unsavedTexts.push_back(u);
        }
    }
}

void withdrawSourceForm() {
    hostWithdrawFiles();
    sourceForm = SourceFormState{0, {}};
}

int sourceFormIsUtf8() { return sourceForm.utf8; }

// ---------------------------------------------------------------- POSITIONS

void mapSourcePositions(std::vector<Diagnostic>& diagnostics) {
    if (sourceForm.texts.empty()) return;
    for (Diagnostic& d : diagnostics) {
        if (d.line <= 0 || d.column <= 1) continue;
        HostFileId id;
        if (!hostFileId(d.file.c_str(), &id)) continue;
        const OfferedText* text = nullptr;
        for (const OfferedText& t : sourceForm.texts)
            if (sameHostFile(t.id, id)) text = &t;
        if (!text) continue;
        // The line's start: the texts offered end every line in CR LF.
        const std::string& b = text->bytes;
        size_t at = 0;
        for (int line = 1; line < d.line && at < b.size(); ++at)
            if (b[at] == '\n') ++line;
        size_t end = at + static_cast<size_t>(d.column - 1);
        int characters = 0;
        for (size_t i = at; i < end && i < b.size() && b[i] != '\r'; ++characters)
            i += isShiftJisLeadByte(static_cast<unsigned char>(b[i])) && i + 1 < b.size() && b[i + 1] != '\r' ? 2 : 1;
        d.column = characters + 1;
    }
}
