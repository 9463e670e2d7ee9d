// host_files.h -- what the programs' front ends ask of the host beyond the
// engine's seam: full paths, directories and PNG files. Each host system
// has its own implementation.
#pragma once

#include <cstdint>
#include <string>

// The full path of path, with '/' between names. asFile: path names a file
// whose folder is resolved and whose name is kept as given. 0 when no full
// path can be had.
int hostFullPath(const std::string& path, int asFile, std::string& full);
// 1 when path names a directory.
int hostIsDirectory(const std::string& path);
// Makes the directory; one that exists already is fine.
void hostMakeDirectory(const std::string& path);
// Writes rows of 8-bit red, green, blue pixels, top row first, as a PNG
// file; 0 when it could not be written.
int hostWritePng(const std::string& path, const uint8_t* rgb, int width, int height);
