// The sound output sleeps with the waiting screens: it is switched off once no sample is sounding
// and the screen has nothing to do, and on again before the next sample plays.
#include <gtest/gtest.h>

#include <allegro5/allegro_audio.h>

#include <cstdlib>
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
