// Discovery: which names are candidates, the list dialog, and the messages.
#include "engine_fixture.h"
#include "scenario/discovery.h"

#include <sys/stat.h>

#include <cstring>

namespace {

// Runs scenario discovery against temporary directories and checks which file is taken, which form
// it is given and what the user is told. Each test passes a directory and the keys to press to
// select(), then reads the engine's globals and the headless record. Those outlive a call, so a
// test that selects more than once calls resetEngine() in between.
class DiscoveryTest : public EngineTest {
protected:
    HostWindow window = nullptr;
    // The keys are queued first because selectScenario() returns only with the outcome, which
    // leaves no later moment to press them.
    int select(const std::string& dir, const char* keys = "") {
        std::strcpy(searchDirectoryOverride, dir.c_str());
        headlessQueueKeys(keys);
        window = platCreateMainWindow([](HostWindow, int, uintptr_t, intptr_t) -> long { return 0; });
        int chosen = selectScenario(window);
        platDestroyWindow(window);
        return chosen;
    }
    // Joins the recorded messages in order, each closed by a bar, so one comparison also checks
    // their number; an empty string means none was shown.
    std::string messages() {
        std::string s;
        for (const RecordedMessage& m : headlessMessages()) s += m.caption + ": " + m.text + "|";
        return s;
    }
};

TEST_F(DiscoveryTest, ASingleCandidateIsTakenWithoutADialog) {
    // Only the first name qualifies: the second ends in .bak and the third has no dot.
    std::string dir = makeDirectory({{"Story.Qxn", ""}, {"story.qxt.bak", ""}, {"qxt", ""}, {"notes.txt", ""}});
    ASSERT_EQ(select(dir), 1);
    EXPECT_STREQ(scenarioFileName, "Story.Qxn");
    EXPECT_EQ(compiledScenario, 1);
    EXPECT_EQ(std::string(programDirectory), dir);
    EXPECT_EQ(headlessRecord.keysDelivered, 0);
}

TEST_F(DiscoveryTest, TheFormFollowsTheLoweredEnding) {
    for (const char* name : {"A.QXT", "b.qxt", "c.qxn", "d.QxN", "物語.qxn"}) {
        resetEngine();
        ASSERT_EQ(select(makeDirectory({{name, ""}})), 1);
        EXPECT_EQ(compiledScenario, name[0] == 'A' || name[0] == 'b' ? 0 : 1) << name;
    }
}

TEST_F(DiscoveryTest, SeveralCandidatesAreListedSortedAndTheSelectionIsTaken) {
    std::string dir = makeDirectory({{"b.qxt", ""}, {"A.qxn", ""}, {"c.QXT", ""}});
    mkdir((dir + "old.qxt").c_str(), 0777);  // a directory named like a scenario is listed too
    ASSERT_EQ(select(dir, "DDR"), 1);
    EXPECT_STREQ(scenarioFileName, "c.QXT");  // A.qxn, b.qxt, c.QXT, old.qxt: the third
    EXPECT_EQ(compiledScenario, 0);
    EXPECT_EQ(headlessRecord.keysDelivered, 3);
    resetEngine();
    // U has nowhere to go from the first entry, and six D outrun the three steps down to old.qxt.
    ASSERT_EQ(select(dir, "UDDDDDDR"), 1);  // the selection stays inside the list
    EXPECT_STREQ(scenarioFileName, "old.qxt");
    resetEngine();
    ASSERT_EQ(select(dir, "R"), 1);  // the first in sorted order is preselected
    EXPECT_STREQ(scenarioFileName, "A.qxn");
}

TEST_F(DiscoveryTest, NoCandidateOrACancelledDialogEndsWithTheMessage) {
    EXPECT_EQ(select(makeDirectory({{"readme.txt", ""}})), 0);
    EXPECT_EQ(messages(), "Error: No scenario file exists|");
    resetEngine();
    EXPECT_EQ(select(makeDirectory({{"a.qxt", ""}, {"b.qxt", ""}}), "SX"), 0);
    EXPECT_EQ(messages(), "Error: No scenario file exists|");
    EXPECT_STREQ(scenarioFileName, "");
    EXPECT_GE(headlessRecord.invalidations, 1);  // the owner repaints where the dialog was
    resetEngine();
    EXPECT_EQ(select("/nonexistent-directory/"), 0);  // the search cannot start: no message
    EXPECT_EQ(messages(), "");
}

TEST_F(DiscoveryTest, MoreThan255CandidatesKeepTheFirst255) {
    std::map<std::string, std::string> files;
    // Starting at 1000 keeps the numbers at four digits, s1000 to s1299, so sorting by name is
    // sorting by number.
    for (int i = 0; i < 300; ++i) files["s" + std::to_string(1000 + i) + ".qxt"] = "";
    std::string dir = makeDirectory(files);
    ASSERT_EQ(select(dir, "R"), 1);
    EXPECT_STREQ(scenarioFileName, "s1000.qxt");
    resetEngine();
    // 400 steps down overrun the list and stop at its last entry, the 255th: 1000 + 254 = 1254.
    ASSERT_EQ(select(dir, std::string(400, 'D').append("R").c_str()), 1);
    EXPECT_STREQ(scenarioFileName, "s1254.qxt");
}

}  // namespace
