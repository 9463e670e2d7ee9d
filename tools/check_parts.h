// check_parts.h -- what the checker's files share: the list diagnostics go into, text positions, and the scenario as the script checks need it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "scenario/text_scenario.h"
#include "tools/check.h"

// The screen scenarios are laid out for: the most of a bitmap the player places.
const int placedWidth = 640;
const int placedHeight = 240;

// The diagnostics of one check. Past maxListed the rest are only counted,
// so a file of garbage cannot flood a terminal or the memory; the count
// still decides the exit status (see finishDiagnostics).
struct CheckList {
    std::vector<Diagnostic> listed;
    int unlistedErrors, unlistedWarnings;
};
const size_t maxListed = 1000;

void addDiagnostic(CheckList& list, const std::string& file, int line, int column, bool error,
                   const std::string& message);
// Appends the note on the diagnostics left out, if any.
void finishDiagnostics(CheckList& list);

// Editor positions in a file held in memory: a line ends at CR LF, at LF
// and at a CR alone, as an editor shows the file.
struct TextPositions {
    std::vector<uint32_t> lineStarts;  // offset of each line's first byte (files stay below 4 GB)
};
void indexLines(const uint8_t* bytes, size_t size, TextPositions& positions);
// Line and column (from 1) of the byte at offset.
void positionOf(const TextPositions& positions, size_t offset, int& line, int& column);

// Scenario text (code page 932) as host text for a message, quoted.
std::string quoted(const uint8_t* bytes, size_t length);
std::string quoted(const std::string& scenarioText);

// Encodings. Each looks at bytes [0, size).
// 1 when the bytes hold at least one multi-byte UTF-8 character (or begin
// with its byte order mark) and nothing that is not UTF-8: text an editor
// saved as UTF-8, which code page 932 would show garbled.
// A mark before bytes that are not UTF-8 gives 0.
int looksLikeUtf8(const uint8_t* bytes, size_t size);
// Length of the first byte run that is not code page 932 at bytes[at] (1 or
// 2), 0 when the character there is fine; next gets the offset of the next
// character.
int badShiftJisAt(const uint8_t* bytes, size_t size, size_t at, size_t& next);

// A file read whole into memory; 0 when it cannot be opened or read, or is
// larger than limit.
int readWholeFile(const std::string& path, int64_t limit, std::vector<uint8_t>& bytes);
// Exactly count bytes at offset of an open file; 0 when it does not hold them.
int readFileAt(HostFile file, int64_t offset, uint8_t* bytes, uint32_t count);

// The two forms, from their configuration or package file.
void checkTextScenario(const std::string& configPath, CheckList& list);
void checkPackage(const std::string& packagePath, CheckList& list);

// The scenario as the script checks see it.
struct ScriptSetting {
    std::string file;             // the script's name in diagnostics
    const uint8_t* script;
    size_t size;
    int width, height;            // the scenario's display area
    int scenesKnown;              // 0: the graphic list was not read, scenes are not judged
    int sceneDefined[sceneCount]; // 1: some slot of the scene names a graphic
};
void checkScript(const ScriptSetting& setting, CheckList& list);

// Where a bitmap's diagnostics go: a line of a graphic list, or a record of
// a package (line 0; what names the record in the message).
struct BitmapPlace {
    std::string file;
    int line, column;
    std::string what;  // "graphic 7's file a.bmp", "graphic 7 (record at byte 1234)"
    bool used;         // a scene draws it: its faults are errors, else warnings
};
// Checks the bitmap of size bytes at base in file, placed at x, y, against
// what the player's decoder draws and the display area width x height.
void checkBitmap(HostFile file, int64_t base, int64_t size, int64_t x, int64_t y, int width, int height,
                 const BitmapPlace& place, CheckList& list);
