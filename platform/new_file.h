// new_file.h -- what tvaro-pack asks of the host beyond reading: files made new and never written
// through a link, which file a path names, and where a path really leads. One implementation per
// host system (posix_new_file.cpp, win32/win32_new_file.cpp); the player does not use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct HostNewFileRec;
typedef HostNewFileRec* HostNewFile;  // a file made by hostCreateNewFile, open for writing

enum NewFileOutcome {
    newFileMade,         // a new empty file is open
    newFileExists,       // something has that name, and replace was not asked
    newFileNotReplaced,  // replace was asked, but the name is a directory or cannot be removed
    newFileFailed        // the system would not make it (no such folder, no permission, ...)
};

// Makes path as a new, empty file; an existing name, a link included (even
// one that leads nowhere), is never opened. replace: a file or link of that
// name is removed first -- the link itself, never what it leads to -- and a
// directory is left alone. Null with the reason in outcome when not made.
HostNewFile hostCreateNewFile(const char* path, int replace, NewFileOutcome* outcome);
// 1 when all count bytes were written.
int hostWriteNewFile(HostNewFile file, const void* bytes, size_t count);
// 1 when everything written reached the file.
int hostCloseNewFile(HostNewFile file);
// Removes the name path (a file the tool made and gives up after a fault).
void hostRemoveName(const char* path);
// 1 when something has the name path, a link that leads nowhere included.
int hostNameTaken(const char* path);

// Which file a path names, links followed: equal ids, the same file under
// two names.
struct HostFileId {
    uint64_t volume;
    uint64_t index;
};
// 0 when path names nothing that can be examined.
int hostFileId(const char* path, HostFileId* id);
inline int sameHostFile(const HostFileId& a, const HostFileId& b) {
    return a.volume == b.volume && a.index == b.index;
}

// The full path that path leads to, every link and "." or ".." resolved,
// with '/' between names and no '/' at the end (but for a root); the same
// form for a folder and for what lies inside it. 0 when path leads nowhere.
int hostRealPath(const char* path, std::string& real);
