// reading_panel.cpp -- the reading panel's words and entries, and the word
// list's index kept in the cache.
#include "reader/reading_panel.h"

#include "reader/furigana.h"
#include "reader/page_text.h"
#include "platform/host_store.h"
#include "platform/qt/qt_panel.h"
#include "platform/ui_text.h"
#include "platform/word_analysis.h"

#include <cstdio>

// Prepares what the reading panel shows for a page: its words, annotated from a word list's index,
// and dictionary entries on request. Opening the panel starts word analysis and maps the index
// once, building it from the word list when the cached one cannot be used. Either source may be
// absent; the panel then works with what remains and carries a note saying why. All state sits in
// readingPanel, and while the panel is followed each changed page text goes through panelWordsOf
// to the desktop.
const char defaultWordListPath[] = "/usr/share/edict/edict";

ReadingPanel readingPanel = {0, 0, 0, defaultWordListPath, std::string(), {nullptr, 0}, {}, std::string(),
                             std::string(), 0};

namespace {

const char indexFileName[] = "/edict.index";
const char dictionaryHint[] = UI_TEXT("ReadingPanel", "Dictionary entries need the word list: apt install edict.");
// The index is the word list's text and records: twice the list's size bounds it.
const uint64_t maxIndexBytes = 2 * maxDictionarySourceBytes;

// The text with its %s filled by the one value.
std::string formatted(const char* format, const std::string& value) {
    // The first call only measures. The second may write size() + 1 bytes because the terminator
    // falls on the string's own: "/a" in a 33-character text gives a string of 35.
    int n = std::snprintf(nullptr, 0, format, value.c_str());
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::snprintf(&text[0], text.size() + 1, format, value.c_str());
    return text;
}

// Returns 1 with the mapping left open for the caller, or 0 with nothing mapped, so the caller can
// replace the file and try again.
int tryMapped(const std::string& indexPath, const SourceStamp& stamp, MappedFile& mapped, DictionaryIndex& index,
              std::string& reason) {
    if (!hostMapFile(indexPath, maxIndexBytes, mapped)) return 0;
    if (openDictionaryIndex(mapped.data, mapped.size, stamp, index, reason)) return 1;
    hostUnmapFile(mapped);
    return 0;
}

}  // namespace

// Tries the cached index against the word list's present size and time, and otherwise builds and
// writes a new one. The new index is mapped from the file too, so both routes end with the same
// kind of mapping.
int mapDictionaryIndex(const std::string& wordList, const std::string& indexPath, MappedFile& mapped,
                       DictionaryIndex& index, std::string& reason) {
    SourceStamp stamp = {0, 0};
    if (!hostFileStamp(wordList, stamp.size, stamp.mtimeNs)) return reason = uiText("ReadingPanel", dictionaryHint), 0;
    if (tryMapped(indexPath, stamp, mapped, index, reason)) return 1;
    std::vector<uint8_t> source;
    if (hostReadWholeFile(wordList, maxDictionarySourceBytes, source) != keptFileRead)
        return reason = formatted(uiText("ReadingPanel", "The word list %s could not be read."), wordList), 0;
    std::vector<uint8_t> built = buildDictionaryIndex(source.data(), source.size(), stamp);
    size_t slash = indexPath.rfind('/');
    // A bare file name, or one directly under the root (slash at 0), has no folder to make.
    if (slash != std::string::npos && slash > 0) hostMakeDirectories(indexPath.substr(0, slash));
    std::string why;
    if (!hostReplaceFile(indexPath, built, why)) return reason = uiText("ReadingPanel", "The dictionary's index could not be kept: ") + why, 0;
    if (tryMapped(indexPath, stamp, mapped, index, reason)) return 1;
    return reason = uiText("ReadingPanel", "The dictionary's index could not be read back."), 0;
}

void openReadingPanel() {
    ReadingPanel& p = readingPanel;
    if (p.opened) return;
    // Set before the work, so a failed start is not repeated at each opening; resetReadingPanel
    // allows another try.
    p.opened = 1;
    std::string reason, notes;
    p.haveWords = startWordAnalysis(reason);
    if (!p.haveWords) notes = reason;
    std::string indexPath = p.indexPath;
    if (indexPath.empty()) {
        std::string cache = hostCacheDirectory();
        if (!cache.empty()) indexPath = cache + indexFileName;
    }
    // Word analysis may have left its reason here, and it is already in the notes.
    reason.clear();
    p.haveDictionary = !indexPath.empty() && mapDictionaryIndex(p.wordList, indexPath, p.mapped, p.index, reason);
    // With no cache folder nothing was tried and reason is empty, so the hint stands in for it.
    if (!p.haveDictionary) notes += (notes.empty() ? "" : "\n") + (reason.empty() ? std::string(uiText("ReadingPanel", dictionaryHint)) : reason);
    p.note = notes;
}

void resetReadingPanel() {
    // Unmapped before the assignment below, which overwrites the only record of the mapping.
    hostUnmapFile(readingPanel.mapped);
    readingPanel = {0, 0, 0, defaultWordListPath, std::string(), {nullptr, 0}, {}, std::string(), std::string(), 0};
}

std::vector<PanelWord> panelWordsOf(const std::string& pageText) {
    std::vector<WordToken> tokens = readingPanel.haveWords ? analyseWords(pageText) : std::vector<WordToken>();
    return annotatePage(pageText, tokens, readingPanel.haveDictionary ? &readingPanel.index : nullptr);
}

std::string panelEntryText(const std::string& lookUp) {
    if (!readingPanel.haveDictionary || lookUp.empty()) return std::string();
    std::string text;
    for (const DictionaryEntry& e : lookUpWord(readingPanel.index, lookUp)) text += (text.empty() ? "" : "\n") + entryLine(e);
    return text;
}

void readingPanelShown(int open) {
    readingPanel.following = open ? 1 : 0;
    // Forgetting the last text lets a reopened panel receive the same page again.
    readingPanel.shownText.clear();
    if (!open) return;
    // Opened before the page is followed, because the words and the note sent with it depend on
    // what was found.
    openReadingPanel();
    desktopPanelEntry = panelEntryText;
    readingPanelFollow(pageText());
}

void readingPanelFollow(const std::string& pageText) {
    // An unchanged text stops here, which spares analysing the page again.
    if (!readingPanel.following || pageText == readingPanel.shownText) return;
    readingPanel.shownText = pageText;
    desktopShowPanelText(panelWordsOf(pageText), readingPanel.note);
}
