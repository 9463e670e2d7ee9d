// dictionary_index.h -- the word list (Debian's edict, EUC-JP) as a compact
// sorted index in UTF-8 the reading panel maps into memory and looks words
// up in, and the reader of that index, which trusts none of the file.
//
// The index, all numbers little-endian:
//   0  "TVDI"             4 bytes
//   4  version            u32, dictionaryIndexVersion
//   8  the source's size  u64   } the word list it was made from: a list
//  16  the source's mtime i64   } of another size or time makes it again
//  24  record count       u32
//  28  text size          u32
//  32  records, 8 bytes each, sorted by key bytes, a headword's before a
//      reading's of the same key: u32 line offset, u16 line length,
//      u8 key start, u8 key length (the key lies inside its line)
//  then the text: the entries' lines in UTF-8, one after another
// and nothing after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

const uint32_t dictionaryIndexVersion = 1;
const size_t dictionaryHeaderBytes = 32;
const size_t dictionaryRecordBytes = 8;
// Far above the word list's 19 MB; a longer file is no word list.
const uint64_t maxDictionarySourceBytes = 256u * 1024 * 1024;
// Entries one look-up gives at most.
const int maxDictionaryEntries = 8;

// What tells one state of the word list from another.
struct SourceStamp {
    uint64_t size;
    int64_t mtimeNs;
};

// The index of the word list's bytes: each line "WORD [READING] /MEANING/.../"
// or "KANA /MEANING/.../" keyed by its word and by its reading; lines of
// another form, and those too long for a record, are left out.
std::vector<uint8_t> buildDictionaryIndex(const uint8_t* source, size_t length, const SourceStamp& stamp);

// An index checked and ready for look-ups; it points into the caller's bytes.
struct DictionaryIndex {
    const uint8_t* data;
    size_t size;
    uint32_t records;
    const uint8_t* text;  // the text after the records
    uint32_t textSize;
};
// Checks the header: the magic, the version, the stamp and that the
// records and text fill the file exactly. 0 with reason when it does not
// fit (the caller makes the index again).
int openDictionaryIndex(const uint8_t* data, size_t size, const SourceStamp& stamp, DictionaryIndex& index,
                        std::string& reason);

struct DictionaryEntry {
    std::string word;                   // the headword, kanji or kana
    std::string reading;                // in kana; empty where the headword is kana
    std::vector<std::string> meanings;  // in the list's order, "(n) (1) …" marks kept
    int common;                         // 1: the list marks the word common, "(P)"
};
// The entries whose headword is word, else those whose reading is, at most
// maxDictionaryEntries, in the index's order. A record pointing outside
// the text is skipped, never read.
std::vector<DictionaryEntry> lookUpWord(const DictionaryIndex& index, const std::string& word);
// The entry as one line of text: "国語 【こくご】 national language; Japanese language".
std::string entryLine(const DictionaryEntry& entry);
