// A long evening at the table: 200 deals, each with a reveal, animations off, through the real
// main loop. Each reveal must show the memorised pair, and the heap must not grow with the deals.
// It runs in the instrumented build (build-asan) only, where AddressSanitizer and UBSan also fail
// it on any leak, overflow or undefined behaviour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <vector>

#include "core/game_state.h"
#include "harness/harness.h"
#include "harness/player.h"
#include "input/input.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// From the sanitizer runtime (GCC ships no header for it): bytes its allocator has handed out.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using harness::over;

namespace {

constexpr int sessionDeals = 200;
// The heap in use is compared between the first twenty deals after deal 20, once every cache is
// warm, and the last twenty, as the least over each stretch: the library keeps a buffer of half a
// megabyte that comes and goes, while a leak only ever adds. The growth allowed is far below
// one lost card picture per deal (43 kB) or a few hundred bytes per deal.
constexpr int settledDeals = 20;
constexpr int measuredDeals = 20;
constexpr long allowedGrowthBytes = 32 * 1024;
// Every third pixel of each axis is enough to tell a bright card from a dimmed one.
constexpr int revealStride = 3;

long heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>(info.uordblks + info.hblkhd);
#endif
}

using LongSession = harness::TableTest;

}  // namespace

TEST_F(LongSession, TwoHundredDealsAndRevealsWithoutAnimationsRunCleanAndKeepTheHeapFlat)
{
    std::srand(77);
    animationsOn = 0;
    soundsOn = 1;

    int deals = 0, reveals = 0, wrongReveals = 0;
    std::vector<long> heapAfter(sessionDeals + 1, 0);  // by deal number
    player.revealWait = [&, click = harness::clickThrough(HOT_REVEAL_OK)](long poll) {
        if (poll == 1) {
            ++reveals;
            if (!harness::showsOnlyPairBright(harness::capture(), deals % 10, revealStride)) ++wrongReveals;
        }
        return click(poll);
    };

    // A round: the frame that deals, then the spectator memorises pair (deal mod 10), ticks its
    // rows, reveals (the reveal is checked as its wait begins) and asks for the next deal.
    for (int deal = 1; deal <= sessionDeals; ++deal) {
        player.idle();
        player.then([&] {
            ++deals;
            harness::clearLog();  // the log of one round is all a round needs: the heap stays flat
            heapAfter[static_cast<size_t>(deals)] = heapInUse();
        });
        player.tickRowsOf(deal % 10);
        player.click(over(HOT_MENU_REVEAL));
        player.click(over(deal < sessionDeals ? HOT_MENU_NEW_DEAL : HOT_MENU_EXIT));
    }
    EXPECT_FALSE(runThrough(0)) << "the exit button ends the game";  // after the closing fade and shutdown

#if defined(__SANITIZE_ADDRESS__)
    // Everything the game made and dropped over the session, found now rather than at exit, where
    // the library's own teardown (Mesa's GLX) loses a few objects once, whatever the game did.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "LeakSanitizer found memory lost by the game";
#endif

    EXPECT_EQ(deals, sessionDeals);
    EXPECT_EQ(reveals, sessionDeals);
    EXPECT_EQ(wrongReveals, 0) << "slots shown bright or dimmed wrongly over all reveals";
    EXPECT_TRUE(harness::endsWithClosingFade());
    ASSERT_EQ(deals, sessionDeals);
    const auto first = heapAfter.begin() + settledDeals, last = heapAfter.end() - measuredDeals;
    const long early = *std::min_element(first, first + measuredDeals);
    const long late = *std::min_element(last, heapAfter.end());
    std::printf("heap in use, least over deals %d-%d: %ld bytes; over deals %d-%d: %ld bytes\n", settledDeals,
                settledDeals + measuredDeals - 1, early, sessionDeals - measuredDeals + 1, sessionDeals, late);
    EXPECT_LT(late - early, allowedGrowthBytes) << "the heap grows with the deals";
}
