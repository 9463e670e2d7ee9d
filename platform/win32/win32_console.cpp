// win32_console.cpp -- what the program prints for the reader (--help,
// --version) over Win32. A program of the window subsystem is given no
// console: its standard output reaches someone only when it was sent into
// a file or a pipe, so otherwise the text goes to the console of the
// command line that started it, and with none (started from the desktop)
// into a message box. The text is UTF-8: a file or a pipe takes its bytes,
// as from the Linux program; the console and the box take it wide.
#include <cstdio>
#include <string>

#include "platform/win32/win32_driver.h"

namespace {

int goesSomewhere(HANDLE h) { return h && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN; }

int plainAscii(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return 0;
    return 1;
}

std::wstring wideOf(const std::string& utf8) {
    int n = utf8.empty() ? 0 : MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &w[0], n);
    return w;
}

// Japanese in the console's own characters, whatever its code page.
DWORD writeWide(HANDLE console, const std::string& utf8) {
    std::wstring w = wideOf(utf8);
    DWORD written = 0;
    return WriteConsoleW(console, w.data(), static_cast<DWORD>(w.size()), &written, nullptr) && written == w.size()
               ? 0
               : GetLastError();
}

}  // namespace

int win32PrintText(const std::string& text, const char* caption) {
    if (goesSomewhere(GetStdHandle(STD_OUTPUT_HANDLE))) {
        std::fputs(text.c_str(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        HANDLE console = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
        if (goesSomewhere(console)) {
            // The command line has shown its prompt already: the text starts on a line of its own.
            std::string lines = "\r\n";
            for (char c : text) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
            DWORD error = plainAscii(lines) ? win32WriteAll(console, lines.data(), lines.size()) : writeWide(console, lines);
            CloseHandle(console);
            FreeConsole();
            return error ? 1 : 0;
        }
        FreeConsole();
    }
    if (plainAscii(text)) MessageBoxA(nullptr, text.c_str(), caption, MB_OK);
    else MessageBoxW(nullptr, wideOf(text).c_str(), wideOf(caption).c_str(), MB_OK);
    return 0;
}
