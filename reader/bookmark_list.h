// bookmark_list.h -- the list of bookmark slots File > Save and File > Load
// open: one entry per slot with its time and the first line of its page.
#pragma once

#include <string>

#include "reader/bookmark_file.h"
#include "platform/platform.h"

// The entry of slot (0 the automatic bookmark) as the list shows it, host
// text: its name, then its local date and time and its first line decoded
// from code page 932, or that it is empty.
std::string bookmarkEntryText(int slot, const BookmarkSlot& s);

// The bookmarkAskSlot of a program with dialogs: a modal list owned by
// window, slots 1-10 for saving, the automatic bookmark and slots 1-10 for
// loading. Returns the slot taken, -1 for Cancel (or no list to show).
int askBookmarkSlot(HostWindow window, int saving, const BookmarkFile& file);
