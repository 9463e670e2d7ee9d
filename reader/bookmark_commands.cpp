// bookmark_commands.cpp -- Save and Load over the story's bookmark file:
// which file, which slot, what the reader is told when it cannot be done.
#include "reader/bookmark_commands.h"

#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

#include "app/reading_state.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "reader/reading_history.h"
#include "reader/window_chain.h"
#include "platform/host_store.h"
#include "platform/ui_text.h"
#include "resources/dialogs.h"
#include "scenario/discovery.h"
#include "scenario/text_scenario.h"

std::string bookmarkFolder;
int automaticBookmark;
int keptFilesUnwritten;
int (*bookmarkAskSlot)(HostWindow window, int saving, const BookmarkFile& file);
const char* bookmarkNoneText =
    UI_TEXT("Message", "There are no bookmarks for this story. Bookmarks saved before it was changed do not fit it.");

namespace {

const char fileSuffix[] = ".tvbm";
const int firstLineBytes = 120;

// What the reader is told for each fault of a file; %s is its path.
const char* const faultTexts[] = {
    "",                                                                   // bookmarkFine
    UI_TEXT("Message", "The bookmark file %s is damaged. It was left as it is."),             // bookmarkDamaged
    UI_TEXT("Message", "The bookmark file %s is truncated. It was left as it is."),           // bookmarkTruncated
    UI_TEXT("Message", "The bookmark file %s is from another version of tvaro. It was left as it is."),  // bookmarkOtherVersion
    UI_TEXT("Message", "The bookmark file %s is for another story. It was left as it is."),  // bookmarkOtherStory
};
static_assert(sizeof faultTexts / sizeof faultTexts[0] == bookmarkOtherStory + 1, "one text per fault");
const char textUnreadable[] = UI_TEXT("Message", "The bookmark file %s cannot be read. It was left as it is.");
const char textEmptySlot[] = UI_TEXT("Message", "Slot %d holds no bookmark.");
const char textSlotDamaged[] = UI_TEXT("Message", "The bookmark in slot %d of %s is damaged. Nothing was changed.");
const char textNotWritten[] = UI_TEXT("Message", "The bookmarks could not be saved to %s (%s). Those saved before are kept.");
const char textNoFolder[] = UI_TEXT("Message", "There is no folder to keep bookmarks in.");
const uint32_t keyBlockBytes = 65536;  // the story's file is hashed a block at a time, never held whole

uint64_t keptStoryKey;  // the key of the story loaded now
int storyKeyTaken;      // keptStoryKey was taken since the last load

void tell(const char* format, const char* path, int slot = 0, const char* reason = "") {
    char text[4096 + 256];
    format = uiText("Message", format);
    if (slot) std::snprintf(text, sizeof text, format, slot, path);
    else std::snprintf(text, sizeof text, format, path, reason);
    platMessageBox(text, uiText("Message", bookmarkCaption));
}

uint64_t fnv(uint64_t h, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

// The file as it stands: 1 read (or missing: an empty file of this story),
// 0 after telling the reader why it cannot be used.
int takeFile(const std::string& path, BookmarkFile& file, int* missing) {
    std::vector<uint8_t> bytes;
    int got = hostReadWholeFile(path, maxBookmarkFileBytes, bytes);
    uint64_t key = storyKey();
    // Longer than any bookmark file can be: damaged, and not held in memory.
    if (got == keptFileTooLarge) return tell(faultTexts[bookmarkDamaged], path.c_str()), 0;
    if (got != keptFileRead && got != keptFileMissing) return tell(textUnreadable, path.c_str()), 0;
    if (got == keptFileMissing) {
        file = BookmarkFile{};
        file.storyKey = key;
        if (missing) *missing = 1;
        return 1;
    }
    BookmarkFault fault = readBookmarkFile(bytes.data(), bytes.size(), key, file);
    if (fault != bookmarkFine) return tell(faultTexts[fault], path.c_str()), 0;
    return 1;
}

void writeAutomaticBookmark(HostWindow window) {
    if (automaticBookmark && engineReady && !saveBookmark(window, 0)) keptFilesUnwritten = 1;
}

void bookmarkCommand(HostWindow window, int saving, int slot) {
    if (!engineReady) return;
    if (slot < 1 || slot >= bookmarkSlotCount) {
        if (!bookmarkAskSlot) return;
        std::string path = bookmarkPath();
        BookmarkFile file;
        if (path.empty()) return tell(textNoFolder, "");
        int missing = 0;
        if (!takeFile(path, file, &missing)) return;
        if (!saving && missing) return tell(bookmarkNoneText, "");
        slot = bookmarkAskSlot(window, saving, file);
        if (slot < 0 || slot >= bookmarkSlotCount) return;
    }
    if (saving) saveBookmark(window, slot);
    else loadBookmark(window, slot);
}

}  // namespace

void takeStoryKey() {
    uint64_t h = 0xCBF29CE484222325ull;
    std::string path = std::string(programDirectory) + scenarioFileName;
    if (HostFile file = platOpenFile(path.c_str())) {
        std::vector<uint8_t> block(keyBlockBytes);
        while (uint32_t n = platReadFile(file, block.data(), keyBlockBytes)) {
            if (n > keyBlockBytes) break;
            h = fnv(h, block.data(), n);
        }
        platCloseFile(file);
    }
    if (scriptData) h = fnv(h, scriptData, static_cast<size_t>(scriptSize));
    keptStoryKey = h;
    storyKeyTaken = 1;
}

void forgetStoryKey() { storyKeyTaken = 0; }

uint64_t storyKey() {
    if (!storyKeyTaken) takeStoryKey();
    return keptStoryKey;
}

std::string bookmarkPath() {
    std::string folder = bookmarkFolder.empty() ? hostBookmarkDirectory() : bookmarkFolder;
    if (folder.empty()) return folder;
    char name[32];
    std::snprintf(name, sizeof name, "/%016llx", static_cast<unsigned long long>(storyKey()));
    return folder + name + fileSuffix;
}

int makeBookmarkFolder() {
    std::string path = bookmarkPath();
    size_t slash = path.rfind('/');
    return slash != std::string::npos && slash > 0 && hostMakeDirectories(path.substr(0, slash));
}

int haveAutomaticBookmark() {
    std::string path = bookmarkPath();
    std::vector<uint8_t> bytes;
    if (path.empty() || hostReadWholeFile(path, maxBookmarkFileBytes, bytes) != keptFileRead) return 0;
    BookmarkFile file;
    return readBookmarkFile(bytes.data(), bytes.size(), storyKey(), file) == bookmarkFine && file.slots[0].used;
}

int saveBookmark(HostWindow window, int slot) {
    (void)window;
    std::string path = bookmarkPath();
    if (path.empty()) return tell(textNoFolder, ""), 0;
    makeBookmarkFolder();
    BookmarkFile file;
    // A file that cannot be read is never written over: it may hold the
    // reader's other bookmarks.
    if (!takeFile(path, file, nullptr)) return 0;
    BookmarkSlot& s = file.slots[slot];
    s.used = 1;
    s.savedAt = static_cast<int64_t>(std::time(nullptr));
    char line[firstLineBytes];
    readingPageFirstLine(line, firstLineBytes);
    s.firstLine = line;
    s.state.clear();
    captureReadingState(s.state);
    s.picture = takeBookmarkPicture();
    s.history.clear();
    captureHistory(readingHistory, s.history);
    std::vector<uint8_t> bytes;
    writeBookmarkFile(file, bytes);
    std::string reason;
    if (!hostReplaceFile(path, bytes, reason)) return tell(textNotWritten, path.c_str(), 0, reason.c_str()), 0;
    return 1;
}

int loadBookmark(HostWindow window, int slot) {
    std::string path = bookmarkPath();
    if (path.empty()) return tell(textNoFolder, ""), 0;
    BookmarkFile file;
    int missing = 0;
    if (!takeFile(path, file, &missing)) return 0;
    if (missing) return tell(bookmarkNoneText, ""), 0;
    const BookmarkSlot& s = file.slots[slot];
    if (!s.used) return tell(textEmptySlot, "", slot), 0;
    // The history is checked before the state is touched: a slot is put back whole or not at all.
    ReadingHistory history;
    if (!s.history.empty() && !restoreHistory(s.history.data(), s.history.size(), history))
        return tell(textSlotDamaged, path.c_str(), slot), 0;
    if (!restoreReadingState(window, s.state.data(), s.state.size()))
        return tell(textSlotDamaged, path.c_str(), slot), 0;
    // A slot from before histories were kept leaves the reading's own.
    if (!s.history.empty()) replaceHistory(std::move(history));
    return 1;
}

long bookmarkWindowProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam) {
    if (message == msgCreate) forgetStoryKey();  // start-up loads the story: its key is taken anew
    if (message == msgCommand) {
        int command = static_cast<int>(wParam & 0xFFFF);
        if (command == menuSave || command == menuLoad) {
            bookmarkCommand(window, command == menuSave, static_cast<int>(lParam));
            return 0;
        }
        if (command == menuEnd) writeAutomaticBookmark(window);
    } else if (message == msgClose) {
        writeAutomaticBookmark(window);
    }
    return nextProcedure(bookmarkWindowProc)(window, message, wParam, lParam);
}
