// win32_list_pictures.cpp -- the bookmark lists in the Windows window's
// reader's view: laid out at the page's zoom, each slot's picture drawn
// beside its time and first line. The template's list box shows text
// alone, so the view puts an owner-drawn one with the same place, id and
// order in its stead before the first entry goes in.
#include <iterator>

#include "platform/win32/win32_driver.h"
#include "resources/dialogs.h"

namespace {

const int pictureMargin = 2;  // around a picture, inside its row, in device pixels
const int textGap = 6;        // between the picture and the text
const int maxRowHeight = 255;  // the most a list box row can be

int isBookmarkList(int templateId) {
    return templateId == bookmarkSaveDialogId || templateId == bookmarkLoadDialogId;
}

int lineHeight(HWND window, HFONT font) {
    HDC dc = GetDC(window);
    TEXTMETRICA m = {};
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    GetTextMetricsA(dc, &m);
    if (old) SelectObject(dc, old);
    ReleaseDC(window, dc);
    return m.tmHeight > 0 ? m.tmHeight : 16;
}

RECT childRect(HWND dialog, HWND child) {
    RECT r = {0, 0, 0, 0};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The dialog and every control zoom times as large, and its font with them.
void zoomDialog(HostDialog d, int zoom) {
    HWND dialog = d->hwnd;
    RECT outer, client;
    GetWindowRect(dialog, &outer);
    GetClientRect(dialog, &client);
    int frameX = outer.right - outer.left - client.right, frameY = outer.bottom - outer.top - client.bottom;
    SetWindowPos(dialog, nullptr, 0, 0, client.right * zoom + frameX, client.bottom * zoom + frameY,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    LOGFONTA f = {};
    if (font && GetObjectA(font, sizeof f, &f)) {
        f.lfHeight *= zoom;
        f.lfWidth *= zoom;
        d->scaledFont = CreateFontIndirectA(&f);
    }
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r = childRect(dialog, child);
        MoveWindow(child, r.left * zoom, r.top * zoom, (r.right - r.left) * zoom, (r.bottom - r.top) * zoom, FALSE);
        if (d->scaledFont) SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(d->scaledFont), FALSE);
    }
}

// Everything right of the list's left edge but the list moves right by
// more, and the dialog widens with it: room for the pictures.
void widen(HostDialog d, int more) {
    HWND dialog = d->hwnd, list = GetDlgItem(dialog, d->pictureList);
    RECT listRect = childRect(dialog, list), outer;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (child == list) continue;
        RECT r = childRect(dialog, child);
        if (r.left >= listRect.left) SetWindowPos(child, nullptr, r.left + more, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    SetWindowPos(list, nullptr, 0, 0, listRect.right - listRect.left + more, listRect.bottom - listRect.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(dialog, &outer);
    SetWindowPos(dialog, nullptr, 0, 0, outer.right - outer.left + more, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void drawPicture(HDC dc, const Win32ListPicture& p, int x, int y, int scale) {
    // A device-independent bitmap of rows top to bottom, blue-green-red, each padded to 4 bytes.
    int stride = (p.width * 3 + 3) & ~3;
    std::vector<uint8_t> bgr(static_cast<size_t>(stride) * static_cast<size_t>(p.height));
    for (int row = 0; row < p.height; ++row)
        for (int col = 0; col < p.width; ++col) {
            const uint8_t* from = &p.rgb[(static_cast<size_t>(row) * p.width + col) * 3];
            uint8_t* to = &bgr[static_cast<size_t>(row) * stride + col * 3];
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = p.width;
    info.bmiHeader.biHeight = -p.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Whole multiples with COLORONCOLOR: every picture pixel an exact block, as the page is drawn.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, x, y, p.width * scale, p.height * scale, 0, 0, p.width, p.height, bgr.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
}

void drawRow(HostDialog d, const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    int selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (item.itemID == static_cast<UINT>(-1)) return;  // an empty list: the focus alone
    if (item.itemID < d->pictures.size() && d->pictures[item.itemID].width > 0)
        drawPicture(dc, d->pictures[item.itemID], r.left + pictureMargin, r.top + pictureMargin, d->pictureScale);
    LRESULT length = SendMessageA(item.hwndItem, LB_GETTEXTLEN, item.itemID, 0);
    if (length > 0) {
        std::string text(static_cast<size_t>(length) + 1, '\0');
        LRESULT got = SendMessageA(item.hwndItem, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(&text[0]));
        RECT t = r;
        t.left += d->pictureWidth ? pictureMargin + d->pictureWidth + textGap : pictureMargin;
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        DrawTextA(dc, text.c_str(), got > 0 ? static_cast<int>(got) : 0, &t,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
}

}  // namespace

void win32ReadyPictureList(HostDialog d) {
    if (!win32ViewOn() || !d || !d->hwnd || d->owner != win32MainWindow || !isBookmarkList(d->templateId)) return;
    int zoom = win32ViewZoom();
    if (zoom > 1) zoomDialog(d, zoom);
    HWND old = GetDlgItem(d->hwnd, bookmarkListBoxId);
    if (!old) return;
    RECT r = childRect(d->hwnd, old);
    DWORD style = static_cast<DWORD>(GetWindowLongPtrA(old, GWL_STYLE));
    DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrA(old, GWL_EXSTYLE));
    style = (style & ~static_cast<DWORD>(LBS_OWNERDRAWVARIABLE | LBS_SORT)) | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
    d->pictureList = bookmarkListBoxId;  // from here the dialog answers the list's measure and draw
    HWND list = CreateWindowExA(exStyle, "ListBox", "", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                d->hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(bookmarkListBoxId)), appInstance,
                                nullptr);
    if (!list) {
        d->pictureList = 0;
        return;
    }
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(old, WM_GETFONT, 0, 0));
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageA(list, LB_SETITEMHEIGHT, 0, lineHeight(list, font) + 2 * pictureMargin);
    // In the old one's place in the tab order, then the old one goes.
    SetWindowPos(list, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    DestroyWindow(old);
    d->pictureScale = win32ViewScale();
}

void win32AddListPicture(HostDialog d, int id, int index, const uint8_t* rgb, int width, int height) {
    if (!d || !d->pictureList || id != d->pictureList || !rgb || index < 0 || width <= 0 || height <= 0) return;
    HWND list = GetDlgItem(d->hwnd, id);
    if (!list || index >= SendMessageA(list, LB_GETCOUNT, 0, 0)) return;
    if (d->pictures.size() <= static_cast<size_t>(index)) d->pictures.resize(static_cast<size_t>(index) + 1);
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    d->pictures[static_cast<size_t>(index)] = {width, height, std::vector<uint8_t>(rgb, rgb + bytes)};
    // A row holds at most maxRowHeight pixels: the picture's scale gives way first.
    int most = (maxRowHeight - 2 * pictureMargin) / height;
    if (d->pictureScale > most) d->pictureScale = most > 1 ? most : 1;
    int rowHeight = height * d->pictureScale + 2 * pictureMargin;
    if (rowHeight > SendMessageA(list, LB_GETITEMHEIGHT, 0, 0)) SendMessageA(list, LB_SETITEMHEIGHT, 0, rowHeight);
    int pictureWidth = width * d->pictureScale;
    if (pictureWidth > d->pictureWidth) {
        widen(d, pictureWidth - d->pictureWidth + (d->pictureWidth ? 0 : textGap));
        d->pictureWidth = pictureWidth;
    }
    InvalidateRect(list, nullptr, TRUE);
}

int win32PictureListMessage(HostDialog d, UINT message, LPARAM lParam) {
    if (!d || !d->pictureList) return 0;
    if (message == WM_MEASUREITEM) {
        MEASUREITEMSTRUCT* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (!m || m->CtlType != ODT_LISTBOX || static_cast<int>(m->CtlID) != d->pictureList) return 0;
        m->itemHeight = static_cast<UINT>(lineHeight(d->hwnd, reinterpret_cast<HFONT>(SendMessageA(d->hwnd, WM_GETFONT, 0, 0))));
        return 1;
    }
    if (message == WM_DRAWITEM) {
        const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!item || item->CtlType != ODT_LISTBOX || static_cast<int>(item->CtlID) != d->pictureList) return 0;
        drawRow(d, *item);
        return 1;
    }
    return 0;
}
