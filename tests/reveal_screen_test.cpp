// The reveal screen over a laid-out grid: which two cards come back and in which order, the
// dimming to 156/255 with each card's bright border, the sample and the pauses, the continue
// button's hit edges, and the closing that unticks, undims and keeps the press from counting again.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/game_state.h"
#include "platform/platform.h"
#include "gfx/atlas.h"
#include "gfx/gfx.h"
#include "harness/harness.h"
#include "input/input.h"
#include "screens/screens.h"

using harness::Event;
using harness::Input;
using harness::Picture;
using harness::Pixel;
using harness::pressed;

namespace {

constexpr int openingFlips = 33;  // banner 3, the dimmed grid, the first card, the second card
const Input okButton = harness::over(HOT_REVEAL_OK);

Input at(int x, int y, int buttons = 0) { return {x, y, buttons, false}; }
Input escape() { return {0, 0, 0, true}; }

// The grid of harness::gridPattern on the table, as the reveal button is pressed.
class RevealScreen : public harness::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        resetTable();
    }

    // The table afresh, the buttons up and Escape not seen.
    void resetTable()
    {
        escapePressed = false;
        harness::layGrid();
        table = harness::capture();
        harness::hold({});
        pollInput();
        pollInput();
        harness::clearLog();
    }

    void tick(std::initializer_list<int> rows)
    {
        for (int& mark : rowMarks) mark = 0;
        for (int row : rows) rowMarks[row - 1] = 1;
    }

    // Runs the reveal with the input given poll by poll; counts the wait's polls. A click on the
    // continue button: the pointer there at the wait's first poll, pressed at the second, let go.
    static std::vector<harness::Step> clickOn(Input where) { return {{1, where}, {2, pressed(where)}, {3, where}}; }
    void run(std::vector<harness::Step> steps)
    {
        harness::script(harness::byPoll(std::move(steps)));
        const long before = harness::moment().polls;
        revealPair();
        polls = harness::moment().polls - before;
    }

    // The card in a slot shows at full brightness wherever the card picture is opaque.
    static bool bright(const Picture& shown, int slot)
    {
        return harness::misses(shown, harness::faceOf(slotCard[slot]), cardX[slot], cardY[slot]) == 0;
    }

    Picture table;
    long polls = 0;
};

}  // namespace

TEST_F(RevealScreen, ShowsThePairOfTheTickedRowsTheLowerSlotFirst)
{
    struct Case {
        std::initializer_list<int> rows;
        int first, second;
    };
    const Case cases[] = {
        {{1}, 1, 3},     {{2}, 5, 9},     {{3}, 11, 13},   {{4}, 15, 19},   {{1, 2}, 0, 6},
        {{1, 3}, 2, 12}, {{1, 4}, 4, 16}, {{2, 3}, 7, 14}, {{2, 4}, 8, 17}, {{3, 4}, 10, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slots " << c.first << ", " << c.second);
        resetTable();
        tick(c.rows);
        std::vector<Picture> frames;  // after the dimming, the first card and the second card
        int flips = 0;
        harness::onFlip([&](const harness::Moment&) {
            if (++flips > openingFlips - 3) frames.push_back(harness::capture());
            if (flips == openingFlips) throw harness::Stop{};
        });
        ASSERT_TRUE(harness::runUntilStopped([] { revealPair(); }));
        ASSERT_EQ(frames.size(), 3u);
        for (int s = 0; s < 20; ++s) {
            SCOPED_TRACE(s);
            EXPECT_FALSE(bright(frames[0], s));
            EXPECT_EQ(bright(frames[1], s), s == c.first);
            EXPECT_EQ(bright(frames[2], s), s == c.first || s == c.second);
        }
        // The pair is the one dealt together.
        EXPECT_EQ(slotPair[c.first], slotPair[c.second]);
        EXPECT_EQ(slotCard[c.first], drawnCards[2 * slotPair[c.first]]);
    }
}

TEST_F(RevealScreen, DimsEachFaceTo156Of255AndLeavesTheCardBorderAndTheRestOfTheTable)
{
    tick({2, 3});
    const Picture backgroundPicture = harness::capture(background);
    Picture dimmed;
    int flips = 0;
    harness::onFlip([&](const harness::Moment&) {
        if (++flips == openingFlips - 2) {
            dimmed = harness::capture();
            throw harness::Stop{};
        }
    });
    ASSERT_TRUE(harness::runUntilStopped([] { revealPair(); }));
    ASSERT_EQ(dimmed.width, 800);

    // The menu is covered from background, all but its top two rows.
    EXPECT_TRUE(dimmed.sameRegion(backgroundPicture, 650, 450, 140, 140));
    EXPECT_TRUE(dimmed.sameRegion(table, 650, 448, 136, 2));

    int faceWorse = 0, borderChanged = 0;
    for (int s = 0; s < 20; ++s) {
        for (int y = 0; y < atlas::cardHeight; ++y) {
            for (int x = 0; x < atlas::cardWidth; ++x) {
                const Pixel was = table.at(cardX[s] + x, cardY[s] + y);
                const Pixel now = dimmed.at(cardX[s] + x, cardY[s] + y);
                if (x < atlas::faceWidth && y < atlas::faceHeight) {
                    for (auto channel : {&Pixel::r, &Pixel::g, &Pixel::b}) {
                        const double expected = was.*channel * 156.0 / 255.0;
                        faceWorse += std::fabs(now.*channel - expected) > 1.0 ? 1 : 0;
                    }
                } else {
                    borderChanged += now != was ? 1 : 0;
                }
            }
        }
    }
    EXPECT_EQ(faceWorse, 0);
    EXPECT_EQ(borderChanged, 0);
    // Nothing else of the table changes: the row boxes, the felt around and between the cards.
    EXPECT_TRUE(dimmed.sameRegion(table, 0, 55, 160, 545));
    EXPECT_TRUE(dimmed.sameRegion(table, 607, 55, 43, 545));
    EXPECT_TRUE(dimmed.sameRegion(table, 160, 560, 447, 40));
}

TEST_F(RevealScreen, PlaysTheSampleTwiceHalfASecondApartOnlyWithSoundsOn)
{
    for (const int sounds : {1, 0}) {
        SCOPED_TRACE(sounds);
        resetTable();
        tick({1, 4});
        soundsOn = sounds;
        run(clickOn(okButton));
        EXPECT_EQ(polls, 3);

        std::vector<Event> kinds;
        std::vector<double> rests;
        for (const auto& r : harness::log()) {
            kinds.push_back(r.kind);
            if (r.kind == Event::Rest) rests.push_back(r.seconds);
        }
        std::vector<Event> expected;
        std::vector<double> expectedRests;
        auto banner = [&] {
            for (int i = 0; i < 30; ++i) {
                expected.insert(expected.end(), {Event::Flip, Event::Rest});
                expectedRests.push_back(0.01);
            }
        };
        banner();
        expected.insert(expected.end(), {Event::Flip, Event::Rest});  // the dimmed grid
        if (sounds == 1) expected.push_back(Event::Sample);
        expected.insert(expected.end(), {Event::Flip, Event::Rest});  // the first card
        if (sounds == 1) expected.push_back(Event::Sample);
        expected.push_back(Event::Flip);  // the second card, and the wait at once
        // The wait: its button, then the highlight as the pointer comes, then the click.
        expectedRests.insert(expectedRests.end(), {0.5, 0.5, 0.001, 0.001});
        expected.insert(expected.end(),
                        {Event::Poll, Event::Flip, Event::Rest, Event::Poll, Event::Flip, Event::Rest, Event::Poll});
        banner();
        EXPECT_EQ(kinds, expected);
        EXPECT_EQ(rests, expectedRests);

        const auto samples = harness::recordsOf(Event::Sample);
        ASSERT_EQ(samples.size(), sounds == 1 ? 2u : 0u);
        for (const auto& r : samples) {
            EXPECT_EQ(r.sample, revealSound);
            EXPECT_FLOAT_EQ(r.gain, 1.2f);
            EXPECT_FLOAT_EQ(r.pan, 0.0f);
            EXPECT_FLOAT_EQ(r.speed, 1.0f);
            EXPECT_EQ(r.mode, ALLEGRO_PLAYMODE_ONCE);
            EXPECT_TRUE(r.keptId);  // kept by the seam, to stop it should the output never play it
        }
        if (sounds == 1) {
            EXPECT_DOUBLE_EQ(samples[1].time - samples[0].time, 0.5);
        }
    }
}

// The pointer comes at the wait's first poll and the buttons go down from the second; Escape at
// the seventh ends a wait that goes on. The wait flips its button, then only a change of the
// highlight; a press held since before the wait closes nothing.
TEST_F(RevealScreen, ContinueButtonHighlightsAndClosesOnlyWithinItsHitAreaAndOnlyOnAPrimaryClick)
{
    struct Case {
        Input pointer;
        bool inside;
    };
    const Case cases[] = {
        {at(655, 519), true},  {at(777, 543), true},  {at(700, 530), true},
        {at(654, 530), false}, {at(778, 530), false}, {at(700, 518), false}, {at(700, 544), false},
    };
    for (const Case& c : cases) {
        for (const int buttons : {0, 1, 2, 3}) {
            for (const bool heldFromTheStart : {false, true}) {
                if (heldFromTheStart && buttons != 1) continue;
                SCOPED_TRACE(testing::Message() << c.pointer.x << "," << c.pointer.y << " mask " << buttons
                                                << (heldFromTheStart ? ", held from the first poll" : ""));
                resetTable();
                tick({3});
                std::vector<Picture> waitFrames;
                harness::onFlip([&](const harness::Moment& m) {
                    if (m.phase == harness::Phase::ContinueWait) {
                        waitFrames.push_back(harness::captureRegion(nullptr, 650, 515, 134, 35));
                    }
                });
                const Input down = at(c.pointer.x, c.pointer.y, buttons);
                run({{1, heldFromTheStart ? down : c.pointer}, {2, down}, {7, escape()}});
                harness::onFlip({});
                const bool closes = c.inside && buttons == 1 && !heldFromTheStart;
                EXPECT_EQ(polls, closes ? 3 : 7);
                // The first frame still sees the pointer as it was before the screen opened.
                ASSERT_EQ(waitFrames.size(), c.inside ? 2u : 1u);
                if (c.inside) {
                    EXPECT_FALSE(waitFrames[0] == waitFrames[1]) << "highlight";
                }
                if (closes) {
                    EXPECT_EQ(hotItem, HOT_REVEAL_OK);
                }
                for (int mark : rowMarks) EXPECT_EQ(mark, 0);
            }
        }
    }
}

// Escape seen before the reveal, pressed on the window during its opening (taken at the next
// flip) or held at the wait's first poll: the reveal shows that frame and no other, and the
// closing only clears the ticks and the press; the grid stays dimmed and the caption is not
// shown again, for the closing fade to darken the picture as it stands.
TEST_F(RevealScreen, EscapeEndsTheRevealAtItsNextFrameAndTheClosingOnlyClearsTheTicks)
{
    struct Case {
        const char* when;
        int sentAtFlip;  // 0: seen by a poll before the reveal; -1: held at the wait's first poll
        size_t flips, polls;
        int samples;
    };
    const Case cases[] = {
        {"before the reveal", 0, 0, 0, 0},
        {"during the caption", 10, 11, 0, 0},
        {"at the caption's last step", 30, 31, 0, 0},
        {"at the dimmed grid", 31, 32, 0, 1},
        {"at the first card", 32, 33, 0, 2},
        {"at the wait's first poll", -1, 34, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        resetTable();
        tick({2, 3});
        soundsOn = 1;
        if (c.sentAtFlip == 0) {
            harness::hold({0, 0, 1, true});
            pollInput();
            harness::clearLog();
        }
        harness::hold({0, 0, 1, c.sentAtFlip < 0});
        Picture lastFlip = table;
        const long base = harness::moment().flips;
        harness::onFlip([&](const harness::Moment& m) {
            if (m.flips - base == c.sentAtFlip) harness::pressKeyOnWindow(ALLEGRO_KEY_ESCAPE);
            lastFlip = harness::capture();
        });
        revealPair();
        harness::onFlip({});
        EXPECT_EQ(harness::recordsOf(Event::Flip).size(), c.flips);
        EXPECT_EQ(harness::recordsOf(Event::Poll).size(), c.polls);
        EXPECT_EQ(harness::recordsOf(Event::Sample).size(), static_cast<size_t>(c.samples));
        for (int mark : rowMarks) EXPECT_EQ(mark, 0);
        EXPECT_EQ(mouse.buttons, 0) << "the press is forgotten";
        EXPECT_TRUE(harness::capture() == lastFlip) << "nothing drawn after the last frame";
        EXPECT_TRUE(escapeDown()) << "Escape stays down for the table to end the game";
    }
}

TEST_F(RevealScreen, ClosingUnticksUndimsShowsTheGridCaptionAndForgetsThePress)
{
    tick({2, 4});
    // The closing press is held on: the table must not take it for a click on settings.
    run({{1, okButton}, {2, pressed(okButton)}});
    const Picture after = harness::capture();
    for (int mark : rowMarks) EXPECT_EQ(mark, 0);
    for (int s = 0; s < 20; ++s) EXPECT_TRUE(bright(after, s)) << s;
    EXPECT_EQ(mouse.buttons, 0);
    pollInput();
    EXPECT_EQ(hotItem, HOT_MENU_SETTINGS);
    EXPECT_EQ(prevMouseButtons, 0) << "no click on the settings button behind";
    EXPECT_EQ(al_get_target_bitmap(), backBuffer);

    // The caption is the grid's: its rows 0-49 are what the grid caption alone makes of the table.
    showBanner(atlas::bannerGridY);
    EXPECT_TRUE(after.sameRegion(harness::capture(), 0, 0, 800, 50));
    showBanner(atlas::bannerRevealY);
    EXPECT_FALSE(after.sameRegion(harness::capture(), 0, 0, 800, 50));
}

// The pointer rests on the button: the wait flips its button, then the highlight once, and the
// thousand polls after that draw and flip nothing.
TEST_F(RevealScreen, AThousandPollsOfHoveringOverTheButtonFlipOnceForTheHighlight)
{
    tick({1, 2});
    Input escapeThere = okButton;
    escapeThere.escape = true;
    std::vector<Picture> waitFrames;
    harness::onFlip([&](const harness::Moment& m) {
        if (m.phase == harness::Phase::ContinueWait) waitFrames.push_back(harness::capture());
    });
    run({{1, okButton}, {1003, escapeThere}});
    harness::onFlip({});
    EXPECT_EQ(polls, 1003);
    ASSERT_EQ(waitFrames.size(), 2u);
    EXPECT_EQ(hotItem, HOT_REVEAL_OK);
    EXPECT_GT(waitFrames[1].differences(waitFrames[0], 650, 515, 134, 35), 0) << "the highlight shows";
    EXPECT_TRUE(waitFrames[1] == harness::capture())
        << waitFrames[1].differences(harness::capture(), 0, 0, 800, 600) << " pixels differ";
}

TEST_F(RevealScreen, RevealsOverAndOverLeaveTheGridExactlyAsLaid)
{
    // The card pictures have see-through corners and a soft shadow: brought back by drawing
    // them over the dimmed picture, those would darken a little more with every reveal.
    const Picture laid = harness::capture(canvas);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        tick({1 + round % 4, 1 + (round + 2) % 4});
        run(clickOn(okButton));
        // The grid region, below the caption's rows, is the laid grid to the pixel.
        const Picture grid = harness::capture();
        EXPECT_TRUE(grid.sameRegion(laid, 150, 55, 456, 510))
            << grid.differences(laid, 150, 55, 456, 510) << " pixels differ";
    }
}
