// A press acts once, on the control it was pressed on. A button held down from one screen into the
// next, through the animations between them, acts on nothing there, wherever it is dragged, until
// it is released; after the release a fresh click works as usual.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/app.h"
#include "core/game_state.h"
#include "harness/harness.h"
#include "harness/player.h"
#include "input/input.h"
#include "screens/screens.h"

using harness::awayFromControls;
using harness::continueButton;
using harness::Input;
using harness::Player;
using harness::pressed;

namespace {

constexpr Input deck24{410, 260, 0, false};
constexpr Input panelCloseButton{380, 365, 0, false};
constexpr long heldPolls = 200;  // the press stays down this long into the next screen

bool running(const std::string& name, const char* within = nullptr)
{
    const auto& ops = harness::operations();
    const bool inside = within == nullptr || std::any_of(ops.begin(), ops.end(), [within](const harness::Operation& o) {
                            return o.name == within;
                        });
    return harness::currentOperation().name == name && inside;
}

long timesBegun(const std::string& name)
{
    const auto& begun = harness::operationsBegun();
    return std::count(begun.begin(), begun.end(), name);
}

class HeldPress : public testing::Test {
protected:
    void SetUp() override
    {
        harness::startGame();
        std::srand(2026);
        animationsOn = 0;  // the presses matter here, not the flights
        harness::script([this](const harness::Moment&) { return player.next(); });
        player.click(awayFromControls);  // ends the title's wait
        player.waitUntil([] { return running("waitForContinueButton", "dealPairs"); }, awayFromControls);
    }

    void TearDown() override
    {
        harness::onPoll({});
        harness::script([](const harness::Moment&) { return Input{}; });
    }

    // The table after a deal, idle.
    void untilTable() { player.waitUntil([] { return running("runMainTableScreen"); }, awayFromControls); }

    void continueDeal()
    {
        player.click(continueButton);
        untilTable();
    }

    // Presses at `from`, moves to `onto` with the button still down and holds it there while the
    // next screen runs for a while.
    void pressAndHold(Input from, Input onto, std::function<bool()> nextScreen)
    {
        player.input(from);
        player.input(pressed(from));
        player.waitUntil(std::move(nextScreen), pressed(onto));
        player.then([this] { heldSince = harness::moment().polls; });
        player.waitUntil([this] { return harness::moment().polls - heldSince >= heldPolls; }, pressed(onto));
        player.input(onto);
    }

    void checkThen(std::function<void()> check) { player.then(std::move(check)); }

    void leave() { player.input({0, 0, 0, true}); }

    void play()
    {
        showTitleScreen();
        runMainTableScreen();
        EXPECT_TRUE(player.done()) << "the script did not play through";
    }

    Player player;
    long heldSince = 0;
};

}  // namespace

TEST_F(HeldPress, DalejHeldThroughTheGatherReturnAndGridOpensNothingOnTheTable)
{
    pressAndHold(continueButton, continueButton, [] { return running("runMainTableScreen"); });
    checkThen([] {
        EXPECT_EQ(timesBegun("runSettingsScreen"), 0) << "the held press landed on the settings button";
        EXPECT_EQ(timesBegun("layOutGrid"), 1);
    });
    leave();
    play();
}

TEST_F(HeldPress, RevealOkHeldIntoTheTableOpensNothing)
{
    continueDeal();
    player.click(harness::rowBox(1));
    player.click(harness::revealButton);
    player.waitUntil([] { return running("waitForContinueButton", "revealPair"); }, continueButton);
    pressAndHold(continueButton, continueButton, [] { return running("runMainTableScreen"); });
    checkThen([] {
        EXPECT_EQ(timesBegun("revealPair"), 1);
        EXPECT_EQ(timesBegun("runSettingsScreen"), 0) << "the held press landed on the settings button";
    });
    leave();
    play();
}

TEST_F(HeldPress, SettingsCloseHeldOntoTheNewDealButtonDealsNothing)
{
    continueDeal();
    player.click(harness::settingsButton);
    player.waitUntil([] { return running("runSettingsScreen"); }, panelCloseButton);
    pressAndHold(panelCloseButton, harness::newDealButton, [] { return running("runMainTableScreen"); });
    checkThen([] {
        EXPECT_EQ(timesBegun("sweepGrid"), 0) << "the held press dealt anew";
        EXPECT_EQ(timesBegun("runSettingsScreen"), 1);
    });
    leave();
    play();
}

// Each menu button held into the screen it opens, dragged onto that screen's own control.
TEST_F(HeldPress, RevealButtonHeldOntoTheRevealContinueButtonKeepsTheRevealUntilAFreshClick)
{
    continueDeal();
    player.click(harness::rowBox(0));
    pressAndHold(harness::revealButton, continueButton, [] { return running("waitForContinueButton", "revealPair"); });
    checkThen([] { EXPECT_TRUE(running("waitForContinueButton", "revealPair")) << "the held press closed the reveal"; });
    player.click(continueButton);
    untilTable();
    checkThen([] { EXPECT_EQ(timesBegun("revealPair"), 1); });
    leave();
    play();
}

TEST_F(HeldPress, NewDealHeldOntoDalejKeepsTheDealingWaitUntilAFreshClick)
{
    continueDeal();
    pressAndHold(harness::newDealButton, continueButton, [] { return timesBegun("dealPairs") == 2 && running("waitForContinueButton", "dealPairs"); });
    checkThen([] { EXPECT_TRUE(running("waitForContinueButton", "dealPairs")) << "the held press ended the wait"; });
    continueDeal();
    checkThen([] {
        EXPECT_EQ(timesBegun("sweepGrid"), 1);
        EXPECT_EQ(timesBegun("layOutGrid"), 2);
    });
    leave();
    play();
}

TEST_F(HeldPress, SettingsButtonHeldOntoADeckOptionChoosesNothingUntilAFreshClick)
{
    continueDeal();
    pressAndHold(harness::settingsButton, deck24, [] { return running("runSettingsScreen"); });
    checkThen([] { EXPECT_EQ(deckSize, 32) << "the held press chose a deck"; });
    player.click(deck24);
    checkThen([] { EXPECT_EQ(deckSize, 24); });
    leave();
    play();
}
