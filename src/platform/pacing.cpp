// Time: the paced rest of every frame, and the wait of a screen with nothing to do, which sleeps
// until the window has an event.
#include "core/game_state.h"
#include "platform/backend.h"

namespace {

constexpr double maxLateness = 0.1;  // seconds behind the due time before pacing starts afresh

bool pacing = false;
double dueTime = 0.0;

}  // namespace

void restartPacing() { pacing = false; }

// The due time runs on from rest to rest. Under the tests' virtual clock the lateness is always
// zero, so every rest is exactly the one asked for.
// A tab the browser hides gets its timers slowed to one a second or less; the lateness rule then
// starts pacing afresh at every frame, so the game does not rush through what it missed when the
// tab shows again.
void restFrame(double seconds)
{
    const double now = al_get_time();
    if (!pacing || now - dueTime > maxLateness) dueTime = now;
    pacing = true;
    const double lateness = now - dueTime;
    dueTime += seconds;
    restFor(seconds, seconds - lateness);
}

// An event taken from the queue after the caller's last read may be one the read missed, so the
// wait must not take the empty queue for quiet. After sleeping, pacing starts afresh: the frames
// that follow are not behind.
bool waitForWindowEvent(double until)
{
    if (windowEvents == nullptr) return true;
    readyOutputForPlayer(al_get_time());
    if (eventTakenSinceLastRead()) return true;
    for (;;) {
        const double now = al_get_time();
        stopSoundOutputWhenSilent(now);
        if (until != forever && now >= until) break;
        double wakeAt = until;
        if (soundStillPlaying(now) && (wakeAt == forever || soundEndsAt() < wakeAt)) wakeAt = soundEndsAt();
        pacing = false;
        const Woken woken = sleepOnWindowEvents(wakeAt == forever ? forever : wakeAt - now);
        if (woken == Woken::byEvent) {
            readyOutputIfPlayerActs();
            return true;
        }
        if (woken == Woken::timeUp && wakeAt == until) break;
    }
    return false;
}
