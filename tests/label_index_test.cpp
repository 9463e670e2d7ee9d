// The label index answers exactly what reading the script from its start
// answers: over the fuzzers' seed corpora, generated novels and the script's
// edges, and across loads of new scripts.
#include "engine_fixture.h"
#include "scenario/text_scenario.h"
#include "script/interpreter.h"
#include "script/label_index.h"
#include "testing/novel_text.h"

#include <dirent.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

class LabelIndexTest : public EngineTest {
protected:
    void TearDown() override {
        if (!bytes.empty() && scriptData == bytes.data()) {
            scriptData = nullptr;  // the test's own bytes, not the loader's to release
            scriptSize = 0;
        }
        EngineTest::TearDown();
    }

    // Every label the script names, defined or jumped to, and some it never
    // names; for each the index, the scan and the jump agree.
    void expectAgreement(const std::string& script, const std::string& where) {
        bytes.assign(script.begin(), script.end());
        scriptData = bytes.empty() ? nullptr : bytes.data();
        scriptSize = static_cast<int>(bytes.size());
        forgetLabelIndex();
        std::set<std::string> labels = {"zzz", std::string(3, '\0'), "   ", "\xff\xff\xff"};
        for (size_t i = 0; i + 2 < script.size(); ++i) {
            if (script[i] != '%') continue;
            size_t at = script[i + 1] == 't' ? i + 2 : script.compare(i + 1, 2, "jt") == 0 ? i + 3 : 0;
            if (at && at + 3 <= script.size()) labels.insert(script.substr(at, 3));
            else if (at) labels.insert(script.substr(at) + std::string(3 - (script.size() - at), 'x'));
        }
        for (const std::string& l : labels) {
            int scanned = scanForLabel(l.data());
            ASSERT_EQ(findLabel(l.data()), scanned) << where << ": label bytes " << testing::PrintToString(l);
            scriptPos = 1;
            jumpToLabel(l.data());
            int expected = scanned < 0 ? 1 : scanned + 7 < scriptSize ? scanned + 7 : scriptSize;
            ASSERT_EQ(scriptPos, expected) << where << ": " << testing::PrintToString(l);
        }
    }

    std::vector<uint8_t> bytes;
};

std::vector<std::string> corpusFiles(const std::string& dir) {
    std::vector<std::string> files;
    DIR* d = opendir(dir.c_str());
    if (!d) return files;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') files.push_back(dir + "/" + e->d_name);
    closedir(d);
    return files;
}

TEST_F(LabelIndexTest, AgreesWithTheScanOverTheSeedCorpora) {
    const std::string root = TVARO_TESTS "/../fuzzing/corpus/";
    for (const char* corpus : {"interpreter", "interpreter_circle", "check_text", "read_pages", "config"}) {
        std::vector<std::string> files = corpusFiles(root + corpus);
        ASSERT_FALSE(files.empty()) << "no seed files in " << root + corpus;
        for (const std::string& path : files) {
            std::ifstream in(path, std::ios::binary);
            std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            expectAgreement(script, path);
            // The same script cut short, so that definitions meet its end.
            for (size_t cut = 1; cut <= 6 && cut <= script.size(); ++cut)
                expectAgreement(script.substr(0, script.size() - cut), path + " less " + std::to_string(cut));
        }
    }
}

TEST_F(LabelIndexTest, AgreesWithTheScanOverGeneratedNovels) {
    for (int paragraphs : {0, 1, 40, 400}) {
        std::string novel = novelText(paragraphs), script;
        // Labels in front of paragraphs, defined twice, inside text lines
        // and cut off by the script's end; labels that are near neighbours.
        size_t at = 0;
        for (int n = 0; at < novel.size(); ++n) {
            size_t end = novel.find("\r\n", at);
            if (end == std::string::npos) end = novel.size();
            char name[4] = {static_cast<char>('0' + n / 100 % 10), static_cast<char>('0' + n / 10 % 10),
                            static_cast<char>('0' + n % 10), 0};
            if (n % 3 == 0) script += std::string("%t") + name + "\r\n";
            if (n % 7 == 0) script += std::string("%jt") + name + "\r\n";
            script.append(novel, at, end - at);
            if (n % 5 == 0) script += std::string("%t") + name;  // inside the text line
            script += "\r\n";
            at = end + 2;
        }
        for (int n = 0; n < 1200; n += 37) script += "%t" + std::to_string(100 + n % 900) + "\r\nagain\r\n";
        expectAgreement(script + "%tend", "novel of " + std::to_string(paragraphs));
    }
}

TEST_F(LabelIndexTest, EveryLabelOfAFullTableAndNoneBeyond) {
    // Thousands of labels: the table grows many times over, and a label
    // that stands nowhere is still answered as none.
    std::string script;
    for (int n = 0; n < 20000; ++n) {
        char name[3] = {static_cast<char>(n >> 16 & 0xff), static_cast<char>(n >> 8), static_cast<char>(n)};
        script += "%t" + std::string(name, 3) + "\r\n";
    }
    expectAgreement(script, "20,000 labels");
    bytes.assign(script.begin(), script.end());
    scriptData = bytes.data();
    scriptSize = static_cast<int>(bytes.size());
    EXPECT_EQ(findLabel("\x01\x00\x00"), -1);
    EXPECT_EQ(findLabel(std::string("\0\x4e\x1f", 3).data()), (0x4e1f) * 7);
}

// The engine's loader puts a new script in place: the index of the one
// before is never used for it, even at the same address and size.
TEST_F(LabelIndexTest, ANewScriptIsIndexedAfresh) {
    const std::string first = "%jtbbb\r\n%taaa\r\nA\r\n%w\r\n%tbbb\r\nB\r\n%w\r\n";
    const std::string second = "%jtbbb\r\n%tbbb\r\nB\r\n%w\r\n%taaa\r\nA\r\n%w\r\n";
    ASSERT_EQ(first.size(), second.size());
    for (int round = 0; round < 2; ++round) {
        const std::string& script = round == 0 ? first : second;
        resetEngine();
        std::string dir = makeDirectory({{"s.qxt", "s.txt\r\ng.txt\r\n640 240\r\n"}, {"s.txt", script},
                                         {"g.txt", "*\r\n"}});
        startEngine(dir + "s.qxt");
        EXPECT_EQ(scriptPos, static_cast<int>(script.find("%tbbb")) + 7 + 3 + 4) << round;
    }
    // %z starts the same script over: its labels still answer.
    resetEngine();
    std::string dir = makeDirectory({{"z.qxt", "z.txt\r\ng.txt\r\n640 240\r\n"},
                                     {"z.txt", "%jtend\r\n%tend\r\nE\r\n%w\r\n%z\r\n"}, {"g.txt", "*\r\n"}});
    startEngine(dir + "z.qxt");
    EXPECT_EQ(scriptPos, 22);
    press("D");
    EXPECT_EQ(scriptPos, 0);
    press("D");
    EXPECT_EQ(scriptPos, 22);
}

}  // namespace
