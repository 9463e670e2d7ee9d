// window_probe.cpp -- the Windows test's hand on a running tvaro.exe under Wine: menu commands, the save dialog, message boxes.
//
//   window_probe.exe command TITLE ID   posts WM_COMMAND ID to the top-level window TITLE
//   window_probe.exe close TITLE        posts WM_CLOSE to it
//   window_probe.exe save TITLE PATH    types PATH into the save dialog TITLE and presses Save
//   window_probe.exe message TITLE      prints the text of the message box TITLE and presses OK
//
// Each waits up to 15 s for its window; status 1 when none came.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const int fileNameCombo = 0x47c;  // the file name box of the system's save dialog (cmb13)
const int fileNameEdit = 0x480;   // its older form (edt1)
const int messageText = 0xffff;   // a message box's text

struct Search {
    const char* title;
    int dialog;   // 1: a save dialog, 0: a message box, -1: any window
    HWND found;
};

int isSaveDialog(HWND h) { return GetDlgItem(h, fileNameCombo) || GetDlgItem(h, fileNameEdit); }

BOOL CALLBACK visit(HWND h, LPARAM p) {
    Search* s = reinterpret_cast<Search*>(p);
    char title[256] = "", className[64] = "";
    GetWindowTextA(h, title, sizeof title);
    if (std::strcmp(title, s->title) != 0 || !IsWindowVisible(h)) return TRUE;
    GetClassNameA(h, className, sizeof className);
    if (s->dialog >= 0) {
        if (std::strcmp(className, "#32770") != 0) return TRUE;
        if (s->dialog == 1 && !isSaveDialog(h)) return TRUE;
        if (s->dialog == 0 && (isSaveDialog(h) || !GetDlgItem(h, messageText))) return TRUE;
    }
    s->found = h;
    return FALSE;
}

HWND waitFor(const char* title, int dialog) {
    for (int i = 0; i < 150; ++i) {
        Search s = {title, dialog, nullptr};
        EnumWindows(visit, reinterpret_cast<LPARAM>(&s));
        if (s.found) return s.found;
        Sleep(100);
    }
    std::fprintf(stderr, "window_probe: no window \"%s\"\n", title);
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const char* what = argv[1];
    if (std::strcmp(what, "command") == 0 && argc == 4) {
        HWND h = waitFor(argv[2], -1);
        return h && PostMessageA(h, WM_COMMAND, static_cast<WPARAM>(std::atoi(argv[3])), 0) ? 0 : 1;
    }
    if (std::strcmp(what, "close") == 0) {
        HWND h = waitFor(argv[2], -1);
        return h && PostMessageA(h, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    if (std::strcmp(what, "save") == 0 && argc == 4) {
        HWND h = waitFor(argv[2], 1);
        if (!h) return 1;
        HWND name = GetDlgItem(h, fileNameCombo) ? GetDlgItem(h, fileNameCombo) : GetDlgItem(h, fileNameEdit);
        SetWindowTextA(name, argv[3]);
        return PostMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(h, IDOK)))
                   ? 0
                   : 1;
    }
    if (std::strcmp(what, "message") == 0) {
        HWND h = waitFor(argv[2], 0);
        if (!h) return 1;
        char text[32768] = "";
        GetDlgItemTextA(h, messageText, text, sizeof text);
        std::fputs(text, stdout);
        std::fputs("\n", stdout);
        std::fflush(stdout);
        return PostMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0) ? 0 : 1;
    }
    return 2;
}
