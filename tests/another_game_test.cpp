// Another game in the same window, as a web page's end panel starts one: the second and the third
// game, from the same rand seed and the same clicks, show exactly the first game's pictures, flip
// for flip, from the title's first fade step to the closing fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app.h"
#include "core/game_state.h"
#include "harness/harness.h"
#include "harness/player.h"
#include "screens/screens.h"

using harness::Phase;
using harness::Picture;

namespace {

constexpr unsigned seed = 2026;
constexpr int gameCount = 3;

// What one game showed: every picture it flipped, as a hash with the phase that flipped it; and
// whole, the title as composed on canvas (at the title's first flip) and the table as the first
// grid left it (at the table's first poll after it).
struct GameShown {
    std::vector<std::pair<Phase, size_t>> flips;
    Picture title;
    Picture table;
};

size_t hashOf(const Picture& picture)
{
    const std::string_view bytes(reinterpret_cast<const char*>(picture.pixels.data()),
                                 picture.pixels.size() * sizeof(harness::Pixel));
    return std::hash<std::string_view>{}(bytes);
}

std::string differenceIn(const Picture& first, const Picture& later)
{
    return std::to_string(later.differences(first, 0, 0, first.width, first.height)) + " pixels differ";
}

class AnotherGame : public harness::GameTest {
protected:
    void beforeStart() override { harness::keepWindowAfterGame(true); }

    // A game from the title through every screen to the exit button and the closing fade, as
    // main() plays it; the table's frames are counted from this game's first.
    GameShown play()
    {
        GameShown shown;
        std::srand(seed);
        harness::Player player;
        harness::planEveryScreen(player);
        const long framesBefore = harness::moment().tableFrames;
        const long gridsBefore = harness::timesBegun(Phase::Grid);
        harness::script([&](const harness::Moment& m) {
            harness::Moment own = m;
            own.tableFrames -= framesBefore;
            return player.next(own);
        });
        harness::onFlip([&](const harness::Moment& m) {
            if (m.phase == Phase::Title && shown.title.pixels.empty()) shown.title = harness::capture(canvas);
            shown.flips.emplace_back(m.phase, hashOf(harness::capture()));
        });
        harness::onPoll([&](const harness::Moment& m) {
            if (m.phase == Phase::Table && harness::timesBegun(Phase::Grid) > gridsBefore && shown.table.pixels.empty()) {
                shown.table = harness::capture();
            }
        });
        showTitleScreen();
        runMainTableScreen();
        harness::resetScripting();
        return shown;
    }
};

}  // namespace

TEST_F(AnotherGame, ShowsExactlyTheFirstGamesPictures)
{
    const GameShown first = play();
    ASSERT_FALSE(first.title.pixels.empty());
    ASSERT_FALSE(first.table.pixels.empty());
    EXPECT_EQ(first.title.at(0, 0), (harness::Pixel{0, 0, 0, 255})) << "the title's margin is black";

    for (int game = 2; game <= gameCount; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        resetGameState();  // as the page's "Zagraj jeszcze raz" does
        const GameShown later = play();
        EXPECT_TRUE(later.title == first.title) << "the title composed on canvas: " << differenceIn(first.title, later.title);
        EXPECT_TRUE(later.table == first.table) << "the table after the first grid: " << differenceIn(first.table, later.table);
        EXPECT_EQ(later.flips.size(), first.flips.size()) << "pictures flipped";
        const auto [mine, theirs] = std::mismatch(later.flips.begin(), later.flips.end(), first.flips.begin(),
                                                  first.flips.end());
        if (mine != later.flips.end() && theirs != first.flips.end()) {
            ADD_FAILURE() << "flip " << (mine - later.flips.begin()) + 1 << " of " << first.flips.size()
                          << " differs from the first game's (phase " << static_cast<int>(mine->first) << ", first game's phase "
                          << static_cast<int>(theirs->first) << ")";
        }
    }
}
