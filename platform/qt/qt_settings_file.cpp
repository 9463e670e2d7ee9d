// qt_settings_file.cpp -- $XDG_CONFIG_HOME/tvaro/desktop.ini through a
// private copy: the file is only read and replaced by the kept files' calls.
#include "platform/qt/qt_settings_file.h"

#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <string>
#include <vector>

#include "platform/host_store.h"

namespace {

// Looked up each time it is used: tests point XDG_CONFIG_HOME elsewhere
// between runs.
QString settingsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tvaro");
}

std::string settingsPath() {
    return QFile::encodeName(settingsFolder() + QStringLiteral("/desktop.ini")).toStdString();
}

}  // namespace

int openSettingsCopy(QTemporaryFile& copy) {
    std::vector<uint8_t> bytes;
    int got = hostReadWholeFile(settingsPath(), maxSettingsFileBytes, bytes);
    if (!copy.open()) return 0;
    copy.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    copy.flush();
    return got == keptFileRead || got == keptFileMissing;
}

void keepSettingsCopy(QTemporaryFile& copy) {
    // By its name: QSettings writes a new file and renames it over the copy.
    QFile written(copy.fileName());
    if (!written.open(QIODevice::ReadOnly)) return;
    QByteArray text = written.readAll();
    std::vector<uint8_t> bytes(text.begin(), text.end());
    std::string reason;
    if (!hostMakeDirectories(QFile::encodeName(settingsFolder()).toStdString())) return;
    hostReplaceFile(settingsPath(), bytes, reason);
}
