// scenario_names.cpp -- names written inside a scenario's files made into host paths and host text.
//
// A scenario's files name other files the way the system they were written
// on did: code page 932 bytes, backslashes between components, and letter
// case that need not match the files as they were copied here.
#include "platform/host_driver.h"
#include "platform/shift_jis.h"
#include "platform/text_engine.h"

#include <QHash>
#include <QString>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <vector>

// ---------------------------------------------------------------- COMPONENTS

static int isTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Splits at '\' and '/' where they are characters of their own, never where
// a backslash is the second byte of a double-byte character (表, ソ).
// Empty components (doubled or leading separators) are dropped.
static std::vector<std::string> splitScenarioName(const char* name) {
    std::vector<std::string> parts;
    std::string current;
    const unsigned char* p = (const unsigned char*)name;
    while (*p) {
        if (isShiftJisLeadByte(p[0]) && isTrailByte(p[1])) {
            current += char(p[0]);
            current += char(p[1]);
            p += 2;
        } else if (*p == '\\' || *p == '/') {
            if (!current.empty()) parts.push_back(current);
            current.clear();
            ++p;
        } else {
            current += char(*p);
            ++p;
        }
    }
    if (!current.empty()) parts.push_back(current);
    return parts;
}

static int entryExists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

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

// The entry of directory whose name equals component but for letter case;
// the first in byte order when several do, so the choice never depends on
// the order the directory lists them. Empty when there is none.
static std::string caseInsensitiveMatch(const std::string& directory, const std::string& component) {
    FolderListing* listing = folderListing(directory);
    if (!listing) return std::string();
    auto at = listing->byFolded.constFind(foldedName(component.data(), component.size()));
    return at == listing->byFolded.constEnd() ? std::string() : at.value();
}

// ---------------------------------------------------------------- PATHS

// "." and ".." are kept as they are: a scenario may name a file beside its
// own folder, and the reader chose to open this scenario. Each component is
// looked up in the directory reached so far; one that is not there keeps its
// own name, so the open that follows fails with this path in its message.
int platScenarioPath(const char* directory, const char* name, char* out, int outSize) {
    if (!directory || !name || !out || outSize <= 0) return 0;
    std::string path = directory;
    if (!path.empty() && path.back() != '/') path += '/';
    std::vector<std::string> parts = splitScenarioName(name);
    int found = 1;  // every component so far exists
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string component = decodeCp932(parts[i].data(), int(parts[i].size()));
        if (i > 0) path += '/';
        if (found && component != "." && component != ".." && !entryExists(path + component)) {
            std::string match = caseInsensitiveMatch(path, component);
            if (match.empty())
                found = 0;
            else
                component = match;
        }
        path += component;
    }
    if (path.size() + 1 > size_t(outSize)) return 0;
    memcpy(out, path.c_str(), path.size() + 1);
    return 1;
}

// ---------------------------------------------------------------- HOST TEXT

// length < 0: text ends at its NUL.
void platScenarioTextToHost(const char* text, int length, char* out, int outSize) {
    if (!out || outSize <= 0) return;
    out[0] = 0;
    if (!text) return;
    if (length < 0) length = int(strnlen(text, 0x7FFFFFFF));
    std::string host = decodeCp932(text, length);
    size_t n = host.size();
    if (n > size_t(outSize) - 1) {
        n = size_t(outSize) - 1;
        while (n > 0 && ((unsigned char)host[n] & 0xC0) == 0x80) --n;  // never cut a character
    }
    memcpy(out, host.data(), n);
    out[n] = 0;
}

std::string scenarioTextToHost(const char* text) {
    if (!text) return std::string();
    return decodeCp932(text, int(strnlen(text, 0x7FFFFFFF)));
}

int listBoxCompare(const std::string& a, const std::string& b) {
    int c = QString::compare(QString::fromUtf8(a.data(), qsizetype(a.size())),
                             QString::fromUtf8(b.data(), qsizetype(b.size())), Qt::CaseInsensitive);
    if (c == 0) c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
