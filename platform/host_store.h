// host_store.h -- the per-user data folder and files replaced whole, for
// what a front end keeps between runs (the bookmarks). Each host system has
// its own implementation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The folder the reader's bookmarks live in; empty when the system names
// none. Not made here: only a write makes it, so reading leaves nothing.
std::string hostBookmarkDirectory();
// Makes the folder and any folders above it; 0 when it cannot be had.
int hostMakeDirectories(const std::string& path);
// The whole file into data: 1 read, 0 missing, -1 present but unreadable.
int hostReadWholeFile(const std::string& path, std::vector<uint8_t>& data);
// Replaces path with data so that it is always either the old file or the
// new one: data goes to path + ".new", is flushed to the disk and renamed
// over path. 0 with reason set when it could not, the old file then intact.
int hostReplaceFile(const std::string& path, const std::vector<uint8_t>& data, std::string& reason);
// The temporary name hostReplaceFile writes to first.
std::string hostReplacementName(const std::string& path);
