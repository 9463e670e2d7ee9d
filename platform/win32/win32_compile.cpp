// win32_compile.cpp -- File > System > Compile Scenario over Win32: the save dialog and the packing tool's run.
#include "platform/win32/win32_driver.h"

#include <commdlg.h>

#include <cstring>

#include "platform/ui_text.h"

namespace {

const DWORD toolBoundMs = 60000;      // a pack takes a second or two; past this the tool is stopped
const DWORD toolPollMs = 50;          // how often the pipe is emptied while the tool runs
const size_t outputKept = 16000;      // of the tool's output, the first bytes, enough for a message box

// Host text is the ANSI code page: a lead byte takes the byte after it
// along, which may be a '\' but never a '"'.
int leadByte(char c) { return IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(c)); }

// One argument as the C runtime's parser splits a command line back: quoted
// when it holds a blank or a quote or is empty; inside the quotes a quote
// is escaped, and the backslashes before it or before the closing quote doubled.
std::string quotedArgument(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
    std::string out = "\"";
    size_t backslashes = 0;
    for (size_t i = 0; i < arg.size(); ++i) {
        char c = arg[i];
        if (leadByte(c) && i + 1 < arg.size()) {
            out.append(backslashes, '\\');
            backslashes = 0;
            out += c;
            out += arg[++i];
            continue;
        }
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

// What the pipe holds now, without waiting for more; CR LF kept as LF,
// as the rest of the report has its lines.
void drainPipe(HANDLE pipe, std::string& output, int& cut) {
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) || available == 0) return;
        char buffer[4096];
        DWORD got = 0;
        if (!ReadFile(pipe, buffer, available < sizeof buffer ? available : sizeof buffer, &got, nullptr) || got == 0)
            return;
        for (DWORD i = 0; i < got; ++i) {
            if (buffer[i] == '\r') continue;
            if (output.size() < outputKept) output += buffer[i];
            else cut = 1;
        }
    }
}

}  // namespace

int win32AskSavePath(const char* caption, const std::string& suggested, std::string& chosen) {
    size_t slash = suggested.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : suggested.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? suggested : suggested.substr(slash + 1);
    for (char& c : folder)
        if (c == '/') c = '\\';  // the dialog's own separator; '/' is never part of a double-byte character
    char file[MAX_PATH * 4] = "";
    if (name.size() < sizeof file) std::memcpy(file, name.c_str(), name.size() + 1);
    // Each name in the reader's language (host text, as the A call takes it), then its pattern.
    std::string filter = win32HostOfOwnText(uiText("Dialog", "Packages (*.qxn)")) + std::string("\0*.qxn\0", 7);
    filter += win32HostOfOwnText(uiText("Dialog", "All files (*.*)")) + std::string("\0*.*\0", 5);
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = win32MainWindow && !win32MainWindow->destroyed ? win32MainWindow->hwnd : nullptr;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file;
    dialog.nMaxFile = sizeof file;
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    std::string title = win32IsOwnJapanese(caption) ? win32HostOfOwnText(caption) : std::string(caption);
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = "qxn";
    dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    ++win32DialogsShown;
    if (!GetSaveFileNameA(&dialog)) return 0;
    win32ForwardSlashes(file);
    chosen = file;
    return 1;
}

void win32ShowReport(const char* caption, const std::string& text) { platMessageBox(text.c_str(), caption); }

int win32RunProgram(const std::string& program, const std::vector<std::string>& args, std::string& output) {
    output.clear();
    std::string line = quotedArgument(program);
    for (const std::string& a : args) line += " " + quotedArgument(a);
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) return -1;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);  // the tool gets the writing end alone
    HANDLE nothing = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING,
                                 0, nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing == INVALID_HANDLE_VALUE ? nullptr : nothing;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process = {};
    std::string commandLine = line;  // the system may write into the buffer
    BOOL started = CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                  nullptr, &startup, &process);
    // Only the tool holds the writing end now.
    CloseHandle(writeEnd);
    if (nothing != INVALID_HANDLE_VALUE) CloseHandle(nothing);
    if (!started) {
        CloseHandle(readEnd);
        return -1;
    }
    CloseHandle(process.hThread);
    int cut = 0, stopped = 0;
    DWORD begun = GetTickCount();
    for (;;) {
        DWORD waited = WaitForSingleObject(process.hProcess, toolPollMs);
        // Emptied as it goes, or a tool with more to say than the pipe holds would wait forever.
        drainPipe(readEnd, output, cut);
        if (waited != WAIT_TIMEOUT) break;
        if (GetTickCount() - begun > toolBoundMs) {
            TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, toolPollMs * 20);
            stopped = 1;
            break;
        }
    }
    drainPipe(readEnd, output, cut);  // what it wrote before it ended
    DWORD status = 1;
    if (!stopped && !GetExitCodeProcess(process.hProcess, &status)) status = 1;
    CloseHandle(process.hProcess);
    CloseHandle(readEnd);
    if (cut) output += "...\n";
    if (stopped) output += "tvaro-pack did not finish within a minute and was stopped.\n";
    return status <= 255 ? static_cast<int>(status) : 1;  // a crash's code is a failure, not "never started"
}
