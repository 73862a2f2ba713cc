// Whole tricks through the real main loop, played the way a spectator plays: memorise a dealt
// pair, find its rows in the grid, tick them, reveal, and see that very pair come back bright
// among the dimmed cards. Every one of the ten pairs of a deal is revealed in turn, so all ten
// row combinations are played; then the settings change the deck and the animations for a second
// deal, and Escape on the settings panel ends the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "core/game_state.h"
#include "harness/harness.h"
#include "harness/player.h"
#include "input/input.h"
#include "screens/screens.h"

using harness::over;

namespace {

class WholeTrick : public harness::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        std::srand(2026);
        // The reveal screen is checked as its wait begins: the pair is shown, the rest dimmed.
        player.revealWait = [this, click = harness::clickThrough(HOT_REVEAL_OK)](long poll) {
            if (poll == 1) {
                EXPECT_TRUE(harness::showsOnlyPairBright(harness::capture(), revealing));
                ++reveals;
            }
            return click(poll);
        };
    }

    // The frame that deals, then the deal checked at the first frame after it.
    void deal()
    {
        player.idle();
        player.then([this] { checkDeal(); });
    }

    void checkDeal()
    {
        ++deals;
        const std::set<int> cards(drawnCards, drawnCards + 20);
        EXPECT_EQ(cards.size(), 20u) << "twenty different cards";
        EXPECT_LT(*cards.rbegin(), deckSize) << "drawn from the deck of " << deckSize;
        EXPECT_EQ(std::set<int>(slotCard, slotCard + 20), cards) << "the grid holds the dealt cards";
        combinations.clear();
    }

    // The spectator memorises dealt pair p, ticks the rows of its two cards and reveals them; the
    // frame after the reveal finds the ticks cleared.
    void playPair(int p)
    {
        player.then([this, p] {
            revealing = p;
            const int a = harness::slotOf(drawnCards[2 * p]), b = harness::slotOf(drawnCards[2 * p + 1]);
            combinations.insert(std::minmax(a / 5, b / 5));
        });
        player.tickRowsOf(p);
        player.click(over(HOT_MENU_REVEAL));
        player.then([] {
            for (int mark : rowMarks) EXPECT_EQ(mark, 0);
        });
    }

    void playEveryPair()
    {
        for (int p = 0; p < 10; ++p) playPair(p);
        player.then([this] { EXPECT_EQ(combinations.size(), 10u) << "every row combination played"; });
    }

    int revealing = 0;
    int deals = 0;
    int reveals = 0;
    std::set<std::pair<int, int>> combinations;
};

}  // namespace

TEST_F(WholeTrick, EveryPairOfTwoDealsComesBackFromItsTickedRows)
{
    // The first deal without flights, from 32 cards.
    animationsOn = 0;
    deal();
    playEveryPair();

    // 24 cards and flights on: the grid on the table stays as it is until the next deal.
    std::vector<int> grid;
    player.then([&] {
        grid.assign(slotCard, slotCard + 20);
        player.settingsPanel = harness::clicksThrough({HOT_DECK_24, HOT_ANIMATIONS, HOT_SETTINGS_OK});
    });
    player.click(over(HOT_MENU_SETTINGS));
    player.then([&] {
        EXPECT_EQ(deckSize, 24);
        EXPECT_EQ(animationsOn, 1);
        EXPECT_EQ(std::vector<int>(slotCard, slotCard + 20), grid);
    });
    player.click(over(HOT_MENU_NEW_DEAL));
    deal();
    playEveryPair();

    // Escape on the settings panel closes it and ends the game.
    bool panelShown = false;
    player.then([&] {
        player.settingsPanel = [&](long) {
            panelShown = !harness::captureRegion(nullptr, 180, 200, 400, 200).sameRegion(
                harness::captureRegion(canvas, 180, 200, 400, 200), 0, 0, 400, 200);
            return harness::withEscape(harness::awayFromControls);
        };
    });
    player.click(over(HOT_MENU_SETTINGS));

    showTitleScreen();
    EXPECT_FALSE(runThrough(0)) << "the game ends by itself";

    EXPECT_EQ(deals, 2);
    EXPECT_EQ(reveals, 20);
    EXPECT_TRUE(panelShown);
    // The game ended through the closing fade: 30 steps, each resting 0.03 s before its flip.
    EXPECT_TRUE(harness::endsWithClosingFade());
}
