// dialog_snapshot.h -- `tvaro --headless --snapshot-dialogs`: an open dialog drawn into the snapshots where
// the desktop shows it, so an author sees a choice's buttons without a display.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

// Takes --snapshot-dialogs out of argv (argc shrinks); 1 when it was there.
int takeSnapshotDialogs(int& argc, char** argv);

// Draws dialog, opened over window, into rgb (width x height, 8-bit red,
// green and blue, top row first): the thin frame, each button's face and
// its caption wrapped and centred by the text engine, as the desktop lays
// them out at zoom 1.
void drawDialogSnapshot(std::vector<uint8_t>& rgb, int width, int height, HostDialog dialog, HostWindow window);
