// reading_panel.h -- View > Reading Panel's side in the front end: the page's
// text with readings over its kanji (the analyser's words) and each word's
// entry from the word list, whose index is made once into the per-user
// cache and mapped from there. Nothing of it runs until the panel opens.
#pragma once

#include <string>
#include <vector>

#include "reader/dictionary_index.h"
#include "platform/host_cache.h"
#include "platform/panel_text.h"

// Where Debian's edict package puts the word list.
extern const char defaultWordListPath[];

struct ReadingPanel {
    int opened;               // 1 once the analyser and the word list were looked for
    int haveWords;            // 1: the analyser reads the text
    int haveDictionary;       // 1: index below is open
    std::string wordList;     // the word list's path (defaultWordListPath unless a test sets one)
    std::string indexPath;    // the index's path in the cache; empty: hostCacheDirectory's
    MappedFile mapped;        // the index, mapped
    DictionaryIndex index;    // checked, over mapped
    std::string note;         // what is missing and what to install; empty: nothing
    std::string shownText;    // the page's text the panel shows
    int following;            // 1 while the panel is open
};
extern ReadingPanel readingPanel;

// The analyser and the word list, found once: the word list's index is
// taken from the cache, made again where it is missing, damaged or older
// than the word list. The note says what was missing.
void openReadingPanel();
// Unmaps the index; a fresh start for the next openReadingPanel.
void resetReadingPanel();

// The index for wordList at indexPath: mapped where it fits the word list's
// size and time, else made, written in one replace and mapped. 0 with
// reason when there is no word list or the index cannot be had.
int mapDictionaryIndex(const std::string& wordList, const std::string& indexPath, MappedFile& mapped,
                       DictionaryIndex& index, std::string& reason);

// The page's text as the panel shows it.
std::vector<PanelWord> panelWordsOf(const std::string& pageText);
// A word's entries, one line each; empty when the word list has none.
std::string panelEntryText(const std::string& lookUp);

// The driver's panel opened (1) or closed (0): it starts or stops following.
void readingPanelShown(int open);
// The page's text now (after each message): shown where it changed and the panel is open.
void readingPanelFollow(const std::string& pageText);
