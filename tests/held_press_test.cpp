// A press acts once, on the control it was pressed on. A button held down from one screen into the
// next, through the animations between them, acts on nothing there, wherever it is dragged, until
// it is released; after the release a fresh click works as usual.
#include <gtest/gtest.h>

#include <allegro5/allegro.h>

#include <cstdlib>
#include <functional>

#include "core/game_state.h"
#include "harness/harness.h"
#include "harness/player.h"
#include "input/input.h"

using harness::Input;
using harness::over;
using harness::Phase;
using harness::pressed;

namespace {

constexpr long heldPolls = 200;  // the press stays down this long into the next screen

// The pointer comes onto the control at poll 1 and presses it at poll 2; a press that began
// before the screen has been let go by then.
harness::WaitScript pressAndKeepDown(int hotId)
{
    return [hotId](long poll) { return poll < 2 ? over(hotId) : pressed(over(hotId)); };
}

// A press held down at the screen's first poll, let go after `heldPolls`, then a fresh click.
harness::WaitScript heldThenClicked(int hotId)
{
    return [hotId](long poll) {
        if (poll <= heldPolls) return pressed(over(hotId));
        const long after = poll - heldPolls;  // 1: let go, 2: pressed again, 3: let go: the click
        return after == 2 ? pressed(over(hotId)) : over(hotId);
    };
}

class HeldPress : public harness::TableTest {
protected:
    void beforeStart() override { std::srand(2026); }

    // From the first read at which `from` holds, the button stays down on `onto` until the main
    // table has polled `heldPolls` times of its own; then the plan goes on.
    void holdOnto(std::function<bool()> from, Input onto)
    {
        player.override = [this, from = std::move(from), onto](const harness::Moment& m, Input& in) {
            if (!holding && from()) {
                holding = true;
                heldFrom = m.tableFrames;
            }
            if (!holding || m.tableFrames - heldFrom > heldPolls) return false;
            in = pressed(onto);
            return true;
        };
    }

    // The table's frames while the press is held, then Escape.
    void idleThenLeave()
    {
        for (int i = 0; i < heldPolls + 10; ++i) player.idle();
        player.idle(harness::withEscape(harness::awayFromControls));
    }

    // Runs a waiting screen's script, noting the last poll at which it was asked.
    harness::WaitScript noting(harness::WaitScript script, long& lastPoll)
    {
        return [script = std::move(script), &lastPoll](long poll) {
            lastPoll = poll;
            return script(poll);
        };
    }

    bool holding = false;
    long heldFrom = 0;
};

}  // namespace

TEST_F(HeldPress, DalejHeldThroughTheGatherReturnAndGridOpensNothingOnTheTable)
{
    animationsOn = 0;
    player.dealingWait = pressAndKeepDown(HOT_DEAL_OK);
    holdOnto([] { return harness::timesBegun(Phase::Grid) == 1; }, over(HOT_DEAL_OK));
    player.idle();  // the frame that deals
    idleThenLeave();
    EXPECT_FALSE(runThrough(0)) << "the game ends by Escape";
    EXPECT_TRUE(holding);
    EXPECT_EQ(harness::timesBegun(Phase::Settings), 0) << "the held press landed on the settings button";
    EXPECT_EQ(harness::timesBegun(Phase::Grid), 1);
}

TEST_F(HeldPress, RevealOkHeldIntoTheTableOpensNothing)
{
    animationsOn = 0;
    player.revealWait = pressAndKeepDown(HOT_REVEAL_OK);
    holdOnto([] { return harness::timesBegun(Phase::Reveal) == 1 && harness::moment().phase == Phase::Table; },
             over(HOT_REVEAL_OK));
    player.idle();
    player.click(over(HOT_ROW_2));
    player.click(over(HOT_MENU_REVEAL));
    idleThenLeave();
    EXPECT_FALSE(runThrough(0)) << "the game ends by Escape";
    EXPECT_TRUE(holding);
    EXPECT_EQ(harness::timesBegun(Phase::Reveal), 1);
    EXPECT_EQ(harness::timesBegun(Phase::Settings), 0) << "the held press landed on the settings button";
}

TEST_F(HeldPress, SettingsCloseHeldOntoTheNewDealButtonDealsNothing)
{
    animationsOn = 0;
    player.settingsPanel = pressAndKeepDown(HOT_SETTINGS_OK);
    holdOnto([] { return harness::timesBegun(Phase::Settings) == 1 && harness::moment().phase == Phase::Table; },
             over(HOT_MENU_NEW_DEAL));
    player.idle();
    player.click(over(HOT_MENU_SETTINGS));
    idleThenLeave();
    EXPECT_FALSE(runThrough(0)) << "the game ends by Escape";
    EXPECT_TRUE(holding);
    EXPECT_EQ(harness::timesBegun(Phase::Settings), 1);
    EXPECT_EQ(harness::timesBegun(Phase::Sweep), 0) << "the held press dealt anew";
}

// Each menu button held into the screen it opens, dragged onto that screen's own control: the
// screen waits until a fresh click, three polls after the press is let go.
TEST_F(HeldPress, RevealButtonHeldOntoTheRevealContinueButtonKeepsTheRevealUntilAFreshClick)
{
    animationsOn = 0;
    long lastPoll = 0;
    player.revealWait = noting(heldThenClicked(HOT_REVEAL_OK), lastPoll);
    player.idle();
    player.click(over(HOT_ROW_1));
    player.readAt(player.nextFrame(), over(HOT_MENU_REVEAL));
    player.readAt(player.nextFrame(), pressed(over(HOT_MENU_REVEAL)));
    player.readAt(player.nextFrame(), pressed(over(HOT_MENU_REVEAL)));  // the reveal opens with the press held on
    player.idle(harness::withEscape(harness::awayFromControls));
    EXPECT_FALSE(runThrough(0)) << "the game ends by Escape";
    EXPECT_EQ(harness::timesBegun(Phase::Reveal), 1);
    EXPECT_EQ(lastPoll, heldPolls + 3) << "the reveal closed at that poll";
}

TEST_F(HeldPress, NewDealHeldOntoDalejKeepsTheDealingWaitUntilAFreshClick)
{
    animationsOn = 0;
    long lastPoll = 0;
    player.idle();
    player.readAt(player.nextFrame(), over(HOT_MENU_NEW_DEAL));
    player.readAt(player.nextFrame(), pressed(over(HOT_MENU_NEW_DEAL)));
    player.readAt(player.nextFrame(), pressed(over(HOT_MENU_NEW_DEAL)));  // sweeps with the press held on
    player.then([&] { player.dealingWait = noting(heldThenClicked(HOT_DEAL_OK), lastPoll); });
    player.idle();  // the frame that deals again
    player.idle(harness::withEscape(harness::awayFromControls));
    EXPECT_FALSE(runThrough(0)) << "the game ends by Escape";
    EXPECT_EQ(harness::timesBegun(Phase::Sweep), 1);
    EXPECT_EQ(harness::timesBegun(Phase::Grid), 2);
    EXPECT_EQ(lastPoll, heldPolls + 3) << "the dealing wait ended at that poll";
}

TEST_F(HeldPress, SettingsButtonHeldOntoADeckOptionChoosesNothingUntilAFreshClick)
{
    animationsOn = 0;
    int deckWhileHeld = 0;
    player.settingsPanel = [&](long poll) {
        if (poll == heldPolls) deckWhileHeld = deckSize;
        if (poll <= heldPolls) return pressed(over(HOT_DECK_24));
        const long after = poll - heldPolls;  // let go, pressed again, let go: the fresh click
        if (after <= 3) return after == 2 ? pressed(over(HOT_DECK_24)) : over(HOT_DECK_24);
        return harness::clickThrough(HOT_SETTINGS_OK)(after - 3);
    };
    player.idle();
    player.readAt(player.nextFrame(), over(HOT_MENU_SETTINGS));
    player.readAt(player.nextFrame(), pressed(over(HOT_MENU_SETTINGS)));
    player.readAt(player.nextFrame(), pressed(over(HOT_MENU_SETTINGS)));  // the panel opens with the press held on
    player.idle(harness::withEscape(harness::awayFromControls));
    EXPECT_FALSE(runThrough(0)) << "the game ends by Escape";
    EXPECT_EQ(deckWhileHeld, 32) << "the held press chose a deck";
    EXPECT_EQ(deckSize, 24) << "the fresh click chose";
}
