// win32_preferences.cpp -- Edit > Preferences in the Windows window: what
// the menus set one by one (the zoom, the window's form, resuming, Skip and
// Auto's pace, Skip to Next Choice's speed, the language of the program's
// own words) in one dialog, as large as the
// page is zoomed, kept in settings.ini as the menus keep it. The model and
// its ranges are the reader's view's; the dialog is made from a template in
// memory, its controls in code.
//
// Sections: STATE, FORM, WINDOW, DRIVER.
#include <algorithm>
#include <iterator>
#include <string>

#include "platform/ui_language.h"
#include "platform/ui_text.h"
#include "platform/win32/win32_driver.h"

// ---------------------------------------------------------------- STATE

namespace {

const wchar_t preferencesTitle[] = L"Preferences";
const int unitFont = 12;     // the dialog's text height at zoom 1
const int unitRow = 26;      // one row of the form
const int unitWidth = 340;   // the form's width
const int unitLabel = 110;   // the labels' column
const int unitMargin = 10;
const int unitButton = 90;
const int defaultSkipSpeed = 0;  // as fast as drawing allows, as a new reader starts

enum ControlId {
    zoomBox = 201,
    classicBox,
    resumeBox,
    unreadBox,
    autoBox,
    skipSpeedBox,
    languageBox,
    resetButton,
};

struct alignas(4) PreferencesTemplate {  // the system reads a template from a 4-byte boundary
    DLGTEMPLATE header;
    WORD menu;
    WORD windowClass;
    wchar_t title[std::size(preferencesTitle)];
};

// The form's words, UTF-8, in the Dialog words of win32_ui_words.cpp.
const char* const zoomNames[] = {"1\u00D7", "2\u00D7", "3\u00D7", "4\u00D7", UI_TEXT("Dialog", "Fit")};
static_assert(std::size(zoomNames) == maxMenuZoom + 1, "1x to 4x, then Fit");
const char* const autoNames[] = {UI_TEXT("Dialog", "Slow"), UI_TEXT("Dialog", "Normal"), UI_TEXT("Dialog", "Fast")};
// The language list: the system's, then each language named in itself, so
// that a reader finds their own (row 1 + the language).
const char* const languageNames[] = {UI_TEXT("Dialog", "As the System Says"), "English", "\u65E5\u672C\u8A9E"};
static_assert(std::size(languageNames) == uiLanguageCount + 1, "the system's, then one row per language");
static_assert(std::size(autoNames) == autoPresetCount, "one name per Auto speed");

struct Form {
    HWND dialog;
    HFONT font;
    int scale;  // device pixels a display pixel takes
    ReaderPreferences was;
    Win32PaceSettings pace;
    int keptLanguage;  // settings.ini's, -1: none (the user's UI language)
};
Form form;

// ---------------------------------------------------------------- FORM

int rowOfZoom(int zoom) { return zoom == fitZoomChoice ? maxMenuZoom : zoom - 1; }
int zoomOfRow(int row) { return row == maxMenuZoom ? fitZoomChoice : row + 1; }

// Auto's speed is one of the menu's presets: the one whose pause the model holds.
int presetOf(const ReaderPreferences& p) {
    for (int i = 0; i < autoPresetCount; ++i)
        if (autoPresetBaseMs[i] == p.autoBaseMs && autoPresetPerCharMs[i] == p.autoPerCharMs) return i;
    return win32NormalAutoSpeed;
}

HWND control(int id) { return GetDlgItem(form.dialog, id); }
int checked(int id) { return SendMessageW(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
void check(int id, int on) { SendMessageW(control(id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }
int chosenRow(int id) {
    LRESULT row = SendMessageW(control(id), CB_GETCURSEL, 0, 0);
    return row == CB_ERR ? 0 : static_cast<int>(row);
}

void show(const ReaderPreferences& p, int skipSpeed) {
    SendMessageW(control(zoomBox), CB_SETCURSEL, rowOfZoom(p.zoom), 0);
    check(classicBox, p.classicWindow);
    check(resumeBox, p.resume);
    check(unreadBox, p.skipUnread);
    SendMessageW(control(autoBox), CB_SETCURSEL, presetOf(p), 0);
    SendMessageW(control(skipSpeedBox), CB_SETCURSEL, skipSpeedItemOf(skipSpeed), 0);
}

ReaderPreferences read() {
    int preset = chosenRow(autoBox);
    if (preset < 0 || preset >= autoPresetCount) preset = win32NormalAutoSpeed;
    return settlePreferences({zoomOfRow(chosenRow(zoomBox)), checked(classicBox), checked(resumeBox), checked(unreadBox),
                              autoPresetBaseMs[preset], autoPresetPerCharMs[preset]});
}

// What the reader took goes where the menus send it; a new form of window
// is the window's making, so the story opens again in it, where it was.
void apply() {
    ReaderPreferences p = read();
    int row = chosenRow(skipSpeedBox);
    Win32PaceSettings pace = form.pace;
    pace.skipUnread = p.skipUnread;
    pace.autoSpeed = presetOf(p);
    pace.skipSpeed = skipSpeeds[row >= 0 && row < skipSpeedCount ? row : skipSpeedCount - 1].pagesPerSecond;
    win32ChoosePace(pace);
    win32ViewKeepForm(p.classicWindow, p.resume);
    if (p.zoom != form.was.zoom) win32ViewChooseZoom(p.zoom);
    // The language is kept for the runs to come; one the window does not
    // show yet is shown as a new form is: the story opens again, where it was.
    int language = chosenRow(languageBox) - 1;
    if (language != form.keptLanguage) win32KeepUiLanguage(language);
    int shown = language != form.keptLanguage &&
                (language >= 0 ? language : win32SystemUiLanguage()) != win32UiLanguageShown();
    if ((p.classicWindow != form.was.classicWindow || shown) && win32OpenStory) win32OpenStory(std::string(), 0);
}

// ---------------------------------------------------------------- WINDOW

HWND make(const wchar_t* kind, const char* text, DWORD style, int id, int x, int y, int w, int h) {
    const int s = form.scale;
    HWND c = CreateWindowExW(0, kind, win32UiText("Dialog", text).c_str(), WS_CHILD | WS_VISIBLE | style, x * s, y * s, w * s, h * s, form.dialog,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), appInstance, nullptr);
    if (c) SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(form.font), FALSE);
    return c;
}

void addChoices(int id, const char* label, int row, const char* context, const char* const* names, int count) {
    int y = unitMargin + row * unitRow;
    make(L"Static", label, SS_LEFT, -1, unitMargin, y + 4, unitLabel, unitFont + 6);
    // A drop-down list is as high as its list opened, the closed box a row.
    make(L"ComboBox", "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, id, unitMargin + unitLabel, y,
         unitWidth - 2 * unitMargin - unitLabel, unitRow * 7);
    for (int i = 0; i < count; ++i)
        SendMessageW(control(id), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(win32UiText(context, names[i]).c_str()));
}

void addCheck(int id, const char* text, int row) {
    make(L"Button", text, WS_TABSTOP | BS_AUTOCHECKBOX, id, unitMargin, unitMargin + row * unitRow + 2,
         unitWidth - 2 * unitMargin, unitFont + 10);
}

const int formRows = 8;  // seven settings, then the buttons

// Centred over the window that opened it.
void place(HWND dialog, HWND owner) {
    RECT area = {0, 0, unitWidth * form.scale, (2 * unitMargin + formRows * unitRow) * form.scale}, over = {0, 0, 0, 0};
    AdjustWindowRectEx(&area, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE, 0);
    GetWindowRect(owner, &over);
    int w = area.right - area.left, h = area.bottom - area.top;
    SetWindowPos(dialog, nullptr, over.left + (over.right - over.left - w) / 2, over.top + (over.bottom - over.top - h) / 2,
                 w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void made(HWND dialog) {
    form.dialog = dialog;
    form.font = win32MessageFont(unitFont * form.scale);
    place(dialog, GetWindow(dialog, GW_OWNER));
    // Skip Speed's names are the View menu's.
    const char* skipNames[skipSpeedCount];
    for (int i = 0; i < skipSpeedCount; ++i) skipNames[i] = skipSpeeds[i].text;
    addChoices(zoomBox, UI_TEXT("Dialog", "&Zoom:"), 0, "Dialog", zoomNames, static_cast<int>(std::size(zoomNames)));
    addCheck(classicBox, UI_TEXT("Dialog", "&Window as the story sets it"), 1);
    addCheck(resumeBox, UI_TEXT("Dialog", "&Resume where I left off"), 2);
    addCheck(unreadBox, UI_TEXT("Dialog", "Skip goes on past &unread text"), 3);
    addChoices(autoBox, UI_TEXT("Dialog", "&Auto speed:"), 4, "Dialog", autoNames, autoPresetCount);
    addChoices(skipSpeedBox, UI_TEXT("Dialog", "Skip s&peed:"), 5, "Menu", skipNames, skipSpeedCount);
    addChoices(languageBox, UI_TEXT("Dialog", "&Language:"), 6, "Dialog", languageNames,
               static_cast<int>(std::size(languageNames)));
    SendMessageW(control(languageBox), CB_SETCURSEL, form.keptLanguage + 1, 0);  // Reset leaves it as it is
    int y = unitMargin + 7 * unitRow, right = unitWidth - unitMargin;
    make(L"Button", UI_TEXT("Dialog", "Reset to &Defaults"), WS_TABSTOP | BS_PUSHBUTTON, resetButton, unitMargin, y,
         unitButton + 30, unitRow - 4);
    make(L"Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, right - 2 * unitButton - 6, y, unitButton, unitRow - 4);
    make(L"Button", UI_TEXT("Dialog", "Cancel"), WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, right - unitButton, y, unitButton, unitRow - 4);
    show(form.was, form.pace.skipSpeed);
    SetFocus(control(zoomBox));
}

INT_PTR CALLBACK preferencesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetWindowTextW(dialog, win32UiText("Dialog", "Preferences").c_str());
        made(dialog);
        return FALSE;  // the focus is set
    }
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        apply();
        EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case resetButton: show(defaultPreferences(), defaultSkipSpeed); return TRUE;
    }
    return FALSE;
}

}  // namespace

// ---------------------------------------------------------------- DRIVER

void win32ShowPreferences(HWND owner) {
    if (!owner || !win32ViewOn()) return;
    form = Form{};
    int scale = win32ViewScale();
    form.scale = scale > 0 ? scale : 1;
    Win32ViewSettings kept = win32ViewKept();
    form.pace = win32PaceShown();
    form.keptLanguage = win32KeptUiLanguage();
    int preset = form.pace.autoSpeed >= 0 && form.pace.autoSpeed < autoPresetCount ? form.pace.autoSpeed : 1;
    form.was = settlePreferences({win32ViewZoomChoice(), kept.classicWindow, kept.resume, form.pace.skipUnread,
                                  autoPresetBaseMs[preset], autoPresetPerCharMs[preset]});
    PreferencesTemplate t = {};
    t.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    std::copy(std::begin(preferencesTitle), std::end(preferencesTitle), t.title);
    ++win32DialogsShown;  // Skip and Auto stop at it as at any dialog
    DialogBoxIndirectParamW(appInstance, &t.header, owner, preferencesProc, 0);
    if (form.font) DeleteObject(form.font);
    form = Form{};
}
