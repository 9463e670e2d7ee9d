// qt_view.h -- the reader's view of the desktop window: whole-number
// zoom, where the picture lies in the client area, the mouse as keys, the
// scaled paint and the settings kept between runs. No widget types here:
// the benchmarks call the scaler as the window does.
#pragma once

#include <cstdint>

#include "platform/reader_view.h"
#include "platform/view_wheel.h"

// The zoom arithmetic and the placement of the picture are the reader's
// view rules every driver shares.

// The key a mouse button stands for (a Qt::MouseButton); 0 for none.
int mouseButtonKey(int button);

// Scales the area (x, y, w, h) of a bottom-up 24-bit BGR surface of width x
// height by scale into 32-bit RGB rows: each pixel becomes a scale x scale
// block. dest holds h * scale rows of destStride bytes, at least w * scale
// pixels each; the area lies inside the surface (the caller clips it).
void scaleSurface(const uint8_t* bits, int width, int height, int x, int y, int w, int h, int scale, uint32_t* dest,
                  int64_t destStride);

const int autoSpeedChoices = 3;  // View > Auto Speed: 0 slow, 1 normal, 2 fast
const int normalAutoSpeed = 1;

// What is kept between runs, per user.
struct ViewSettings {
    int zoom;          // 1 to maxMenuZoom, or fitZoomChoice
    int fullscreen;    // 0 or 1
    int havePosition;  // 1 when x and y hold the window's last place
    int x, y;          // the window's outer top-left
    int classicWindow;  // View > Window as the Story Sets It: 0 or 1
    int resume;         // View > Resume Where I Left Off: 0 or 1
};
ViewSettings loadViewSettings();
void saveViewSettings(const ViewSettings& settings);

// File > Open Recent, kept in the same file; loading drops the stories no
// longer on disk.
RecentStories loadRecentStories();
void saveRecentStories(const RecentStories& list);

// Skip and Auto's settings, kept in the same file.
struct PaceSettings {
    int skipUnread;  // View > Skip Unread Text: 0 or 1
    int autoSpeed;   // View > Auto Speed, 0 to autoSpeedChoices - 1
    int autoBaseMs;     // Preferences: Auto's own pause, in place of the speed's where both
    int autoPerCharMs;  // are in their ranges; 0 otherwise
    int skipSpeed;   // View > Skip Speed, Skip to Next Choice's pages a second; 0 as fast as drawing allows
};
PaceSettings loadPaceSettings();
void savePaceSettings(const PaceSettings& settings);

// View > Share Text as the reader chose it from the menu, kept in the same
// file; written only once chosen.
struct ShareSettings {
    int socket;     // WebSocket: 0 or 1
    int clipboard;  // Clipboard: 0 or 1
};
ShareSettings loadShareSettings();
void saveShareSettings(const ShareSettings& settings);
