// win32_player.cpp -- the Windows program's entry: the player, or a scripted run through the real window.
//
//   tvaro.exe [PATH]
//   tvaro.exe [--keys KEYS] [--snapshot FILE.png] [--snapshots DIR] [--state FILE.json] [PATH]
//
// A scripted run plays the keys of the headless player's contract, posted
// to the real window and its dialogs as key messages whenever the message
// loop that runs (the main one or a dialog's) has nothing left to do, and
// writes the same snapshots and state report. Message boxes are shown and
// closed with OK at once, and printed as "CAPTION: TEXT" on standard error.
//
// Sections: OPTIONS, PATH, SNAPSHOTS, STATE REPORT, KEYS, ENTRY.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "render/composition.h"
#include "render/surfaces.h"
#include "render/wait_icon.h"
#include "resources/dialogs.h"
#include "scenario/discovery.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/interpreter.h"
#include "script/text_output.h"
#include "app/main_window.h"
#include "platform/win32/win32_driver.h"
#include "frontends/state_report.h"

namespace {

// ---------------------------------------------------------------- OPTIONS

const int usageStatus = 2;
const int choiceButtonFirstId = 1001;
const LPARAM keyDownFlags = 1;                              // repeat count 1, key previously up
const LPARAM keyUpFlags = static_cast<LPARAM>(0xC0000001u);  // the key-up's flags

struct Options {
    std::string keys;
    std::string snapshot;
    std::string snapshotsDir;
    std::string stateFile;
    std::string path;
    int scripted;  // any of the scripted run's options was given
};
Options options;

const char usageText[] =
    "usage: tvaro.exe [--keys KEYS] [--snapshot FILE.png] [--snapshots DIR] [--state FILE.json] [PATH]\n"
    "  KEYS: D Down, U Up, S Space, F F23, X Esc, R Enter, Q End, T timer tick, 0-3 choice buttons\n";
const char keyLetters[] = "DUSFXRQT0123";

int usage(const char* reason) {
    std::fprintf(stderr, "tvaro: %s\n%s", reason, usageText);
    return usageStatus;
}

int parseArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            options.scripted = 1;
            return true;
        };
        if (a == "--keys") { if (!value(options.keys)) return usage("--keys needs KEYS"); }
        else if (a == "--snapshot") { if (!value(options.snapshot)) return usage("--snapshot needs FILE.png"); }
        else if (a == "--snapshots") { if (!value(options.snapshotsDir)) return usage("--snapshots needs DIR"); }
        else if (a == "--state") { if (!value(options.stateFile)) return usage("--state needs FILE.json"); }
        else if (a.size() > 1 && a[0] == '-') return usage(("unknown option " + a).c_str());
        else if (options.path.empty()) options.path = a;
        else return usage("only one PATH may be given");
    }
    std::string taken;
    for (char c : options.keys) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (c == '\0' || !std::strchr(keyLetters, c)) return usage("KEYS may hold only D U S F X R Q T 0 1 2 3 and blanks");
        taken += c;
    }
    options.keys = taken;
    return 0;
}

// ---------------------------------------------------------------- PATH

bool endsWithScenarioExtension(const std::string& p) {
    if (p.size() < 4) return false;
    std::string tail = p.substr(p.size() - 4);
    for (char& ch : tail) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return tail == ".qxt" || tail == ".qxn";
}

// Settles PATH before start-up: a scenario file is played directly, a
// directory is searched instead of the executable's. Null when settled.
const char* settlePath(const std::string& given) {
    if (given.empty()) return nullptr;
    char full[maxPathBytes];
    DWORD n = GetFullPathNameA(given.c_str(), sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full) return "the path is too long";
    win32ForwardSlashes(full);
    std::string path = full;
    if (endsWithScenarioExtension(path)) return chooseScenarioPath(path.c_str()) ? nullptr : "the scenario's path is too long";
    DWORD attributes = GetFileAttributesA(full);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return "PATH must be a .qxt or .qxn file or a directory";
    if (path.back() != '/') path += '/';
    if (path.size() + 1 > sizeof searchDirectoryOverride) return "the directory's path is too long";
    std::memcpy(searchDirectoryOverride, path.c_str(), path.size() + 1);
    return nullptr;
}

// ---------------------------------------------------------------- SNAPSHOTS
// An 800 x 600 PNG of the display surface: 8-bit RGB rows with no filter,
// in a zlib stream of stored blocks, which every reader takes.

const int snapshotWidth = 800;
const int snapshotHeight = 600;
const size_t storedBlockBytes = 65535;

uint32_t crcTable[256];

uint32_t crc32(const uint8_t* data, size_t length, uint32_t crc) {
    if (!crcTable[1]) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            crcTable[n] = c;
        }
    }
    crc = ~crc;
    for (size_t i = 0; i < length; ++i) crc = crcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t adler32(const std::vector<uint8_t>& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void putBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void putChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    putBe32(png, static_cast<uint32_t>(data.size()));
    size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    putBe32(png, crc32(png.data() + start, png.size() - start, 0));
}

std::vector<uint8_t> encodePng(const std::vector<uint8_t>& rows) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putBe32(header, snapshotWidth);
    putBe32(header, snapshotHeight);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, no interlace
    putChunk(png, "IHDR", header);
    std::vector<uint8_t> z = {0x78, 0x01};
    for (size_t at = 0; at < rows.size(); at += storedBlockBytes) {
        size_t n = rows.size() - at < storedBlockBytes ? rows.size() - at : storedBlockBytes;
        z.push_back(at + n == rows.size() ? 1 : 0);  // the last block says so
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), rows.begin() + static_cast<long>(at), rows.begin() + static_cast<long>(at + n));
    }
    putBe32(z, adler32(rows));
    putChunk(png, "IDAT", z);
    putChunk(png, "IEND", {});
    return png;
}

void writeSnapshot(const std::string& file) {
    std::vector<uint8_t> rows;
    rows.reserve(static_cast<size_t>(snapshotHeight) * (1 + 3 * snapshotWidth));
    for (int y = 0; y < snapshotHeight; ++y) {
        rows.push_back(0);  // filter: none
        for (int x = 0; x < snapshotWidth; ++x) {
            int r = 0, g = 0, b = 0;  // black where there is no display surface
            if (baseBits) readPixelRgb(baseBits, x, y, r, g, b);
            rows.insert(rows.end(), {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)});
        }
    }
    std::vector<uint8_t> png = encodePng(rows);
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f || std::fwrite(png.data(), 1, png.size(), f) != png.size()) std::fprintf(stderr, "tvaro: cannot write %s\n", file.c_str());
    if (f) std::fclose(f);
}

// ---------------------------------------------------------------- STATE REPORT

struct ShownMessage {
    std::string caption;  // host text
    std::string text;
};
std::vector<ShownMessage> messages;

std::string utf8OfHost(const std::string& s) {
    std::vector<char> out(s.size() * 3 + 1);
    win32HostToUtf8(s.c_str(), static_cast<int>(s.size()), out.data(), static_cast<int>(out.size()));
    return out.data();
}

std::string scenarioToUtf8(const char* bytes, int length) {
    std::vector<char> out(static_cast<size_t>(length) * 3 + 1);
    win32Cp932ToUtf8(bytes, length, out.data(), static_cast<int>(out.size()));
    return out.data();
}

Rect rectOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// The open dialog as the system has placed it.
void describeDialog(HostDialog d, ReportedDialog& dialog) {
    dialog.isList = d->templateId == scenarioListDialogId;
    RECT outer = {0, 0, 0, 0};
    GetWindowRect(d->hwnd, &outer);
    dialog.outer = rectOf(outer);
    const DialogTemplate* t = findDialogTemplate(d->templateId);
    for (int i = 0; t && i < t->controlCount && i < maxTemplateControls; ++i) {
        if (t->controls[i].kind != controlButton) continue;
        RECT r = {0, 0, 0, 0};
        GetWindowRect(GetDlgItem(d->hwnd, t->controls[i].id), &r);
        dialog.buttons.push_back(rectOf(r));
    }
    dialog.selection = -1;
    if (!dialog.isList) return;
    HWND box = GetDlgItem(d->hwnd, scenarioListBoxId);
    LRESULT count = box ? SendMessageA(box, LB_GETCOUNT, 0, 0) : 0;
    for (LRESULT i = 0; i < count; ++i) {
        char entry[maxFileNameBytes] = "";
        platListText(d, scenarioListBoxId, static_cast<int>(i), entry, sizeof entry);
        dialog.entries.push_back(utf8OfHost(entry));
    }
    dialog.selection = platListSelection(d, scenarioListBoxId);
}

std::string stateReportNow() {
    HostWindow w = win32MainWindow;
    ReportedHost host;
    host.windowClosed = !w || w->destroyed || win32QuitReceived;
    host.outer = w ? platWindowRect(w) : Rect{0, 0, 0, 0};
    host.timerRunning = waitIconTimerRunning;
    host.programDirectory = utf8OfHost(programDirectory);
    host.scenarioFileName = utf8OfHost(scenarioFileName);
    host.scenarioToUtf8 = scenarioToUtf8;
    for (const ShownMessage& m : messages) host.messages.push_back({utf8OfHost(m.caption), utf8OfHost(m.text)});
    ReportedDialog dialog = {};
    host.dialog = nullptr;
    if (win32OpenDialog && win32OpenDialog->hwnd) {
        describeDialog(win32OpenDialog, dialog);
        host.dialog = &dialog;
    }
    return stateReport(host);
}

void writeOutputs() {
    if (!options.snapshot.empty()) writeSnapshot(options.snapshot);
    if (options.stateFile.empty()) return;
    std::string report = stateReportNow();
    if (options.stateFile == "-") {
        std::fputs(report.c_str(), stdout);
        std::fflush(stdout);
        return;
    }
    FILE* f = std::fopen(options.stateFile.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "tvaro: cannot write %s\n", options.stateFile.c_str());
        return;
    }
    std::fputs(report.c_str(), f);
    std::fclose(f);
}

// Line breaks are shown as \n so that one message stays one line.
void messageShown(const char* text, const char* caption) {
    messages.push_back({caption, text});
    std::string shown;
    for (char ch : utf8OfHost(text)) shown += ch == '\n' ? std::string("\\n") : std::string(1, ch);
    std::fprintf(stderr, "%s: %s\n", utf8OfHost(caption).c_str(), shown.c_str());
    std::fflush(stderr);
}

// ---------------------------------------------------------------- KEYS

size_t nextKey;      // position in options.keys
int keysDelivered;   // keys taken so far
int snapshotDue;     // number of the key whose snapshot waits for its messages to be handled

void snapshotOf(int keyNumber) {
    if (options.snapshotsDir.empty()) return;
    char name[32];
    std::snprintf(name, sizeof name, "/%04d.png", keyNumber);
    writeSnapshot(options.snapshotsDir + name);
}

// The key posted last has been handled as far as it goes: its snapshot.
void settleLastKey() {
    if (snapshotDue) snapshotOf(snapshotDue);
    snapshotDue = 0;
}

void postKey(HWND target, WPARAM key) {
    PostMessageA(target, WM_KEYDOWN, key, keyDownFlags);
    PostMessageA(target, WM_KEYUP, key, keyUpFlags);
}

WPARAM virtualKey(char c) {
    switch (c) {
    case 'D': return keyDown;
    case 'U': return keyUp;
    case 'S': return keySpace;
    case 'F': return keyF23;
    case 'X': return keyEscape;
    case 'R': return keyReturn;
    default: return 0;
    }
}

// Posts what key c means to the main window; 0 when it means nothing there.
int pressInWindow(char c) {
    HostWindow w = win32MainWindow;
    if (!w || !w->hwnd || w->destroyed) return 0;
    if (WPARAM key = virtualKey(c)) {
        postKey(w->hwnd, key);
        return 1;
    }
    if (c == 'Q') return PostMessageA(w->hwnd, WM_COMMAND, menuEnd, 0) != 0;
    if (c == 'T' && waitIconTimerRunning) {  // a stopped timer sends nothing
        win32GrantTick();
        return PostMessageA(w->hwnd, WM_TIMER, waitIconTimerId, 0) != 0;
    }
    return 0;  // choice digits reach only an open choice dialog
}

// Keys go where the keyboard's would: the control with the focus, or the
// dialog itself when none has it.
HWND keyTarget(HostDialog dialog) {
    HWND focus = GetFocus();
    return focus && (focus == dialog->hwnd || IsChild(dialog->hwnd, focus)) ? focus : dialog->hwnd;
}

// Posts what key c means to an open dialog; 0 when the dialog takes no such key.
int pressInDialog(HostDialog dialog, char c) {
    if (dialog->templateId == scenarioListDialogId) {
        HWND list = GetDlgItem(dialog->hwnd, scenarioListBoxId);
        if ((c == 'D' || c == 'U') && list) postKey(list, virtualKey(c));
        else if (c == 'R' || c == 'X') postKey(keyTarget(dialog), virtualKey(c));
        else return 0;
        return 1;
    }
    if (c >= '0' && c <= '3') {
        // A button is pressed by its id, as the button itself reports a click.
        int id = choiceButtonFirstId + (c - '0');
        HWND button = GetDlgItem(dialog->hwnd, id);
        if (!button) return 0;
        return PostMessageA(dialog->hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button)) != 0;
    }
    if (c != 'R' && c != 'X') return 0;
    postKey(keyTarget(dialog), virtualKey(c));
    return 1;
}

// The main loop has nothing left to do: the next key, or the end.
int loopIdle() {
    settleLastKey();
    while (nextKey < options.keys.size()) {
        int posted = pressInWindow(options.keys[nextKey++]);
        ++keysDelivered;
        if (posted) {
            snapshotDue = keysDelivered;
            return 1;
        }
        snapshotOf(keysDelivered);
    }
    return 0;
}

// A dialog's loop has nothing left to do: the next key into the dialog; when
// the keys run out the dialog is reported open and the run ends.
void dialogIdle(HostDialog dialog) {
    settleLastKey();
    while (nextKey < options.keys.size()) {
        int posted = pressInDialog(dialog, options.keys[nextKey++]);
        ++keysDelivered;
        if (posted) {
            snapshotDue = keysDelivered;
            return;
        }
        snapshotOf(keysDelivered);
    }
    writeOutputs();
    std::fflush(stdout);
    std::exit(0);
}

int runScripted() {
    if (!options.snapshotsDir.empty()) CreateDirectoryA(options.snapshotsDir.c_str(), nullptr);
    win32LoopIdle = loopIdle;
    win32DialogIdle = dialogIdle;
    win32MessageShown = messageShown;
    win32DismissMessages = 1;
    win32ScriptedTicks = 1;
    HostWindow window = platCreateMainWindow(mainWindowProc);
    if (!options.snapshotsDir.empty()) writeSnapshot(options.snapshotsDir + "/0000.png");
    platShowWindow(window);
    int status = window ? platRunMessageLoop() : 0;
    writeOutputs();
    if (!options.snapshotsDir.empty()) std::fprintf(stderr, "tvaro: snapshots in %s\n", options.snapshotsDir.c_str());
    return status;
}

}  // namespace

// ---------------------------------------------------------------- ENTRY

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    appInstance = instance;
    appShowCommand = showCommand;
    if (int status = parseArguments(__argc, __argv)) return status;
    if (const char* reason = settlePath(options.path)) return usage(reason);
    return options.scripted ? runScripted() : runPlayer();
}
