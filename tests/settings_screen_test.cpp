// The settings panel: the deck options, the two toggles with their one flip per press, the hit
// edges of every control, closing by button or Escape with the table restored from canvas, and a
// picture that stays the same however long the pointer rests on a control.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/platform.h"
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

constexpr Input closeButton{380, 365, 0, false};
constexpr Pixel white{255, 255, 255, 255};

Input at(int x, int y, int buttons = 0) { return {x, y, buttons, false}; }
Input escape() { return {0, 0, 0, true}; }

// A table like the one the panel opens over: the grid cards on canvas, the menu on the window.
class SettingsPanel : public testing::Test {
protected:
    void SetUp() override
    {
        harness::startGame();
        al_set_target_bitmap(canvas);
        al_draw_bitmap(background, 0, 0, 0);
        for (int s = 0; s < 20; ++s) {
            al_draw_bitmap(cardFaces[(7 * s) % 52], 160.0f + 90 * (s % 5), 60.0f + 125 * (s / 5), 0);
        }
        targetBackBuffer();
        al_draw_bitmap(canvas, 0, 0, 0);
        for (int i = 0; i < atlas::menuButtonCount; ++i) {
            drawPieceScaled(atlas::menuButton(i), 650, 448.0f + 35 * i, 136, 35);
        }
        table = harness::capture();
        harness::clearLog();
    }

    // Hooks below capture locals of the test; none may outlive it.
    void TearDown() override
    {
        harness::onFlip({});
        harness::onPoll({});
    }

    // Buttons up and Escape not down as of the latest poll, as when the table opens the panel.
    void resetInput()
    {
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
    const Case cases[] = {
        {"24 at its top-left", {{1, at(401, 249, 1)}, {4, escape()}}, 0},
        {"24 at the bottom of its hit area", {{1, at(427, 275, 1)}, {4, escape()}}, 0},
        {"32", {{1, at(448, 260, 1)}, {4, escape()}}, 1},
        {"52 at its edges", {{1, at(469, 249, 1)}, {3, at(495, 275, 1)}, {5, escape()}}, 2},
        {"below the hit area", {{1, at(410, 276, 1)}, {4, escape()}}, 1},
        {"left of the hit area", {{1, at(400, 260, 1)}, {4, escape()}}, 1},
        {"between 32 and 52", {{1, at(462, 260, 1)}, {4, escape()}}, 1},
        {"secondary button", {{1, at(410, 260, 2)}, {4, escape()}}, 1},
        {"both buttons", {{1, at(410, 260, 3)}, {4, escape()}}, 1},
        {"hover only", {{1, at(410, 260)}, {4, escape()}}, 1},
        {"the chosen one again", {{1, at(448, 260, 1)}, {2, at(448, 260)}, {4, escape()}}, 1},
        {"dragged from 24 over 52 to 32",
         {{1, at(410, 260, 1)}, {3, at(480, 260, 1)}, {5, at(448, 260, 1)}, {7, at(448, 260)}, {9, escape()}}, 1},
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
            // No release wait: each option is chosen while the held button passes over it.
            const std::vector<int> expected = {32, 24, 24, 52, 52, 32, 32, 32, 32};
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
        run({{1, at(c.x, 260, 1)}, {3, at(380, 365, 1)}});  // closed by its button: Escape would stop the draw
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
    };
    const Case cases[] = {
        {at(316, 351, 1), true},  {at(444, 380, 1), true},  {at(380, 365, 1), true},
        {at(315, 351, 1), false}, {at(316, 350, 1), false}, {at(445, 380, 1), false},
        {at(444, 381, 1), false}, {at(380, 365, 2), false}, {at(380, 365, 3), false},
        // A hidden menu button or a row box: the poll names it, the panel ignores it.
        {at(700, 460, 1), false}, {at(700, 530, 1), false}, {at(615, 100, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.press.x << "," << c.press.y << " mask " << c.press.buttons);
        const int settings[] = {deckSizeChoice, animationsOn, soundsOn};
        run({{1, c.press}, {10, escape()}});
        EXPECT_EQ(polls, c.closes ? 2 : 10);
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
        targetBackBuffer();
        al_draw_bitmap(canvas, 0, 0, 0);
        for (int i = 0; i < atlas::menuButtonCount; ++i) {
            drawPieceScaled(atlas::menuButton(i), 650, 448.0f + 35 * i, 136, 35);
        }
        if (byEscape) {
            run({{1, at(380, 300)}, {5, escape()}});
            EXPECT_EQ(polls, 5);
            EXPECT_TRUE(escapeDown()) << "Escape stays down for the table to end the game";
        } else {
            run({{1, at(380, 365, 1)}});
            EXPECT_EQ(polls, 2);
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
        // Reads 0-1 hover, 2-999 held (poll 3, then the release wait), then released; Escape later.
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
        runSettingsScreen();
        EXPECT_EQ(*settings[c.toggle], c.expected);
        EXPECT_EQ(*settings[1 - c.toggle], 1);
        // Frames 1-3 before the press acts; frame 4 is shown only once the button is up.
        const std::vector<long> expectedReads = {1, 2, 3, 1001, 1002, 1003, 1004};
        EXPECT_EQ(flipReads, expectedReads);
        // The tick changes in the frame of the press, and only then.
        ASSERT_EQ(frames.size(), 7u);
        EXPECT_TRUE(frames[0] == frames[2]);
        EXPECT_FALSE(frames[2] == frames[3]);
        EXPECT_TRUE(frames[3] == frames[6]);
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

TEST_F(SettingsPanel, AThousandFramesOfHoveringLeaveTheSamePictureAsOne)
{
    for (const Input& pointer : {closeButton, at(480, 260), at(410, 320)}) {
        SCOPED_TRACE(testing::Message() << pointer.x << "," << pointer.y);
        targetBackBuffer();
        al_draw_bitmap(canvas, 0, 0, 0);
        resetInput();
        harness::hold(pointer);
        int flips = 0;
        Picture first, second, last;
        harness::onFlip([&](const harness::Moment&) {
            ++flips;
            if (flips == 1) first = harness::capture();
            if (flips == 2) second = harness::capture();  // the first frame that sees the pointer
            if (flips == 1001) {
                last = harness::capture();
                throw harness::Stop{};
            }
        });
        ASSERT_TRUE(harness::runUntilStopped([] { runSettingsScreen(); }));
        EXPECT_TRUE(second == last) << second.differences(last, 0, 0, 800, 600) << " pixels differ";
        if (pointer.x == closeButton.x) {
            EXPECT_GT(first.differences(second, 317, 352, 126, 27), 0) << "the highlight shows";
        }
    }
}
