// mecab_words.cpp -- words and readings from MeCab with the IPA dictionary
// in UTF-8 (Debian's mecab-ipadic-utf8). MeCab is a C library outside the
// toolkit: like the fonts and files, it is reached from here alone, so the
// reading panel's own rules stay testable over plain tokens.
#include "platform/word_analysis.h"
#include "platform/ui_text.h"

#include <mecab.h>
#include <sys/stat.h>

#include <cstring>

namespace {

// Where Debian puts the IPA dictionary in UTF-8; the system's default
// dictionary may be another one (Juman), whose features read differently.
const char ipadicFolder[] = "/var/lib/mecab/dic/ipadic-utf8";
const char systemSettings[] = "/etc/mecabrc";
const char installHint[] = UI_TEXT("ReadingPanel", "Readings need MeCab's IPA dictionary: apt install mecab-ipadic-utf8.");
// The IPA dictionary's features: part of speech (4 fields), conjugation
// (2), the dictionary form, the reading, the pronunciation.
const int baseFormField = 6;
const int readingField = 7;

mecab_t* analyser;   // kept for the process once opened
int tried;           // 1 once opening was tried
std::string failed;  // why it could not be opened

int exists(const char* path) {
    struct stat info;
    return stat(path, &info) == 0;
}

// The comma-separated field of feature at index; empty past its end or "*".
std::string featureField(const char* feature, int index) {
    const char* p = feature;
    for (int i = 0; i < index; ++i) {
        p = std::strchr(p, ',');
        if (!p) return std::string();
        ++p;
    }
    const char* end = std::strchr(p, ',');
    std::string field = end ? std::string(p, static_cast<size_t>(end - p)) : std::string(p);
    return field == "*" ? std::string() : field;
}

void openAnalyser() {
    tried = 1;
    if (!exists(ipadicFolder)) {
        failed = uiText("ReadingPanel", installHint);
        return;
    }
    // Without the system's settings file MeCab would refuse to start; an
    // empty one serves, the dictionary being named here.
    const char* settings = exists(systemSettings) ? systemSettings : "/dev/null";
    const char* args[] = {"mecab", "-r", settings, "-d", ipadicFolder};
    analyser = mecab_new(5, const_cast<char**>(args));
    if (!analyser) failed = std::string(uiText("ReadingPanel", installHint)) + " (" + mecab_strerror(nullptr) + ")";
}

}  // namespace

int startWordAnalysis(std::string& reason) {
    if (!tried) openAnalyser();
    reason = failed;
    return analyser ? 1 : 0;
}

std::vector<WordToken> analyseWords(const std::string& utf8) {
    std::vector<WordToken> words;
    if (!analyser || utf8.empty()) return words;
    for (const mecab_node_t* node = mecab_sparse_tonode2(analyser, utf8.data(), utf8.size()); node;
         node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE || node->length == 0) continue;
        WordToken w;
        w.surface.assign(node->surface, node->length);
        w.known = node->stat == MECAB_NOR_NODE ? 1 : 0;
        const char* feature = node->feature ? node->feature : "";
        w.partOfSpeech = featureField(feature, 0) + "," + featureField(feature, 1);
        w.reading = w.known ? featureField(feature, readingField) : std::string();
        w.baseForm = featureField(feature, baseFormField);
        if (w.baseForm.empty()) w.baseForm = w.surface;
        words.push_back(w);
    }
    return words;
}
