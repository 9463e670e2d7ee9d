// window_probe.cpp -- the Windows test's hand on a running tvaro.exe under Wine: menu commands, the save dialog, message boxes.
//
//   window_probe.exe command TITLE ID   posts WM_COMMAND ID to the top-level window TITLE
//   window_probe.exe close TITLE        posts WM_CLOSE to it
//   window_probe.exe save TITLE PATH    types PATH into the save dialog TITLE and presses Save
//   window_probe.exe message TITLE      prints the text of the message box TITLE and presses OK
//   window_probe.exe text TITLE         prints the text of the window TITLE's multi-line edit, UTF-8
//   window_probe.exe entry TITLE N      prints the screen X Y of entry N (from 0) of that text, entries
//                                       parted by a blank line, a few pixels into its first character
//   window_probe.exe list TITLE         prints the screen X Y of the client area of the window TITLE's
//                                       list box, its row height and its top row
//   window_probe.exe texts TITLE        prints the title of the window TITLE and the text of each of its
//                                       controls, a line each, UTF-8
//
// Each waits up to 15 s for its window; status 1 when none came. A TITLE ending in * is a
// title's beginning.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
    size_t n = std::strlen(s->title);
    int prefix = n > 0 && s->title[n - 1] == '*';
    if ((prefix ? std::strncmp(title, s->title, n - 1) : std::strcmp(title, s->title)) != 0 || !IsWindowVisible(h))
        return TRUE;
    GetClassNameA(h, className, sizeof className);
    if (s->dialog >= 0) {
        if (std::strcmp(className, "#32770") != 0) return TRUE;
        if (s->dialog == 1 && !isSaveDialog(h)) return TRUE;
        if (s->dialog == 0 && (isSaveDialog(h) || !GetDlgItem(h, messageText))) return TRUE;
    }
    s->found = h;
    return FALSE;
}

// Up to 45 s: Wine starting a program on a loaded machine can take a good part of that.
HWND waitFor(const char* title, int dialog) {
    for (int i = 0; i < 450; ++i) {
        Search s = {title, dialog, nullptr};
        EnumWindows(visit, reinterpret_cast<LPARAM>(&s));
        if (s.found) return s.found;
        Sleep(100);
    }
    std::fprintf(stderr, "window_probe: no window \"%s\"\n", title);
    return nullptr;
}

BOOL CALLBACK findChild(HWND h, LPARAM p) {
    char className[64] = "";
    GetClassNameA(h, className, sizeof className);
    HWND* found = reinterpret_cast<HWND*>(p);
    LONG style = GetWindowLongA(h, GWL_STYLE);
    if (_stricmp(className, found[1] ? "ListBox" : "Edit") != 0 || !IsWindowVisible(h)) return TRUE;
    if (!found[1] && !(style & ES_MULTILINE)) return TRUE;
    found[0] = h;
    return FALSE;
}

// The window's one visible multi-line edit (list 0) or list box (list 1).
HWND childOf(HWND h, int list) {
    HWND found[2] = {nullptr, reinterpret_cast<HWND>(static_cast<INT_PTR>(list))};
    EnumChildWindows(h, findChild, reinterpret_cast<LPARAM>(found));
    if (!found[0]) std::fprintf(stderr, "window_probe: no %s in the window\n", list ? "list box" : "edit");
    return found[0];
}

// Asked of the control itself: GetWindowText gives another process's control no text.
std::wstring textOf(HWND edit) {
    LRESULT n = SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 0) + 1, L'\0');
    LRESULT got = SendMessageW(edit, WM_GETTEXT, w.size(), reinterpret_cast<LPARAM>(&w[0]));
    w.resize(static_cast<size_t>(got > 0 ? got : 0));
    return w;
}

std::string utf8Of(const std::wstring& w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), &utf8[0], n, nullptr, nullptr);
    return utf8;
}

BOOL CALLBACK printChild(HWND h, LPARAM) {
    std::string line = utf8Of(textOf(h)) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    return TRUE;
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
    if (std::strcmp(what, "text") == 0) {
        _setmode(_fileno(stdout), _O_BINARY);  // the text's own CR LF, as it is
        HWND h = waitFor(argv[2], -1), edit = h ? childOf(h, 0) : nullptr;
        if (!edit) return 1;
        std::string utf8 = utf8Of(textOf(edit));
        std::fwrite(utf8.data(), 1, utf8.size(), stdout);
        return 0;
    }
    if (std::strcmp(what, "texts") == 0) {
        _setmode(_fileno(stdout), _O_BINARY);
        HWND h = waitFor(argv[2], -1);
        if (!h) return 1;
        printChild(h, 0);
        EnumChildWindows(h, printChild, 0);
        std::fflush(stdout);
        return 0;
    }
    if (std::strcmp(what, "entry") == 0 && argc == 4) {
        HWND h = waitFor(argv[2], -1), edit = h ? childOf(h, 0) : nullptr;
        if (!edit) return 1;
        std::wstring w = textOf(edit);
        size_t at = 0;
        for (int k = std::atoi(argv[3]); k > 0 && at != std::wstring::npos; --k) {
            at = w.find(L"\r\n\r\n", at);
            if (at != std::wstring::npos) at += 4;
        }
        if (at == std::wstring::npos) return 1;
        LRESULT spot = SendMessageW(edit, EM_POSFROMCHAR, at, 0);
        POINT p = {static_cast<short>(LOWORD(spot)) + 3, static_cast<short>(HIWORD(spot)) + 3};
        ClientToScreen(edit, &p);
        std::printf("%ld %ld\n", p.x, p.y);
        return 0;
    }
    if (std::strcmp(what, "list") == 0) {
        HWND h = waitFor(argv[2], -1), list = h ? childOf(h, 1) : nullptr;
        if (!list) return 1;
        POINT p = {0, 0};
        ClientToScreen(list, &p);
        std::printf("%ld %ld %d %d\n", p.x, p.y, static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0)),
                    static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0)));
        return 0;
    }
    return 2;
}
