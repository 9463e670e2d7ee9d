// read_pages_fuzz.cpp -- fuzzes the file of pages read (KEY.tvread): the
// input is the file. The reader checks it; a refused file yields no page, an
// accepted one a strictly rising set that writes back to the same bytes and
// reads again to the same set, and that the story's record then answers for
// page by page. The seeds (corpus/read_pages/) are files the headless player
// wrote for the bookmark tests' story, and cuts of them.
//
// A fuzzer cannot forge a CRC-32: most inputs are first given the magic, a
// count that fits their length (cut to whole offsets) and the CRC, so that
// a mutation reaches the offsets; one in eight, chosen by the input's own
// CRC, is read as it is, so the header's checks stay fuzzed too.
#include <algorithm>
#include <cstring>
#include <vector>

#include "reader/bookmark_file.h"
#include "reader/read_pages.h"
#include "fuzzing/fuzz_engine.h"

namespace {

const size_t keyOffset = 16;  // the story key's place in the header
const size_t headerBytes = 24;  // magic, version, count, story key
const size_t trailerBytes = 4;
const uint32_t keptAsIsShare = 8;  // one input in this many is read unchanged

void putLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The input with its magic, count and CRC made to hold; its version stays
// the fuzzer's.
void fixUp(std::vector<uint8_t>& file) {
    if (file.size() < headerBytes + trailerBytes) return;
    size_t count = (file.size() - headerBytes - trailerBytes) / 4;
    file.resize(headerBytes + 4 * count + trailerBytes);
    std::memcpy(file.data(), "TVREADPG", 8);
    putLe32(file.data() + 12, static_cast<uint32_t>(count));
    putLe32(file.data() + file.size() - trailerBytes, bookmarkCrc(file.data(), file.size() - trailerBytes));
}

uint64_t keyField(const uint8_t* data, size_t size) {
    uint64_t key = 0;
    for (size_t i = 0; i < 8 && keyOffset + i < size; ++i) key |= static_cast<uint64_t>(data[keyOffset + i]) << (8 * i);
    return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize) {
    std::vector<uint8_t> bytes(input, input + inputSize);
    if (bookmarkCrc(input, inputSize) % keptAsIsShare != 0) fixUp(bytes);
    const uint8_t* data = bytes.data();
    size_t size = bytes.size();
    // The file's own key stands for the story's, so the fuzzer gets past the
    // key to the offsets; another story's key is a plain comparison.
    uint64_t key = keyField(data, size);
    std::vector<uint32_t> offsets;
    ReadPagesFault fault = readReadPagesFile(data, size, key, offsets);
    fuzzCheck(fault >= readPagesFine && fault <= readPagesOtherStory, "a fault the reader can name");
    if (fault != readPagesFine) {
        fuzzCheck(offsets.empty(), "a refused file yields no page");
        return 0;
    }
    fuzzCheck(offsets.size() <= maxReadPages, "an accepted set within its bound");
    for (size_t i = 1; i < offsets.size(); ++i) fuzzCheck(offsets[i - 1] < offsets[i], "offsets strictly rising");

    std::vector<uint8_t> written;
    writeReadPagesFile(key, offsets, written);
    fuzzCheck(written.size() == size && std::equal(written.begin(), written.end(), data),
              "an accepted file writes back byte for byte");
    std::vector<uint32_t> again;
    fuzzCheck(readReadPagesFile(written.data(), written.size(), key, again) == readPagesFine && again == offsets,
              "what is written reads back to the same set");
    fuzzCheck(readReadPagesFile(written.data(), written.size(), key + 1, again) == readPagesOtherStory && again.empty(),
              "another story's key refuses the file");

    // The story's record, marked with the set, holds exactly its pages (an
    // offset past the largest int is no page the engine can stand at).
    forgetReadPages();
    for (uint32_t offset : offsets) markPageRead(static_cast<int>(offset));
    for (uint32_t offset : offsets) {
        int page = static_cast<int>(offset);
        fuzzCheck(pageWasRead(page) == (page >= 0), "every page of the set is read");
        if (page > 0 && !std::binary_search(offsets.begin(), offsets.end(), offset - 1))
            fuzzCheck(!pageWasRead(page - 1), "a page outside the set is not read");
    }
    forgetReadPages();
    return 0;
}
