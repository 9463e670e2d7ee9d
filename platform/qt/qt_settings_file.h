// qt_settings_file.h -- the per-user desktop.ini, read and replaced
// through the kept files' safe calls: QSettings parses and writes the INI
// text of a private copy only, never the file itself.
#pragma once

#include <QTemporaryFile>

#include <cstdint>

// Far above the hundred-odd bytes the player writes; the file is the
// user's to edit, but a longer one is no settings file and is not read.
const uint64_t maxSettingsFileBytes = 64 * 1024;

// Fills copy with the settings file's bytes, for QSettings to open by its
// name: empty when the file is missing, is no regular file or is too long
// (the defaults then hold). Returns 1 when the file may be replaced with
// the copy afterwards: it was read, or it is missing; one that cannot be
// read is left as it is.
int openSettingsCopy(QTemporaryFile& copy);
// Replaces the settings file with what QSettings left in copy (synced).
void keepSettingsCopy(QTemporaryFile& copy);
