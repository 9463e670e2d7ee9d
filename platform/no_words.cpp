// no_words.cpp -- the build without an analyser: the panel shows its text
// with no readings.
#include "platform/word_analysis.h"
#include "platform/ui_text.h"

int startWordAnalysis(std::string& reason) {
    reason = uiText("ReadingPanel", "This build of tvaro has no MeCab: readings need a build with libmecab-dev.");
    return 0;
}

std::vector<WordToken> analyseWords(const std::string&) { return {}; }
