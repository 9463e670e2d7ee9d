// posix_scenario_names.cpp -- letter case in names the way the toolkit folds it:
// the matches posix_scenario_paths.cpp resolves names with, and list box order.
#include "platform/posix/posix_host_driver.h"
#include "platform/posix/posix_scenario_paths.h"

#include <QHash>
#include <QString>

#include <algorithm>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <time.h>

// ---------------------------------------------------------------- FOLDER LISTINGS

// A scene whose graphics are missing looks its names up at every draw, and
// a folder may hold a hundred thousand entries: each folder's names are
// listed once and kept, keyed by their letter-case-free form, until the
// folder changes. A change shows in the folder's modification time; a
// folder changed so shortly before it was listed that a later change could
// carry the same time is listed again at its next use.
const int listedFolderCount = 4;
const int64_t racyNanoseconds = 2000000000;  // coarser than any file system's clock

struct FolderListing {
    std::string directory;                // as looked up; empty: the slot is free
    dev_t device;
    ino_t inode;
    struct timespec modified;             // the folder's st_mtim when listed
    int trusted;                          // 0: list again at the next use
    unsigned lastUse;
    QHash<QString, std::string> byFolded;  // folded name -> first such name in byte order
};
static FolderListing folderListings[listedFolderCount];
static unsigned listingUses;

static int64_t nanoseconds(const struct timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

// The name as the case-insensitive comparison sees it: each character
// folded as QString::compare folds it, so equal keys are equal names.
static QString foldedName(const char* name, size_t length) {
    QString text = QString::fromUtf8(name, qsizetype(length));
    QString folded;
    folded.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        char32_t f = QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(f)) {
            folded += QChar(QChar::highSurrogate(f));
            folded += QChar(QChar::lowSurrogate(f));
        } else {
            folded += QChar(char16_t(f));
        }
    }
    return folded;
}

static int listFolder(FolderListing& listing, const std::string& directory, const struct stat& info) {
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return 0;
    listing.byFolded.clear();
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        QString key = foldedName(name.data(), name.size());
        auto at = listing.byFolded.find(key);
        if (at == listing.byFolded.end()) listing.byFolded.insert(key, name);
        else if (name < at.value()) at.value() = name;
    }
    closedir(dir);
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    listing.directory = directory;
    listing.device = info.st_dev;
    listing.inode = info.st_ino;
    listing.modified = info.st_mtim;
    listing.trusted = nanoseconds(info.st_mtim) + racyNanoseconds < nanoseconds(now);
    return 1;
}

// The listing of directory as it stands now; null when it cannot be read.
static FolderListing* folderListing(const std::string& directory) {
    struct stat info;
    if (stat(directory.empty() ? "." : directory.c_str(), &info) != 0) return nullptr;
    FolderListing* slot = &folderListings[0];
    for (FolderListing& listing : folderListings) {
        if (!listing.directory.empty() && listing.directory == directory) {
            slot = &listing;
            break;
        }
        if (listing.lastUse < slot->lastUse) slot = &listing;  // the least recently used goes
    }
    bool current = slot->directory == directory && slot->trusted && slot->device == info.st_dev &&
                   slot->inode == info.st_ino && slot->modified.tv_sec == info.st_mtim.tv_sec &&
                   slot->modified.tv_nsec == info.st_mtim.tv_nsec;
    if (!current && !listFolder(*slot, directory, info)) {
        slot->directory.clear();
        slot->byFolded.clear();
        return nullptr;
    }
    slot->lastUse = ++listingUses;
    return slot;
}

// Letter case folded as the toolkit folds it, from the folder's kept listing.
std::string caseInsensitiveMatch(const std::string& directory, const std::string& component) {
    FolderListing* listing = folderListing(directory);
    if (!listing) return std::string();
    auto at = listing->byFolded.constFind(foldedName(component.data(), component.size()));
    return at == listing->byFolded.constEnd() ? std::string() : at.value();
}

// ---------------------------------------------------------------- LIST BOXES

int listBoxCompare(const std::string& a, const std::string& b) {
    int c = QString::compare(QString::fromUtf8(a.data(), qsizetype(a.size())),
                             QString::fromUtf8(b.data(), qsizetype(b.size())), Qt::CaseInsensitive);
    if (c == 0) c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
