// host_files.cpp -- full paths, directories and PNG files on a POSIX system,
// the images through Qt Gui.
#include "platform/host_files.h"

#include <QImage>
#include <QString>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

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

void hostMakeDirectory(const std::string& path) { mkdir(path.c_str(), 0777); }

int hostWritePng(const std::string& path, const uint8_t* rgb, int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), rgb + static_cast<size_t>(y) * width * 3, static_cast<size_t>(width) * 3);
    return image.save(QString::fromStdString(path), "PNG") ? 1 : 0;
}
