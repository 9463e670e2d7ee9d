// label_index.cpp -- owns the label index: one open-addressed table from the
// three label bytes to the offset of their first definition.
#include "script/label_index.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "scenario/text_scenario.h"
#include "script/interpreter.h"

namespace {

// A definition is "%", "t" and the three label bytes; none starts in the
// last four bytes of the script.
const int definitionBytes = 2 + labelBytes;
const uint32_t emptyKey = 0xFFFFFFFFu;  // no label: keys are 24 bits
const int firstCapacity = 64;           // entries, a power of two

struct LabelEntry {
    uint32_t key;  // the three label bytes, first byte highest; emptyKey when unused
    int pos;       // offset of the first definition
};

struct LabelIndex {
    LabelEntry* entries;    // capacity entries, or null when none is made
    int capacity;           // a power of two
    int count;              // entries in use, at most half the capacity
    const uint8_t* script;  // the scriptData and scriptSize it describes
    int size;
    int failed;             // 1 when memory could not be had: look-ups scan
};
LabelIndex labelIndex;

uint32_t labelKey(const uint8_t* p) { return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]; }

// Fibonacci hashing: the labels of a script are mostly near neighbours
// ("001", "002", ...), which the multiplication spreads over the table.
uint32_t slotOf(uint32_t key, int capacity) {
    return (key * 2654435769u) >> 8 & static_cast<uint32_t>(capacity - 1);
}

LabelEntry* slotFor(LabelEntry* entries, int capacity, uint32_t key) {
    uint32_t mask = static_cast<uint32_t>(capacity - 1);
    for (uint32_t s = slotOf(key, capacity);; s = (s + 1) & mask)
        if (entries[s].key == key || entries[s].key == emptyKey) return &entries[s];
}

LabelEntry* newTable(int capacity) {
    LabelEntry* entries = static_cast<LabelEntry*>(std::malloc(sizeof(LabelEntry) * static_cast<size_t>(capacity)));
    if (entries)
        for (int i = 0; i < capacity; ++i) entries[i] = {emptyKey, 0};
    return entries;
}

// Twice the room, every entry moved over; 0 when memory cannot be had.
int growTable() {
    int capacity = labelIndex.capacity * 2;
    LabelEntry* entries = newTable(capacity);
    if (!entries) return 0;
    for (int i = 0; i < labelIndex.capacity; ++i) {
        const LabelEntry& e = labelIndex.entries[i];
        if (e.key != emptyKey) *slotFor(entries, capacity, e.key) = e;
    }
    std::free(labelIndex.entries);
    labelIndex.entries = entries;
    labelIndex.capacity = capacity;
    return 1;
}

// Only the first definition of a label is kept: the pass goes forward.
int addDefinition(const uint8_t* label, int pos) {
    uint32_t key = labelKey(label);
    LabelEntry* e = slotFor(labelIndex.entries, labelIndex.capacity, key);
    if (e->key == key) return 1;
    if (2 * (labelIndex.count + 1) > labelIndex.capacity) {
        if (!growTable()) return 0;
        e = slotFor(labelIndex.entries, labelIndex.capacity, key);
    }
    *e = {key, pos};
    ++labelIndex.count;
    return 1;
}

// '%' is rare in a script, so the pass goes from one to the next.
void makeIndex() {
    forgetLabelIndex();
    labelIndex.script = scriptData;
    labelIndex.size = scriptSize;
    labelIndex.entries = newTable(firstCapacity);
    labelIndex.capacity = firstCapacity;
    if (!labelIndex.entries) {
        labelIndex.failed = 1;
        return;
    }
    for (int i = 0; i + definitionBytes <= scriptSize; ++i) {
        const void* next = std::memchr(scriptData + i, '%', static_cast<size_t>(scriptSize - (definitionBytes - 1) - i));
        if (!next) break;
        i = static_cast<int>(static_cast<const uint8_t*>(next) - scriptData);
        if (scriptData[i + 1] == 't' && !addDefinition(scriptData + i + 2, i)) {
            std::free(labelIndex.entries);
            labelIndex.entries = nullptr;
            labelIndex.failed = 1;
            return;
        }
    }
}

}  // namespace

int scanForLabel(const char* label) {
    for (int i = 0; i + definitionBytes <= scriptSize; ++i) {
        const void* next = std::memchr(scriptData + i, '%', static_cast<size_t>(scriptSize - (definitionBytes - 1) - i));
        if (!next) break;
        i = static_cast<int>(static_cast<const uint8_t*>(next) - scriptData);
        if (scriptData[i + 1] == 't' && std::memcmp(scriptData + i + 2, label, labelBytes) == 0) return i;
    }
    return -1;
}

int findLabel(const char* label) {
    // The index describes one script; a script loaded, put back or replaced
    // since is read again.
    if (labelIndex.script != scriptData || labelIndex.size != scriptSize ||
        (!labelIndex.entries && !labelIndex.failed))
        makeIndex();
    if (labelIndex.failed) return scanForLabel(label);
    uint32_t key = labelKey(reinterpret_cast<const uint8_t*>(label));
    const LabelEntry* e = slotFor(labelIndex.entries, labelIndex.capacity, key);
    return e->key == key ? e->pos : -1;
}

void forgetLabelIndex() {
    std::free(labelIndex.entries);
    labelIndex = LabelIndex{};
}
