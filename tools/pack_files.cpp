// pack_files.cpp -- tvaro-pack's messages, its remembered inputs, its new outputs and the block it moves bytes through.
#include "tools/pack_files.h"

#include <cstdio>
#include <vector>

namespace {

struct Input {
    std::string path;
    HostFileId id;
};

const uint32_t blockBytes = 64 * 1024;  // what one read or write moves

// Filled by openInput and searched by notAnInput, so an output can only be compared with inputs
// opened before that check.
std::vector<Input> inputs;    // every file opened for reading this run
// One buffer shared by every copyBlocks call, so two copies must not overlap in time.
uint8_t block[blockBytes];    // the bytes between an input and an output

}  // namespace

void fault(const std::string& file, const std::string& what) {
    std::fprintf(stderr, "tvaro-pack: %s: %s\n", file.c_str(), what.c_str());
}

void warn(const std::string& file, const std::string& what) {
    std::fprintf(stderr, "tvaro-pack: warning: %s: %s\n", file.c_str(), what.c_str());
}

std::string hostText(const std::string& scenarioText) {
    char out[4096];
    platScenarioTextToHost(scenarioText.data(), static_cast<int>(scenarioText.size()), out, sizeof out);
    return out;
}

// ---------------------------------------------------------------- INPUTS

HostFile openInput(const std::string& path) {
    HostFile file = platOpenFile(path.c_str());
    if (!file) {
        fault(path, "cannot be opened");
        return nullptr;
    }
    Input input{path, HostFileId{0, 0}};
    // An input whose id cannot be had is still opened, but notAnInput will not recognise it later.
    if (hostFileId(path.c_str(), &input.id)) inputs.push_back(input);
    return file;
}

// A short read counts as failure. No message is printed here, so the caller has to report it.
int readAt(HostFile file, int64_t offset, void* bytes, uint32_t count) {
    return platSeekFile(file, offset, seekBegin) && platReadFile(file, bytes, count) == count;
}

// ---------------------------------------------------------------- OUTPUTS

int notAnInput(const std::string& path) {
    // Compares file ids rather than paths, so another spelling of an input's path is caught too. A
    // path that yields no id passes. Call this before createOutput, which may replace what is
    // there.
    HostFileId id;
    if (!hostFileId(path.c_str(), &id)) return 1;
    for (const Input& input : inputs)
        if (sameHostFile(id, input.id)) {
            fault(path, "is the same file as the input " + input.path + "; nothing was written");
            return 0;
        }
    return 1;
}

int nameIsFree(const std::string& path) {
    if (!hostNameTaken(path.c_str())) return 1;
    fault(path, "exists already; nothing was written (--force replaces it)");
    return 0;
}

int createOutput(Output& out, const std::string& path, int replace) {
    NewFileOutcome outcome;
    out.path = path;
    out.file = hostCreateNewFile(path.c_str(), replace, &outcome);
    // Records that this run made the file; discardOutput removes the name only then, so a refused
    // create leaves an existing file in place.
    out.made = out.file != nullptr;
    if (out.made) return 1;
    if (outcome == newFileExists) fault(path, "exists already; nothing was written (--force replaces it)");
    else if (outcome == newFileNotReplaced) fault(path, "is a directory or cannot be removed; nothing was written");
    else fault(path, "cannot be created");
    return 0;
}

int writeOutput(Output& out, const void* bytes, size_t count) {
    if (count == 0 || hostWriteNewFile(out.file, bytes, count)) return 1;
    fault(out.path, "cannot be written");
    return 0;
}

// Reads from the file's current position. A count of 150000 moves as 65536, 65536 and 18928 bytes.
int copyBlocks(HostFile in, const std::string& inPath, uint64_t count, uint8_t mask, Output& out) {
    while (count > 0) {
        uint32_t want = count < blockBytes ? static_cast<uint32_t>(count) : blockBytes;
        // A file that shrank since its size was taken is a file that cannot be read.
        if (platReadFile(in, block, want) != want) {
            fault(inPath, "cannot be read");
            return 0;
        }
        // XOR with the same mask twice gives the original bytes back; a mask of 0 copies them
        // unchanged.
        if (mask)
            for (uint32_t i = 0; i < want; ++i) block[i] ^= mask;
        if (!writeOutput(out, block, want)) return 0;
        count -= want;
    }
    return 1;
}

int closeOutput(Output& out) {
    int closed = hostCloseNewFile(out.file);
    // Cleared even when closing failed, so a following discardOutput does not close it twice but
    // still removes the name.
    out.file = nullptr;
    if (!closed) fault(out.path, "cannot be written");
    return closed;
}

void discardOutput(Output& out) {
    // Closed before the removal because Windows normally refuses to delete an open file. A second
    // call does nothing.
    if (out.file) hostCloseNewFile(out.file);
    out.file = nullptr;
    if (out.made) hostRemoveName(out.path.c_str());
    out.made = 0;
}
