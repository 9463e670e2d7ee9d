// qt_settings.cpp -- what the desktop window keeps between runs, per
// user, in $XDG_CONFIG_HOME/tvaro/desktop.ini: the view, the recent
// stories, and Skip and Auto's settings. QSettings only ever reads and
// writes a private copy: the file itself is read and replaced through the
// kept files' calls (qt_settings_file.h).
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>

#include "platform/qt/qt_settings_file.h"
#include "platform/qt/qt_view.h"

// Turns four groups of settings into structs and back, in load and save pairs that share no state
// but the INI file. A load ignores openSettingsCopy's result, because an unreadable file leaves an
// empty copy and the defaults then stand. A save starts from the file's present bytes, sets its
// own keys, syncs and hands the copy to keepSettingsCopy, so the other groups' keys survive.
ViewSettings loadViewSettings() {
    // Declared before s so that it outlives it: QTemporaryFile removes its file when destroyed,
    // and s works on that file by name.
    QTemporaryFile copy;
    openSettingsCopy(copy);
    QSettings s(copy.fileName(), QSettings::IniFormat);
    ViewSettings v = {1, 0, 0, 0, 0, 0, 1};
    // The file is the user's to edit: anything out of range is zoom 1, windowed.
    bool ok = false;
    int zoom = s.value(QStringLiteral("view/zoom"), 1).toInt(&ok);
    if (ok && zoom >= fitZoomChoice && zoom <= maxMenuZoom) v.zoom = zoom;
    v.fullscreen = s.value(QStringLiteral("view/fullscreen"), false).toBool() ? 1 : 0;
    v.classicWindow = s.value(QStringLiteral("view/classicWindow"), false).toBool() ? 1 : 0;
    v.resume = s.value(QStringLiteral("reading/resume"), true).toBool() ? 1 : 0;
    bool okX = false, okY = false;
    // No default is given, so a missing key makes toInt report failure and the position counts as
    // unknown.
    int x = s.value(QStringLiteral("window/x")).toInt(&okX);
    int y = s.value(QStringLiteral("window/y")).toInt(&okY);
    const int farAway = 1 << 20;
    // Both coordinates must pass or neither is used; the limits are exclusive, so 1048575 is
    // accepted and 1048576 is not.
    if (okX && okY && x > -farAway && x < farAway && y > -farAway && y < farAway) {
        v.havePosition = 1;
        v.x = x;
        v.y = y;
    }
    return v;
}

void saveViewSettings(const ViewSettings& v) {
    QTemporaryFile copy;
    // Going on from a copy that could not be filled would replace the file with this group's keys
    // alone.
    if (!openSettingsCopy(copy)) return;
    QSettings s(copy.fileName(), QSettings::IniFormat);
    s.setValue(QStringLiteral("view/zoom"), v.zoom);
    s.setValue(QStringLiteral("view/fullscreen"), v.fullscreen != 0);
    s.setValue(QStringLiteral("view/classicWindow"), v.classicWindow != 0);
    s.setValue(QStringLiteral("reading/resume"), v.resume != 0);
    // With no known position, any older window/x and window/y stay in the file.
    if (v.havePosition) {
        s.setValue(QStringLiteral("window/x"), v.x);
        s.setValue(QStringLiteral("window/y"), v.y);
    }
    s.sync();  // into the copy, which then replaces the file
    keepSettingsCopy(copy);
}

namespace {

// Returns int to serve as keepExistingStories' callback; a folder does not count as a story.
int storyExists(const std::string& path) { return QFileInfo(QString::fromStdString(path)).isFile() ? 1 : 0; }

}  // namespace

RecentStories loadRecentStories() {
    QTemporaryFile copy;
    openSettingsCopy(copy);
    QSettings s(copy.fileName(), QSettings::IniFormat);
    RecentStories list = {};
    const QStringList paths = s.value(QStringLiteral("recent/stories")).toStringList();
    for (const QString& p : paths)
        if (list.count < maxRecentStories && !p.isEmpty()) list.paths[list.count++] = p.toStdString();
    // Runs after the list is capped, so paths beyond maxRecentStories are never tested.
    keepExistingStories(list, storyExists);
    return list;
}

void saveRecentStories(const RecentStories& list) {
    QTemporaryFile copy;
    if (!openSettingsCopy(copy)) return;
    QSettings s(copy.fileName(), QSettings::IniFormat);
    QStringList paths;
    for (int i = 0; i < list.count && i < maxRecentStories; ++i) paths << QString::fromStdString(list.paths[i]);
    s.setValue(QStringLiteral("recent/stories"), paths);
    // setValue changes only what s holds in memory; without the sync, keepSettingsCopy would read
    // the old text.
    s.sync();
    keepSettingsCopy(copy);
}

PaceSettings loadPaceSettings() {
    QTemporaryFile copy;
    openSettingsCopy(copy);
    QSettings s(copy.fileName(), QSettings::IniFormat);
    PaceSettings p = {0, normalAutoSpeed, 0, 0};
    p.skipUnread = s.value(QStringLiteral("reading/skipUnread"), false).toBool() ? 1 : 0;
    bool ok = false;
    int speed = s.value(QStringLiteral("reading/autoSpeed"), normalAutoSpeed).toInt(&ok);
    if (ok && speed >= 0 && speed < autoSpeedChoices) p.autoSpeed = speed;
    int base = s.value(QStringLiteral("reading/autoBaseMs"), 0).toInt();
    int perChar = s.value(QStringLiteral("reading/autoPerCharMs"), 0).toInt();
    // The two times are taken as a pair: a good base beside an out-of-range perChar leaves both at
    // 0. Text that is no number reads as 0 and meets the same test.
    if (base >= minAutoBaseMs && base <= maxAutoBaseMs && perChar >= minAutoPerCharMs && perChar <= maxAutoPerCharMs) {
        p.autoBaseMs = base;
        p.autoPerCharMs = perChar;
    }
    // toInt sets ok afresh, so a bad autoSpeed does not spoil this value; 60 is kept, 61 becomes
    // 0.
    int pages = s.value(QStringLiteral("reading/skipSpeed"), 0).toInt(&ok);
    p.skipSpeed = ok && pages >= 0 && pages <= 60 ? pages : 0;
    return p;
}

void savePaceSettings(const PaceSettings& p) {
    QTemporaryFile copy;
    if (!openSettingsCopy(copy)) return;
    QSettings s(copy.fileName(), QSettings::IniFormat);
    s.setValue(QStringLiteral("reading/skipUnread"), p.skipUnread != 0);
    // Numbers are written unchecked; loadPaceSettings applies the ranges when they are read back.
    s.setValue(QStringLiteral("reading/autoSpeed"), p.autoSpeed);
    s.setValue(QStringLiteral("reading/autoBaseMs"), p.autoBaseMs);
    s.setValue(QStringLiteral("reading/autoPerCharMs"), p.autoPerCharMs);
    // Written only once chosen: a desktop.ini of a reader who never chose stays as it was.
    if (p.skipSpeed || s.contains(QStringLiteral("reading/skipSpeed")))
        s.setValue(QStringLiteral("reading/skipSpeed"), p.skipSpeed);
    s.sync();
    keepSettingsCopy(copy);
}

ShareSettings loadShareSettings() {
    QTemporaryFile copy;
    openSettingsCopy(copy);
    QSettings s(copy.fileName(), QSettings::IniFormat);
    ShareSettings v = {0, 0};
    // These keys sit in the view group beside saveViewSettings' own, but the names differ, so
    // neither save disturbs the other.
    v.socket = s.value(QStringLiteral("view/shareSocket"), false).toBool() ? 1 : 0;
    v.clipboard = s.value(QStringLiteral("view/shareClipboard"), false).toBool() ? 1 : 0;
    return v;
}

// Writes both choices on each call, so the caller must pass the whole struct, not just the changed
// field.
void saveShareSettings(const ShareSettings& v) {
    QTemporaryFile copy;
    if (!openSettingsCopy(copy)) return;
    QSettings s(copy.fileName(), QSettings::IniFormat);
    s.setValue(QStringLiteral("view/shareSocket"), v.socket != 0);
    s.setValue(QStringLiteral("view/shareClipboard"), v.clipboard != 0);
    s.sync();
    keepSettingsCopy(copy);
}
