// win32_history.cpp -- View > History in the Windows window: the pages read
// as one read-only text, the newest at the bottom and shown first, searched
// with Ctrl+F, copied with Ctrl+C as any selection is; a click on a page
// hands it to the front end, which shows it through the backlog; Esc closes.
// The window is made from a template in memory, its controls in code.
//
// Sections: STATE, TEXT, FIND, WINDOW, DRIVER.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win32/win32_driver.h"

#include <commctrl.h>  // EM_SETCUEBANNER

// ---------------------------------------------------------------- STATE

namespace {

const int historyWidth = 520;  // at zoom 1, as the desktop's; the text wraps to it
const int historyHeight = 420;
const int historyFontHeight = 12;  // at zoom 1: the page's own first text height
const int searchId = 101;
const int textId = 102;
const int findKey = 'F';
const wchar_t historyTitle[] = L"History";

// The template: a resizable captioned popup, no controls, no font of its own.
struct alignas(4) HistoryTemplate {  // the system reads a template from a 4-byte boundary
    DLGTEMPLATE header;
    WORD menu;          // 0: none
    WORD windowClass;   // 0: the dialog class
    wchar_t title[std::size(historyTitle)];
};

struct Shown {
    std::wstring text;            // every entry, CR LF line ends, a blank line between entries
    std::vector<DWORD> starts;    // where each entry starts in text
    void (*showPage)(int index);  // the front end's; null: a click shows nothing
    HWND dialog, search, view;
    HFONT font;
    WNDPROC viewProc, searchProc;  // the controls' own procedures, under ours
    int scale;                     // device pixels a display pixel takes
};
Shown shown;

// ---------------------------------------------------------------- TEXT

std::wstring wideOf(const std::string& utf8) {
    int n = utf8.empty() ? 0 : MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &w[0], n);
    return w;
}

void appendLines(std::wstring& out, const std::string& utf8) {
    for (wchar_t c : wideOf(utf8)) {
        if (c == L'\n') out += L'\r';
        out += c;
    }
}

void buildText(const std::vector<std::string>& entries, const std::string& note) {
    shown.text.clear();
    shown.starts.clear();
    if (!note.empty()) {
        appendLines(shown.text, note);
        shown.text += L"\r\n\r\n";
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i) shown.text += L"\r\n\r\n";
        shown.starts.push_back(static_cast<DWORD>(shown.text.size()));
        appendLines(shown.text, entries[i]);
    }
}

// The entry that holds position at; -1 before the first (the note).
int entryAt(DWORD at) {
    int found = -1;
    for (size_t i = 0; i < shown.starts.size() && shown.starts[i] <= at; ++i) found = static_cast<int>(i);
    return found;
}

void selection(DWORD& start, DWORD& end) {
    start = end = 0;
    SendMessageW(shown.view, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
}

// ---------------------------------------------------------------- FIND

std::wstring folded(std::wstring s) {
    if (!s.empty()) CharLowerBuffW(&s[0], static_cast<DWORD>(s.size()));
    return s;
}

// The match starting at or before from (going to older pages, round to the
// newest), selected and scrolled to; nothing where there is none.
void findFrom(long from) {
    wchar_t typed[256] = L"";
    GetWindowTextW(shown.search, typed, static_cast<int>(std::size(typed)));
    std::wstring what = folded(typed), text = folded(shown.text);
    if (what.empty() || text.size() < what.size()) return;
    size_t last = text.size() - what.size();
    size_t at = text.rfind(what, from < 0 ? std::wstring::npos : static_cast<size_t>(from) < last ? from : last);
    if (from < 0 || at == std::wstring::npos) at = text.rfind(what);
    if (at == std::wstring::npos) return;
    SendMessageW(shown.view, EM_SETSEL, at, at + what.size());
    SendMessageW(shown.view, EM_SCROLLCARET, 0, 0);
}

void openSearch() {
    ShowWindow(shown.search, SW_SHOW);
    RECT r;
    GetClientRect(shown.dialog, &r);
    SendMessageW(shown.dialog, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
    SetFocus(shown.search);
    SendMessageW(shown.search, EM_SETSEL, 0, -1);
}

int controlDown() { return GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0; }

// ---------------------------------------------------------------- WINDOW

// The text's keys and clicks before its own: Ctrl+F opens the search; a
// click that selects nothing shows its page.
LRESULT CALLBACK viewKeys(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == findKey && controlDown()) {
        openSearch();
        return 0;
    }
    if (message == WM_CHAR && wParam == ('F' & 0x1F) && controlDown()) return 0;  // no beep for Ctrl+F
    LRESULT result = CallWindowProcW(shown.viewProc, hwnd, message, wParam, lParam);
    if (message == WM_LBUTTONUP && shown.showPage) {
        DWORD start, end;
        selection(start, end);
        int entry = start == end ? entryAt(start) : -1;
        if (entry >= 0) shown.showPage(entry);
    }
    return result;
}

LRESULT CALLBACK searchKeys(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == findKey && controlDown()) {
        SendMessageW(hwnd, EM_SETSEL, 0, -1);
        return 0;
    }
    if (message == WM_CHAR && wParam == ('F' & 0x1F) && controlDown()) return 0;
    return CallWindowProcW(shown.searchProc, hwnd, message, wParam, lParam);
}

void layOut(int width, int height) {
    int line = (historyFontHeight + 10) * shown.scale;
    int top = IsWindowVisible(shown.search) ? line : 0;
    MoveWindow(shown.search, 0, 0, width, top, TRUE);
    MoveWindow(shown.view, 0, top, width, height - top > 0 ? height - top : 0, TRUE);
}

// Over the main window, centred on it, on the work area of its monitor.
void placeOverWindow(HWND dialog, HWND owner) {
    RECT area = {0, 0, historyWidth, historyHeight}, work = {0, 0, 0, 0}, over = {0, 0, 0, 0};
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &info)) work = info.rcWork;
    GetWindowRect(owner, &over);
    area.right *= shown.scale;
    area.bottom *= shown.scale;
    AdjustWindowRectEx(&area, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE, 0);
    int w = area.right - area.left, h = area.bottom - area.top;
    if (work.right > work.left && w > work.right - work.left) w = work.right - work.left;
    if (work.bottom > work.top && h > work.bottom - work.top) h = work.bottom - work.top;
    int x = over.left + (over.right - over.left - w) / 2, y = over.top + (over.bottom - over.top - h) / 2;
    if (work.right > work.left) {
        x = x + w > work.right ? work.right - w : x < work.left ? work.left : x;
        y = y + h > work.bottom ? work.bottom - h : y < work.top ? work.top : y;
    }
    SetWindowPos(dialog, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void made(HWND dialog) {
    shown.dialog = dialog;
    HWND owner = GetWindow(dialog, GW_OWNER);
    placeOverWindow(dialog, owner);
    shown.font = win32MessageFont(historyFontHeight * shown.scale);
    HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
    shown.search = CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"", WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0, 0,
                                   dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(searchId)), module, nullptr);
    shown.view = CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"",
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY |
                                     ES_AUTOVSCROLL | ES_NOHIDESEL,
                                 0, 0, 0, 0, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(textId)), module, nullptr);
    for (HWND control : {shown.search, shown.view})
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(shown.font), FALSE);
    // The template's title is the English one; the reader's language names it.
    SetWindowTextW(dialog, win32UiText("Dialog", "History").c_str());
    SendMessageW(shown.search, EM_SETCUEBANNER, TRUE,
                 reinterpret_cast<LPARAM>(win32UiText("Dialog", "Find (Enter: the next older match)").c_str()));
    RECT client;
    GetClientRect(dialog, &client);
    layOut(client.right, client.bottom);
    SendMessageW(shown.view, EM_SETLIMITTEXT, 0, 0);  // as much as the history holds
    SetWindowTextW(shown.view, shown.text.c_str());
    shown.viewProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(shown.view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(viewKeys)));
    shown.searchProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(shown.search, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(searchKeys)));
    // The newest page is at the bottom, and shown first.
    DWORD end = static_cast<DWORD>(shown.text.size());
    SendMessageW(shown.view, EM_SETSEL, end, end);
    SendMessageW(shown.view, EM_SCROLLCARET, 0, 0);
    SetFocus(shown.view);
}

INT_PTR CALLBACK historyProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        made(dialog);
        return FALSE;  // the focus is set: the text is not selected whole
    case WM_SIZE:
        if (shown.view) layOut(LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_CTLCOLORSTATIC:
        // Read-only, yet a page of text as a list shows it, not a greyed control.
        if (reinterpret_cast<HWND>(lParam) != shown.view) return FALSE;
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
        SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
    case WM_COMMAND: {
        DWORD start, end;
        switch (LOWORD(wParam)) {
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case IDOK:  // Enter in the search: the next older match
            if (GetFocus() != shown.search) return TRUE;
            selection(start, end);
            findFrom(static_cast<long>(start) - 1);
            return TRUE;
        case searchId:
            if (HIWORD(wParam) != EN_CHANGE) return FALSE;
            selection(start, end);
            findFrom(static_cast<long>(start));
            return TRUE;
        }
        return FALSE;
    }
    }
    return FALSE;
}

}  // namespace

// ---------------------------------------------------------------- DRIVER

void win32ShowHistory(const std::vector<std::string>& entries, const std::string& note, void (*showPage)(int index)) {
    HostWindow main = win32MainWindow;
    if (!main || !main->hwnd || main->destroyed) return;
    shown = Shown{};
    buildText(entries, note);
    shown.showPage = showPage;
    int scale = win32ViewScale();
    shown.scale = scale > 0 ? scale : 1;
    HistoryTemplate t = {};
    t.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME;
    std::copy(std::begin(historyTitle), std::end(historyTitle), t.title);
    ++win32DialogsShown;  // Skip and Auto stop at it as at any dialog
    DialogBoxIndirectParamW(appInstance, &t.header, main->hwnd, historyProc, 0);
    if (shown.font) DeleteObject(shown.font);
    shown = Shown{};
}
