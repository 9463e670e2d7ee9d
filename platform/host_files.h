// host_files.h -- what the programs' front ends ask of the host beyond the
// engine's seam: full paths, directories, whole files read and written, PNG
// files. Each host system has its own implementation.
#pragma once

#include <cstdint>
#include <string>

// The full path of path, with '/' between names. asFile: path names a file
// whose folder is resolved and whose name is kept as given. 0 when no full
// path can be had.
int hostFullPath(const std::string& path, int asFile, std::string& full);
// 1 when path names a directory.
int hostIsDirectory(const std::string& path);
// Makes the directory; one that exists already is fine. 0 when there is no
// directory by that name afterwards, with the system's reason.
int hostMakeDirectory(const std::string& path, std::string& reason);
// The whole file into bytes; 0 with the system's reason when it cannot be read.
int hostReadFile(const std::string& path, std::string& bytes, std::string& reason);
// Writes size bytes as the file path: into a new file in the same folder,
// renamed over path once every byte is written and the file closed, so a
// failed write leaves path as it was. A path that names no regular file (a
// device, a pipe) is written in place. 0 with the system's reason when the
// bytes could not all be written.
int hostWriteFile(const std::string& path, const void* data, size_t size, std::string& reason);
// Writes rows of 8-bit red, green, blue pixels, top row first, as a PNG
// file through hostWriteFile; 0 with the reason when it could not be written.
int hostWritePng(const std::string& path, const uint8_t* rgb, int width, int height, std::string& reason);
