// bookmark_commands.h -- File > Save and File > Load: the story's key, its
// bookmark file, the slots and their messages, and the window procedure
// that takes the two commands (and the automatic bookmark at closing)
// before the main window's own.
#pragma once

#include <cstdint>
#include <string>

#include "reader/bookmark_file.h"
#include "platform/platform.h"
#include "platform/ui_text.h"

const char bookmarkCaption[] = UI_TEXT("Message", "Bookmarks");

extern std::string bookmarkFolder;  // where bookmark files go; empty: the per-user data folder
extern int automaticBookmark;       // 1: closing the window and End write slot 0
extern int keptFilesUnwritten;      // 1: End or closing did not write the automatic bookmark or the pages read
// Lets the reader pick a slot from the list of file (fault: why the file
// could not be read, bookmarkFine when it was or is missing); returns the
// slot, or -1 for none. Null: a command that names no slot does nothing.
extern int (*bookmarkAskSlot)(HostWindow window, int saving, const BookmarkFile& file);

// FNV-1a over the configuration or package file and the script: the same
// for a renamed copy, different for an edited story. Taken once for each
// load, the file read a block at a time, and kept until the next load.
uint64_t storyKey();
// Takes the key of the story in memory now (after a load), reading its file.
void takeStoryKey();
// A new load is coming: the next storyKey() takes the key afresh.
void forgetStoryKey();
// The story's bookmark file; empty when there is no folder for it.
std::string bookmarkPath();
// Makes the folder bookmarkPath() lies in, before a file is written there;
// 0 when it cannot be had (the write then says why).
int makeBookmarkFolder();
// What Load says where the story has no bookmark file yet; the players
// keep their own words (the desktop speaks to a first-time reader).
extern const char* bookmarkNoneText;
// 1 when the story's bookmark file holds an automatic bookmark; quiet: a
// file that cannot be used is only not one.
int haveAutomaticBookmark();
// 1 when the reading state went into slot (0-10), else 0 after a message.
int saveBookmark(HostWindow window, int slot);
// 1 when slot's reading state was restored, else 0 after a message.
int loadBookmark(HostWindow window, int slot);
// msgCommand menuSave or menuLoad with lParam 1-10 saves or loads that slot
// straight away (the headless keys); with 0 the reader picks one. Every
// other message goes on along the chain (to mainWindowProc) unchanged.
long bookmarkWindowProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam);
