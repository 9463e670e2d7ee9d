// win32_console.cpp -- what the program prints for the reader (--help,
// --version) over Win32. A program of the window subsystem is given no
// console: its standard output reaches someone only when it was sent into
// a file or a pipe, so otherwise the text goes to the console of the
// command line that started it, and with none (started from the desktop)
// into a message box.
#include <cstdio>
#include <string>

#include "platform/win32/win32_driver.h"

namespace {

int goesSomewhere(HANDLE h) { return h && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN; }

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
            DWORD error = win32WriteAll(console, lines.data(), lines.size());
            CloseHandle(console);
            FreeConsole();
            return error ? 1 : 0;
        }
        FreeConsole();
    }
    MessageBoxA(nullptr, text.c_str(), caption, MB_OK);
    return 0;
}
