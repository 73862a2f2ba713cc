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

#include "core/game_state.h"
#include "harness/harness.h"
#include "harness/scripted_trick.h"

using harness::Event;
using harness::Operation;

namespace {

enum class Way { KeyPress, KeyHeldOnePoll, CloseBox };

// A moment of the scripted trick: the n-th flip or poll of an operation's own loop (not of those it
// calls), the operation perhaps called from another.
struct Phase {
    const char* name;
    const char* operation;
    const char* within;  // an operation further out, or nullptr for any
    Event count;         // Flip or Poll
    long n;
};

constexpr Phase phases[] = {
    {"TitleFadeIn", "showTitleScreen", nullptr, Event::Flip, 10},
    {"TitleWait", "showTitleScreen", nullptr, Event::Poll, 50},
    {"TitleFadeOut", "showTitleScreen", nullptr, Event::Flip, 40},
    {"DealFlight", "dealPairs", nullptr, Event::Flip, 10},
    {"DealPlacing", "dealPairs", nullptr, Event::Flip, 34},
    {"DealBanner", "showBanner", "dealPairs", Event::Flip, 5},
    {"DealingWait", "waitForContinueButton", "dealPairs", Event::Poll, 2},
    {"Gather", "gatherDealtCards", nullptr, Event::Flip, 5},
    {"Return", "returnDeck", nullptr, Event::Flip, 5},
    {"GridFlight", "layOutGrid", nullptr, Event::Flip, 10},
    {"GridPlacing", "layOutGrid", nullptr, Event::Flip, 34},
    {"GridBanner", "showBanner", "layOutGrid", Event::Flip, 5},
    {"Table", "runMainTableScreen", nullptr, Event::Poll, 5},
    {"RevealOpening", "revealPair", nullptr, Event::Flip, 1},
    {"RevealWait", "waitForContinueButton", "revealPair", Event::Poll, 2},
    {"Settings", "runSettingsScreen", nullptr, Event::Poll, 5},
    {"Sweep", "sweepGrid", nullptr, Event::Flip, 5},
};

struct Case {
    Phase phase;
    Way way;
};

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (const Phase& phase : phases) {
        cases.push_back({phase, Way::KeyPress});
        cases.push_back({phase, Way::CloseBox});
        // Only a loop that polls can see a key held for one poll.
        if (phase.count == Event::Poll) cases.push_back({phase, Way::KeyHeldOnePoll});
    }
    return cases;
}

std::string nameOf(const Case& c)
{
    const char* ways[] = {"KeyPress", "KeyHeldOnePoll", "CloseBox"};
    return std::string(c.phase.name) + "_" + ways[static_cast<int>(c.way)];
}
std::string caseName(const testing::TestParamInfo<Case>& info) { return nameOf(info.param); }
void PrintTo(const Case& c, std::ostream* out) { *out << nameOf(c); }

bool within(const char* outer)
{
    if (outer == nullptr) return true;
    const auto& running = harness::operations();
    for (size_t i = 0; i + 1 < running.size(); ++i) {
        if (running[i].name == outer) return true;
    }
    return false;
}

bool reached(const Phase& phase, Event now)
{
    const Operation innermost = harness::currentOperation();
    if (now != phase.count || innermost.name != phase.operation || !within(phase.within)) return false;
    return (now == Event::Flip ? innermost.ownFlips() : innermost.ownPolls()) == phase.n;
}

class EscapeAnywhere : public testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        harness::startGame();
        std::srand(2026);
        al_init_user_event_source(&windowSide);
        al_register_event_source(windowEvents, &windowSide);
    }

    void TearDown() override
    {
        harness::onFlip({});
        harness::onPoll({});
    }

    // A key press or the close box reaches the window's queue as an event.
    void emit(ALLEGRO_EVENT_TYPE type)
    {
        ALLEGRO_EVENT event = {};
        event.type = type;
        event.keyboard.keycode = ALLEGRO_KEY_ESCAPE;
        al_emit_user_event(&windowSide, &event, nullptr);
    }

    void leaveNow(Way way)
    {
        injectedAt = harness::moment();
        if (way == Way::KeyPress) emit(ALLEGRO_EVENT_KEY_DOWN);
        if (way == Way::CloseBox) emit(ALLEGRO_EVENT_DISPLAY_CLOSE);
        if (way == Way::KeyHeldOnePoll) escapeAtPoll = harness::moment().polls + 1;
    }

    ALLEGRO_EVENT_SOURCE windowSide;
    harness::Moment injectedAt;
    long escapeAtPoll = -1;
    bool injected = false;
};

}  // namespace

TEST_P(EscapeAnywhere, EndsAfterAFrameOrTwoThroughTheClosingFade)
{
    const Case c = GetParam();
    long flipsBeforeFade = -1;
    auto watch = [&](Event now) {
        if (!injected && reached(c.phase, now)) {
            injected = true;
            leaveNow(c.way);
        }
        if (injected && flipsBeforeFade < 0 && harness::currentOperation().name == "fadeOutAndShutDown") {
            flipsBeforeFade = harness::moment().flips - injectedAt.flips;
        }
    };
    harness::ScriptedTrick trick([&](const harness::Moment&) { watch(Event::Flip); });
    harness::script([&](const harness::Moment& m) {
        harness::Input in = trick.next();
        in.escape = m.polls + 1 == escapeAtPoll;
        return in;
    });
    harness::onPoll([&](const harness::Moment&) { watch(Event::Poll); });
    trick.play();

    ASSERT_TRUE(injected) << "the trick never reached " << c.phase.name;
    ASSERT_GE(flipsBeforeFade, 0) << "the closing fade never came";
    // The fade's first step is flipped after its first rest, so the flip that counted above is
    // the fade's own first one.
    EXPECT_LE(flipsBeforeFade, 3) << "frames shown after leaving, the fade's first step included";
    EXPECT_TRUE(harness::endsWithClosingFade());
    EXPECT_EQ(harness::moment().flips - injectedAt.flips, flipsBeforeFade + 29) << "nothing after the fade";
    EXPECT_EQ(display, nullptr) << "the game has shut down";
}

INSTANTIATE_TEST_SUITE_P(EveryPhase, EscapeAnywhere, testing::ValuesIn(allCases()), caseName);
