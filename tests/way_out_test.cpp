// Escape and the close box end the game at once, from anywhere: at every screen and animation of a
// trick, a tap of Escape (a key press on the window, or the key held for a single poll) or a click
// on the close box is followed by at most a frame or two of what was running, then the closing
// fade, and the game ends. Nothing more is dealt, flown or laid once it is seen.
#include <gtest/gtest.h>

#include <allegro5/allegro.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "app/app.h"
#include "core/game_state.h"
#include "harness/harness.h"
#include "harness/player.h"
#include "screens/screens.h"

using harness::Event;
using harness::Phase;

namespace {

enum class Way { KeyPress, KeyHeldOnePoll, CloseBox };

// A moment of the trick that passes every screen: the n-th flip or poll of a phase's own loop (not
// of the phases it runs inside it), the phase perhaps run inside another.
struct Moment {
    const char* name;
    Phase phase;
    Phase within;  // Phase::Outside for anywhere
    Event count;   // Flip or Poll
    long n;
};

constexpr Moment moments[] = {
    {"TitleFadeIn", Phase::Title, Phase::Outside, Event::Flip, 10},
    {"TitleWait", Phase::Title, Phase::Outside, Event::Poll, 50},
    {"TitleFadeOut", Phase::Title, Phase::Outside, Event::Flip, 40},
    {"DealFlight", Phase::Deal, Phase::Outside, Event::Flip, 10},
    {"DealPlacing", Phase::Deal, Phase::Outside, Event::Flip, 34},
    {"DealBanner", Phase::Banner, Phase::Deal, Event::Flip, 5},
    {"DealingWait", Phase::ContinueWait, Phase::Deal, Event::Poll, 2},
    {"Gather", Phase::Gather, Phase::Outside, Event::Flip, 5},
    {"Return", Phase::Return, Phase::Outside, Event::Flip, 5},
    {"GridFlight", Phase::Grid, Phase::Outside, Event::Flip, 10},
    {"GridPlacing", Phase::Grid, Phase::Outside, Event::Flip, 34},
    {"GridBanner", Phase::Banner, Phase::Grid, Event::Flip, 5},
    {"Table", Phase::Table, Phase::Outside, Event::Poll, 5},
    {"RevealOpening", Phase::Reveal, Phase::Outside, Event::Flip, 1},
    {"RevealWait", Phase::ContinueWait, Phase::Reveal, Event::Poll, 2},
    {"Settings", Phase::Settings, Phase::Outside, Event::Poll, 5},
    {"Sweep", Phase::Sweep, Phase::Outside, Event::Flip, 5},
};

struct Case {
    Moment moment;
    Way way;
};

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (const Moment& m : moments) {
        cases.push_back({m, Way::KeyPress});
        cases.push_back({m, Way::CloseBox});
        // Only a loop that polls can see a key held for one poll.
        if (m.count == Event::Poll) cases.push_back({m, Way::KeyHeldOnePoll});
    }
    return cases;
}

std::string nameOf(const Case& c)
{
    const char* ways[] = {"KeyPress", "KeyHeldOnePoll", "CloseBox"};
    return std::string(c.moment.name) + "_" + ways[static_cast<int>(c.way)];
}
std::string caseName(const testing::TestParamInfo<Case>& info) { return nameOf(info.param); }
void PrintTo(const Case& c, std::ostream* out) { *out << nameOf(c); }

bool reached(const Moment& m, Event now)
{
    if (now != m.count || harness::moment().phase != m.phase) return false;
    if (m.within != Phase::Outside && !harness::inside(m.within)) return false;
    return (now == Event::Flip ? harness::ownFlips() : harness::ownPolls()) == m.n;
}

class EscapeAnywhere : public harness::GameTest, public testing::WithParamInterface<Case> {
protected:
    void leaveNow(Way way)
    {
        leftAt = harness::moment().flips;
        if (way == Way::KeyPress) harness::pressKeyOnWindow(ALLEGRO_KEY_ESCAPE);
        if (way == Way::CloseBox) harness::clickCloseBox();
        if (way == Way::KeyHeldOnePoll) escapeAtPoll = harness::moment().polls + 1;
    }

    void watch(Event now)
    {
        if (leftAt < 0 && reached(GetParam().moment, now)) leaveNow(GetParam().way);
        if (leftAt >= 0 && fadeBegan < 0 && harness::moment().phase == Phase::Shutdown) {
            fadeBegan = harness::moment().flips - leftAt;
        }
    }

    harness::Player player;
    long escapeAtPoll = -1;
    long leftAt = -1;     // flips when Escape or the close box came
    long fadeBegan = -1;  // flips from then to the closing fade's first
};

}  // namespace

TEST_P(EscapeAnywhere, EndsAfterAFrameOrTwoThroughTheClosingFade)
{
    std::srand(2026);
    harness::planEveryScreen(player);
    harness::script([this](const harness::Moment& m) {
        harness::Input in = player.next(m);
        in.escape = m.polls + 1 == escapeAtPoll;
        return in;
    });
    harness::onFlip([this](const harness::Moment&) { watch(Event::Flip); });
    harness::onPoll([this](const harness::Moment&) { watch(Event::Poll); });
    showTitleScreen();
    runMainTableScreen();

    ASSERT_GE(leftAt, 0) << "the trick never reached " << GetParam().moment.name;
    ASSERT_GE(fadeBegan, 0) << "the closing fade never came";
    // The fade flips its first step after its first rest, so the count includes that flip.
    EXPECT_LE(fadeBegan, 3) << "frames shown after leaving, the fade's first step included";
    EXPECT_TRUE(harness::endsWithClosingFade());
    EXPECT_EQ(harness::moment().flips - leftAt, fadeBegan + 29) << "nothing after the fade";
    EXPECT_EQ(display, nullptr) << "the game has shut down";
}

INSTANTIATE_TEST_SUITE_P(EveryPhase, EscapeAnywhere, testing::ValuesIn(allCases()), caseName);
