// win32_host_files.cpp -- full paths, directories, whole files and PNG
// files over Win32; the PNG is encoded by hand, as no image library is
// linked here.
#include "platform/host_files.h"

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/win32_driver.h"

namespace {

const int temporaryNameTries = 100;       // names taken already by other runs writing the same file
const DWORD largestWrite = 1u << 30;      // WriteFile counts in 32 bits

int fail(DWORD error, std::string& reason) {
    reason = win32SystemReason(error);
    return 0;
}

// Where the folder part of path ends: after its last separator, either
// kind; a '\' that is the second byte of a double-byte character is none.
size_t folderLength(const std::string& path) {
    size_t end = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(path[i])) && i + 1 < path.size()) ++i;
        else if (path[i] == '/' || path[i] == '\\' || path[i] == ':') end = i + 1;
    }
    return end;
}

// A device (NUL, CON) or a pipe takes the bytes where it is: a file moved
// over its name would not reach it. 1 when path is one and was written (or
// failed, said in error); 0 when path is no such thing.
int writeToDevice(const std::string& path, const char* data, size_t size, DWORD& error) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    if (GetFileType(file) == FILE_TYPE_DISK) {
        CloseHandle(file);
        return 0;
    }
    error = win32WriteAll(file, data, size);
    if (!CloseHandle(file) && !error) error = GetLastError();
    return 1;
}

// ---- PNG: 8-bit RGB rows with no filter, in a zlib stream of stored
// blocks, which every reader takes.

const size_t storedBlockBytes = 65535;

uint32_t crcTable[256];

uint32_t crc32(const uint8_t* data, size_t length, uint32_t crc) {
    if (!crcTable[1]) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            crcTable[n] = c;
        }
    }
    crc = ~crc;
    for (size_t i = 0; i < length; ++i) crc = crcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t adler32(const std::vector<uint8_t>& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void putBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void putChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    putBe32(png, static_cast<uint32_t>(data.size()));
    size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    putBe32(png, crc32(png.data() + start, png.size() - start, 0));
}

std::vector<uint8_t> encodePng(const uint8_t* rgb, int width, int height) {
    std::vector<uint8_t> rows;
    rows.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);  // filter: none
        const uint8_t* row = rgb + static_cast<size_t>(y) * width * 3;
        rows.insert(rows.end(), row, row + static_cast<size_t>(width) * 3);
    }
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putBe32(header, static_cast<uint32_t>(width));
    putBe32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, no interlace
    putChunk(png, "IHDR", header);
    std::vector<uint8_t> z = {0x78, 0x01};
    for (size_t at = 0; at < rows.size(); at += storedBlockBytes) {
        size_t n = rows.size() - at < storedBlockBytes ? rows.size() - at : storedBlockBytes;
        z.push_back(at + n == rows.size() ? 1 : 0);  // the last block says so
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), rows.begin() + static_cast<long>(at), rows.begin() + static_cast<long>(at + n));
    }
    putBe32(z, adler32(rows));
    putChunk(png, "IDAT", z);
    putChunk(png, "IEND", {});
    return png;
}

}  // namespace

// ---- The system's reasons, and writes checked to the last byte.

std::string win32SystemReason(DWORD error) {
    char text[512] = "";
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                             sizeof text, nullptr);
    std::string s(text, n < sizeof text ? n : 0);
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '.')) s.pop_back();
    return s.empty() ? "system error " + std::to_string(error) : s;
}

DWORD win32WriteAll(HANDLE file, const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        DWORD chunk = n > largestWrite ? largestWrite : static_cast<DWORD>(n);
        DWORD written = 0;
        if (!WriteFile(file, p, chunk, &written, nullptr)) return GetLastError();
        if (written == 0) return ERROR_WRITE_FAULT;  // a write that takes nothing would loop for ever
        p += written;
        n -= written;
    }
    return 0;
}

DWORD win32StoreAndReplace(HANDLE file, const void* data, size_t n, const std::string& temporary,
                           const std::string& path) {
    DWORD error = win32WriteAll(file, data, n);
    // What the system only finds while storing the bytes shows here, not later.
    if (!error && !FlushFileBuffers(file)) error = GetLastError();
    if (!CloseHandle(file) && !error) error = GetLastError();
    if (!error && !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error) DeleteFileA(temporary.c_str());
    return error;
}

int hostFullPath(const std::string& path, int, std::string& full) {
    char buffer[maxPathBytes];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
    if (n == 0 || n >= sizeof buffer) return 0;
    win32ForwardSlashes(buffer);
    full = buffer;
    return 1;
}

int hostIsDirectory(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

int hostMakeDirectory(const std::string& path, std::string& reason) {
    if (CreateDirectoryA(path.c_str(), nullptr)) return 1;
    DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS) return fail(error, reason);
    return hostIsDirectory(path) ? 1 : fail(ERROR_DIRECTORY, reason);
}

int hostReadFile(const std::string& path, std::string& bytes, std::string& reason) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return fail(GetLastError(), reason);
    bytes.clear();
    char buffer[65536];
    DWORD error = 0;
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
            error = GetLastError();
            break;
        }
        if (n == 0) break;
        bytes.append(buffer, n);
    }
    CloseHandle(file);
    // A pipe whose writer is done ends so.
    return error && error != ERROR_BROKEN_PIPE ? fail(error, reason) : 1;
}

int hostWriteFile(const std::string& path, const void* data, size_t size, std::string& reason) {
    const char* bytes = static_cast<const char*>(data);
    DWORD error = 0;
    if (writeToDevice(path, bytes, size, error)) return error ? fail(error, reason) : 1;
    std::string folder = path.substr(0, folderLength(path));
    std::string name = path.substr(folder.size());
    std::string temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int i = 0; i < temporaryNameTries && file == INVALID_HANDLE_VALUE; ++i) {
        temporary = folder + "." + name + ".tvaro-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(i);
        file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        error = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
        if (error && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) return fail(error, reason);
    error = win32StoreAndReplace(file, bytes, size, temporary, path);
    return error ? fail(error, reason) : 1;
}

int hostWritePng(const std::string& path, const uint8_t* rgb, int width, int height, std::string& reason) {
    std::vector<uint8_t> png = encodePng(rgb, width, height);
    return hostWriteFile(path, png.data(), png.size(), reason);
}
