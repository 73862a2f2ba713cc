// A long evening at the table: 200 deals, each with a reveal, animations off, through the real
// main loop with scripted input. Each reveal must show the memorised pair, and the heap must not
// grow with the deals. scripts/test.sh also runs this under AddressSanitizer and UBSan
// (build-asan), where any leak, overflow or undefined behaviour fails it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <vector>

#include "app/app.h"
#include "core/game_state.h"
#include "gfx/atlas.h"
#include "harness/harness.h"
#include "harness/player.h"
#include "input/input.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// From the sanitizer runtime (GCC ships no header for it): bytes its allocator has handed out.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using harness::awayFromControls;
using harness::continueButton;
using harness::exitButton;
using harness::newDealButton;
using harness::Picture;
using harness::Player;
using harness::pressed;
using harness::revealButton;
using harness::rowBox;
using harness::tableFrameSince;

namespace {

constexpr int sessionDeals = 200;
// The heap in use is compared between the first twenty deals after deal 20, once every cache is
// warm, and the last twenty, as the least over each stretch: the library keeps a buffer of half a
// megabyte that comes and goes, while a leak only ever adds. The growth allowed is far below
// one lost card picture per deal (43 kB) or a few hundred bytes per deal.
constexpr int settledDeals = 20;
constexpr int measuredDeals = 20;
constexpr long allowedGrowthBytes = 32 * 1024;

long heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>(info.uordblks + info.hblkhd);
#endif
}

}  // namespace

TEST(LongSession, TwoHundredDealsAndRevealsWithoutAnimationsRunCleanAndKeepTheHeapFlat)
{
    harness::startGame();
    std::srand(77);
    animationsOn = 0;
    soundsOn = 1;

    // The card pictures, read once: a revealed card must show exactly these wherever opaque.
    std::vector<Picture> cards;
    for (ALLEGRO_BITMAP* face : cardFaces) cards.push_back(harness::capture(face));

    Player player;
    int hotAtFlip = HOT_NONE;
    size_t tableFrom = 0;  // a main-table frame rests 0.001 s after this log position
    auto tableFrameDone = [&] { return tableFrameSince(tableFrom); };
    harness::onFlip([&](const harness::Moment&) { hotAtFlip = hotItem; });
    harness::script([&](const harness::Moment&) { return player.next(); });

    int deals = 0, reveals = 0, wrongReveals = 0;
    std::vector<long> heapAfter(sessionDeals + 1, 0);  // by deal number

    // One round: wait in the dealing wait, continue, memorise pair (deal mod 10), tick its rows,
    // reveal, check the picture, continue, and ask for the next deal (or leave).
    std::function<void()> playRound = [&] {
        player.waitUntil([&] { return hotAtFlip == HOT_DEAL_OK; }, continueButton);
        player.input(pressed(continueButton));
        player.input(awayFromControls);
        player.then([&] {
            harness::clearLog();
            tableFrom = 0;
        });
        player.waitUntil(tableFrameDone, awayFromControls);
        player.then([&] {
            ++deals;
            heapAfter[static_cast<size_t>(deals)] = heapInUse();
            const int p = deals % 10;
            const int a = static_cast<int>(std::find(slotCard, slotCard + 20, drawnCards[2 * p]) - slotCard);
            const int b = static_cast<int>(std::find(slotCard, slotCard + 20, drawnCards[2 * p + 1]) - slotCard);
            Player now;
            now.click(rowBox(a / 5));
            if (b / 5 != a / 5) now.click(rowBox(b / 5));
            now.click(revealButton);
            now.waitUntil([&] { return hotAtFlip == HOT_REVEAL_OK; }, continueButton);
            now.then([&, a, b] {
                ++reveals;
                const Picture shown = harness::capture();
                for (int s = 0; s < 20; ++s) {
                    const Picture& card = cards[static_cast<size_t>(slotCard[s])];
                    const bool bright = harness::shownBright(shown, card, cardX[s], cardY[s], 3);
                    if (bright != (s == a || s == b)) ++wrongReveals;
                }
            });
            now.input(pressed(continueButton));
            now.input(continueButton);
            now.then([&] {
                harness::clearLog();
                tableFrom = 0;
            });
            now.waitUntil(tableFrameDone, awayFromControls);
            now.then([&] {
                Player after;
                if (deals < sessionDeals) {
                    after.click(newDealButton);
                    after.then(playRound);
                } else {
                    after.click(exitButton);
                }
                player = std::move(after);
            });
            player = std::move(now);
        });
    };
    playRound();

    runMainTableScreen();  // returns after the closing fade and the destruction of the bitmaps

#if defined(__SANITIZE_ADDRESS__)
    // Everything the game made and dropped over the session, found now rather than at exit, where
    // the library's own teardown (Mesa's GLX) loses a few objects once, whatever the game did.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "LeakSanitizer found memory lost by the game";
#endif

    harness::onFlip({});
    EXPECT_EQ(deals, sessionDeals);
    EXPECT_EQ(reveals, sessionDeals);
    EXPECT_EQ(wrongReveals, 0) << "slots shown bright or dimmed wrongly over all reveals";
    ASSERT_EQ(deals, sessionDeals);
    const auto first = heapAfter.begin() + settledDeals, last = heapAfter.end() - measuredDeals;
    const long early = *std::min_element(first, first + measuredDeals);
    const long late = *std::min_element(last, heapAfter.end());
    std::printf("heap in use, least over deals %d-%d: %ld bytes; over deals %d-%d: %ld bytes\n", settledDeals,
                settledDeals + measuredDeals - 1, early, sessionDeals - measuredDeals + 1, sessionDeals, late);
    EXPECT_LT(late - early, allowedGrowthBytes) << "the heap grows with the deals";
}
