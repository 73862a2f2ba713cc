// The settings panel: the deck options, the two toggles with their one flip per press, the hit
// edges of every control, closing by button or Escape with the table restored from canvas, and a
// picture that stays the same however long the pointer rests on a control.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "platform/platform.h"
#include "gfx/atlas.h"
#include "gfx/gfx.h"
#include "harness/harness.h"
#include "input/input.h"
#include "screens/screens.h"
#include "trick/trick.h"

using harness::Event;
using harness::Input;
using harness::Picture;
using harness::Pixel;

namespace {

const Input closeButton = harness::over(HOT_SETTINGS_OK);
constexpr Pixel white{255, 255, 255, 255};

Input at(int x, int y, int buttons = 0) { return {x, y, buttons, false}; }
Input escape() { return {0, 0, 0, true}; }

// The table the panel opens over: the grid on canvas, the caption and the controls on the window.
class SettingsPanel : public harness::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        harness::layGrid();
        table = harness::capture();
        harness::clearLog();
    }

    // Buttons up and Escape not seen, as when the table opens the panel.
    void resetInput()
    {
        escapePressed = false;
        harness::hold({});
        pollInput();
        pollInput();
        harness::clearLog();
    }

    // Opens the panel with the input given poll by poll and returns when it closes.
    void run(std::vector<harness::Step> steps)
    {
        resetInput();
        harness::script(harness::byPoll(std::move(steps)));
        const long before = harness::moment().polls;
        runSettingsScreen();
        polls = harness::moment().polls - before;
    }

    Picture table;
    long polls = 0;
};

bool lastEventIs(Event kind) { return !harness::log().empty() && harness::log().back().kind == kind; }

int whitePixels(const Picture& p, int x, int y, int w, int h)
{
    int count = 0;
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) count += p.at(i, j) == white ? 1 : 0;
    }
    return count;
}

}  // namespace

TEST_F(SettingsPanel, DeckOptionsSetTheSizeAndTheChoiceOnAPrimaryClickInsideTheirHitAreas)
{
    struct Case {
        const char* what;
        std::vector<harness::Step> steps;
        int choice;
    };
    // The pointer comes at the first poll with the buttons up, as a press must begin on the panel.
    const Case cases[] = {
        {"24 at its top-left", {{1, at(401, 249)}, {2, at(401, 249, 1)}, {5, escape()}}, 0},
        {"24 at the bottom of its hit area", {{1, at(427, 275)}, {2, at(427, 275, 1)}, {5, escape()}}, 0},
        {"32", {{1, at(448, 260)}, {2, at(448, 260, 1)}, {5, escape()}}, 1},
        {"52 at its edges", {{1, at(469, 249)}, {2, at(469, 249, 1)}, {4, at(495, 275, 1)}, {6, escape()}}, 2},
        {"below the hit area", {{1, at(410, 276)}, {2, at(410, 276, 1)}, {5, escape()}}, 1},
        {"left of the hit area", {{1, at(400, 260)}, {2, at(400, 260, 1)}, {5, escape()}}, 1},
        {"between 32 and 52", {{1, at(462, 260)}, {2, at(462, 260, 1)}, {5, escape()}}, 1},
        {"secondary button", {{1, at(410, 260)}, {2, at(410, 260, 2)}, {5, escape()}}, 1},
        {"both buttons", {{1, at(410, 260)}, {2, at(410, 260, 3)}, {5, escape()}}, 1},
        {"hover only", {{1, at(410, 260)}, {5, escape()}}, 1},
        {"held since before the panel", {{1, at(410, 260, 1)}, {5, escape()}}, 1},
        {"the chosen one again", {{1, at(448, 260)}, {2, at(448, 260, 1)}, {3, at(448, 260)}, {5, escape()}}, 1},
        {"dragged from 24 over 52 to 32",
         {{1, at(410, 260)}, {2, at(410, 260, 1)}, {4, at(480, 260, 1)}, {6, at(448, 260, 1)}, {8, at(448, 260)},
          {10, escape()}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        deckSize = 32;
        deckSizeChoice = 1;
        std::vector<int> seen;  // deckSize after each frame
        harness::onFlip([&](const harness::Moment&) { seen.push_back(deckSize); });
        run(c.steps);
        EXPECT_EQ(deckSizeChoice, c.choice);
        EXPECT_EQ(deckSize, deckSizeTable[c.choice]);
        if (std::string(c.what).rfind("dragged", 0) == 0) {
            // No release wait: each option is chosen while the held button passes over it, and
            // only a frame that chooses anew is flipped.
            const std::vector<int> expected = {32, 24, 52, 32};
            EXPECT_EQ(seen, expected);
        }
    }
}

TEST_F(SettingsPanel, ChosenDeckSizeLeavesTheCurrentDealAndTakesEffectWhenTheNextDrawsItsCards)
{
    struct Case {
        int x;  // of the option clicked
        int size;
    };
    for (const Case& c : {Case{410, 24}, Case{480, 52}, Case{448, 32}}) {
        SCOPED_TRACE(c.size);
        std::srand(99);
        drawCards();
        const std::vector<int> dealt(drawnCards, drawnCards + 20);
        const std::vector<int> grid(slotCard, slotCard + 20);
        // Closed by its button, the press dragged there: Escape would stop the draw.
        run({{1, at(c.x, 260)}, {2, at(c.x, 260, 1)}, {4, at(380, 365, 1)}});
        ASSERT_EQ(deckSize, c.size);
        EXPECT_EQ(std::vector<int>(drawnCards, drawnCards + 20), dealt);
        EXPECT_EQ(std::vector<int>(slotCard, slotCard + 20), grid);
        int highest = 0;
        for (int deal = 0; deal < 20; ++deal) {
            drawCards();
            highest = std::max(highest, *std::max_element(drawnCards, drawnCards + 20));
        }
        EXPECT_LT(highest, c.size);
        EXPECT_GE(highest, c.size - 4) << "the top of the deck does come up";
    }
}

TEST_F(SettingsPanel, CloseButtonClosesOnlyOnAPrimaryClickInsideItsHitArea)
{
    struct Case {
        Input press;
        bool closes;
        bool heldSinceBefore = false;  // down at the panel's first poll already
    };
    const Case cases[] = {
        {at(316, 351, 1), true},  {at(444, 380, 1), true},  {at(380, 365, 1), true},
        {at(315, 351, 1), false}, {at(316, 350, 1), false}, {at(445, 380, 1), false},
        {at(444, 381, 1), false}, {at(380, 365, 2), false}, {at(380, 365, 3), false},
        // A hidden menu button or a row box: the poll names it, the panel ignores it.
        {at(700, 460, 1), false}, {at(700, 530, 1), false}, {at(615, 100, 1), false},
        {at(380, 365, 1), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.press.x << "," << c.press.y << " mask " << c.press.buttons
                                        << (c.heldSinceBefore ? ", held since before" : ""));
        const int settings[] = {deckSizeChoice, animationsOn, soundsOn};
        run({{1, c.heldSinceBefore ? c.press : at(c.press.x, c.press.y)}, {2, c.press}, {11, escape()}});
        EXPECT_EQ(polls, c.closes ? 3 : 11);
        if (c.closes) {
            EXPECT_EQ(hotItem, HOT_SETTINGS_OK);
            EXPECT_TRUE(lastEventIs(Event::Poll)) << "the closing frame is not flipped";
        }
        EXPECT_EQ(deckSizeChoice, settings[0]);
        EXPECT_EQ(animationsOn, settings[1]);
        EXPECT_EQ(soundsOn, settings[2]);
    }
}

TEST_F(SettingsPanel, ClosingPutsTheTableBackFromCanvasAndLeavesTheMenuCovered)
{
    const Picture canvasPicture = harness::capture(canvas);
    const Picture backgroundPicture = harness::capture(background);
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "close button");
        harness::layGrid();
        if (byEscape) {
            run({{1, at(380, 300)}, {5, escape()}});
            EXPECT_EQ(polls, 5);
            EXPECT_TRUE(escapeDown()) << "Escape stays down for the table to end the game";
        } else {
            run({{1, closeButton}, {2, harness::pressed(closeButton)}});
            EXPECT_EQ(polls, 3);
        }
        const Picture after = harness::capture();
        EXPECT_TRUE(after.sameRegion(canvasPicture, 170, 190, 420, 220));
        EXPECT_TRUE(after.sameRegion(backgroundPicture, 640, 440, 150, 150));
        // Everything else is the table as it was before the panel opened.
        EXPECT_TRUE(after.sameRegion(table, 0, 0, 800, 190));
        EXPECT_TRUE(after.sameRegion(table, 0, 410, 640, 190));
        EXPECT_TRUE(after.sameRegion(table, 0, 190, 170, 220));
        EXPECT_TRUE(after.sameRegion(table, 590, 190, 210, 220));
        EXPECT_EQ(al_get_target_bitmap(), backBuffer);
    }
}

TEST_F(SettingsPanel, ToggleFlipsOncePerPressHoweverLongHeldAndThePanelWaitsForTheRelease)
{
    struct Case {
        int toggle;  // 0 animations, 1 sounds
        int initial;
        int expected;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{0, 0, 1}, Case{1, 1, 0}, Case{1, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << "toggle " << c.toggle << " from " << c.initial);
        int* settings[] = {&animationsOn, &soundsOn};
        *settings[c.toggle] = c.initial;
        *settings[1 - c.toggle] = 1;
        const int y = 290 + 30 * c.toggle;
        resetInput();
        const long base = harness::moment().mouseReads;
        // Reads 0-1 hover, 2-999 held (polls 3 and 4, then the release wait), then released;
        // Escape later.
        harness::script([=](const harness::Moment& m) {
            const long read = m.mouseReads - base;
            Input in = at(410, y, read >= 2 && read < 1000 ? 1 : 0);
            in.escape = read >= 1003;
            return in;
        });
        std::vector<long> flipReads;
        std::vector<Picture> frames;
        harness::onFlip([&](const harness::Moment& m) {
            flipReads.push_back(m.mouseReads - base);
            frames.push_back(harness::captureRegion(nullptr, 400, 279, 28, 54));
        });
        const long pollsBefore = harness::moment().polls;
        runSettingsScreen();
        EXPECT_EQ(*settings[c.toggle], c.expected);
        EXPECT_EQ(*settings[1 - c.toggle], 1);
        // Polls 1-3 before the press acts, poll 4 flips it and waits for the release, polls 5-7
        // (the last seeing Escape) change nothing.
        EXPECT_EQ(harness::moment().polls - pollsBefore, 7);
        // The first frame is shown, then only the frame in which the tick changes, once the
        // button is up.
        const std::vector<long> expectedReads = {1, 1001};
        EXPECT_EQ(flipReads, expectedReads);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_FALSE(frames[0] == frames[1]);
    }
}

TEST_F(SettingsPanel, ReopeningShowsTheChosenSizeInWhiteAndATickInEachToggleThatIsOn)
{
    const Picture sheetPicture = harness::capture(sheet);
    ASSERT_EQ(whitePixels(harness::captureRegion(sheet, atlas::optionBox.x, atlas::optionBox.y,
                                                 atlas::optionBox.w, atlas::optionBox.h),
                          0, 0, atlas::optionBox.w, atlas::optionBox.h),
              0)
        << "the check below needs an option box without pure white";
    struct Case {
        int choice, animations, sounds;
    };
    for (const Case& c : {Case{0, 1, 1}, Case{1, 0, 1}, Case{2, 1, 0}, Case{2, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.choice << " " << c.animations << " " << c.sounds);
        deckSizeChoice = c.choice;
        deckSize = deckSizeTable[c.choice];
        animationsOn = c.animations;
        soundsOn = c.sounds;
        Picture frame;
        harness::onFlip([&](const harness::Moment&) { frame = harness::capture(); });
        run({{1, escape()}});  // one frame, then Escape closes
        ASSERT_EQ(frame.width, 800);
        for (int k = 0; k < 3; ++k) {
            const int whites = whitePixels(frame, 400 + 34 * k, 249, 28, 24);
            EXPECT_EQ(whites > 0, k == c.choice) << "option " << k;
        }
        const int on[] = {c.animations, c.sounds};
        for (int j = 0; j < 2; ++j) {
            int tickPixels = 0, matching = 0;
            for (int y = 0; y < atlas::toggleTick.h; ++y) {
                for (int x = 0; x < atlas::toggleTick.w; ++x) {
                    const Pixel tick = sheetPicture.at(atlas::toggleTick.x + x, atlas::toggleTick.y + y);
                    if (tick.a != 255) continue;
                    ++tickPixels;
                    matching += frame.at(405 + x, 285 + 30 * j + y) == tick ? 1 : 0;
                }
            }
            ASSERT_GT(tickPixels, 0);
            if (on[j] == 1) {
                EXPECT_EQ(matching, tickPixels) << "toggle " << j;
            } else {
                EXPECT_LT(matching, tickPixels) << "toggle " << j;
            }
        }
    }
}

// The pointer rests on a control: the panel flips its first frame and the close button's
// highlight when it comes, and the thousand polls after that draw and flip nothing.
TEST_F(SettingsPanel, AThousandPollsOfHoveringFlipNothingAfterTheHighlight)
{
    for (const Input& pointer : {closeButton, at(480, 260), at(410, 320)}) {
        SCOPED_TRACE(testing::Message() << pointer.x << "," << pointer.y);
        harness::layGrid();
        const bool overClose = pointer.x == closeButton.x;
        std::vector<Picture> flipped;
        Picture last;
        harness::onFlip([&](const harness::Moment&) { flipped.push_back(harness::capture()); });
        harness::onPoll([&](const harness::Moment& m) {
            if (m.phasePolls() == 1003) last = harness::capture();  // before the frame that sees Escape draws
        });
        Input escapeThere = pointer;
        escapeThere.escape = true;
        run({{1, pointer}, {1003, escapeThere}});
        EXPECT_EQ(polls, 1003);
        ASSERT_EQ(flipped.size(), overClose ? 2u : 1u);
        EXPECT_TRUE(flipped.back() == last) << flipped.back().differences(last, 0, 0, 800, 600) << " pixels differ";
        if (overClose) {
            EXPECT_GT(flipped[0].differences(flipped[1], 317, 352, 126, 27), 0) << "the highlight shows";
        }
    }
}
