// A seeded random player for soak runs through the main loop: it moves the pointer, mostly onto
// the controls of whatever screen runs and now and then anywhere, presses for random lengths with
// the primary, the secondary or both buttons, taps (a press and its release sent to the window's
// queue together, which no read of the mouse's state shows, the pointer left where it was),
// sends stray key presses and repaint requests, and
// rarely leaves with Escape (held at a read, or pressed on the window) or the close box. Every
// choice comes from its own generator, so a seed replays the same run.
#pragma once

#include <random>
#include <string>

#include "harness/harness.h"
#include "input/input.h"

namespace harness {

enum class WayOut { EscapeHeld, EscapeKey, CloseBox };
std::string nameOf(WayOut way);
std::string nameOf(Phase phase);
// The innermost phase running now, a continue wait told apart by the deal or reveal around it.
std::string whereNow();

// A control's hit rectangle (hotRects), and whether the pointer of a read lies in it.
const HotRect& rectOf(int hotId);
bool onControl(int hotId, const Input& in);

// A tap: where it was made and with which buttons.
struct TapSent {
    int x = 0, y = 0;
    int buttons = 0;
};

// What the player has sent so far. A move, a press and a release each count once; a tap is a
// press and a release.
struct MonkeyCounts {
    long moves = 0;
    long presses = 0;    // a button mask went down: 1, 2 or 3
    long releases = 0;
    long strayKeys = 0;  // key presses other than Escape, and repaint requests
    long waysOut = 0;    // Escape held or pressed, or the close box
    long total() const { return moves + presses + releases + strayKeys + waysOut; }
};

class Monkey {
public:
    // After eventLimit input events the run is ended with a way out; half the seeds leave
    // earlier, at an event drawn at random or at a step drawn at random inside one of the game's
    // screens and animations. One seed in eight may end by a click on the exit
    // button; the others press it only with the secondary button or both. Its key presses, close
    // box and repaint requests go to the window's queue while the window is open.
    Monkey(unsigned seed, long eventLimit);

    // The input for the next mouse read; may also send an event.
    Input atRead();
    // Called after every flip: time goes on for the player too, and it may send an event.
    void atFlip();

    // The tap sent since the last call, if any (at most one comes per read or flip).
    bool takeTap(TapSent* tap);

    bool animationsAtStart() const { return withAnimations; }
    bool exitAllowed() const { return exitButtonAllowed; }
    const Input& lastInput() const { return current; }
    const MonkeyCounts& counts() const { return sent; }

    // The latest key press or close box sent as an event, and when.
    bool eventWayOutSent() const { return eventWayOut; }
    const Moment& eventWayOutAt() const { return eventWayOutMoment; }
    WayOut eventWayOutKind() const { return eventWayOutWay; }
    const std::string& eventWayOutDuring() const { return eventWayOutWhere; }
    // The run's own limit was reached and the way out that ends it is under way.
    bool ending() const { return endingRun; }

private:
    // A stretch of the player's time with one input. Where it points is decided when the stretch
    // begins, so that a press held into another screen is dragged onto that screen's controls.
    enum class Move { Stay, Target, Jitter, Tap };
    struct Segment {
        Move move;
        bool pressed;  // the gesture's button mask is down
        long steps;    // reads and flips it lasts
    };
    void tap();

    void step();
    void planGesture();
    bool wayOutDue();
    void sendWayOut();
    void apply(const Segment& s);
    void pickTarget(int* x, int* y);
    void keepOffExit(int* x, int* y, int* buttons);
    long pressLength();
    int pressMask();
    long uniform(long low, long high);
    bool chance(double p);

    std::mt19937 random;
    long eventLimit;
    long wayOutAtEvent = -1;              // -1: none at an input event
    Phase wayOutPhase = Phase::Outside;   // or, if not Outside, inside this phase:
    long wayOutOccurrence = 0;            // its n-th run,
    long wayOutStepInside = 0;            // this many steps in
    long runWatched = 0;                  // the run of that phase being counted, and its steps
    long stepsInside = 0;
    bool withAnimations;
    bool exitButtonAllowed;

    Input current;
    int gestureMask = 1;
    Segment plan[8] = {};
    int planLength = 0;
    int planNext = 0;
    long stepsLeft = 0;
    long escapeReadsLeft = 0;
    bool escapeHeldToEnd = false;
    bool scheduledSent = false;
    bool endingRun = false;

    MonkeyCounts sent;
    bool tapPending = false;
    TapSent lastTap;
    bool eventWayOut = false;
    Moment eventWayOutMoment;
    WayOut eventWayOutWay = WayOut::EscapeKey;
    std::string eventWayOutWhere;
};

}  // namespace harness
