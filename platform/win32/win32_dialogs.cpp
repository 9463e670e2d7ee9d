// win32_dialogs.cpp -- modal dialogs from the module's templates, their list box and buttons, over Win32.
#include <string>

#include "platform/reader_view.h"
#include "platform/text_watch.h"
#include "platform/win32/win32_driver.h"
#include "resources/dialogs.h"

HostDialog win32OpenDialog;
void (*win32ChoiceInPage)(int, int, int&, int&);

namespace {

void readyChoiceButtons(HostDialog dialog);

int isBookmarkList(HostDialog dialog) {
    return dialog && (dialog->templateId == bookmarkSaveDialogId || dialog->templateId == bookmarkLoadDialogId);
}

// The bookmark lists are the player's own, their template's words English:
// in Japanese the title and Cancel are named anew (OK is OK in both).
void nameBookmarkList(HostDialog dialog) {
    if (!win32OwnWordsJapanese() || !isBookmarkList(dialog)) return;
    const char* title = dialog->templateId == bookmarkSaveDialogId ? "Save" : "Load";
    SetWindowTextW(dialog->hwnd, win32UiText("Dialog", title).c_str());
    SetDlgItemTextW(dialog->hwnd, IDCANCEL, win32UiText("Dialog", "Cancel").c_str());
}

// One system dialog procedure for every dialog: the record of the dialog
// rides in as the creation value and is kept in the dialog's user slot.
INT_PTR CALLBACK dialogAdapter(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HostDialog dialog = reinterpret_cast<HostDialog>(GetWindowLongPtrA(hwnd, DWLP_USER));
    if (message == WM_INITDIALOG) {
        dialog = reinterpret_cast<HostDialog>(lParam);
        dialog->hwnd = hwnd;
        SetWindowLongPtrA(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(dialog));
        win32OpenDialog = dialog;
        win32ReadyPictureList(dialog);
        nameBookmarkList(dialog);
        INT_PTR answer = dialog->proc(dialog, msgInitDialog, wParam, 0);
        if (dialog->scale) readyChoiceButtons(dialog);
        return answer;
    }
    if (dialog && (message == WM_MEASUREITEM || message == WM_DRAWITEM))
        return win32PictureListMessage(dialog, message, lParam) ? TRUE : FALSE;
    if (!dialog || message != WM_COMMAND) return FALSE;
    return dialog->proc(dialog, msgCommand, wParam, lParam);
}

HWND item(HostDialog dialog, int id) { return dialog && dialog->hwnd ? GetDlgItem(dialog->hwnd, id) : nullptr; }

const int choiceTemplates = 3;  // two, three and four choices

int isChoiceTemplate(int id) { return id >= choiceDialogFirstId && id < choiceDialogFirstId + choiceTemplates; }

// In the reader's view a choice lies over the zoomed page and is as large
// as the page's text is: its buttons and their font take the page's scale.
int dialogScale(HostWindow owner, int templateId) {
    if (!win32ViewOn() || !owner || owner != win32MainWindow || !isChoiceTemplate(templateId)) return 0;
    return win32ViewScale();
}

HFONT scaledFont(HostDialog dialog, HFONT font) {
    if (dialog->scaledFont) return dialog->scaledFont;
    LOGFONTA f = {};
    if (!GetObjectA(font, sizeof f, &f)) return font;
    f.lfHeight *= dialog->scale;
    f.lfWidth *= dialog->scale;
    dialog->scaledFont = CreateFontIndirectA(&f);
    return dialog->scaledFont ? dialog->scaledFont : font;
}

// ---- The choice's keys in the reader's view: 1-4 choose that button, Up
// and Down move the focus round the buttons, Return chooses the focused
// one; Tab, Space and Esc are the dialog manager's as ever.

HHOOK choiceKeysHook;

int choiceButtons(HostDialog dialog, HWND* buttons) {
    const DialogTemplate* t = findDialogTemplate(dialog->templateId);
    int n = 0;
    for (int i = 0; t && i < t->controlCount && i < maxTemplateControls && n < maxChoiceButtons; ++i)
        if (t->controls[i].kind == controlButton) buttons[n++] = GetDlgItem(dialog->hwnd, t->controls[i].id);
    return n;
}

void clickButton(HostDialog dialog, HWND button) {
    if (!button) return;
    SendMessageA(dialog->hwnd, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

// 1 when the key was the choice's.
int choiceKey(HostDialog dialog, WPARAM key) {
    HWND buttons[maxChoiceButtons] = {};
    int n = choiceButtons(dialog, buttons), focus = -1;
    for (int i = 0; i < n; ++i)
        if (buttons[i] && buttons[i] == GetFocus()) focus = i;
    if (key >= VK_NUMPAD1 && key <= VK_NUMPAD4) key = '1' + (key - VK_NUMPAD1);
    int chosen = choiceOfKey(static_cast<int>(key), n);
    if (chosen >= 0) {
        clickButton(dialog, buttons[chosen]);
        return 1;
    }
    if (key == VK_UP || key == VK_DOWN) {
        int next = stepChoiceFocus(focus, key == VK_UP ? -1 : 1, n);
        if (next >= 0 && buttons[next])
            SendMessageA(dialog->hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(buttons[next]), TRUE);
        return 1;
    }
    if (key == VK_RETURN && focus >= 0) {
        clickButton(dialog, buttons[focus]);
        return 1;
    }
    return 0;
}

// ---- The focused choice in the reader's view: a ring two display pixels
// wide in the caption's colour, at the page's scale, in place of the
// system's dotted rectangle, which is kept hidden.

WNDPROC buttonProc;  // the system's button procedure, under ours

LRESULT CALLBACK choiceButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_UPDATEUISTATE) wParam = MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS);
    LRESULT result = CallWindowProcA(buttonProc, button, message, wParam, lParam);
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS) InvalidateRect(button, nullptr, TRUE);
    HostDialog d = win32OpenDialog;
    if (message == WM_PAINT && GetFocus() == button && d && d->scale) {
        const int ring = 2 * d->scale;
        RECT r;
        GetClientRect(button, &r);
        HDC dc = GetDC(button);
        HBRUSH ink = GetSysColorBrush(COLOR_BTNTEXT);
        RECT sides[] = {{0, 0, r.right, ring},
                        {0, r.bottom - ring, r.right, r.bottom},
                        {0, 0, ring, r.bottom},
                        {r.right - ring, 0, r.right, r.bottom}};
        for (const RECT& side : sides) FillRect(dc, &side, ink);
        ReleaseDC(button, dc);
    }
    return result;
}

// The buttons draw their ring, and the first has the focus, as Return takes it.
void readyChoiceButtons(HostDialog dialog) {
    HWND buttons[maxChoiceButtons] = {};
    int n = choiceButtons(dialog, buttons);
    for (int i = 0; i < n; ++i) {
        if (!buttons[i]) continue;
        WNDPROC was = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(buttons[i], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(choiceButtonProc)));
        if (!buttonProc) buttonProc = was;
        SendMessageA(buttons[i], WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
    }
    if (n > 0 && buttons[0]) SendMessageA(dialog->hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(buttons[0]), TRUE);
}

LRESULT CALLBACK choiceKeys(int code, WPARAM wParam, LPARAM lParam) {
    MSG* msg = reinterpret_cast<MSG*>(lParam);
    HostDialog d = win32OpenDialog;
    if (code == MSGF_DIALOGBOX && msg && msg->message == WM_KEYDOWN && d && d->scale && d->hwnd &&
        (msg->hwnd == d->hwnd || IsChild(d->hwnd, msg->hwnd)) && choiceKey(d, msg->wParam))
        return 1;
    return CallNextHookEx(choiceKeysHook, code, wParam, lParam);
}

}  // namespace

int platDialogBox(HostWindow owner, int templateId, DialogProc proc) {
    ++win32DialogsShown;
    HostDialogRec dialog = {nullptr, templateId, owner, proc, win32OpenDialog, dialogScale(owner, templateId), nullptr, 0, 0, 0, {}};
    HWND ownerWindow = owner && !owner->destroyed ? owner->hwnd : nullptr;
    if (dialog.scale && !choiceKeysHook)
        choiceKeysHook = SetWindowsHookExA(WH_MSGFILTER, choiceKeys, nullptr, GetCurrentThreadId());
    INT_PTR result = DialogBoxParamA(appInstance, MAKEINTRESOURCEA(templateId), ownerWindow, dialogAdapter,
                                     reinterpret_cast<LPARAM>(&dialog));
    if (dialog.scale && choiceKeysHook) {
        UnhookWindowsHookEx(choiceKeysHook);
        choiceKeysHook = nullptr;
    }
    win32OpenDialog = dialog.outer;
    if (dialog.scaledFont) DeleteObject(dialog.scaledFont);
    if (textWatch.dialogEnded) textWatch.dialogEnded(templateId);
    return static_cast<int>(result);
}

void platEndDialog(HostDialog dialog, int result) {
    if (dialog && dialog->hwnd) EndDialog(dialog->hwnd, result);
}

HostWindow platDialogOwner(HostDialog dialog) { return dialog ? dialog->owner : nullptr; }

void platListAdd(HostDialog dialog, int id, const char* hostText) {
    HWND list = item(dialog, id);
    if (!list || !hostText) return;
    // A bookmark's row names its slot in the reader's language (UTF-8) before the story's own line.
    std::string row = win32OwnWordsJapanese() && isBookmarkList(dialog) ? win32HostOfOwnText(hostText) : hostText;
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
}

// The system's list box shows text alone; the reader's view's draws pictures beside it.
void platListSetPicture(HostDialog dialog, int id, int index, const uint8_t* rgb, int width, int height) {
    win32AddListPicture(dialog, id, index, rgb, width, height);
}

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
    HWND control = item(dialog, id);
    if (!control) return;
    HFONT f = font ? font->font : nullptr;
    if (f && dialog->scale > 1) f = scaledFont(dialog, f);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
}

void platMoveItem(HostDialog dialog, int id, int x, int y, int width, int height) {
    int s = dialog && dialog->scale > 1 ? dialog->scale : 1;
    if (HWND control = item(dialog, id)) MoveWindow(control, s * x, s * y, s * width, s * height, FALSE);
}

void platSetItemFocus(HostDialog dialog, int id) {
    if (HWND control = item(dialog, id)) SetFocus(control);
}

void platMoveDialog(HostDialog dialog, int x, int y, int width, int height) {
    if (!dialog || !dialog->hwnd) return;
    if (dialog->scale && win32ChoiceInPage) {
        win32ChoiceInPage(width, height, x, y);
        win32ViewDialogPlace(x, y, width, height);
    }
    MoveWindow(dialog->hwnd, x, y, width, height, FALSE);
}

Rect platDialogRect(HostDialog dialog) {
    RECT r = {0, 0, 0, 0};
    if (dialog && dialog->hwnd) GetWindowRect(dialog->hwnd, &r);
    return Rect{r.left, r.top, r.right, r.bottom};
}
