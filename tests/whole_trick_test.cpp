// Whole tricks through the real main loop, driven by scripted input the way a spectator plays:
// memorise a dealt pair, find its rows in the grid, tick them, reveal, and see that very pair
// come back bright among the dimmed cards. Every one of the ten pairs of a deal is revealed in
// turn, so all ten row combinations are played; then the settings change the deck and the
// animations for a second deal, and Escape on the settings panel ends the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "app/app.h"
#include "core/game_state.h"
#include "gfx/atlas.h"
#include "harness/harness.h"
#include "harness/player.h"
#include "input/input.h"
#include "screens/screens.h"

using harness::awayFromControls;
using harness::continueButton;
using harness::Event;
using harness::Input;
using harness::newDealButton;
using harness::Picture;
using harness::Player;
using harness::pressed;
using harness::revealButton;
using harness::rowBox;
using harness::settingsButton;
using harness::tableFrameSince;

namespace {

// The card in a slot shows at full brightness wherever the card picture is opaque.
bool brightAt(const Picture& shown, int slot)
{
    return harness::shownBright(shown, harness::capture(cardFaces[slotCard[slot]]), cardX[slot], cardY[slot]);
}

int slotOf(int card)
{
    const int* found = std::find(slotCard, slotCard + 20, card);
    return found == slotCard + 20 ? -1 : static_cast<int>(found - slotCard);
}

class WholeTrick : public testing::Test {
protected:
    void SetUp() override
    {
        harness::startGame();
        std::srand(2026);
        // The screens are recognised by the hot item they show: the last one flipped.
        harness::onFlip([this](const harness::Moment&) { hotAtFlip = hotItem; });
        harness::script([this](const harness::Moment&) { return player.next(); });
    }

    void TearDown() override
    {
        harness::onFlip({});
        harness::onPoll({});
    }

    // From the title screen to the dealing wait, where the continue button is pressed.
    void dealAndContinue()
    {
        player.waitUntil([this] { return hotAtFlip == HOT_DEAL_OK; }, continueButton);
        player.input(pressed(continueButton));
        player.input(awayFromControls);  // the poll that ends the wait
        player.then([this] { dealEnded = harness::log().size(); });
        player.waitUntil([this] { return tableFrameSince(dealEnded); }, awayFromControls);
        player.then([this] { checkDeal(); });
    }

    void checkDeal()
    {
        ++deals;
        std::set<int> cards(drawnCards, drawnCards + 20);
        EXPECT_EQ(cards.size(), 20u) << "twenty different cards";
        EXPECT_LT(*cards.rbegin(), deckSize) << "drawn from the deck of " << deckSize;
        EXPECT_EQ(std::set<int>(slotCard, slotCard + 20), cards) << "the grid holds the dealt cards";
        combinations.clear();
    }

    // The spectator memorises dealt pair p, finds its two cards in the grid, ticks their rows
    // and presses the reveal button; on the reveal screen the picture is checked.
    void playPair(int p)
    {
        player.then([this, p] {
            const int first = drawnCards[2 * p], second = drawnCards[2 * p + 1];
            const int a = slotOf(first), b = slotOf(second);
            ASSERT_GE(a, 0);
            ASSERT_GE(b, 0);
            const std::set<int> rows = {a / 5, b / 5};
            combinations.insert(std::minmax(a / 5, b / 5));
            // Queued in front of what follows: tick the rows, reveal, check, continue.
            Player now;
            for (int row : rows) now.click(rowBox(row));
            now.click(revealButton);
            now.waitUntil([this] { return hotAtFlip == HOT_REVEAL_OK; }, continueButton);
            now.then([this, a, b] {
                const Picture shown = harness::capture();
                for (int s = 0; s < 20; ++s) EXPECT_EQ(brightAt(shown, s), s == a || s == b) << "slot " << s;
                ++reveals;
            });
            now.input(pressed(continueButton));
            now.input(continueButton);  // the poll that closes the screen
            now.then([] {
                for (int mark : rowMarks) EXPECT_EQ(mark, 0);
            });
            player.prepend(now);
        });
    }

    void playEveryPair()
    {
        for (int p = 0; p < 10; ++p) playPair(p);
        player.then([this] { EXPECT_EQ(combinations.size(), 10u) << "every row combination played"; });
    }

    Player player;
    int hotAtFlip = HOT_NONE;
    size_t dealEnded = 0;
    int deals = 0;
    int reveals = 0;
    std::set<std::pair<int, int>> combinations;
};

}  // namespace

TEST_F(WholeTrick, EveryPairOfTwoDealsComesBackFromItsTickedRows)
{
    // The first deal without flights, from 32 cards.
    animationsOn = 0;
    dealAndContinue();
    playEveryPair();

    // 24 cards and flights on: the grid on the table stays as it is until the next deal.
    std::vector<int> grid;
    player.then([&] { grid.assign(slotCard, slotCard + 20); });
    player.click(settingsButton);
    player.click({410, 260, 0, false});  // 24
    player.click({410, 290, 0, false});  // animations
    player.click({380, 365, 0, false});  // close
    player.then([&] {
        EXPECT_EQ(deckSize, 24);
        EXPECT_EQ(animationsOn, 1);
        EXPECT_EQ(std::vector<int>(slotCard, slotCard + 20), grid);
    });
    player.click(newDealButton);
    dealAndContinue();
    playEveryPair();

    // Escape on the settings panel closes it and ends the game.
    bool panelShown = false;
    player.click(settingsButton);
    player.then([&] {
        panelShown = !harness::captureRegion(nullptr, 180, 200, 400, 200).sameRegion(
            harness::captureRegion(canvas, 180, 200, 400, 200), 0, 0, 400, 200);
    });
    player.input({0, 0, 0, true});

    showTitleScreen();
    runMainTableScreen();

    EXPECT_TRUE(player.done());
    EXPECT_EQ(deals, 2);
    EXPECT_EQ(reveals, 20);
    EXPECT_TRUE(panelShown);
    // The game ended through the closing fade: 30 steps, each resting 0.03 s before its flip.
    EXPECT_TRUE(harness::endsWithClosingFade());
}
