// dictionary_index.cpp -- the word list's sorted index: made from EUC-JP
// lines, read with every offset checked.
#include "reader/dictionary_index.h"

#include <algorithm>
#include <cstring>

#include "reader/japanese_text.h"
#include "platform/cp932_text.h"

namespace {

// Builds a sorted binary index from a word list and answers look-ups straight from its bytes.
// Building converts the list to UTF-8, keeps the lines that parse as entries, and sorts one record
// per headword and one per reading. Opening checks the header and the total size, and leaves each
// record's offsets to be checked when a look-up reads it. Look-ups run a binary search over the
// records, then parse the matching lines again into entries. Builder and search must share one key
// order, or the search misses words.
const char indexMagic[4] = {'T', 'V', 'D', 'I'};
const size_t maxLineBytes = 0xFFFF;  // a record's u16
const size_t maxKeyBytes = 0xFF;     // and its u8s

// A key is stored as a place inside its line, so the headword's and the reading's records share
// one copy of the text. The field widths are those of the file and set the limits above.
struct Record {
    uint32_t lineOffset;
    uint16_t lineLength;
    uint8_t keyStart, keyLength;
};

// Writes in place without growing the vector, so the caller must have sized it to cover the bytes
// from at.
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
void put64(std::vector<uint8_t>& out, size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
// The casts come before the shifts because a byte promotes to a signed int, which a shift by 24
// could overflow.
uint32_t get32(const uint8_t* p) { return p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint64_t get64(const uint8_t* p) { return get32(p) | uint64_t(get32(p + 4)) << 32; }

// The word's and the reading's place in one line of the list.
struct LineKeys {
    // All offsets count from the start of the line, not of the text that holds it.
    size_t wordEnd;                   // the word is [0, wordEnd)
    size_t readingStart, readingEnd;  // empty where there is none
    size_t meaningsStart;             // at the first '/'
};

// 0 for a line of no entry's form (the list's own first line among them).
int splitLine(const std::string& line, size_t from, size_t to, LineKeys& keys) {
    size_t space = line.find(' ', from);
    // The search runs on past the line's end, so a hit at or beyond to belongs to a later line and
    // counts as none. A space at the very start would mean an empty word.
    if (space == std::string::npos || space >= to || space == from) return 0;
    keys.wordEnd = space - from;
    keys.readingStart = keys.readingEnd = 0;
    size_t p = space + 1;
    if (p < to && line[p] == '[') {
        size_t close = line.find(']', p);
        if (close == std::string::npos || close >= to || close == p + 1) return 0;
        keys.readingStart = p + 1 - from;
        keys.readingEnd = close - from;
        p = close + 1;
        if (p < to && line[p] == ' ') ++p;
    }
    if (p >= to || line[p] != '/') return 0;
    keys.meaningsStart = p - from;
    return 1;
}

// Orders by unsigned bytes, and a key that is a prefix of another comes first: "ab" before "abc".
// Sorting and searching both depend on this order.
int compareKeys(const uint8_t* a, size_t an, const uint8_t* b, size_t bn) {
    int c = std::memcmp(a, b, std::min(an, bn));
    if (c != 0) return c;
    return an < bn ? -1 : an > bn ? 1 : 0;
}

// Record i of the index, when it lies inside the file and its key and line
// inside the text; 0 otherwise.
int recordAt(const DictionaryIndex& index, uint32_t i, Record& r) {
    // Opening has already checked that the whole record table lies in the file, so a bound on i is
    // enough to read the record itself.
    if (i >= index.records) return 0;
    const uint8_t* p = index.data + dictionaryHeaderBytes + size_t(i) * dictionaryRecordBytes;
    r.lineOffset = get32(p);
    r.lineLength = static_cast<uint16_t>(p[4] | p[5] << 8);
    r.keyStart = p[6];
    r.keyLength = p[7];
    // Sums in 64 bits: no field can overflow them.
    if (uint64_t(r.lineOffset) + r.lineLength > index.textSize) return 0;
    if (uint32_t(r.keyStart) + r.keyLength > r.lineLength) return 0;
    return 1;
}

// A line that does not parse gives an entry with an empty word, which the look-up takes as a sign
// to skip it.
DictionaryEntry entryOf(const uint8_t* line, size_t length) {
    std::string text(reinterpret_cast<const char*>(line), length);
    DictionaryEntry e = {};
    LineKeys keys;
    if (!splitLine(text, 0, text.size(), keys)) return e;
    e.word = text.substr(0, keys.wordEnd);
    if (keys.readingEnd > keys.readingStart)
        e.reading = text.substr(keys.readingStart, keys.readingEnd - keys.readingStart);
    size_t p = keys.meaningsStart + 1;
    // The slash that ends the line puts p at the text's size, so no empty meaning follows the last
    // one.
    while (p < text.size()) {
        size_t slash = text.find('/', p);
        if (slash == std::string::npos) slash = text.size();
        std::string meaning = text.substr(p, slash - p);
        // "(P)" marks a common word and "EntL…" an entry's number: no meanings.
        if (meaning == "(P)") e.common = 1;
        else if (!meaning.empty() && meaning.compare(0, 4, "EntL") != 0) e.meanings.push_back(meaning);
        p = slash + 1;
    }
    return e;
}

}  // namespace

std::vector<uint8_t> buildDictionaryIndex(const uint8_t* source, size_t length, const SourceStamp& stamp) {
    std::string cp932 = eucJpToCp932(source, length);
    // The decoder takes an int length, hence the clamp before the cast.
    std::string text = decodeCp932(cp932.data(), static_cast<int>(std::min(cp932.size(), size_t(0x7FFFFFFF))));
    std::vector<Record> records;
    std::string kept;  // the lines of entries, each ending in '\n'
    kept.reserve(text.size());
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        LineKeys keys;
        size_t lineLength = end - from;
        // The size test leaves room for the added newline, so offsets and the final text size fit
        // in a u32. Key ends of at most 255 make both key start and key length fit in a byte.
        if (lineLength <= maxLineBytes && kept.size() + lineLength < 0xFFFFFFFFu && splitLine(text, from, end, keys) &&
            keys.wordEnd <= maxKeyBytes && keys.readingEnd <= maxKeyBytes) {
            uint32_t at = static_cast<uint32_t>(kept.size());
            kept.append(text, from, lineLength);
            kept += '\n';
            records.push_back({at, uint16_t(lineLength), 0, uint8_t(keys.wordEnd)});
            if (keys.readingEnd > keys.readingStart)
                records.push_back({at, uint16_t(lineLength), uint8_t(keys.readingStart),
                                   uint8_t(keys.readingEnd - keys.readingStart)});
        }
        from = end + 1;
    }
    // Taken only once kept has stopped growing, since an append may move its buffer. For the same
    // reason the records hold offsets and not pointers.
    const uint8_t* base = reinterpret_cast<const uint8_t*>(kept.data());
    // Being stable, the sort leaves records with equal keys of the same kind in the word list's
    // order, which look-ups then pass on.
    std::stable_sort(records.begin(), records.end(), [base](const Record& a, const Record& b) {
        int c = compareKeys(base + a.lineOffset + a.keyStart, a.keyLength, base + b.lineOffset + b.keyStart,
                            b.keyLength);
        if (c != 0) return c < 0;
        return (a.keyStart == 0) > (b.keyStart == 0);  // the headword first
    });
    std::vector<uint8_t> out(dictionaryHeaderBytes + records.size() * dictionaryRecordBytes + kept.size());
    std::memcpy(out.data(), indexMagic, sizeof indexMagic);
    put32(out, 4, dictionaryIndexVersion);
    put64(out, 8, stamp.size);
    put64(out, 16, static_cast<uint64_t>(stamp.mtimeNs));
    put32(out, 24, static_cast<uint32_t>(records.size()));
    put32(out, 28, static_cast<uint32_t>(kept.size()));
    size_t at = dictionaryHeaderBytes;
    for (const Record& r : records) {
        put32(out, at, r.lineOffset);
        out[at + 4] = static_cast<uint8_t>(r.lineLength);
        out[at + 5] = static_cast<uint8_t>(r.lineLength >> 8);
        out[at + 6] = r.keyStart;
        out[at + 7] = r.keyLength;
        at += dictionaryRecordBytes;
    }
    if (!kept.empty()) std::memcpy(out.data() + at, kept.data(), kept.size());
    return out;
}

int openDictionaryIndex(const uint8_t* data, size_t size, const SourceStamp& stamp, DictionaryIndex& index,
                        std::string& reason) {
    // Cleared first, so after a failed check data stays null and look-ups find nothing.
    index = DictionaryIndex{};
    // The comma expression sets the reason and then returns 0; the checks below use the same form.
    if (!data || size < dictionaryHeaderBytes) return reason = "the index is shorter than its header", 0;
    if (std::memcmp(data, indexMagic, sizeof indexMagic) != 0) return reason = "no dictionary index", 0;
    if (get32(data + 4) != dictionaryIndexVersion) return reason = "an index of another version", 0;
    if (get64(data + 8) != stamp.size || static_cast<int64_t>(get64(data + 16)) != stamp.mtimeNs)
        return reason = "the index was made from another word list", 0;
    uint64_t records = get32(data + 24), textSize = get32(data + 28);
    // In 64 bits, a u32 count times 8 plus a u32 size cannot overflow.
    if (dictionaryHeaderBytes + records * dictionaryRecordBytes + textSize != size)
        return reason = "the index's records and text do not fill it", 0;
    // The index only points into data, so the caller must keep those bytes alive and unchanged
    // while it is used.
    index = {data, size, static_cast<uint32_t>(records), data + dictionaryHeaderBytes + records * dictionaryRecordBytes,
             static_cast<uint32_t>(textSize)};
    return 1;
}

std::vector<DictionaryEntry> lookUpWord(const DictionaryIndex& index, const std::string& word) {
    std::vector<DictionaryEntry> found;
    if (word.empty() || !index.data) return found;
    const uint8_t* w = reinterpret_cast<const uint8_t*>(word.data());
    // The first record whose key is not below word; a record out of bounds
    // counts as below, so that the search still ends.
    uint32_t low = 0, high = index.records;
    // Everything before low is below word and everything from high on is not. The range shrinks at
    // each step, even over bad records.
    while (low < high) {
        uint32_t mid = low + (high - low) / 2;
        Record r;
        int below = !recordAt(index, mid, r) ||
                    compareKeys(index.text + r.lineOffset + r.keyStart, r.keyLength, w, word.size()) < 0;
        if (below) low = mid + 1;
        else high = mid;
    }
    std::vector<DictionaryEntry> byReading;
    // Equal keys lie side by side, so the scan ends at the first readable record with another key.
    for (uint32_t i = low; i < index.records; ++i) {
        Record r;
        if (!recordAt(index, i, r)) continue;
        if (compareKeys(index.text + r.lineOffset + r.keyStart, r.keyLength, w, word.size()) != 0) break;
        DictionaryEntry e = entryOf(index.text + r.lineOffset, r.lineLength);
        if (e.word.empty()) continue;
        // A key start of 0 marks a headword, since a reading always follows the word, a space and
        // a bracket. Each list has its own limit, so many readings cannot crowd out headwords.
        std::vector<DictionaryEntry>& into = r.keyStart == 0 ? found : byReading;
        if (static_cast<int>(into.size()) < maxDictionaryEntries) into.push_back(e);
    }
    // Reading matches are a fallback only: one headword match is enough to drop them all.
    return found.empty() ? byReading : found;
}

std::string entryLine(const DictionaryEntry& entry) {
    std::string line = entry.word;
    if (!entry.reading.empty()) line += " \u3010" + entry.reading + "\u3011";
    // A space sets off the first meaning and "; " each later one; an entry without meanings adds
    // nothing.
    for (size_t i = 0; i < entry.meanings.size(); ++i) line += (i ? "; " : " ") + entry.meanings[i];
    return line;
}
