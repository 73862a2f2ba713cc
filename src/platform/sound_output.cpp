// The one place that plays samples, and the sound output that sleeps while nothing sounds: a
// wait closes it once the last sample has been heard, so that the sound server has nothing to
// play, and the next sample (or, where an output is slow to start, the player's next move) opens
// it again.
#include <algorithm>
#include <vector>

#include "core/game_state.h"
#include "platform/backend.h"

namespace {

// The margin covers what the output still holds when the mixer is done.
constexpr double outputTail = 0.25;
double soundEnds = 0.0;       // al_get_time when the last sample played so far has been heard whole
bool soundOutputOff = false;  // a wait closed it

// A sound server may take a while before it plays a stream that has just been opened (a second
// and more where its sink had nothing to play), and meanwhile the library's mixer does not move:
// the samples asked for stay on their reserved instances unheard. So a wait opens the output as
// soon as the player acts (a person moves to a button before clicking it) and keeps it that long
// for the sound the action may bring (outputWarmUp); and each sample is kept by its id until it
// should have been heard whole, so that one still unplayed a little after that (far longer than
// the mixer, which runs ahead of what is heard, ever holds one in a running output) gives its
// instance up instead of refusing a sample asked for now and then sounding late, out of time with
// the picture.
constexpr double overdueMargin = 0.1;
bool playerActed = false;  // an input event was taken since the last wait
double actedAt = 0.0;
struct KeptSample {
    ALLEGRO_SAMPLE_ID id;
    double endsAt;  // al_get_time when it would have been played whole, begun at once
};
std::vector<KeptSample> keptSamples;

// Stopping a sample that has ended, or whose instance has been taken by a later one, does nothing.
void stopOverdueSamples(double now)
{
    auto overdue = [now](KeptSample& kept) {
        if (now < kept.endsAt + overdueMargin) return false;
        al_stop_sample(&kept.id);
        return true;
    };
    keptSamples.erase(std::remove_if(keptSamples.begin(), keptSamples.end(), overdue), keptSamples.end());
}

// A sample asked for when every reserved instance may be held takes the place of the oldest one
// that should have been heard whole by now: in an output that has not begun to play, one that would
// only sound out of time; in a running one, one that has ended or has at most its last piece left
// to mix. The library would refuse the new sample instead.
void makeRoomForSample(double now)
{
    if (keptSamples.size() < static_cast<size_t>(reservedSamples)) return;
    const auto ended = std::find_if(keptSamples.begin(), keptSamples.end(),
                                    [now](const KeptSample& kept) { return kept.endsAt <= now; });
    if (ended == keptSamples.end()) return;
    al_stop_sample(&ended->id);
    keptSamples.erase(ended);
}

// Opens the sound output again where a wait closed it.
void startSoundOutput()
{
    if (!soundOutputOff) return;
    if (openSoundOutput()) soundOutputOff = false;
}

}  // namespace

bool soundStillPlaying(double now) { return soundDeviceReady && !soundOutputOff && now < soundEnds; }

double soundEndsAt() { return soundEnds; }

void stopSoundOutputWhenSilent(double now)
{
    if (!soundDeviceReady || soundOutputOff || now < soundEnds) return;
    stopOverdueSamples(now);  // the mixer stays: one left unplayed would sound at the next opening
    closeSoundOutput();
    soundOutputOff = true;
}

void notePlayerAction()
{
    playerActed = true;
    actedAt = al_get_time();
}

// An output that starts at once (outputWarmUp 0) has nothing to ready.
void readyOutputForPlayer(double now)
{
    if (!playerActed) return;
    playerActed = false;
    if (!soundDeviceReady || now >= actedAt + outputWarmUp()) return;
    startSoundOutput();
    soundEnds = std::max(soundEnds, actedAt + outputWarmUp());
}

void playOnce(ALLEGRO_SAMPLE* sample, float gain, float speed)
{
    if (!soundDeviceReady) return;
    startSoundOutput();
    const double now = al_get_time();
    stopOverdueSamples(now);
    makeRoomForSample(now);
    const double heard = static_cast<double>(al_get_sample_length(sample)) /
                         static_cast<double>(al_get_sample_frequency(sample)) / static_cast<double>(speed);
    ALLEGRO_SAMPLE_ID id;
    if (al_play_sample(sample, gain, 0.0f, speed, ALLEGRO_PLAYMODE_ONCE, &id)) keptSamples.push_back({id, now + heard});
    soundEnds = std::max(soundEnds, now + heard + outputTail);
}
