// headless_record_test.cpp -- what the headless driver's record keeps of a
// story that shows message boxes without end: the first ones, and a count.
#include "engine_fixture.h"

#include <string>

namespace {

class HeadlessRecordTest : public EngineTest {};

// A scene of missing graphics redrawn for ever shows a message each time;
// the record must stay the same size however long the run.
TEST_F(HeadlessRecordTest, KeepsTheFirstMessagesAndCountsTheRest) {
    const int shown = 100000;
    for (int i = 0; i < shown; ++i) platMessageBox(("graphic " + std::to_string(i)).c_str(), "File not Open");
    ASSERT_EQ(headlessMessages().size(), recordedMessagesKept);
    EXPECT_EQ(headlessMessages().front().text, "graphic 0");
    EXPECT_EQ(headlessMessages().back().text, "graphic " + std::to_string(recordedMessagesKept - 1));
    EXPECT_EQ(headlessRecord.messagesDropped, shown - static_cast<long>(recordedMessagesKept));
    headlessReset();
    EXPECT_TRUE(headlessMessages().empty());
    EXPECT_EQ(headlessRecord.messagesDropped, 0);
}

TEST_F(HeadlessRecordTest, DropsNothingUpToTheCap) {
    for (size_t i = 0; i < recordedMessagesKept; ++i) platMessageBox("text", "Warning");
    EXPECT_EQ(headlessMessages().size(), recordedMessagesKept);
    EXPECT_EQ(headlessRecord.messagesDropped, 0);
    platMessageBox("one more", "Warning");
    EXPECT_EQ(headlessRecord.messagesDropped, 1);
}

}  // namespace
