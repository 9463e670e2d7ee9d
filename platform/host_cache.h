// host_cache.h -- the per-user cache (what the player can make again from
// files on the system, the word list's index) and files mapped read-only
// into memory. POSIX only: the Win32 player has no reading panel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The folder the player's cache lives in; empty when the system names none.
// Not made here: hostReplaceFile's caller makes it when writing.
std::string hostCacheDirectory();

// A regular file's size and modification time; 0 when there is none at path.
int hostFileStamp(const std::string& path, uint64_t& size, int64_t& mtimeNs);

// A regular file mapped read-only, whole: data is null for an empty file.
struct MappedFile {
    const uint8_t* data;
    size_t size;
};
// 0 when path is no regular file or cannot be mapped; maxBytes is checked
// before mapping.
int hostMapFile(const std::string& path, uint64_t maxBytes, MappedFile& mapped);
void hostUnmapFile(MappedFile& mapped);
