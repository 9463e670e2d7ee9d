// qt_watch.cpp -- the scenario's files watched through QFileSystemWatcher, each change told once it is still.
//
// A file replaced by a rename is a new file: the watcher loses the old one,
// so the folders are watched too, and a wanted file that shows up in its
// folder again is watched again and counts as a change. Every watch is made
// afresh once a change is told, so none is left on a file that is gone.
#include "platform/qt/qt_watch.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QTimer>

namespace {

QFileSystemWatcher* watcher;  // made on first use, kept for the process
QTimer* quietTimer;           // restarted by every change; its end tells it
QStringList wantedFiles;      // absolute paths
void (*onChanged)();

// Watches every wanted file that exists and is not watched; 1 when one was added.
int watchWhatIsThere() {
    const QStringList files = watcher->files();
    QSet<QString> watched(files.begin(), files.end());
    int added = 0;
    for (const QString& path : wantedFiles)
        if (!watched.contains(path) && QFileInfo(path).isFile()) added |= watcher->addPath(path);
    return added;
}

void watchAfresh() {
    if (!watcher->files().isEmpty()) watcher->removePaths(watcher->files());
    if (!watcher->directories().isEmpty()) watcher->removePaths(watcher->directories());
    QSet<QString> folders;
    for (const QString& path : wantedFiles) folders.insert(QFileInfo(path).absolutePath());
    for (const QString& folder : folders)
        if (QFileInfo(folder).isDir()) watcher->addPath(folder);
    watchWhatIsThere();
}

void makeWatcher() {
    watcher = new QFileSystemWatcher;
    quietTimer = new QTimer;
    quietTimer->setSingleShot(true);
    quietTimer->setInterval(watchQuietMs);
    QObject::connect(watcher, &QFileSystemWatcher::fileChanged, [](const QString&) {
        watchWhatIsThere();  // a file renamed over the old one is there already
        quietTimer->start();
    });
    // Any file of the folder: only one of ours coming back is a change.
    QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, [](const QString&) {
        if (watchWhatIsThere()) quietTimer->start();
    });
    QObject::connect(quietTimer, &QTimer::timeout, [] {
        watchAfresh();
        if (onChanged) onChanged();
    });
}

}  // namespace

void desktopWatchFiles(const std::vector<std::string>& paths, void (*changed)()) {
    if (!watcher) makeWatcher();
    wantedFiles.clear();
    for (const std::string& path : paths) {
        QString absolute = QDir::cleanPath(QFileInfo(QString::fromStdString(path)).absoluteFilePath());
        if (!wantedFiles.contains(absolute)) wantedFiles.append(absolute);
    }
    onChanged = changed;
    watchAfresh();
}

void desktopStopWatching() {
    if (!watcher) return;
    wantedFiles.clear();
    onChanged = nullptr;
    quietTimer->stop();
    watchAfresh();
}
