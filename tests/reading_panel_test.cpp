// reading_panel_test.cpp -- the reading panel's toolkit-free parts: kana,
// EUC-JP, readings placed over kanji (through the real MeCab), the word
// list's index made, looked up in and distrusted, and kept in the cache.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <string>
#include <vector>

#include "reader/dictionary_index.h"
#include "reader/furigana.h"
#include "reader/japanese_text.h"
#include "reader/reading_panel.h"
#include "platform/host_store.h"
#include "platform/word_analysis.h"
#include "testing/scenario_builder.h"

namespace {

const std::string samplePath = std::string(TVARO_TESTS) + "/data/reading_panel/edict-sample";

std::vector<uint8_t> sampleBytes() {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(hostReadWholeFile(samplePath, maxDictionarySourceBytes, bytes), keptFileRead) << "missing " << samplePath;
    return bytes;
}

// Words as the tests write them: a part with a reading as 食(た).
std::string shown(const std::vector<PanelWord>& words) {
    std::string out;
    for (const PanelWord& w : words)
        for (const RubyPart& p : w.parts) out += p.ruby.empty() ? p.text : p.text + "(" + p.ruby + ")";
    return out;
}

std::string shown(const std::vector<RubyPart>& parts) { return shown(std::vector<PanelWord>{{parts, ""}}); }

class SampleIndex : public testing::Test {
protected:
    void SetUp() override {
        std::vector<uint8_t> source = sampleBytes();
        bytes = buildDictionaryIndex(source.data(), source.size(), stamp);
        std::string reason;
        ASSERT_TRUE(openDictionaryIndex(bytes.data(), bytes.size(), stamp, index, reason)) << reason;
    }
    SourceStamp stamp = {4788, 1612345678000000000};
    std::vector<uint8_t> bytes;
    DictionaryIndex index = {};
};

}  // namespace

TEST(JapaneseText, KatakanaBecomesHiraganaAndEucJpBecomesCodePage932) {
    EXPECT_EQ(katakanaToHiragana("コクゴ"), "こくご");
    EXPECT_EQ(katakanaToHiragana("オカーサン"), "おかーさん") << "the long mark stays";
    EXPECT_EQ(katakanaToHiragana("ヴァ abc 漢"), "ゔぁ abc 漢");
    EXPECT_TRUE(hasKanji("食べる"));
    EXPECT_TRUE(hasKanji("時々"));
    EXPECT_FALSE(hasKanji("たべる、ネコ!"));
    // 国 is EUC-JP B9 F1, code page 932 8D 91; half-width ｱ is 8E B1; a
    // JIS X 0212 character is the geta mark; a lone lead byte is '?'.
    const uint8_t euc[] = {'a', 0xB9, 0xF1, 0x8E, 0xB1, 0x8F, 0xB0, 0xA1, 0xB9};
    static_assert(sizeof euc == 9, "the fixture's bytes");
    EXPECT_EQ(eucJpToCp932(euc, sizeof euc), std::string("a\x8D\x91\xB1\x81\xAC?"));
}

TEST(Furigana, KanjiRunsTakeWhatTheirKanaLeave) {
    struct Case {
        const char* surface;
        const char* reading;
        const char* expected;
    };
    const Case cases[] = {
        {"食べる", "タベル", "食(た)べる"},
        {"引き出し", "ヒキダシ", "引(ひ)き出(だ)し"},
        {"お母さん", "オカアサン", "お母(かあ)さん"},
        {"国語", "コクゴ", "国語(こくご)"},
        {"ねこ", "ネコ", "ねこ"},
        {"煌羅", "", "煌羅"},
        {"見", "ミ", "見(み)"},
        {"日和る", "ヒヨル", "日和(ひよ)る"},
        {"行った", "オコナッタ", "行(おこな)った"},
        {"時々", "トキドキ", "時々(ときどき)"},
        // Kana that do not fit the reading: the whole word takes it.
        {"漢字か", "ナニ", "漢字か(なに)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(placeFurigana(c.surface, c.reading)), c.expected) << c.surface;
}

TEST_F(SampleIndex, ThreeLookUpsGiveTheirEntriesHeadwordsBeforeReadings) {
    std::vector<DictionaryEntry> kokugo = lookUpWord(index, "国語");
    ASSERT_EQ(kokugo.size(), 1u);
    EXPECT_EQ(kokugo[0].reading, "こくご");
    ASSERT_EQ(kokugo[0].meanings.size(), 3u);
    EXPECT_EQ(kokugo[0].meanings[0], "(n) (1) national language");
    EXPECT_EQ(kokugo[0].common, 1);
    EXPECT_EQ(entryLine(kokugo[0]).rfind("国語 【こくご】 (n) (1) national language; (n) (2) Japanese", 0), 0u);

    std::vector<DictionaryEntry> kyou = lookUpWord(index, "今日");
    ASSERT_EQ(kyou.size(), 4u);
    EXPECT_EQ(kyou[0].reading, "きょう");
    EXPECT_EQ(kyou[3].reading, "こんにち");

    // A kana word: its own kana entry, and, by reading, the kanji ones.
    std::vector<DictionaryEntry> taberu = lookUpWord(index, "たべる");
    ASSERT_EQ(taberu.size(), 1u);
    EXPECT_EQ(taberu[0].word, "食べる");
    EXPECT_TRUE(lookUpWord(index, "国").empty()) << "a key's prefix is no match";
    EXPECT_TRUE(lookUpWord(index, "").empty());
}

TEST_F(SampleIndex, TheReaderTrustsNoneOfTheFile) {
    std::string reason;
    DictionaryIndex other;
    EXPECT_FALSE(openDictionaryIndex(bytes.data(), 31, stamp, other, reason)) << "shorter than its header";
    EXPECT_FALSE(openDictionaryIndex(bytes.data(), bytes.size() - 1, stamp, other, reason)) << "cut short";
    EXPECT_FALSE(openDictionaryIndex(bytes.data(), bytes.size(), {stamp.size + 1, stamp.mtimeNs}, other, reason));
    EXPECT_EQ(reason, "the index was made from another word list");
    std::vector<uint8_t> damaged = bytes;
    damaged[0] = 'X';
    EXPECT_FALSE(openDictionaryIndex(damaged.data(), damaged.size(), stamp, other, reason));
    // A record count that would wrap 32 bits times 8.
    damaged = bytes;
    damaged[24] = damaged[25] = damaged[26] = damaged[27] = 0xFF;
    EXPECT_FALSE(openDictionaryIndex(damaged.data(), damaged.size(), stamp, other, reason));
    // Every record pointing past the text, or its key past its line: skipped, never read.
    damaged = bytes;
    for (uint32_t i = 0; i < index.records; ++i) {
        uint8_t* r = damaged.data() + dictionaryHeaderBytes + i * dictionaryRecordBytes;
        if (i % 2) r[3] = 0x7F;             // the line's offset far outside
        else r[6] = r[7] = 0xFF;            // the key outside its line
    }
    ASSERT_TRUE(openDictionaryIndex(damaged.data(), damaged.size(), stamp, other, reason)) << reason;
    EXPECT_TRUE(lookUpWord(other, "国語").empty());
    EXPECT_TRUE(lookUpWord(other, "\xFF\xFF").empty());
}

TEST(ReadingPanelCache, TheIndexIsMadeOnceAndAgainWhenTheWordListChanges) {
    std::string folder = makeTempDirectory("tvaro-panel-cache");
    std::string list = folder + "edict", indexPath = folder + "cache/tvaro/edict.index", reason;
    std::vector<uint8_t> source = sampleBytes();
    ASSERT_TRUE(hostReplaceFile(list, source, reason)) << reason;
    MappedFile mapped = {nullptr, 0};
    DictionaryIndex index = {};
    ASSERT_TRUE(mapDictionaryIndex(list, indexPath, mapped, index, reason)) << reason;
    EXPECT_EQ(lookUpWord(index, "猫").size(), 2u);
    hostUnmapFile(mapped);
    struct stat first, again;
    ASSERT_EQ(stat(indexPath.c_str(), &first), 0);
    ASSERT_TRUE(mapDictionaryIndex(list, indexPath, mapped, index, reason)) << reason;
    hostUnmapFile(mapped);
    ASSERT_EQ(stat(indexPath.c_str(), &again), 0);
    EXPECT_EQ(first.st_ino, again.st_ino) << "the kept index was mapped, not made again";
    // A word list of another time: made again, through a replace (a new file).
    struct utimbuf older = {1000000000, 1000000000};
    ASSERT_EQ(utime(list.c_str(), &older), 0);
    ASSERT_TRUE(mapDictionaryIndex(list, indexPath, mapped, index, reason)) << reason;
    hostUnmapFile(mapped);
    ASSERT_EQ(stat(indexPath.c_str(), &again), 0);
    EXPECT_NE(first.st_ino, again.st_ino);
    // A damaged index is made again too; a missing word list says what to install.
    writeFile(indexPath, "TVDI garbage");
    EXPECT_TRUE(mapDictionaryIndex(list, indexPath, mapped, index, reason)) << reason;
    hostUnmapFile(mapped);
    EXPECT_FALSE(mapDictionaryIndex(folder + "none", indexPath, mapped, index, reason));
    EXPECT_NE(reason.find("apt install edict"), std::string::npos) << reason;
}

// The words of a page through the real MeCab and its IPA dictionary, with
// the sample word list for numbers and counters.
TEST_F(SampleIndex, FuriganaOverEveryKanjiWordOfTwentyThroughMeCab) {
    std::string reason;
    ASSERT_TRUE(startWordAnalysis(reason)) << reason;
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"国語", "国語(こくご)"},
        {"今日", "今日(きょう)"},
        {"一人", "一人(ひとり)"},
        {"二人", "二人(ふたり)"},
        {"食べる", "食(た)べる"},
        {"大人", "大人(おとな)"},
        {"昨日", "昨日(きのう)"},
        {"明日", "明日(あした)"},
        {"日本語", "日本語(にほんご)"},
        {"お母さん", "お母(かあ)さん"},
        {"読み書き", "読(よ)み書(か)き"},
        {"取り扱い", "取(と)り扱(あつか)い"},
        {"可愛い", "可愛(かわい)い"},
        {"美しく", "美(うつく)しく"},
        {"話し合う", "話(はな)し合(あ)う"},
        {"ねこ", "ねこ"},
        {"カタカナ", "カタカナ"},
        {"煌羅", "煌羅"},  // a name the dictionary does not know: no reading
        {"東京", "東京(とうきょう)"},
        {"時々", "時々(ときどき)"},
    };
    static_assert(sizeof cases / sizeof cases[0] == 20, "twenty words");
    for (const Case& c : cases)
        EXPECT_EQ(shown(annotatePage(c.text, analyseWords(c.text), &index)), c.expected) << c.text;
    // A page: every character kept, spaces and new lines included, each
    // word looked up by its dictionary form.
    std::string page = "煌羅は 学校で\n猫を見た。";
    std::vector<PanelWord> words = annotatePage(page, analyseWords(page), &index);
    EXPECT_EQ(textOfWords(words), page);
    EXPECT_EQ(shown(words), "煌羅は 学校(がっこう)で\n猫(ねこ)を見(み)た。");
    std::vector<std::string> lookUps;
    for (const PanelWord& w : words)
        if (!w.lookUp.empty()) lookUps.push_back(w.lookUp);
    EXPECT_EQ(lookUps, (std::vector<std::string>{"煌羅", "は", "学校", "で", "猫", "を", "見る", "た"}));
    ASSERT_EQ(lookUpWord(index, "見る").size(), 1u) << "見た is looked up as 見る";
    // Without the analyser's words the text stands bare.
    EXPECT_EQ(shown(annotatePage(page, {}, &index)), page);
}
