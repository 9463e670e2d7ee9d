// posix_host_files.cpp -- full paths, directories and whole files on a POSIX
// system, the PNG images encoded through Qt Gui.
#include "platform/host_files.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

const int temporaryNameTries = 100;  // names taken already by other runs writing the same file

// Absolute form of a directory, so messages show where files were sought;
// the path as given when it cannot be resolved.
std::string absoluteDirectory(const std::string& path) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error) return path;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(full, error);
    std::string s = (error ? full : resolved).string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

int fail(int error, std::string& reason) {
    reason = std::strerror(error);
    return 0;
}

// Every byte to fd, through short writes and interrupted calls; 0 or errno.
int writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return errno;
        if (w == 0) return EIO;  // a write that takes nothing would loop for ever
        p += w;
        n -= static_cast<size_t>(w);
    }
    return 0;
}

// A device or pipe takes the bytes where it is: renaming a file over it
// would replace it rather than write to it.
int writeInPlace(const std::string& path, const char* data, size_t size, std::string& reason) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return fail(errno, reason);
    int error = writeAll(fd, data, size);
    if (::close(fd) != 0 && !error) error = errno;
    return error ? fail(error, reason) : 1;
}

// A new file beside path, made with the mode a new file gets (0666 less the
// umask); its descriptor, and its name in temporary. -1 with the reason when
// none can be made.
int makeTemporary(const std::string& path, std::string& temporary, std::string& reason) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string name = path.substr(folder.size());
    for (int i = 0; i < temporaryNameTries; ++i) {
        temporary = folder + "." + name + ".tvaro-" + std::to_string(::getpid()) + "-" + std::to_string(i);
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    fail(errno, reason);
    return -1;
}

}  // namespace

int hostFullPath(const std::string& path, int asFile, std::string& full) {
    if (!asFile) {
        full = absoluteDirectory(path);
        return 1;
    }
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    std::string base = absoluteDirectory(dir);
    full = base + (base.back() == '/' ? "" : "/") + name;
    return 1;
}

int hostIsDirectory(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error) ? 1 : 0;
}

int hostMakeDirectory(const std::string& path, std::string& reason) {
    if (::mkdir(path.c_str(), 0777) == 0) return 1;
    if (errno != EEXIST) return fail(errno, reason);
    return hostIsDirectory(path) ? 1 : fail(ENOTDIR, reason);
}

int hostReadFile(const std::string& path, std::string& bytes, std::string& reason) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(errno, reason);
    bytes.clear();
    char buffer[65536];
    int error = 0;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return error ? fail(error, reason) : 1;
}

int hostWriteFile(const std::string& path, const void* data, size_t size, std::string& reason) {
    const char* bytes = static_cast<const char*>(data);
    struct stat st;
    int exists = ::stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return writeInPlace(path, bytes, size, reason);
    // Through a link the file it names is replaced, and the link kept.
    std::string target = path;
    if (exists) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved)) target = resolved;
    }
    std::string temporary;
    int fd = makeTemporary(target, temporary, reason);
    if (fd < 0) return 0;
    int error = writeAll(fd, bytes, size);
    if (!error && exists && ::fchmod(fd, st.st_mode & 07777) != 0) error = errno;
    // What the system only finds while storing the bytes shows here, not later.
    if (!error && ::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (!error) return 1;
    ::unlink(temporary.c_str());
    return fail(error, reason);
}

int hostWritePng(const std::string& path, const uint8_t* rgb, int width, int height, std::string& reason) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), rgb + static_cast<size_t>(y) * width * 3, static_cast<size_t>(width) * 3);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        reason = "the image could not be encoded";
        return 0;
    }
    return hostWriteFile(path, png.constData(), static_cast<size_t>(png.size()), reason);
}
