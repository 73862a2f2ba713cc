// A long evening at the table: 200 deals, each with a reveal, animations off, through the real
// main loop with scripted input. Each reveal must show the memorised pair, and the heap must not
// grow with the deals. scripts/test.sh also runs this under AddressSanitizer and UBSan
// (build-asan), where any leak, overflow or undefined behaviour fails it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <malloc.h>
#include <vector>

#include "app/app.h"
#include "app/game_state.h"
#include "gfx/atlas.h"
#include "harness/harness.h"
#include "input/input.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// From the sanitizer runtime (GCC ships no header for it): bytes its allocator has handed out.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using harness::Event;
using harness::Input;
using harness::Picture;

namespace {

constexpr int sessionDeals = 200;
// The heap in use is compared between the first twenty deals after deal 20, once every cache is
// warm, and the last twenty, as the least over each stretch: the library keeps a buffer of half a
// megabyte that comes and goes, while a leak only ever adds. The growth allowed is far below
// one lost card picture per deal (43 kB) or a few hundred bytes per deal.
constexpr int settledDeals = 20;
constexpr int measuredDeals = 20;
constexpr long allowedGrowthBytes = 32 * 1024;

constexpr Input continueButton{700, 530, 0, false};  // dealing and reveal continue buttons
constexpr Input revealButton{700, 460, 0, false};
constexpr Input newDealButton{700, 495, 0, false};
constexpr Input exitButton{700, 565, 0, false};

Input pressed(Input in)
{
    in.buttons = 1;
    return in;
}
Input rowBox(int row) { return {619, 103 + 124 * row, 0, false}; }

long heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>(info.uordblks + info.hblkhd);
#endif
}

// The player as a queue: inputs for one mouse read each, waits that hold an input until the game
// gets somewhere, and actions run at that moment.
class Player {
public:
    void input(Input in) { steps.push_back({in, nullptr, nullptr}); }
    void click(Input at)
    {
        input(at);
        input(pressed(at));
        input(at);
    }
    void waitUntil(std::function<bool()> condition, Input meanwhile) { steps.push_back({meanwhile, std::move(condition), nullptr}); }
    void then(std::function<void()> action) { steps.push_back({{}, nullptr, std::move(action)}); }

    Input next()
    {
        while (!steps.empty()) {
            Step step = std::move(steps.front());
            steps.pop_front();
            if (step.action) {
                step.action();
                continue;
            }
            if (step.condition && step.condition()) continue;
            if (step.condition) steps.push_front(step);
            return last = step.in;
        }
        return last;
    }

private:
    struct Step {
        Input in;
        std::function<bool()> condition;
        std::function<void()> action;
    };
    std::deque<Step> steps;
    Input last;
};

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
    auto tableFrameSince = [&] {
        const auto& log = harness::log();
        for (size_t i = tableFrom; i < log.size(); ++i) {
            if (log[i].kind == Event::Rest && log[i].seconds == 0.001) return true;
        }
        return false;
    };
    harness::onFlip([&](const harness::Moment&) { hotAtFlip = hotItem; });
    harness::script([&](const harness::Moment&) { return player.next(); });

    int deals = 0, reveals = 0, wrongReveals = 0;
    std::vector<long> heapAfter(sessionDeals + 1, 0);  // by deal number

    // One round: wait in the dealing wait, continue, memorise pair (deal mod 10), tick its rows,
    // reveal, check the picture, continue, and ask for the next deal (or leave).
    std::function<void()> playRound = [&] {
        player.waitUntil([&] { return hotAtFlip == HOT_DEAL_OK; }, continueButton);
        player.input(pressed(continueButton));
        player.input({50, 300, 0, false});
        player.then([&] {
            harness::clearLog();
            tableFrom = 0;
        });
        player.waitUntil(tableFrameSince, {50, 300, 0, false});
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
                    bool bright = true;
                    for (int y = 0; y < atlas::faceHeight && bright; y += 3) {
                        for (int x = 0; x < atlas::faceWidth && bright; x += 3) {
                            if (card.at(x, y).a == 255 && shown.at(cardX[s] + x, cardY[s] + y) != card.at(x, y)) {
                                bright = false;
                            }
                        }
                    }
                    if (bright != (s == a || s == b)) ++wrongReveals;
                }
            });
            now.input(pressed(continueButton));
            now.input(continueButton);
            now.then([&] {
                harness::clearLog();
                tableFrom = 0;
            });
            now.waitUntil(tableFrameSince, {50, 300, 0, false});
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
