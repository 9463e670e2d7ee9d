// qt_watch.h -- files watched for changes through the toolkit, for `tvaro --watch`.
#pragma once

#include <string>
#include <vector>

// Watches the files paths name, in place of what was watched before. When
// any of them is written, replaced (an editor's save that renames a new
// file over the old one) or made again after it was removed, changed runs
// once on the event loop, after the changes have been still for
// watchQuietMs: a save is often several writes. Needs the application
// object (desktopRunApplication).
const int watchQuietMs = 200;
void desktopWatchFiles(const std::vector<std::string>& paths, void (*changed)());
// Nothing watched, nothing pending.
void desktopStopWatching();
