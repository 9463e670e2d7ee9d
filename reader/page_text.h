// page_text.h -- the text of the page the reader sees, for Copy Text and
// the transcript: the text blocks drawn since the text window was last
// cleared, caught as the drivers draw them, never by the engine's reading.
#pragma once

#include <cstdint>
#include <string>

#include "reader/reading_history.h"
#include "platform/platform.h"

// Starts following the text drawn (the drivers' text watch); forgets any
// earlier page, copy and transcript.
void startPageText();
// Stops following; what was kept stays readable.
void stopPageText();

// The page's text in UTF-8: its blocks in the order drawn, one per line,
// each block's in-line breaks as new lines; empty when no text is shown.
std::string pageText();

// Edit > Copy Text: keeps pageText() as the text copied last.
void copyPageText();
// 1 once a copy was made since startPageText.
int pageTextCopied();
// The text copied last, UTF-8.
const std::string& copiedPageText();

// Every page read so far, in reading order, as "== page N" lines each
// followed by the page's text and "→ CHOICE" where a choice was taken: N is
// the page's number in the backlog when it was read; a page that showed no
// text and took no choice is left out. Backlog pages are not read again.
// The page being read is in it as far as it was read.
std::string pageTranscript();

// The key H: keeps the history with the live page, as the state report lists it.
void takeHistoryReport();
// 1 once H was pressed since startPageText.
int historyReportTaken();
// The history H took last, a JSON array.
const std::string& takenHistoryReport();

// The reading state was put back from elsewhere (a bookmark): the page
// shown is taken from the script between its start and the position, as
// no block of it was drawn in this run. historyReplaced: the bookmark put
// its own history in place, which the page left belongs to no more.
void pageTextAfterRestore(int historyReplaced);
// Opening a story where the reader left it: the automatic bookmark, when
// there is one that fits, loaded as a Load of it is, the page's text and
// the history following it. 1 when the reading was put back.
int resumeAutomaticBookmark(HostWindow window);

// Takes menuCopyText (the key C) and menuHistory (the key H) before the
// chain's next procedure; every other message goes on to it unchanged.
// Messages that arrive while the backlog is shown leave the transcript
// alone: leaving it redraws the live page, already read.
long pageTextWindowProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam);
