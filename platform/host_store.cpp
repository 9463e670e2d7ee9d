// host_store.cpp -- the data folder (through Qt's standard paths) and
// files replaced whole on a POSIX system.
#include "platform/host_store.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>

#include <fcntl.h>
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

int hostReadWholeFile(const std::string& path, std::vector<uint8_t>& data) {
    data.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return errno == ENOENT ? 0 : -1;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.insert(data.end(), buffer, buffer + n);
    int failed = std::ferror(f);
    std::fclose(f);
    return failed ? -1 : 1;
}

std::string hostReplacementName(const std::string& path) { return path + ".new"; }

int hostReplaceFile(const std::string& path, const std::vector<uint8_t>& data, std::string& reason) {
    std::string temporary = hostReplacementName(path);
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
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
