// win32_dialogs.cpp -- modal dialogs from the module's templates, their list box and buttons, over Win32.
#include <string>

#include "platform/text_watch.h"
#include "platform/win32/win32_driver.h"

HostDialog win32OpenDialog;

namespace {

// One system dialog procedure for every dialog: the record of the dialog
// rides in as the creation value and is kept in the dialog's user slot.
INT_PTR CALLBACK dialogAdapter(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HostDialog dialog = reinterpret_cast<HostDialog>(GetWindowLongPtrA(hwnd, DWLP_USER));
    if (message == WM_INITDIALOG) {
        dialog = reinterpret_cast<HostDialog>(lParam);
        dialog->hwnd = hwnd;
        SetWindowLongPtrA(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(dialog));
        win32OpenDialog = dialog;
        return dialog->proc(dialog, msgInitDialog, wParam, 0);
    }
    if (!dialog || message != WM_COMMAND) return FALSE;
    return dialog->proc(dialog, msgCommand, wParam, lParam);
}

HWND item(HostDialog dialog, int id) { return dialog && dialog->hwnd ? GetDlgItem(dialog->hwnd, id) : nullptr; }

}  // namespace

int platDialogBox(HostWindow owner, int templateId, DialogProc proc) {
    ++win32DialogsShown;
    HostDialogRec dialog = {nullptr, templateId, owner, proc, win32OpenDialog};
    HWND ownerWindow = owner && !owner->destroyed ? owner->hwnd : nullptr;
    INT_PTR result = DialogBoxParamA(appInstance, MAKEINTRESOURCEA(templateId), ownerWindow, dialogAdapter,
                                     reinterpret_cast<LPARAM>(&dialog));
    win32OpenDialog = dialog.outer;
    if (textWatch.dialogEnded) textWatch.dialogEnded(templateId);
    return static_cast<int>(result);
}

void platEndDialog(HostDialog dialog, int result) {
    if (dialog && dialog->hwnd) EndDialog(dialog->hwnd, result);
}

HostWindow platDialogOwner(HostDialog dialog) { return dialog ? dialog->owner : nullptr; }

void platListAdd(HostDialog dialog, int id, const char* hostText) {
    if (HWND list = item(dialog, id)) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(hostText));
}

// The system's list box shows text alone.
void platListSetPicture(HostDialog, int, int, const uint8_t*, int, int) {}

void platListSetSelection(HostDialog dialog, int id, int index) {
    if (HWND list = item(dialog, id)) SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int platListSelection(HostDialog dialog, int id) {
    HWND list = item(dialog, id);
    if (!list) return -1;
    LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
    return selected == LB_ERR ? -1 : static_cast<int>(selected);
}

int platListText(HostDialog dialog, int id, int index, char* out, int outSize) {
    HWND list = item(dialog, id);
    if (!list || !out || outSize <= 0) return 0;
    LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR || length < 0) return 0;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    LRESULT got = SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
    if (got == LB_ERR || got < 0) return 0;
    text.resize(static_cast<size_t>(got));
    // A name that does not fit is cut before the character that would not.
    size_t n = 0;
    while (n < text.size()) {
        size_t step = n + 1 < text.size() && IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(text[n])) ? 2 : 1;
        if (n + step > static_cast<size_t>(outSize) - 1) break;
        n += step;
    }
    text.copy(out, n);
    out[n] = '\0';
    return 1;
}

void platSetItemText(HostDialog dialog, int id, const char* scenarioText) {
    HWND control = item(dialog, id);
    if (!control || !scenarioText) return;
    // Host text may take more bytes than code page 932 does.
    std::string host(std::char_traits<char>::length(scenarioText) * 3 + 1, '\0');
    platScenarioTextToHost(scenarioText, -1, &host[0], static_cast<int>(host.size()));
    SetDlgItemTextA(dialog->hwnd, id, host.c_str());
}

void platSetItemFont(HostDialog dialog, int id, HostFont font) {
    if (HWND control = item(dialog, id))
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->font : nullptr), TRUE);
}

void platMoveItem(HostDialog dialog, int id, int x, int y, int width, int height) {
    if (HWND control = item(dialog, id)) MoveWindow(control, x, y, width, height, FALSE);
}

void platSetItemFocus(HostDialog dialog, int id) {
    if (HWND control = item(dialog, id)) SetFocus(control);
}

void platMoveDialog(HostDialog dialog, int x, int y, int width, int height) {
    if (dialog && dialog->hwnd) MoveWindow(dialog->hwnd, x, y, width, height, FALSE);
}

Rect platDialogRect(HostDialog dialog) {
    RECT r = {0, 0, 0, 0};
    if (dialog && dialog->hwnd) GetWindowRect(dialog->hwnd, &r);
    return Rect{r.left, r.top, r.right, r.bottom};
}
