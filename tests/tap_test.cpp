// A quick tap: the primary button pressed and let go between two polls, so that no read of the
// mouse's state ever shows it held, as a touch screen, a remote desktop or an accessibility tool
// sends it. The window's events carry it, and it acts once, on the control where it was made,
// on every control of the game; a tap made before a screen showed its controls acts on nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>

#include "core/game_state.h"
#include "harness/harness.h"
#include "harness/player.h"
#include "input/input.h"

using harness::Input;
using harness::over;
using harness::Phase;

namespace {

// Puts a press and its release over the control on the window's queue, at the first read that
// asks and never again; every read shows the pointer away from the controls, no button held.
harness::Where tapOnce(int hotId)
{
    auto done = std::make_shared<bool>(false);
    return [hotId, done] {
        if (!*done) {
            const Input there = over(hotId);
            harness::pressButtonOnWindow(there.x, there.y);
            harness::releaseButtonOnWindow(there.x, there.y);
            *done = true;
        }
        return harness::awayFromControls;
    };
}

// A waiting screen's script: the tap at its second poll, away from the controls otherwise.
harness::WaitScript tapAtSecondPoll(int hotId, long& lastPoll)
{
    harness::Where tap = tapOnce(hotId);
    return [tap, &lastPoll](long poll) {
        lastPoll = poll;
        return poll == 2 ? tap() : harness::awayFromControls;
    };
}

// In the settings panel: a tap on the option at poll 2, a tap on the close button at poll 5.
harness::WaitScript tapOptionThenClose(int hotId, long& lastPoll)
{
    harness::Where option = tapOnce(hotId), close = tapOnce(HOT_SETTINGS_OK);
    return [option, close, &lastPoll](long poll) {
        lastPoll = poll;
        if (poll == 2) return option();
        if (poll == 5) return close();
        return harness::awayFromControls;
    };
}

class Tap : public harness::TableTest {
protected:
    void beforeStart() override { std::srand(77); }

    // Leaves by Escape a few frames after the plan so far.
    void thenLeave()
    {
        for (int i = 0; i < 5; ++i) player.idle();
        player.idle(harness::withEscape(harness::awayFromControls));
    }
};

}  // namespace

// The waiting screens: the tap at a poll acts at the next, as a click does.
struct WaitingControl {
    const char* name;
    int hotId;
    long closingPoll;  // the screen's last poll: the one after the tap that closes it
};
const WaitingControl waitingControls[] = {
    {"Dalej", HOT_DEAL_OK, 3},
    {"RevealContinue", HOT_REVEAL_OK, 3},
    {"SettingsClose", HOT_SETTINGS_OK, 3},
    {"Deck24", HOT_DECK_24, 6},
    {"Deck52", HOT_DECK_52, 6},
    {"Animations", HOT_ANIMATIONS, 6},
    {"Sounds", HOT_SOUNDS, 6},
};

void PrintTo(const WaitingControl& c, std::ostream* os) { *os << c.name; }

class TapOnAWaitingScreen : public Tap, public testing::WithParamInterface<WaitingControl> {};

TEST_P(TapOnAWaitingScreen, ActsOnceAtTheNextPoll)
{
    const WaitingControl& c = GetParam();
    long lastPoll = 0;
    player.idle();
    if (c.hotId == HOT_DEAL_OK) {
        player.dealingWait = tapAtSecondPoll(c.hotId, lastPoll);
    } else {
        player.click(over(HOT_ROW_1));
        if (c.hotId == HOT_REVEAL_OK) {
            player.revealWait = tapAtSecondPoll(c.hotId, lastPoll);
            player.click(over(HOT_MENU_REVEAL));
        } else {
            player.settingsPanel = c.hotId == HOT_SETTINGS_OK ? tapAtSecondPoll(c.hotId, lastPoll)
                                                              : tapOptionThenClose(c.hotId, lastPoll);
            player.click(over(HOT_MENU_SETTINGS));
        }
    }
    thenLeave();
    EXPECT_FALSE(runThrough(0)) << "the game ends by Escape";
    EXPECT_EQ(lastPoll, c.closingPoll) << "the screen closed at that poll";
    EXPECT_EQ(deckSize, c.hotId == HOT_DECK_24 ? 24 : c.hotId == HOT_DECK_52 ? 52 : 32);
    EXPECT_EQ(animationsOn, c.hotId == HOT_ANIMATIONS ? 0 : 1) << "flipped once";
    EXPECT_EQ(soundsOn, c.hotId == HOT_SOUNDS ? 0 : 1) << "flipped once";
    EXPECT_EQ(harness::timesBegun(Phase::Grid), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryControl, TapOnAWaitingScreen, testing::ValuesIn(waitingControls),
                         [](const testing::TestParamInfo<WaitingControl>& control) { return control.param.name; });

// The main table: the tap read at a frame's poll acts in the next frame. Row 2 is ticked by a
// plain click first, so that a tapped box makes two ticks and the reveal has rows to go by.
struct TableControl {
    const char* name;
    int hotId;
    int ticks;  // rows ticked at the end, as a bit mask: a box tapped once stays ticked
    long reveals, settings, sweeps;
    bool exits;
};
const TableControl tableControls[] = {
    {"Row1", HOT_ROW_1, 0b0011, 0, 0, 0, false},
    {"Row3", HOT_ROW_3, 0b0110, 0, 0, 0, false},
    {"Row4", HOT_ROW_4, 0b1010, 0, 0, 0, false},
    {"Reveal", HOT_MENU_REVEAL, 0, 1, 0, 0, false},
    {"Settings", HOT_MENU_SETTINGS, 0b0010, 0, 1, 0, false},
    {"NewDeal", HOT_MENU_NEW_DEAL, 0b0010, 0, 0, 1, false},
    {"Exit", HOT_MENU_EXIT, 0b0010, 0, 0, 0, true},
};

void PrintTo(const TableControl& c, std::ostream* os) { *os << c.name; }

class TapOnTheTable : public Tap, public testing::WithParamInterface<TableControl> {};

TEST_P(TapOnTheTable, ActsOnce)
{
    const TableControl& c = GetParam();
    animationsOn = 0;
    player.idle();
    player.click(over(HOT_ROW_2));
    player.readAt(player.nextFrame(), tapOnce(c.hotId));
    thenLeave();
    EXPECT_FALSE(runThrough(0));
    int ticks = 0;
    for (int i = 0; i < gridRows; ++i) ticks |= rowMarks[i] > 0 ? 1 << i : 0;
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_EQ(harness::timesBegun(Phase::Reveal), c.reveals);
    EXPECT_EQ(harness::timesBegun(Phase::Settings), c.settings);
    EXPECT_EQ(harness::timesBegun(Phase::Sweep), c.sweeps);
    EXPECT_EQ(escapeDown(), !c.exits) << (c.exits ? "left by the exit button" : "left by Escape");
    EXPECT_TRUE(harness::endsWithClosingFade());
}

INSTANTIATE_TEST_SUITE_P(EveryControl, TapOnTheTable, testing::ValuesIn(tableControls),
                         [](const testing::TestParamInfo<TableControl>& control) { return control.param.name; });

// A tap on Dalej's place while the cards still fly was made before the button showed: the
// dealing wait ignores it, and waits for a click of its own.
TEST_F(Tap, MadeWhileTheCardsFlyActsOnNothingInTheDealingWait)
{
    animationsOn = 1;
    harness::Where tap = tapOnce(HOT_DEAL_OK);
    afterFlip = [tap](const harness::Moment& m) {
        if (m.phase == Phase::Deal && m.flips > 100) tap();
    };
    long lastPoll = 0;
    player.dealingWait = [&lastPoll](long poll) {
        lastPoll = poll;
        return poll < 50 ? harness::awayFromControls : harness::clickThrough(HOT_DEAL_OK)(poll - 49);
    };
    player.idle();
    thenLeave();
    EXPECT_FALSE(runThrough(0));
    EXPECT_EQ(lastPoll, 49 + 3) << "the wait ended by the click of its own, not by the early tap";
}
