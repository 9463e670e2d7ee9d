// win32_new_file.cpp -- new files, file identities and real paths for tvaro-pack over Win32.
#include "platform/new_file.h"

#include <windows.h>

#include "platform/win32/win32_driver.h"

struct HostNewFileRec {
    HANDLE handle;
};

namespace {

// CREATE_NEW fails on any existing name; FILE_FLAG_OPEN_REPARSE_POINT keeps
// a link from being followed should the system ever get that far.
HANDLE createExclusive(const char* path) {
    return CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

int nameExists(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

// Opens what path leads to, links followed, for questions only; a folder too.
HANDLE openForQuestions(const char* path) {
    return CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

HostNewFile hostCreateNewFile(const char* path, int replace, NewFileOutcome* outcome) {
    HANDLE h = createExclusive(path);
    if (h == INVALID_HANDLE_VALUE && nameExists(GetLastError()) && replace) {
        // The attributes of the name itself: a link to a folder counts as a folder and stays.
        DWORD attributes = GetFileAttributesA(path);
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) ||
            !DeleteFileA(path)) {
            *outcome = newFileNotReplaced;
            return nullptr;
        }
        h = createExclusive(path);
    }
    if (h == INVALID_HANDLE_VALUE) {
        *outcome = nameExists(GetLastError()) ? newFileExists : newFileFailed;
        return nullptr;
    }
    *outcome = newFileMade;
    return new HostNewFileRec{h};
}

int hostWriteNewFile(HostNewFile file, const void* bytes, size_t count) {
    const char* p = static_cast<const char*>(bytes);
    while (count > 0) {
        DWORD chunk = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
        DWORD done = 0;
        if (!WriteFile(file->handle, p, chunk, &done, nullptr) || done == 0) return 0;
        p += done;
        count -= done;
    }
    return 1;
}

int hostCloseNewFile(HostNewFile file) {
    if (!file) return 0;
    BOOL closed = CloseHandle(file->handle);
    delete file;
    return closed ? 1 : 0;
}

void hostRemoveName(const char* path) { DeleteFileA(path); }

int hostNameTaken(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

int hostFileId(const char* path, HostFileId* id) {
    HANDLE h = openForQuestions(path);
    if (h == INVALID_HANDLE_VALUE) return 0;
    BY_HANDLE_FILE_INFORMATION info;
    BOOL ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!ok) return 0;
    id->volume = info.dwVolumeSerialNumber;
    id->index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return 1;
}

int hostRealPath(const char* path, std::string& real) {
    HANDLE h = openForQuestions(path);
    if (h == INVALID_HANDLE_VALUE) return 0;
    char buffer[MAX_PATH * 4];
    DWORD n = GetFinalPathNameByHandleA(h, buffer, sizeof buffer, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(h);
    if (n == 0 || n >= sizeof buffer) return 0;
    win32ForwardSlashes(buffer);
    real.assign(buffer, n);
    // "//?/C:/..." is the same path as "C:/...", which is what messages should show.
    if (real.size() >= 6 && real.compare(0, 4, "//?/") == 0 && real[5] == ':') real.erase(0, 4);
    // A folder may come back with its separator ("//?/C:/"), a file never does.
    if (real.size() > 1 && real.back() == '/' && real[real.size() - 2] != ':') real.pop_back();
    return 1;
}
