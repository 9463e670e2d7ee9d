// posix_host_store.cpp -- the data folder (through Qt's standard paths) and the
// kept files, read and replaced whole on a POSIX system.
#include "platform/host_store.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Writes all of n bytes, going on after short writes and interruptions.
int writeAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t done = write(fd, p, n);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return 0;
        p += done;
        n -= static_cast<size_t>(done);
    }
    return 1;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string hostBookmarkDirectory() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) return std::string();
    return base.toStdString() + "/tvaro/bookmarks";
}

int hostMakeDirectories(const std::string& path) { return QDir().mkpath(QString::fromStdString(path)) ? 1 : 0; }

int hostReadWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& data) {
    data.clear();
    // Asked before opening: opening a device may do something, and a pipe
    // would wait for a writer.
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return errno == ENOENT ? keptFileMissing : keptFileUnreadable;
    if (!S_ISREG(info.st_mode)) return keptFileUnreadable;
    // O_NONBLOCK: should the name have become a pipe since, the open still
    // returns at once, and fstat below refuses it.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? keptFileMissing : keptFileUnreadable;
    int result = keptFileRead;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) result = keptFileUnreadable;
    else if (static_cast<uint64_t>(info.st_size) > maxBytes) result = keptFileTooLarge;
    else data.reserve(static_cast<size_t>(info.st_size));
    uint8_t buffer[65536];
    while (result == keptFileRead) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result = keptFileUnreadable;
        if (n <= 0) break;
        // A file that grows while it is read is held to the limit too.
        if (static_cast<uint64_t>(n) > maxBytes - data.size()) result = keptFileTooLarge;
        else data.insert(data.end(), buffer, buffer + n);
    }
    close(fd);
    if (result != keptFileRead) data.clear();
    return result;
}

std::string hostReplacementName(const std::string& path) { return path + ".new"; }

int hostReplaceFile(const std::string& path, const std::vector<uint8_t>& data, std::string& reason) {
    std::string temporary = hostReplacementName(path);
    // A temporary left by a save that was cut short, or a link or pipe put
    // in its place, is removed as a name and never opened; the new one is
    // made afresh, so nothing already there is written through.
    if (unlink(temporary.c_str()) != 0 && errno != ENOENT) {
        reason = std::strerror(errno);
        return 0;
    }
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        reason = std::strerror(errno);
        return 0;
    }
    // Only a file whose bytes are all on the disk may take the old one's
    // place: a full disk or a crash before the rename leaves the old intact.
    int ok = writeAll(fd, data.data(), data.size()) && fsync(fd) == 0;
    if (!ok) reason = std::strerror(errno);
    if (close(fd) != 0 && ok) {
        ok = 0;
        reason = std::strerror(errno);
    }
    // The rename replaces whatever path names (a link, a pipe) as a name.
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = 0;
        reason = std::strerror(errno);
    }
    if (!ok) {
        unlink(temporary.c_str());
        return 0;
    }
    // The rename itself is kept once the folder's entry is on the disk.
    int dir = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 1;
}
