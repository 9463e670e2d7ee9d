// win32_files.cpp -- files, directory search, scenario names and text conversions over Win32.
//
// Sections: TEXT, FILES, NAMES, DIRECTORY.
#include <cstring>
#include <string>

#include "platform/cp932_text.h"
#include "platform/offered_files.h"
#include "platform/picture_decode.h"
#include "platform/shift_jis.h"
#include "platform/win32/win32_driver.h"

struct HostFileRec {
    HANDLE handle;
    int64_t size;  // bytes when opened: reads stop there
};

struct HostSearchRec {
    HANDLE handle;
};

namespace {

const UINT scenarioCodePage = 932;
const char replacementUtf8[] = "\xEF\xBF\xBD";  // U+FFFD

int isLeadIn(UINT codePage, const char* p) {
    return p[1] != '\0' && IsDBCSLeadByteEx(codePage, static_cast<BYTE>(p[0]));
}

// Copies text into out, cut before the first character that does not fit,
// so a double-byte character of codePage is never split. Always terminates.
void copyWhole(const std::string& text, UINT codePage, char* out, int outSize) {
    if (!out || outSize <= 0) return;
    size_t n = 0;
    while (n < text.size()) {
        size_t step = isLeadIn(codePage, text.c_str() + n) ? 2 : 1;
        if (n + step > static_cast<size_t>(outSize) - 1) break;
        n += step;
    }
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// text in codePage to UTF-16; empty when it does not convert.
std::wstring wide(const char* text, int length, UINT codePage) {
    if (length <= 0) return std::wstring();
    int n = MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text, length, &w[0], n);
    return w;
}

std::string narrow(const std::wstring& w, UINT codePage) {
    if (w.empty()) return std::string();
    int n = WideCharToMultiByte(codePage, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, w.data(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
    return s;
}

// Length of text up to its NUL, looking no further than length bytes.
int boundedLength(const char* text, int length) {
    int n = 0;
    while ((length < 0 || n < length) && text[n]) ++n;
    return n;
}

int toUtf8(const char* text, int length, UINT codePage, char* out, int outSize) {
    if (!out || outSize <= 0) return 0;
    out[0] = '\0';
    if (!text) return 0;
    std::string utf8 = narrow(wide(text, boundedLength(text, length), codePage), CP_UTF8);
    size_t n = utf8.size();
    if (n > static_cast<size_t>(outSize) - 1) {
        n = static_cast<size_t>(outSize) - 1;
        while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;  // never cut a character
    }
    std::memcpy(out, utf8.data(), n);
    out[n] = '\0';
    return static_cast<int>(n);
}

// The bytes the system's table gives a character of their own but the
// text engine's decoder, and so every other build, takes for none.
int startsNoCharacter(unsigned char b) { return b == 0x80 || b == 0xA0 || b >= 0xFD; }

// Scenario text (code page 932) as host text.
std::string scenarioToHost(const char* text, int length) {
    if (GetACP() == scenarioCodePage) return std::string(text, static_cast<size_t>(length));
    return narrow(wide(text, length, scenarioCodePage), CP_ACP);
}

}  // namespace

// ---------------------------------------------------------------- TEXT

int win32HostToUtf8(const char* text, int length, char* out, int outSize) {
    return toUtf8(text, length, CP_ACP, out, outSize);
}

int win32Cp932ToUtf8(const char* text, int length, char* out, int outSize) {
    return toUtf8(text, length, scenarioCodePage, out, outSize);
}

// One character at a time through the system's table, so that a fault
// gives U+FFFD and the skip the text engine's decoder gives, never the
// system's default character.
std::string decodeCp932(const char* bytes, int length) {
    std::string out;
    if (!bytes || length <= 0) return out;
    for (int i = 0; i < length;) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        int n = isShiftJisLeadByte(b) && i + 1 < length ? 2 : 1;
        wchar_t w[2];
        int got = 0;
        if (!startsNoCharacter(b))
            got = MultiByteToWideChar(scenarioCodePage, MB_ERR_INVALID_CHARS, bytes + i, n, w, 2);
        char utf8[8];
        int made = got > 0 ? WideCharToMultiByte(CP_UTF8, 0, w, got, utf8, sizeof utf8, nullptr, nullptr) : 0;
        if (made > 0) {
            out.append(utf8, static_cast<size_t>(made));
            i += n;
            continue;
        }
        // A well-formed pair with no mapping is one unknown character; a
        // trail byte that is ASCII is read again as itself.
        unsigned char trail = n == 2 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        out += replacementUtf8;
        i += n == 2 && trail >= 0x80 && trail <= 0xFC ? 2 : 1;
    }
    return out;
}

void win32ForwardSlashes(char* path) {
    for (char* p = path; *p; ++p) {
        if (isLeadIn(CP_ACP, p)) ++p;
        else if (*p == '\\') *p = '/';
    }
}

void platScenarioTextToHost(const char* text, int length, char* out, int outSize) {
    if (!out || outSize <= 0) return;
    out[0] = '\0';
    if (!text) return;
    copyWhole(scenarioToHost(text, boundedLength(text, length)), CP_ACP, out, outSize);
}

// ---------------------------------------------------------------- FILES

HostFile platOpenFile(const char* path) {
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    // Only files on disk: a device name ("CON", "NUL") written in a scenario
    // opens something that is no file, and a directory named like a
    // scenario file must fail here, not in a read.
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(h);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    int64_t size = (static_cast<int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return new HostFileRec{h, size};
}

// Reads stop at the size the file had when opened: one that keeps growing
// is not followed.
uint32_t platReadFile(HostFile file, void* buffer, uint32_t count) {
    LARGE_INTEGER zero = {}, at = {};
    if (!SetFilePointerEx(file->handle, zero, &at, FILE_CURRENT)) return 0;
    int64_t left = file->size - at.QuadPart;
    if (left <= 0) return 0;
    if (count > left) count = static_cast<uint32_t>(left);
    uint32_t done = 0;
    char* p = static_cast<char*>(buffer);
    while (done < count) {
        DWORD got = 0;
        if (!ReadFile(file->handle, p + done, count - done, &got, nullptr) || got == 0) break;
        done += got;
    }
    return done;
}

int platSeekFile(HostFile file, int64_t offset, SeekOrigin origin) {
    LONG high = static_cast<LONG>(offset >> 32);
    // The low half may itself be the value that also means failure, so the
    // error code decides.
    SetLastError(NO_ERROR);
    DWORD low = SetFilePointer(file->handle, static_cast<LONG>(offset & 0xFFFFFFFF), &high,
                               origin == seekBegin ? FILE_BEGIN : FILE_CURRENT);
    return !(low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR);
}

int64_t platFileSize(HostFile file) { return file->size; }

void platCloseFile(HostFile file) {
    if (!file) return;
    CloseHandle(file->handle);
    delete file;
}

// Authors write their UTF-8 and PNG sources on the desktop systems; here
// a scenario is read as it stands on disk.
int hostOfferFiles(const std::vector<OfferedFile>&) { return 0; }
void hostWithdrawFiles() {}
int hostDecodePicture(const std::string&, DecodedPicture&, std::string& reason) {
    reason = "pictures other than BMP are converted by the Linux tools";
    return 0;
}

// ---------------------------------------------------------------- NAMES

// Components of a name written in a scenario: split at '\' and '/' where
// they are characters of their own, never where a backslash is the second
// byte of a double-byte character (表, ソ); empty components are dropped.
// The file system compares names without regard to case, so each component
// is taken as written.
int platScenarioPath(const char* directory, const char* name, char* out, int outSize) {
    if (!directory || !name || !out || outSize <= 0) return 0;
    std::string path = directory;
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    std::string component;
    int first = 1;
    auto flush = [&]() {
        if (component.empty()) return;
        if (!first) path += '/';
        path += scenarioToHost(component.data(), static_cast<int>(component.size()));
        component.clear();
        first = 0;
    };
    for (const char* p = name; *p; ++p) {
        if (p[1] != '\0' && isShiftJisLeadByte(static_cast<unsigned char>(p[0]))) {
            component += p[0];
            component += *++p;
        } else if (*p == '\\' || *p == '/') {
            flush();
        } else {
            component += *p;
        }
    }
    flush();
    if (path.size() + 1 > static_cast<size_t>(outSize)) return 0;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return 1;
}

// ---------------------------------------------------------------- DIRECTORY

int platExecutablePath(char* out, int outSize) {
    if (!out || outSize <= 1) return 0;
    DWORD n = GetModuleFileNameA(nullptr, out, static_cast<DWORD>(outSize));
    // A full buffer means the path was cut.
    if (n == 0 || n >= static_cast<DWORD>(outSize)) return 0;
    out[n] = '\0';
    win32ForwardSlashes(out);
    return 1;
}

HostSearch platFindFirst(const char* directory, char* name, int nameSize) {
    std::string pattern = std::string(directory) + "*";
    WIN32_FIND_DATAA entry;
    HANDLE h = FindFirstFileA(pattern.c_str(), &entry);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    copyWhole(entry.cFileName, CP_ACP, name, nameSize);
    return new HostSearchRec{h};
}

int platFindNext(HostSearch search, char* name, int nameSize) {
    WIN32_FIND_DATAA entry;
    if (!FindNextFileA(search->handle, &entry)) return 0;
    copyWhole(entry.cFileName, CP_ACP, name, nameSize);
    return 1;
}

// A folder has no pipes or devices among its entries; what is no directory
// is a file.

void platFindClose(HostSearch search) {
    if (!search) return;
    FindClose(search->handle);
    delete search;
}
