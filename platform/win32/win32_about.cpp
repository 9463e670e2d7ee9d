// win32_about.cpp -- File > About over Win32: the dialog the resource script holds, closed with OK or Esc.
#include "platform/win32/win32_driver.h"
#include "resources/dialogs.h"

namespace {

INT_PTR CALLBACK aboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        win32NameControls(dialog, "Dialog");
        return TRUE;  // the focus to OK
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void win32ShowAbout(HWND owner) {
    DialogBoxParamA(appInstance, MAKEINTRESOURCEA(aboutDialogId), owner, aboutProc, 0);
}
