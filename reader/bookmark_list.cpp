// bookmark_list.cpp -- the bookmark slot list: its entries and the dialog
// procedure over dialogs 106 and 107, whichever driver shows them.
#include "reader/bookmark_list.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/ui_text.h"
#include "resources/dialogs.h"

namespace {

const char automaticName[] = UI_TEXT("Dialog", "Automatic");
const char emptyText[] = UI_TEXT("Dialog", "(empty)");
const char unknownTime[] = UI_TEXT("Dialog", "(no time)");

// The list that is open: the dialog procedure has no other way to it.
int listSaving;                      // 1: File > Save's list, rows are slots 1-10
const BookmarkFile* listFile;        // the slots it shows

int rowSlot(int row) { return listSaving ? row + 1 : row; }
int slotRow(int slot) { return listSaving ? slot - 1 : slot; }

// The row selected when the list opens: saving, the first empty slot or
// else the one saved longest ago; loading, the one saved last.
int firstSlot() {
    int best = listSaving ? 1 : -1;
    for (int slot = listSaving ? 1 : 0; slot < bookmarkSlotCount; ++slot) {
        const BookmarkSlot& s = listFile->slots[slot];
        if (listSaving && !s.used) return slot;
        if (listSaving && s.savedAt < listFile->slots[best].savedAt) best = slot;
        if (!listSaving && s.used && (best < 0 || s.savedAt > listFile->slots[best].savedAt)) best = slot;
    }
    return best < 0 ? 0 : best;
}

// Over the window, centred across it and no higher than its top.
void placeOverOwner(HostDialog dialog) {
    Rect owner = platWindowRect(platDialogOwner(dialog)), outer = platDialogRect(dialog);
    int width = outer.right - outer.left, height = outer.bottom - outer.top;
    int left = owner.left + (owner.right - owner.left - width) / 2;
    int top = owner.top + (owner.bottom - owner.top - height) / 2;
    platMoveDialog(dialog, left, top > owner.top ? top : owner.top, width, height);
}

// Results are slot + 1: a dialog abandoned when the program quits under it
// ends with 0, which must take no slot, the automatic one included.
int listProc(HostDialog dialog, int message, uintptr_t wParam, intptr_t) {
    if (message == msgInitDialog) {
        for (int slot = rowSlot(0); slot < bookmarkSlotCount; ++slot) {
            const BookmarkSlot& s = listFile->slots[slot];
            platListAdd(dialog, bookmarkListBoxId, bookmarkEntryText(slot, s).c_str());
            if (s.used && s.picture.width > 0)
                platListSetPicture(dialog, bookmarkListBoxId, slotRow(slot), s.picture.rgb.data(), s.picture.width,
                                   s.picture.height);
        }
        platListSetSelection(dialog, bookmarkListBoxId, slotRow(firstSlot()));
        platSetItemFocus(dialog, bookmarkListBoxId);
        placeOverOwner(dialog);
        return 1;
    }
    if (message != msgCommand) return 0;
    int id = static_cast<int>(wParam & 0xFFFF), notification = static_cast<int>(wParam >> 16);
    if (id == commandCancel) {
        platEndDialog(dialog, 0);
        return 1;
    }
    if (id != commandOk && !(id == bookmarkListBoxId && notification == listDoubleClick)) return 0;
    int row = platListSelection(dialog, bookmarkListBoxId);
    int slot = row < 0 ? -1 : rowSlot(row);
    // Nothing to load from an empty slot: the list stays open.
    if (slot < 0 || slot >= bookmarkSlotCount || (!listSaving && !listFile->slots[slot].used)) {
        platBeep();
        return 1;
    }
    platEndDialog(dialog, slot + 1);
    return 1;
}

}  // namespace

std::string bookmarkEntryText(int slot, const BookmarkSlot& s) {
    char name[64];
    if (slot == 0) std::snprintf(name, sizeof name, "%s", uiText("Dialog", automaticName));
    else std::snprintf(name, sizeof name, uiText("Dialog", "Slot %d"), slot);
    std::string entry = name;
    if (!s.used) return entry + "  " + uiText("Dialog", emptyText);
    // The time comes from a file: one no calendar holds is shown as unknown.
    char when[64] = {};
    std::time_t t = static_cast<std::time_t>(s.savedAt);
    std::tm local = {};
    if (static_cast<int64_t>(t) != s.savedAt || !localtime_r(&t, &local) ||
        !std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local))
        std::snprintf(when, sizeof when, "%s", uiText("Dialog", unknownTime));
    entry += "  ";
    entry += when;
    // One row per slot: controls from the file's line would break or hide
    // it. No such byte is the second of a double-byte character.
    std::string line = s.firstLine;
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    if (line.empty()) return entry;
    std::vector<char> host(line.size() * 3 + 1);  // host text may take more bytes than code page 932
    platScenarioTextToHost(line.data(), static_cast<int>(line.size()), host.data(), static_cast<int>(host.size()));
    return entry + "  " + host.data();
}

int askBookmarkSlot(HostWindow window, int saving, const BookmarkFile& file) {
    listSaving = saving ? 1 : 0;
    listFile = &file;
    int result = platDialogBox(window, saving ? bookmarkSaveDialogId : bookmarkLoadDialogId, listProc);
    listFile = nullptr;
    return result >= 1 && result <= bookmarkSlotCount ? result - 1 : -1;
}
