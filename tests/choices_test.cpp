// The choice dialogs of %js through the headless driver: layout, keys, the jump.
#include "engine_fixture.h"
#include "render/wait_icon.h"
#include "resources/dialogs.h"
#include "script/backlog.h"
#include "script/choices.h"
#include "script/interpreter.h"
#include "script/text_output.h"
#include "app/main_window.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The open dialog as the driver holds it after a key.
struct Seen {
    int templateId;
    int ended;
    Rect outer;
    std::vector<Rect> buttons;
    std::vector<std::string> captions;
    std::vector<HostFont> fonts;
    int focus;
};
std::vector<Seen> seen;

void seeDialog(int) {
    HostDialog d = headlessRecord.openDialog;
    if (!d) return;
    Seen s = {d->source->id, d->ended, d->outer, {}, {}, {}, d->focus};
    for (const DialogControl& c : d->controls) {
        s.buttons.push_back(c.box);
        s.captions.push_back(c.text);
        s.fonts.push_back(c.font);
    }
    seen.push_back(s);
}

// A first page, then a question (setup, or a line of text) with the texts
// given, asked with %js digit; each label's page tells which was chosen.
std::string question(const std::vector<std::string>& texts, int digit, const std::string& setup = "") {
    std::string s = "P1\n%n\n" + (setup.empty() ? std::string("Which?\n") : setup);
    const char* labels[] = {"aaa", "bbb", "ccc", "ddd"};
    for (size_t i = 0; i < texts.size(); ++i) s += "%s" + std::to_string(i) + " " + texts[i] + "," + labels[i] + "\n";
    s += "%js" + std::to_string(digit) + "\n";
    for (const char* l : labels) s += std::string("%t") + l + "\nchose " + l + "\n%n\n";
    return s;
}

class ChoicesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        seen.clear();
    }
    void start(const std::string& script) {
        startEngine(makeScenario(script));
        headlessAfterKey = seeDialog;
    }
};

int width(const Rect& r) { return r.right - r.left; }
int height(const Rect& r) { return r.bottom - r.top; }

// Text area (10, 20, 600, 200) with the next line 40 below its top, and the
// main window's outer rectangle at (100, 50).
const char placedSetup[] = "%d010 020 600 200\n%f39\n\n";

TEST_F(ChoicesTest, LaidOutUnderThePageTextAndKeptOpenUntilAButton) {
    start(question({"one", "two", "three"}, 2, placedSetup));
    headlessRecord.window->outer = {100, 50, 900, 650};
    press("DXR1");
    ASSERT_EQ(seen.size(), 3u);
    for (int k = 0; k < 2; ++k) {  // after Escape and after Enter with no focus
        const Seen& s = seen[k];
        EXPECT_EQ(s.ended, 0) << k;
        EXPECT_EQ(s.templateId, 104);
        EXPECT_EQ(s.focus, 0);
        EXPECT_EQ(s.outer.left, 110);
        EXPECT_EQ(s.outer.top, 129);
        EXPECT_EQ(width(s.outer), 599);
        ASSERT_EQ(s.buttons.size(), 3u);
        EXPECT_EQ(height(s.outer), 3 * (39 + 8));  // the buttons fill it
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(s.buttons[i].left, 0);
            EXPECT_EQ(width(s.buttons[i]), 600) << i;
            EXPECT_EQ(s.buttons[i].top, i * 47) << i;
            EXPECT_EQ(height(s.buttons[i]), 47) << i;
            EXPECT_NE(s.fonts[i], nullptr);
            EXPECT_EQ(s.fonts[i], s.fonts[0]);
        }
        EXPECT_EQ(s.captions, (std::vector<std::string>{"one", "two", "three"}));
    }
    // The second button: label bbb, and the step goes on to its page end.
    EXPECT_EQ(seen[2].ended, 1);
    EXPECT_EQ(headlessRecord.openDialog, nullptr);
    EXPECT_EQ(pageCount, 3);
    EXPECT_EQ(pageStart[3], static_cast<int>(sjis(question({"one", "two", "three"}, 2, placedSetup)).find("chose bbb")));
    EXPECT_EQ(lastStepResult, pageEnd);
    EXPECT_EQ(waitIconKind, pageIcon);
    EXPECT_GT(textPixels(10, 20, 610, 40), 0);  // the chosen page's text at the top again
    EXPECT_EQ(std::string(choiceText[1]), "two");
}

TEST_F(ChoicesTest, ButtonsAreAsHighAsTheirWrappedText) {
    const std::string wraps = "ああああああああああああああああああああ";  // 20 wide characters: two lines
    struct Case { std::vector<std::string> texts; int digit; std::vector<int> heights; } cases[] = {
        {{"one", "two"}, 1, {47, 47}},
        {{"", wraps, "x"}, 2, {8, 2 * 39 + 8, 47}},  // an empty text keeps a button of the padding alone
        {{"a", "b", "c", "d"}, 3, {47, 47, 47, 47}},
    };
    for (const Case& c : cases) {
        resetEngine();
        seen.clear();
        start(question(c.texts, c.digit, placedSetup));
        press("DX0");
        ASSERT_FALSE(seen.empty());
        const Seen& s = seen[0];
        EXPECT_EQ(s.templateId, choiceDialogFirstId + c.digit - 1);
        ASSERT_EQ(s.buttons.size(), c.heights.size()) << "only the choices asked for";
        int y = 0;
        for (size_t i = 0; i < c.heights.size(); ++i) {
            EXPECT_EQ(s.buttons[i].top, y) << i;
            EXPECT_EQ(height(s.buttons[i]), c.heights[i]) << i;
            EXPECT_EQ(width(s.buttons[i]), 600) << i;
            y += c.heights[i];
        }
        EXPECT_EQ(height(s.outer), y);
        EXPECT_EQ(pageStart[pageCount], static_cast<int>(sjis(question(c.texts, c.digit, placedSetup)).find("chose aaa")));
    }
}

TEST_F(ChoicesTest, OnlyItsOwnButtonsEndTheDialog) {
    start(question({"one", "two"}, 1));
    choiceVariant = 0;
    std::memcpy(choiceLabel[1], "bbb", labelBytes);
    HostDialogRec dialog{};
    dialog.owner = headlessRecord.window;
    struct Case { int message; uintptr_t wParam; } ignored[] = {
        {msgCommand, commandCancel},                      // Escape, the close box
        {msgCommand, commandOk},                          // Enter with no button focused
        {msgClose, 0},
        {msgCommand, 1003},                               // not a button of two choices
        {msgCommand, choiceButtonFirstId | (static_cast<uintptr_t>(5) << 16)},  // a notification other than a press
        {msgKeyDown, keyEscape},
    };
    int pos = scriptPos;
    for (const Case& c : ignored) {
        EXPECT_EQ(choiceDialogProc(&dialog, c.message, c.wParam, 0), 0) << c.message << " " << c.wParam;
        EXPECT_EQ(dialog.ended, 0);
        EXPECT_EQ(scriptPos, pos);
    }
    long invalidations = headlessRecord.invalidations;
    EXPECT_EQ(choiceDialogProc(&dialog, msgCommand, 1002, 0), 1);
    EXPECT_EQ(dialog.ended, 1);
    EXPECT_EQ(dialog.result, 1);
    EXPECT_EQ(headlessRecord.invalidations, invalidations + 1);
    EXPECT_EQ(scriptPos, static_cast<int>(sjis(question({"one", "two"}, 1)).find("chose bbb")));
}

}  // namespace
