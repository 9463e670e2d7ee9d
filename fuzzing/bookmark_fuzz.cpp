// bookmark_fuzz.cpp -- fuzzes the bookmark file: the input is the file.
// The reader checks it; every slot it accepts is restored into an engine
// holding the story the seeds were saved from, whose surfaces the restore
// decodes into; its picture and history are checked and written again.
// The seeds (corpus/bookmark/) are files the headless player saved (keys V,
// and D D U V Q for the automatic slot) for a story of this script alone,
// in the first version and in the one with pictures, one cut short.
//
// A fuzzer cannot forge a CRC-32: most inputs are first given the magic,
// their own length and both CRCs, so that a mutation reaches the body and
// the restore; one in eight, chosen by the input's own CRC, is read as it
// is, so the header's checks stay fuzzed too.
#include <cstring>
#include <vector>

#include "app/reading_state.h"
#include "reader/bookmark_file.h"
#include "reader/reading_history.h"
#include "fuzzing/fuzz_engine.h"
#include "render/surfaces.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/interpreter.h"

namespace {

// The script of the seeds' story, byte for byte: a restore checks that the
// state fits its size.
const char story[] = "First page.\r\n%w\r\nStill the first.\r\n%n\r\nSecond page.\r\n%n\r\n";
uint8_t storyBytes[sizeof story];
uint8_t* keptText;

const size_t headerBytes = 20;  // magic, version, length, header CRC
const size_t trailerBytes = 4;
const uint32_t keptAsIsShare = 8;  // one input in this many is read unchanged

void putLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The input with its magic, length and both CRCs made to hold; its version
// stays the fuzzer's.
void fixUp(std::vector<uint8_t>& file) {
    if (file.size() < headerBytes + trailerBytes) return;
    std::memcpy(file.data(), "TVBKMARK", 8);
    putLe32(file.data() + 12, static_cast<uint32_t>(file.size()));
    putLe32(file.data() + 16, bookmarkCrc(file.data(), 16));
    putLe32(file.data() + file.size() - trailerBytes, bookmarkCrc(file.data(), file.size() - trailerBytes));
}

uint64_t keyField(const uint8_t* data, size_t size) {
    uint64_t key = 0;
    for (int i = 0; i < 8 && 20 + static_cast<size_t>(i) < size; ++i) key |= static_cast<uint64_t>(data[20 + i]) << (8 * i);
    return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    fuzzResetEngine();
    std::vector<uint8_t> bytes(input, input + size);
    if (bookmarkCrc(input, size) % keptAsIsShare != 0) fixUp(bytes);
    const uint8_t* data = bytes.data();
    BookmarkFile file;
    // The file's own key stands for the story's, so the fuzzer reaches the
    // slots; another story's key is a plain comparison.
    BookmarkFault fault = readBookmarkFile(data, size, keyField(data, size), file);
    if (fault != bookmarkFine) {
        for (const BookmarkSlot& slot : file.slots) fuzzCheck(!slot.used, "a refused file yields no slot");
        return 0;
    }
    std::memcpy(storyBytes, story, sizeof story - 1);
    scriptData = storyBytes;
    scriptSize = static_cast<int>(sizeof story - 1);
    fuzzUsePictureSurfaces(255);
    if (!keptText) keptText = new uint8_t[surfaceBytes];
    textBits = keptText;
    textRowsChanged();
    // What was read writes and reads again to the same slots.
    std::vector<uint8_t> rewritten;
    writeBookmarkFile(file, rewritten);
    BookmarkFile again;
    fuzzCheck(readBookmarkFile(rewritten.data(), rewritten.size(), file.storyKey, again) == bookmarkFine,
              "a file read is written readable");
    for (int i = 0; i < bookmarkSlotCount; ++i) {
        const BookmarkSlot& a = file.slots[i];
        const BookmarkSlot& b = again.slots[i];
        fuzzCheck(a.used == b.used && a.state == b.state && a.history == b.history && a.picture.rgb == b.picture.rgb,
                  "a slot written again reads the same");
    }
    for (const BookmarkSlot& slot : file.slots) {
        if (!slot.used) continue;
        fuzzCheck(slot.firstLine.size() <= maxFirstLineBytes, "a first line within its bound");
        const BookmarkPicture& p = slot.picture;
        fuzzCheck(p.width >= 0 && p.width <= maxPictureWidth && p.height >= 0 && p.height <= maxPictureHeight &&
                      p.rgb.size() == static_cast<size_t>(p.width) * p.height * 3,
                  "a picture within its bounds, all its pixels there");
        ReadingHistory history;
        if (restoreHistory(slot.history.data(), slot.history.size(), history)) {
            fuzzCheck(history.pages.size() <= static_cast<size_t>(historyPagesKept), "a history within its bound");
            std::vector<uint8_t> bytes;
            captureHistory(history, bytes);
            fuzzCheck(bytes == slot.history, "a history read captures the same");
        }
        if (!restoreReadingState(nullptr, slot.state.data(), slot.state.size())) continue;
        fuzzCheck(scriptPos >= 0 && scriptPos <= scriptSize, "a restored position lies in the script");
        fuzzCheck(pageCount >= 0 && pageCount < maxPages, "a restored history fits its table");
        // Whatever runs the file held, what the engine now captures
        // restores and captures again byte for byte.
        std::vector<uint8_t> first, second;
        captureReadingState(first);
        fuzzCheck(restoreReadingState(nullptr, first.data(), first.size()) == 1, "a capture restores");
        captureReadingState(second);
        fuzzCheck(first == second, "a restored capture captures the same");
    }
    scriptData = nullptr;  // the story is this file's, not the loader's to release
    scriptSize = 0;
    return 0;
}
