// host_store.h -- the per-user data folder and the files a front end keeps
// between runs (bookmarks, pages read, settings): read and replaced whole
// through one pair of safe calls. Each host system has its own implementation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The folder the reader's bookmarks live in; empty when the system names
// none. Not made here: only a write makes it, so reading leaves nothing.
std::string hostBookmarkDirectory();
// Makes the folder and any folders above it; 0 when it cannot be had.
int hostMakeDirectories(const std::string& path);

// What hostReadWholeFile found at the name.
enum KeptFileRead {
    keptFileTooLarge = -2,    // a regular file longer than the kind's limit: none of it was kept
    keptFileUnreadable = -1,  // present, but no regular file (a pipe, a device, a folder) or a read failed
    keptFileMissing = 0,
    keptFileRead = 1,
};
// The whole kept file into data. Opening never waits (a pipe at the name
// is no kept file) and only a regular file is read, a link to one
// included; maxBytes, the kind's largest valid file, is checked before
// reading and again while reading, so data never holds more.
int hostReadWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& data);
// Replaces path with data so that it is always either the old file or the
// new one: data goes to a temporary made new in the same folder, is flushed
// to the disk and renamed over path; a link or other non-regular file at
// path is replaced as a name, never written through. Whatever holds the
// temporary's name (a save cut short, a link, a pipe) is never opened or
// followed: the POSIX store removes the name first, the Win32 store takes
// a name of its own beside it. 0 with reason set when it could not, the
// old file then intact.
int hostReplaceFile(const std::string& path, const std::vector<uint8_t>& data, std::string& reason);
// The temporary name hostReplaceFile writes to first.
std::string hostReplacementName(const std::string& path);
