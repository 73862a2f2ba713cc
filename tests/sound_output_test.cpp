// The sound output sleeps with the waiting screens: it is switched off once no sample is sounding
// and the screen has nothing to do, and on again before the next sample plays, or as soon as the
// player acts on a waiting screen. An output slow to begin after it is opened again loses no sample
// it could still play in time, and plays none out of time.
#include <gtest/gtest.h>

#include <allegro5/allegro_audio.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

#include "core/game_state.h"
#include "harness/harness.h"
#include "harness/player.h"
#include "input/input.h"

using harness::Event;
using harness::Phase;

namespace {

constexpr long idlePolls = 2000;  // each waiting screen idles 2 s before its click: longer than any sample

// Away from the controls for idlePolls, then a click on the screen's button.
harness::WaitScript idleThenClick(int hotId)
{
    return [hotId](long poll) {
        return poll <= idlePolls ? harness::awayFromControls : harness::clickThrough(hotId)(poll - idlePolls);
    };
}

double lengthOf(const ALLEGRO_SAMPLE* sample, float speed)
{
    auto* s = const_cast<ALLEGRO_SAMPLE*>(sample);
    return static_cast<double>(al_get_sample_length(s)) / al_get_sample_frequency(s) / static_cast<double>(speed);
}

bool voiceOnAt(const std::vector<harness::VoiceSwitch>& switches, double time)
{
    bool on = true;  // the output plays from the start
    for (const harness::VoiceSwitch& s : switches) {
        if (s.time <= time) on = s.on;
    }
    return on;
}

class SoundOutput : public harness::TableTest {
protected:
    void beforeStart() override { std::srand(11); }
};

}  // namespace

TEST_F(SoundOutput, IsOnForEverySampleAndOffOnlyOnceTheLastHasEndedOnAWaitingScreen)
{
    player.dealingWait = idleThenClick(HOT_DEAL_OK);
    player.revealWait = idleThenClick(HOT_REVEAL_OK);
    player.idle();
    player.click(harness::over(HOT_ROW_2));
    player.click(harness::over(HOT_MENU_REVEAL));
    for (int i = 0; i < 5; ++i) player.idle();
    player.idle(harness::withEscape(harness::awayFromControls));
    EXPECT_FALSE(runThrough(0));

    const auto samples = harness::recordsOf(Event::Sample);
    const auto& switches = harness::voiceSwitches();
    ASSERT_GE(samples.size(), 20u + 2u) << "a snap per card dealt and two chimes";
    // Off in the dealing wait after the snaps, on for the chimes, off in the reveal's wait.
    ASSERT_EQ(switches.size(), 3u);
    EXPECT_FALSE(switches[0].on);
    EXPECT_TRUE(switches[1].on);
    EXPECT_FALSE(switches[2].on);
    for (const harness::Record& s : samples) {
        EXPECT_TRUE(voiceOnAt(switches, s.time)) << "a sample at " << s.time << " s played into a stopped output";
    }
    for (const harness::VoiceSwitch& off : switches) {
        if (off.on) continue;
        for (const harness::Record& s : samples) {
            if (s.time < off.time) {
                EXPECT_GE(off.time, s.time + lengthOf(s.sample, s.speed)) << "stopped while a sample sounded";
            }
        }
    }
}

class SilentSoundOutput : public SoundOutput {
protected:
    void beforeStart() override { harness::withoutSoundDevice(); }
};

TEST_F(SilentSoundOutput, IsLeftAloneWithoutASoundDevice)
{
    player.idle();
    player.click(harness::over(HOT_ROW_2));
    player.click(harness::over(HOT_MENU_REVEAL));
    player.idle(harness::withEscape(harness::awayFromControls));
    EXPECT_FALSE(runThrough(0));
    EXPECT_EQ(harness::timesBegun(Phase::Reveal), 1);
    EXPECT_TRUE(harness::recordsOf(Event::Sample).empty());
    EXPECT_TRUE(harness::voiceSwitches().empty());
}

// ---- An output that begins to play late after it is opened again ----

// Two seconds: a sound server whose sink had nothing to play starts a new stream that late.
constexpr double slowOpening = 2.0;
// A sound begun this much later than it should have ended belongs to a picture long gone.
constexpr double outOfTime = 0.25;

// Idles on the screen until the output has closed, then the clicks: Dalej after the deal with
// flights (the gather, the return and the grid sound at once: 22 samples); or on the settings
// panel, the flights switched off before a new deal (the sweep, the return and a snap every 0.05 s).
struct SlowOpening {
    const char* name;
    bool flightsOff;
};
void PrintTo(const SlowOpening& c, std::ostream* os) { *os << c.name; }

class SlowlyReopenedOutput : public harness::TableTest, public testing::WithParamInterface<SlowOpening> {
protected:
    void beforeStart() override
    {
        std::srand(11);
        harness::outputBeginsAfterOpening(slowOpening);
    }
};

TEST_P(SlowlyReopenedOutput, RefusesNoSampleAndPlaysEveryOneStillDueButNoneOutOfTime)
{
    if (GetParam().flightsOff) {
        player.settingsPanel = [](long poll) {
            return poll <= idlePolls ? harness::awayFromControls
                                     : harness::clicksThrough({HOT_ANIMATIONS, HOT_SETTINGS_OK})(poll - idlePolls);
        };
        player.idle();
        player.click(harness::over(HOT_MENU_SETTINGS));
        player.click(harness::over(HOT_MENU_NEW_DEAL));
        player.idle();  // the frame that deals
    } else {
        player.dealingWait = idleThenClick(HOT_DEAL_OK);
        player.idle();
    }
    player.idle(harness::withEscape(harness::awayFromControls));
    EXPECT_FALSE(runThrough(0));

    const auto& switches = harness::voiceSwitches();
    ASSERT_GE(switches.size(), 2u);
    ASSERT_FALSE(switches[0].on);
    ASSERT_TRUE(switches[1].on);
    const double begins = switches[1].time + slowOpening;  // the output plays from then on
    int asked = 0;
    for (const harness::PlayedSample& p : harness::playedSamples()) {
        if (p.askedAt < switches[1].time) continue;
        ++asked;
        const bool heard = p.heardFrom != std::numeric_limits<double>::infinity();
        // Until the output begins; a running output would have refused none of these. Later ones
        // take their chance with the reserved instances, as ever.
        if (p.askedAt >= begins) continue;
        EXPECT_TRUE(p.started) << "refused at " << p.askedAt << " s";
        if (p.askedAt + p.seconds > begins) {
            EXPECT_TRUE(heard) << "asked at " << p.askedAt << " s, still due when the output began, never heard";
        }
        if (heard) {
            EXPECT_LT(p.heardFrom, p.askedAt + p.seconds + outOfTime) << "asked at " << p.askedAt << " s";
        }
    }
    EXPECT_GE(asked, 20) << "a sound for every card laid";
}

INSTANTIATE_TEST_SUITE_P(, SlowlyReopenedOutput,
                         testing::Values(SlowOpening{"Flights", false}, SlowOpening{"NoFlights", true}),
                         [](const testing::TestParamInfo<SlowOpening>& c) { return c.param.name; });

// The pointer comes onto Dalej and rests there half a second before the click, as a person's does:
// the output is open again from the pointer's coming on, not only from the gather's swish.
TEST_F(SoundOutput, IsOpenedAgainWhenThePlayerMovesOnAWaitingScreen)
{
    constexpr double hover = 0.5, pressLength = 0.005;
    auto movedAt = std::make_shared<double>(-1.0);
    auto pressedAt = std::make_shared<double>(-1.0);
    player.dealingWait = [](long) { return harness::awayFromControls; };
    player.override = [movedAt, pressedAt](const harness::Moment& m, harness::Input& in) {
        if (m.phase != Phase::ContinueWait || !harness::inside(Phase::Deal) || m.phasePolls() + 1 < idlePolls) return false;
        const harness::Input there = harness::over(HOT_DEAL_OK);
        if (*movedAt < 0) {
            *movedAt = m.now;
            harness::moveMouseOnWindow(there.x, there.y);
        }
        in = there;
        if (m.now < *movedAt + hover) return true;
        if (*pressedAt < 0) *pressedAt = m.now;
        if (m.now < *pressedAt + pressLength) in = harness::pressed(there);
        return true;
    };
    player.idle();
    player.idle(harness::withEscape(harness::awayFromControls));
    EXPECT_FALSE(runThrough(0));

    ASSERT_GE(*movedAt, 0.0);
    const auto& switches = harness::voiceSwitches();
    ASSERT_GE(switches.size(), 2u);
    EXPECT_FALSE(switches[0].on);
    EXPECT_LT(switches[0].time, *movedAt) << "closed while the dealing wait idled";
    EXPECT_TRUE(switches[1].on);
    EXPECT_NEAR(switches[1].time, *movedAt, 0.01) << "opened again as the pointer came";
    const auto samples = harness::recordsOf(Event::Sample);
    const auto firstAfter = std::find_if(samples.begin(), samples.end(),
                                         [&](const harness::Record& r) { return r.time > *movedAt; });
    ASSERT_NE(firstAfter, samples.end());
    EXPECT_GE(firstAfter->time, *movedAt + hover) << "the swish comes with the click";
}
