// offered_files.h -- files held in memory that the file operations open in
// place of files on disk: a scenario written in UTF-8, or with pictures in
// PNG, read by every reader as the player reads it (Shift-JIS, CR LF, BMP).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One file offered: path names the file on disk it stands for.
struct OfferedFile {
    std::string path;   // host text
    std::string bytes;  // what reading it gives instead
};

// Replaces every file offered before by files. Each is known by the
// identity of the file on disk at its path, so any name or link of that
// file opens the bytes; a path that names no file is left out. Returns 0
// where the host offers no files (then none is, and files read as ever).
int hostOfferFiles(const std::vector<OfferedFile>& files);
// Takes every offered file back: files read from disk again.
void hostWithdrawFiles();
