// pack_files.h -- tvaro-pack's messages and its files: every input remembered, outputs made new, bytes moved a block at a time.
//
// No file is held whole in memory: inputs are read and outputs written
// through one fixed block, so a file of gigabytes costs no more than a small
// one, and sizes are checked from the file system before any byte is read.
#pragma once

#include <cstdint>
#include <string>

#include "platform/new_file.h"
#include "platform/platform.h"

// "tvaro-pack: FILE: WHAT" on the standard error.
void fault(const std::string& file, const std::string& what);
void warn(const std::string& file, const std::string& what);
// A name from inside a scenario file (code page 932) as host text, for messages.
std::string hostText(const std::string& scenarioText);

// Opens path for reading and remembers which file it is, so that no output
// of the run lands on it; null with a message when it cannot be opened.
HostFile openInput(const std::string& path);
// Reads count bytes at offset; 0 when the file does not hold them.
int readAt(HostFile file, int64_t offset, void* bytes, uint32_t count);

// An output of the run: made new (never over an input, never through a link).
struct Output {
    std::string path;
    HostNewFile file;  // null once closed
    int made;          // 1 once this run made the file: only then may a fault remove it
};
// 0 with a message when path is one of the inputs, under any name or link.
int notAnInput(const std::string& path);
// 0 with a message when something has the name path.
int nameIsFree(const std::string& path);
// Makes path new; replace: a file or link of that name is removed first.
int createOutput(Output& out, const std::string& path, int replace);
int writeOutput(Output& out, const void* bytes, size_t count);
// Copies count bytes of in from where it stands, each byte xor mask.
int copyBlocks(HostFile in, const std::string& inPath, uint64_t count, uint8_t mask, Output& out);
// Closes out; 0 with a message when not all of it reached the file.
int closeOutput(Output& out);
// After a fault: closes out and removes the file, if this run made it.
void discardOutput(Output& out);
