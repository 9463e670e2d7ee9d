// win32_host_store.cpp -- the data folder (%APPDATA%\tvaro, its bookmarks) and
// the kept files, read and replaced whole over Win32.
#include "platform/host_store.h"

#include <windows.h>

#include <string>

#include "platform/win32/win32_driver.h"

namespace {

const char dataFolderVariable[] = "APPDATA";  // the user's roaming application data
const char dataSubfolder[] = "/tvaro";
const char bookmarkSubfolder[] = "/bookmarks";
const DWORD maxFolderBytes = 4096;            // as the engine's longest host path

const int temporaryNameTries = 16;

// The temporary is made new, CREATE_NEW: path + ".new", or where that name
// is taken (by a save cut short, or by anything put there) a name of this
// process's own beside it. What holds a taken name is never opened,
// followed or removed: Wine follows a link even to remove it.
// FILE_FLAG_OPEN_REPARSE_POINT keeps a link made meanwhile from being
// followed; moving the file over path then replaces what is there as a name.
HANDLE createTemporary(const std::string& path, std::string& temporary, DWORD& error) {
    for (int i = 0; i < temporaryNameTries; ++i) {
        temporary = hostReplacementName(path);
        if (i > 0) temporary += "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(i);
        HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file != INVALID_HANDLE_VALUE) return file;
        error = GetLastError();
        if (error == ERROR_PATH_NOT_FOUND) break;  // no folder to make it in
    }
    return INVALID_HANDLE_VALUE;
}

int isFolder(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::string win32DataFolder() {
    char base[maxFolderBytes];
    DWORD n = GetEnvironmentVariableA(dataFolderVariable, base, sizeof base);
    if (n == 0 || n >= sizeof base) return std::string();
    win32ForwardSlashes(base);
    std::string dir = base;
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir + dataSubfolder;
}

std::string hostBookmarkDirectory() {
    std::string dir = win32DataFolder();
    if (dir.empty()) return dir;
    return dir + bookmarkSubfolder;
}

// Every folder on the way is made in turn; one that exists (a drive, a
// share's root, one made before) fails to be made and is passed.
int hostMakeDirectories(const std::string& path) {
    if (path.empty()) return 0;
    for (size_t i = 1; i < path.size(); ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(path[i])) && i + 1 < path.size()) {
            ++i;
            continue;
        }
        if (path[i] == '/' || path[i] == '\\') CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
    }
    CreateDirectoryA(path.c_str(), nullptr);
    return isFolder(path);
}

int hostReadWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& data) {
    data.clear();
    // Asked before opening: a folder or a device is no kept file.
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? keptFileMissing : keptFileUnreadable;
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return keptFileUnreadable;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? keptFileMissing : keptFileUnreadable;
    }
    // Only a file on a disk: a pipe or a character device may never end.
    int result = keptFileRead;
    LARGE_INTEGER size;
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size) || size.QuadPart < 0)
        result = keptFileUnreadable;
    else if (static_cast<uint64_t>(size.QuadPart) > maxBytes) result = keptFileTooLarge;
    else data.reserve(static_cast<size_t>(size.QuadPart));
    uint8_t buffer[65536];
    while (result == keptFileRead) {
        DWORD n = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr)) result = keptFileUnreadable;
        if (result != keptFileRead || n == 0) break;
        // A file that grows while it is read is held to the limit too.
        if (n > maxBytes - data.size()) result = keptFileTooLarge;
        else data.insert(data.end(), buffer, buffer + n);
    }
    CloseHandle(file);
    if (result != keptFileRead) data.clear();
    return result;
}

std::string hostReplacementName(const std::string& path) { return path + ".new"; }

int hostReplaceFile(const std::string& path, const std::vector<uint8_t>& data, std::string& reason) {
    std::string temporary;
    DWORD error = 0;
    HANDLE file = createTemporary(path, temporary, error);
    if (file == INVALID_HANDLE_VALUE) {
        reason = win32SystemReason(error);
        return 0;
    }
    error = win32StoreAndReplace(file, data.data(), data.size(), temporary, path);
    if (!error) return 1;
    reason = win32SystemReason(error);
    return 0;
}
