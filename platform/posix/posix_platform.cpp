// posix_platform.cpp -- platform.h on a POSIX system, the same for the qt,
// headless and web drivers: files, directory search, surfaces, fonts, text,
// the dialog model, and the window operations that only route to the
// installed driver.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/offered_files.h"
#include "resources/dialogs.h"
#include "platform/posix/posix_host_driver.h"
#include "platform/text_engine.h"
#include "platform/text_watch.h"

TextWatch textWatch;

struct HostFileRec {
    int fd;
    int64_t size;      // bytes when opened: reads stop there
    int64_t position;  // where the next read starts
    std::shared_ptr<const std::string> offered;  // set: the bytes read instead of fd's (see offered_files.h)
    std::vector<char> ahead;  // bytes read from fd past what was asked for
    int64_t aheadAt;          // the file offset of ahead[0]
};

namespace {

// Small reads (a bitmap's rows, a script's blocks) are served from one read
// of this many bytes: a system call per row costs more than the row's pixels.
const uint32_t readAheadBytes = 64 * 1024;

// Reads count bytes at the file's position from fd into p, as many as the
// file gives; returns the count.
uint32_t readFromFd(HostFile file, char* p, uint32_t count) {
    uint32_t done = 0;
    while (done < count) {
        ssize_t n = read(file->fd, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<uint32_t>(n);
    }
    return done;
}

}  // namespace

struct HostSearchRec {
    std::string directory;           // ends in '/' or is empty
    std::vector<std::string> names;  // sorted, so every run visits them alike
    size_t next;
};

struct HostBitmapRec {
    uint8_t* bits;
    int width, height;
};

struct HostContextRec {
    HostBitmap bitmap;
    HostFont font;
};

struct HostFontRec {
    LogFont description;
};

namespace {

const HostDriver* driver;
int creationsUntilFailure;  // test hook: 0 off
int lastError;

// 1 when this creation is the one a test asked to fail.
bool creationFails() {
    if (creationsUntilFailure <= 0) return false;
    if (--creationsUntilFailure > 0) return false;
    lastError = ENOMEM;
    return true;
}

void copyOut(const std::string& s, char* out, int outSize) {
    if (outSize <= 0) return;
    size_t n = std::min(s.size(), static_cast<size_t>(outSize - 1));
    std::memcpy(out, s.data(), n);
    out[n] = 0;
}

int rowStride(int width) { return (width * 3 + 3) & ~3; }

}  // namespace

void platUseDriver(const HostDriver* d) { driver = d; }
const HostDriver* platDriver() { return driver; }
void platFailCreation(int n) { creationsUntilFailure = n; }
int platLastError() { return lastError; }

// ---------------------------------------------------------------- FILES

namespace {

// A file offered in memory, known by the identity of the file it stands for
// as it was when offered. An inode number is given again once its file is
// removed, and a file written over is another text: either would otherwise
// open the bytes offered for the file that went.
struct OfferedRec {
    dev_t device;
    ino_t inode;
    off_t size;
    struct timespec modified, changed;
    std::shared_ptr<const std::string> bytes;  // shared with every file open on it
};
std::vector<OfferedRec> offered;

bool sameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool standsFor(const OfferedRec& o, const struct stat& st) {
    return o.device == st.st_dev && o.inode == st.st_ino && o.size == st.st_size && sameTime(o.modified, st.st_mtim) &&
           sameTime(o.changed, st.st_ctim);
}

}  // namespace

int hostOfferFiles(const std::vector<OfferedFile>& files) {
    offered.clear();
    for (const OfferedFile& f : files) {
        struct stat st;
        if (stat(f.path.c_str(), &st) != 0) continue;
        offered.push_back(OfferedRec{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim,
                                     std::make_shared<const std::string>(f.bytes)});
    }
    return 1;
}

void hostWithdrawFiles() { offered.clear(); }

HostFile platOpenFile(const char* path) {
    // Opened without waiting: a pipe or a device named like a scenario file
    // would otherwise hold the open until a writer came, for ever.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        lastError = errno;
        return nullptr;
    }
    struct stat st;
    // Only regular files open, as on the systems scenarios come from: a
    // directory or a pipe named like a scenario file fails here, not in a read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        lastError = EISDIR;
        close(fd);
        return nullptr;
    }
    for (const OfferedRec& o : offered)
        if (standsFor(o, st)) {
            close(fd);
            return new HostFileRec{-1, static_cast<int64_t>(o.bytes->size()), 0, o.bytes, {}, 0};
        }
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        lastError = errno;
        close(fd);
        return nullptr;
    }
    return new HostFileRec{fd, static_cast<int64_t>(st.st_size), 0, nullptr, {}, 0};
}

// Reads stop at the size the file had when opened: a file that reports no
// size (those under /proc) reads as empty, and one that keeps growing is
// not followed.
uint32_t platReadFile(HostFile file, void* buffer, uint32_t count) {
    int64_t left = file->size - file->position;
    if (left <= 0) return 0;
    if (count > left) count = static_cast<uint32_t>(left);
    if (file->offered) {
        std::memcpy(buffer, file->offered->data() + file->position, count);
        file->position += count;
        return count;
    }
    char* p = static_cast<char*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        // What was read ahead at the position first; the fd stands at its end.
        int64_t inAhead = file->position - file->aheadAt;
        if (inAhead >= 0 && inAhead < static_cast<int64_t>(file->ahead.size())) {
            uint32_t take = static_cast<uint32_t>(
                std::min<int64_t>(count - done, static_cast<int64_t>(file->ahead.size()) - inAhead));
            std::memcpy(p + done, file->ahead.data() + inAhead, take);
            done += take;
            file->position += take;
            continue;
        }
        uint32_t want = count - done;
        if (!file->ahead.empty() && lseek(file->fd, file->position, SEEK_SET) < 0) break;
        file->ahead.clear();
        if (want >= readAheadBytes) {
            uint32_t got = readFromFd(file, p + done, want);
            done += got;
            file->position += got;
            break;
        }
        file->ahead.resize(static_cast<size_t>(std::min<int64_t>(readAheadBytes, left - done)));
        file->ahead.resize(readFromFd(file, file->ahead.data(), static_cast<uint32_t>(file->ahead.size())));
        file->aheadAt = file->position;
        if (file->ahead.empty()) break;
    }
    return done;
}

int platSeekFile(HostFile file, int64_t offset, SeekOrigin origin) {
    if (file->offered) {
        int64_t to = origin == seekBegin ? offset : file->position + offset;
        if (to < 0) return 0;
        file->position = to;
        return 1;
    }
    // The fd may stand past the position by what was read ahead: the target
    // is worked out here, and taken from what was read ahead where it lies there.
    if (origin != seekBegin && offset > 0 && file->position > INT64_MAX - offset) return 0;
    int64_t to = origin == seekBegin ? offset : file->position + offset;
    if (to < 0) return 0;
    if (!file->ahead.empty() && to >= file->aheadAt &&
        to <= file->aheadAt + static_cast<int64_t>(file->ahead.size())) {
        file->position = to;
        return 1;
    }
    off_t at = lseek(file->fd, to, SEEK_SET);
    if (at < 0) return 0;
    file->ahead.clear();
    file->position = at;
    return 1;
}

int64_t platFileSize(HostFile file) { return file->size; }

void platCloseFile(HostFile file) {
    if (!file) return;
    if (file->fd >= 0) close(file->fd);
    delete file;
}

// ---------------------------------------------------------------- DIRECTORY

int platExecutablePath(char* out, int outSize) {
    ssize_t n = readlink("/proc/self/exe", out, outSize - 1);
    if (n <= 0 || n >= outSize - 1) return 0;
    out[n] = 0;
    return 1;
}

HostSearch platFindFirst(const char* directory, char* name, int nameSize) {
    DIR* dir = opendir(directory);
    if (!dir) return nullptr;
    HostSearch search = new HostSearchRec{directory, {}, 0};
    while (dirent* entry = readdir(dir)) search->names.emplace_back(entry->d_name);
    closedir(dir);
    std::sort(search->names.begin(), search->names.end());
    if (!platFindNext(search, name, nameSize)) {
        delete search;
        return nullptr;
    }
    return search;
}

int platFindNext(HostSearch search, char* name, int nameSize) {
    if (search->next >= search->names.size()) return 0;
    copyOut(search->names[search->next++], name, nameSize);
    return 1;
}

void platFindClose(HostSearch search) { delete search; }

// ---------------------------------------------------------------- SURFACES

HostBitmap platCreateBitmap(int width, int height, uint8_t** bits) {
    if (creationFails() || width <= 0 || height <= 0) return nullptr;
    size_t size = static_cast<size_t>(rowStride(width)) * height;
    uint8_t* memory = static_cast<uint8_t*>(std::calloc(size, 1));
    if (!memory) {
        lastError = ENOMEM;
        return nullptr;
    }
    *bits = memory;
    return new HostBitmapRec{memory, width, height};
}

HostContext platCreateContext() {
    if (creationFails()) return nullptr;
    return new HostContextRec{nullptr, nullptr};
}

void platSelectBitmap(HostContext context, HostBitmap bitmap) { context->bitmap = bitmap; }

// ---------------------------------------------------------------- TEXT

void platSystemFont(LogFont* out) {
    *out = LogFont{};
    out->height = 16;
    out->weight = 700;
    out->charSet = 128;
    std::memcpy(out->faceName, "System", 7);
}

void platPrepareText() { textEngineStartToolkit(); }

HostFont platCreateFont(const LogFont* description) { return new HostFontRec{*description}; }

HostFont platSelectFont(HostContext context, HostFont font) {
    HostFont old = context->font;
    context->font = font;
    return old;
}

void platDeleteFont(HostFont font) { delete font; }
LogFont platFontDescription(HostFont font) { return font->description; }

int platDrawText(HostContext context, const char* text, const Rect* rect, int flags) {
    LogFont description;
    if (context->font) description = context->font->description;
    else platSystemFont(&description);
    HostBitmap b = context->bitmap;
    if (!b) flags |= textMeasureOnly;
    if (textWatch.textDrawn && !(flags & textMeasureOnly)) textWatch.textDrawn(context, text);
    return textEngineDraw(description, b ? b->bits : nullptr, b ? b->width : 0, b ? b->height : 0, text,
                          *rect, flags);
}

// ---------------------------------------------------------------- WINDOW

HostWindow platCreateMainWindow(WindowProc proc) {
    HostWindow window = new HostWindowRec{proc, 0, {0, 0, 0, 0}, nullptr};
    driver->createWindow(window);
    proc(window, msgCreate, 0, 0);
    return window;
}

void platShowWindow(HostWindow window) {
    if (!window->destroyed) driver->showWindow(window);
}

long platSendMessage(HostWindow window, int message, uintptr_t wParam, intptr_t lParam) {
    if (window->destroyed) return 0;
    return window->proc(window, message, wParam, lParam);
}

long platDefaultWindowProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam) {
    (void)wParam, (void)lParam;
    if (message == msgClose && !window->destroyed) {
        window->proc(window, msgDestroy, 0, 0);
        window->destroyed = 1;
        driver->destroyWindow(window);
    }
    return 0;
}

void platPostQuit(int code) { driver->postQuit(code); }
int platRunMessageLoop() { return driver->runMessageLoop(); }
Rect platWindowRect(HostWindow window) { return window->outer; }

void platMoveWindow(HostWindow window, int x, int y, int width, int height) {
    window->outer = {x, y, x + width, y + height};
    driver->moveWindow(window, x, y, width, height);
}

void platSetForeground(HostWindow window) { driver->setForeground(window); }

// ---------------------------------------------------------------- PAINTING

void platInvalidate(HostWindow window, const Rect* rect) {
    if (window && !window->destroyed) driver->invalidate(window, rect);
}

void platPaint(HostWindow window, HostContext context, int width, int height) {
    if (context->bitmap) driver->paint(window, context->bitmap->bits, width, height);
}

// ---------------------------------------------------------------- TIMER

void platSetTimer(HostWindow window, int id, int periodMs) { driver->setTimer(window, id, periodMs); }
void platKillTimer(HostWindow window, int id) {
    driver->killTimer(window, id);
    if (textWatch.timerKilled) textWatch.timerKilled(id);
}

// ---------------------------------------------------------------- DIALOGS

namespace {

DialogControl* findControl(HostDialog dialog, int id) {
    for (DialogControl& c : dialog->controls)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace

int platDialogBox(HostWindow owner, int templateId, DialogProc proc) {
    const DialogTemplate* source = findDialogTemplate(templateId);
    if (!source) return -1;
    int baseX = 0, baseY = 0;
    textEngineDialogUnits(source->fontPoints, baseX, baseY);
    auto px = [&](int units) { return units * baseX / 4; };
    auto py = [&](int units) { return units * baseY / 8; };
    HostDialogRec dialog;
    dialog.source = source;
    dialog.owner = owner;
    dialog.proc = proc;
    int left = owner->outer.left + px(source->x), top = owner->outer.top + py(source->y);
    dialog.outer = {left, top, left + px(source->cx), top + py(source->cy)};
    for (int i = 0; i < source->controlCount; ++i) {
        const DialogControlTemplate& t = source->controls[i];
        DialogControl c;
        c.id = t.id;
        c.kind = t.kind;
        c.box = {px(t.x), py(t.y), px(t.x + t.cx), py(t.y + t.cy)};
        c.text = t.text;
        c.scenarioText = t.text;  // template captions are plain ASCII
        c.font = nullptr;
        c.selection = -1;
        c.sorted = t.sorted;
        dialog.controls.push_back(c);
    }
    dialog.focus = 0;
    dialog.ended = 0;
    dialog.result = 0;
    dialog.driverData = nullptr;
    proc(&dialog, msgInitDialog, 0, 0);
    if (!dialog.ended) driver->runDialog(&dialog);
    if (textWatch.dialogEnded) textWatch.dialogEnded(templateId);
    return dialog.result;
}

void platEndDialog(HostDialog dialog, int result) {
    dialog->ended = 1;
    dialog->result = result;
}

HostWindow platDialogOwner(HostDialog dialog) { return dialog->owner; }

void platListAdd(HostDialog dialog, int id, const char* hostText) {
    DialogControl* c = findControl(dialog, id);
    if (!c) return;
    std::string entry(hostText);
    auto at = c->entries.end();
    if (c->sorted)
        at = std::upper_bound(c->entries.begin(), c->entries.end(), entry,
                              [](const std::string& a, const std::string& b) { return listBoxCompare(a, b) < 0; });
    c->entries.insert(at, entry);
}

void platListSetPicture(HostDialog dialog, int id, int index, const uint8_t* rgb, int width, int height) {
    DialogControl* c = findControl(dialog, id);
    if (!c || !rgb || index < 0 || index >= static_cast<int>(c->entries.size()) || width <= 0 || height <= 0) return;
    if (c->pictures.size() <= static_cast<size_t>(index)) c->pictures.resize(static_cast<size_t>(index) + 1);
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    c->pictures[static_cast<size_t>(index)] = {width, height, std::vector<uint8_t>(rgb, rgb + bytes)};
}

void platListSetSelection(HostDialog dialog, int id, int index) {
    DialogControl* c = findControl(dialog, id);
    if (c) c->selection = index >= 0 && index < static_cast<int>(c->entries.size()) ? index : -1;
}

int platListSelection(HostDialog dialog, int id) {
    DialogControl* c = findControl(dialog, id);
    return c ? c->selection : -1;
}

int platListText(HostDialog dialog, int id, int index, char* out, int outSize) {
    DialogControl* c = findControl(dialog, id);
    if (!c || index < 0 || index >= static_cast<int>(c->entries.size())) return 0;
    copyOut(c->entries[index], out, outSize);
    return 1;
}

void platSetItemText(HostDialog dialog, int id, const char* scenarioText) {
    if (DialogControl* c = findControl(dialog, id)) {
        c->text = scenarioTextToHost(scenarioText);
        c->scenarioText = scenarioText;
    }
}

void platSetItemFont(HostDialog dialog, int id, HostFont font) {
    if (DialogControl* c = findControl(dialog, id)) c->font = font;
}

void platMoveItem(HostDialog dialog, int id, int x, int y, int width, int height) {
    if (DialogControl* c = findControl(dialog, id)) c->box = {x, y, x + width, y + height};
    driver->moveDialog(dialog);
}

void platSetItemFocus(HostDialog dialog, int id) { dialog->focus = id; }

void platMoveDialog(HostDialog dialog, int x, int y, int width, int height) {
    dialog->outer = {x, y, x + width, y + height};
    driver->moveDialog(dialog);
}

Rect platDialogRect(HostDialog dialog) { return dialog->outer; }

// ---------------------------------------------------------------- MESSAGES

void platMessageBox(const char* text, const char* caption) { driver->messageBox(text, caption); }
void platBeep() { driver->beep(); }

// ---------------------------------------------------------------- RELEASE (tests)

void platDestroyBitmap(HostBitmap bitmap) {
    if (!bitmap) return;
    std::free(bitmap->bits);
    delete bitmap;
}

void platDestroyContext(HostContext context) {
    if (!context) return;
    delete context->font;
    delete context;
}

void platDestroyWindow(HostWindow window) { delete window; }
