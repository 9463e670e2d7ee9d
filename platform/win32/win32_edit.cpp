// win32_edit.cpp -- the reader's Edit menu over Win32: Copy Text with its
// Ctrl+C, and the clipboard's text. The story's own menu resource holds no
// Edit menu, so it is added to the menu bar when the window is made.
#include <cstring>
#include <string>

#include "platform/win32/win32_driver.h"
#include "resources/dialogs.h"

namespace {

const char editMenuText[] = "Edit";
const char copyTextItem[] = "Copy Text\tCtrl+C";
const int clipboardTries = 10;      // another program may hold the clipboard for a moment
const DWORD clipboardWaitMs = 10;

HACCEL editKeys;  // Ctrl+C; made with the menu
HWND editWindow;  // the window the menu was added to

// The clipboard is the system's, shared with every program: it is opened
// for as short a time as can be, and tried again when it is busy.
int openClipboard() {
    HWND owner = win32MainWindow && !win32MainWindow->destroyed ? win32MainWindow->hwnd : nullptr;
    for (int i = 0; i < clipboardTries; ++i) {
        if (OpenClipboard(owner)) return 1;
        Sleep(clipboardWaitMs);
    }
    return 0;
}

std::wstring wideOfUtf8(const std::string& utf8) {
    int n = utf8.empty() ? 0 : MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &w[0], n);
    return w;
}

std::string utf8OfWide(const wchar_t* w, size_t length) {
    int n = length ? WideCharToMultiByte(CP_UTF8, 0, w, static_cast<int>(length), nullptr, 0, nullptr, nullptr) : 0;
    std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w, static_cast<int>(length), &s[0], n, nullptr, nullptr);
    return s;
}

}  // namespace

void win32AddEditMenu(HWND window) {
    HMENU bar = GetMenu(window);
    HMENU edit = bar ? CreatePopupMenu() : nullptr;
    if (!edit) return;
    AppendMenuW(edit, MF_STRING, menuCopyText, win32UiText("Menu", copyTextItem).c_str());
    AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(edit), win32UiText("Menu", editMenuText).c_str());
    DrawMenuBar(window);
    ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'C', menuCopyText}};
    if (!editKeys) editKeys = CreateAcceleratorTableA(keys, 1);
    editWindow = window;
}

int win32TranslateEditKeys(MSG* msg) {
    if (!editKeys || !editWindow || !IsWindow(editWindow)) return 0;
    return TranslateAcceleratorA(editWindow, editKeys, msg) != 0;
}

// Text on the Windows clipboard ends its lines with CR LF.
int win32SetClipboardText(const std::string& utf8) {
    std::string lines;
    for (char c : utf8) {
        if (c == '\n') lines += '\r';
        lines += c;
    }
    std::wstring w = wideOfUtf8(lines);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (w.size() + 1) * sizeof(wchar_t));
    if (!memory) return 0;
    void* at = GlobalLock(memory);
    if (!at) {
        GlobalFree(memory);
        return 0;
    }
    std::memcpy(at, w.c_str(), (w.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    if (!openClipboard()) {
        GlobalFree(memory);
        return 0;
    }
    EmptyClipboard();
    // Once set, the memory is the clipboard's.
    int set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    if (!set) GlobalFree(memory);
    return set;
}

int win32ClipboardText(std::string& utf8) {
    utf8.clear();
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !openClipboard()) return 0;
    int got = 0;
    HANDLE memory = GetClipboardData(CF_UNICODETEXT);
    const wchar_t* text = memory ? static_cast<const wchar_t*>(GlobalLock(memory)) : nullptr;
    if (text) {
        // Another program put it there: it ends at its NUL or its memory, whichever is first.
        size_t most = GlobalSize(memory) / sizeof(wchar_t), n = 0;
        while (n < most && text[n]) ++n;
        std::string s = utf8OfWide(text, n);
        GlobalUnlock(memory);
        for (size_t i = 0; i < s.size(); ++i)
            if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) utf8 += s[i];
        got = 1;
    }
    CloseClipboard();
    return got;
}
