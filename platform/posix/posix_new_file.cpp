// posix_new_file.cpp -- new files, file identities and real paths for tvaro-pack on a POSIX system.
#include "platform/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

struct HostNewFileRec {
    int fd;
};

namespace {

// O_EXCL fails on any existing name, a link included; O_NOFOLLOW says the
// same for a system where O_EXCL alone might be weaker.
int createExclusive(const char* path) {
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

}  // namespace

HostNewFile hostCreateNewFile(const char* path, int replace, NewFileOutcome* outcome) {
    int fd = createExclusive(path);
    if (fd < 0 && errno == EEXIST && replace) {
        // lstat: the name itself, so a link to a directory is a link, removed like any other.
        struct stat info;
        if (lstat(path, &info) != 0 || S_ISDIR(info.st_mode) || unlink(path) != 0) {
            *outcome = newFileNotReplaced;
            return nullptr;
        }
        // Something made in its place meanwhile is not written through either.
        fd = createExclusive(path);
    }
    if (fd < 0) {
        *outcome = errno == EEXIST ? newFileExists : newFileFailed;
        return nullptr;
    }
    *outcome = newFileMade;
    return new HostNewFileRec{fd};
}

int hostWriteNewFile(HostNewFile file, const void* bytes, size_t count) {
    const char* p = static_cast<const char*>(bytes);
    while (count > 0) {
        ssize_t done = write(file->fd, p, count);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return 0;
        p += done;
        count -= static_cast<size_t>(done);
    }
    return 1;
}

int hostCloseNewFile(HostNewFile file) {
    if (!file) return 0;
    int closed = close(file->fd);
    delete file;
    return closed == 0;
}

void hostRemoveName(const char* path) { unlink(path); }

int hostNameTaken(const char* path) {
    struct stat info;
    return lstat(path, &info) == 0;
}

int hostFileId(const char* path, HostFileId* id) {
    struct stat info;
    if (stat(path, &info) != 0) return 0;
    id->volume = static_cast<uint64_t>(info.st_dev);
    id->index = static_cast<uint64_t>(info.st_ino);
    return 1;
}

int hostRealPath(const char* path, std::string& real) {
    char* resolved = realpath(path, nullptr);
    if (!resolved) return 0;
    real = resolved;
    std::free(resolved);
    return 1;
}
