// posix_host_cache.cpp -- the cache folder (through Qt's standard paths) and
// read-only mappings, on a POSIX system.
#include "platform/host_cache.h"

#include <QStandardPaths>
#include <QString>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

std::string hostCacheDirectory() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // Without this an unknown cache location would become /tvaro at the file system's root.
    if (base.isEmpty()) return std::string();
    return base.toStdString() + "/tvaro";
}

int hostFileStamp(const std::string& path, uint64_t& size, int64_t& mtimeNs) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    size = static_cast<uint64_t>(info.st_size);
    // Whole nanoseconds: 2 s and 5 ns give 2000000005.
    mtimeNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return 1;
}

int hostMapFile(const std::string& path, uint64_t maxBytes, MappedFile& mapped) {
    mapped = MappedFile{nullptr, 0};
    // O_NONBLOCK: a pipe put at the name is opened without waiting, and refused below.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat info;
    // Asked of the open descriptor, not the name, so the file checked is the one mapped even if
    // the name is replaced meanwhile.
    int ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= maxBytes;
    // mmap refuses a length of zero, so an empty file returns 1 with null data: the result, not
    // the pointer, tells success.
    if (ok && info.st_size > 0) {
        void* p = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) ok = 0;
        else mapped = {static_cast<const uint8_t*>(p), static_cast<size_t>(info.st_size)};
    }
    // The mapping outlives its descriptor.
    close(fd);
    return ok;
}

// The reset makes a second call on the same record do nothing.
void hostUnmapFile(MappedFile& mapped) {
    if (mapped.data) munmap(const_cast<uint8_t*>(mapped.data), mapped.size);
    mapped = MappedFile{nullptr, 0};
}
