// qt_view_internal.h -- what the main window (qt_window.cpp) and
// the reader's view on it (qt_view.cpp) call of each other; nothing
// outside the driver includes it.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

#include <cstdint>

#include "platform/platform.h"

class QComboBox;
class QFormLayout;
class QMainWindow;
class QMenu;
class QSlider;
class QPainter;
class QWidget;
class QString;
struct PaceSettings;
struct SpeechSettings;

// ---------------------------------------------------------------- the window's side

// The frame's margins as the window system drew them (zero until it framed the window).
QMargins desktopFrameMargins(const QWidget* w);
// The outer rectangle last asked for (at zoom 1), applied to the frame again:
// through the view where it is on.
void desktopApplyRequested(QMainWindow* w);

// One press of key (down and up) to the main window, as the keyboard sends it.
void desktopPressKey(int key);

// ---------------------------------------------------------------- the view's side

// 1 where the front end turned the reader's view on for this window.
int viewOn();
// 1 where the client area is the whole page: the story's display area
// times the zoom, the frame and the menu outside it (not the classic window).
int viewWholePage();
// 1 where the window shows the surface as the plain window does: unscaled,
// at the top-left, not fullscreen.
int viewPlain();

// The frame was made (before its client area): the View menu and the
// pointer's timer where the view is on, everything else as a new window has it.
void viewWindowMade(QMainWindow* w);
// The frame is going: nothing of the view points into it any more.
void viewWindowGone();
// The frame was shown: it goes fullscreen if the run starts so.
void viewWindowShown(QMainWindow* w);
// Where a new window opens: left and top stay the system's default place
// unless the view remembers one that a screen shows.
void viewStartPlace(int& left, int& top);

// The requested outer rectangle (at zoom 1) applied at the zoom chosen;
// applied takes the margins it was worked out with. Returns 0 where the
// window takes the rectangle as it stands (the view off, zoom 1), 1 where
// the view placed the frame or left it as it is (fullscreen, maximized).
int viewApplyRequested(QMainWindow* w, const Rect& requested, QMargins& applied);
// 1 where the frame is neither fullscreen nor maximized: it keeps the size
// asked for, and its place is the one to remember.
int viewFrameNormal(const QMainWindow* w);
// The window system put the frame's outer top-left at x, y.
void viewFramedAt(const QMainWindow* w, int x, int y);
// The client area changed size: the picture is placed again.
void viewClientResized();

// Keys, the mouse and the pointer in the client area.
void viewKeyPressed(QMainWindow* w, int key, int autoRepeat);
int viewMouseKey(int button);        // the key a button stands for; 0 where the view is off
int viewWheelNotches(int delta);     // whole notches of the wheel so far, as wheelNotches counts them
void viewPointerMoved(QWidget* client);

// The area rect of the display (zoom 1) asked to be repainted where the
// picture shows it now.
void viewInvalidate(QWidget* client, const Rect& rect);
// Paints the part of the display under area, scaled and placed, inside
// the client area's paint event; 0 where the plain copy is to paint it.
int viewPaint(QWidget* client, const QRect& area, const uint8_t* bits, int width, int height);
// Where the display shows in the client area now, in its pixels.
QRect viewPictureRect(QWidget* client, int width, int height);

// The paint path (qt_paint.cpp). Writes the part of the surface under
// area of the client area, the surface's top-left at origin and each pixel
// a scale x scale block, straight into the image the painter draws on; 0
// where that image cannot take it (a pixmap being grabbed, another format, a
// fractional scale), and the caller paints through the painter.
int scaleIntoDevice(QPainter& painter, const QWidget* client, const QRect& area, QPoint origin, int scale,
                    const uint8_t* bits, int width, int height);
// The class background over the part of paintRect outside picture: the
// client paints all its pixels itself, so Qt need not fill them first.
void paintBackground(QWidget* client, const QRect& paintRect, const QRect& picture);
// The pixels of the display (width x height) under area of the client
// area as the window shows them now, into source; 0 where area cuts a
// pixel's block of the scaled picture.
int viewSourceArea(QWidget* client, const QRect& area, int width, int height, Rect& source);
// What the reader chose, kept for the next run; the menus change it.
struct ViewSettings;
ViewSettings& viewRemembered();

// ---------------------------------------------------------------- the menus (qt_menus.cpp)

// A mnemonic and a key for every item, File's Open, Open Recent, Start
// Over and quick slots, View's window and resume settings, F10; on a new
// frame whose menus are made.
void menusWindowMade(QMainWindow* w);
// Edit > Preferences: the dialog, run modally over the frame.
void desktopPreferences(QMainWindow* w);
// The zoom chosen now (1 to maxMenuZoom, or fitZoomChoice), and a new choice, as the View menu makes it.
int desktopZoomChoice();
void viewChooseZoom(QMainWindow* w, int choice);
// A file dropped on the window: a story is opened in place of this one (1), anything else left (0).
int desktopStoryDropped(const QString& path);

// ---------------------------------------------------------------- History (qt_history.cpp)

// View > History at the top of the View menu's reading items, on a new frame.
void historyWindowMade(QMainWindow* w, QMenu* view);

// ---------------------------------------------------------------- Share Text (qt_share.cpp)

// View > Share Text at the end of the View menu's reading items, on a new
// frame; the frame is going.
void shareWindowMade(QMainWindow* w, QMenu* view);
void shareWindowGone();

// ---------------------------------------------------------------- the reading panel (qt_panel.cpp)

// View > Reading Panel, last of the View menu's reading items, on a new
// frame: opened again where the reader left it open.
void panelWindowMade(QMainWindow* w, QMenu* view);
void panelWindowGone();
// What the open panel adds to the frame's inner size (its height below the
// page or its width beside it); 0, 0 while it is closed.
QSize panelExtent();

// ---------------------------------------------------------------- Skip and Auto (qt_pace.cpp)

// Their items at the end of the View menu, the settings checked as kept,
// and the timer, on a new frame.
void paceWindowMade(QMainWindow* w, QMenu* view);
// The frame is going: nothing of theirs points into it any more.
void paceWindowGone();
// Preferences chose these: the menu's checks, the front end and the file follow.
void paceChosen(const PaceSettings& chosen);
// The client area's keys (Qt keys and modifiers), before the engine sees
// them: Ctrl held skips, any other key stops. A shortcut override comes
// first for every key, shortcuts included (Ctrl+C ends a held Ctrl).
void paceKeyPressed(int qtKey, int autoRepeat);
void paceKeyReleased(int qtKey, int autoRepeat);
void paceShortcutOverride(int qtKey, int modifiers);
// A click or a turn of the wheel in the client area; the focus lost (a key
// let go elsewhere is never seen).
void paceClicked();
void paceFocusLost();

// ---------------------------------------------------------------- Read Aloud (qt_speech.cpp)

// Its item after Skip and Auto's, checked as kept, on a new frame; gone with the frame.
void speechWindowMade(QMainWindow* w, QMenu* view);
void speechWindowGone();
// Preferences' voice and rate rows, added to form and showing what is kept;
// shown again with other settings (Reset to Defaults); taken on OK.
struct SpeechRows {
    QComboBox* voice;
    QSlider* rate;
};
SpeechRows speechRows(QFormLayout* form);
void showSpeechRows(const SpeechRows& rows, const SpeechSettings& settings);
void speechRowsChosen(const SpeechRows& rows);
