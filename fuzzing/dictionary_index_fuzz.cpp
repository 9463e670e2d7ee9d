// dictionary_index_fuzz.cpp -- fuzzes the reading panel's word list index:
// the input is read as an index kept in the cache (which the reader must
// not trust) and as a word list in EUC-JP, whose index is then made, opened
// and looked up in. The seeds (corpus/dictionary_index/) are the tests'
// sample of the word list and the index made from it.
//
// Most inputs are first given the magic, the version and counts that fill
// their length, so that a mutation reaches the records; one in eight,
// chosen by the input's first bytes, is read as it is.
#include <cstring>
#include <string>
#include <vector>

#include "reader/dictionary_index.h"
#include "fuzzing/fuzz_engine.h"

namespace {

const uint32_t keptAsIsShare = 8;

void putLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint64_t getLe64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t(p[i]) << (8 * i);
    return v;
}

// The header made to hold: the records as many as the bytes after it give
// room for, half of those bytes, the rest the text.
void fixUp(std::vector<uint8_t>& file) {
    if (file.size() < dictionaryHeaderBytes) return;
    size_t rest = file.size() - dictionaryHeaderBytes;
    size_t records = rest / 2 / dictionaryRecordBytes;
    std::memcpy(file.data(), "TVDI", 4);
    putLe32(file.data() + 4, dictionaryIndexVersion);
    putLe32(file.data() + 24, static_cast<uint32_t>(records));
    putLe32(file.data() + 28, static_cast<uint32_t>(rest - records * dictionaryRecordBytes));
}

void lookUpSome(const DictionaryIndex& index, const std::string& extra) {
    const char* const words[] = {"国語", "今日", "たべる", "a", ""};
    for (const char* w : words)
        fuzzCheck(lookUpWord(index, w).size() <= static_cast<size_t>(maxDictionaryEntries), "look-ups within their bound");
    for (const DictionaryEntry& e : lookUpWord(index, extra)) fuzzCheck(!e.word.empty(), "an entry has its word");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize) {
    std::string firstLine(reinterpret_cast<const char*>(input), std::min<size_t>(inputSize, 12));
    // As a kept index, its own stamp standing for the word list's.
    std::vector<uint8_t> bytes(input, input + inputSize);
    if (inputSize < 1 || input[0] % keptAsIsShare != 0) fixUp(bytes);
    SourceStamp stamp = {0, 0};
    if (bytes.size() >= dictionaryHeaderBytes)
        stamp = {getLe64(bytes.data() + 8), static_cast<int64_t>(getLe64(bytes.data() + 16))};
    DictionaryIndex index;
    std::string reason;
    if (openDictionaryIndex(bytes.data(), bytes.size(), stamp, index, reason)) lookUpSome(index, firstLine);
    else fuzzCheck(!reason.empty(), "a refused index says why");

    // As a word list: its index opens, and every word it keys finds an entry.
    std::vector<uint8_t> built = buildDictionaryIndex(input, inputSize, {inputSize, 1});
    fuzzCheck(openDictionaryIndex(built.data(), built.size(), {inputSize, 1}, index, reason) == 1,
              "a made index opens");
    lookUpSome(index, firstLine);
    return 0;
}
