// The test harness: drives the real game code frame by frame. The library calls that read
// input, rest, flip and play are wrapped at link time (see tests/CMakeLists.txt), so a test
// scripts the mouse and Escape, time is virtual (a rest advances it, nothing sleeps), and every
// flip, rest, poll and sample is logged in order. Pictures are read from the back buffer.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gfx/atlas.h"

namespace harness {

// What the mouse and keyboard show at a read.
struct Input {
    int x = 0;
    int y = 0;
    int buttons = 0;  // bit 0 primary, bit 1 secondary
    bool escape = false;
};

// How far the game has got: counts so far and the virtual time.
struct Moment {
    long mouseReads = 0;  // every al_get_mouse_state, polls and release waits alike
    long polls = 0;       // every al_get_keyboard_state, i.e. every pollInput
    long flips = 0;
    double now = 0.0;
};

enum class Event { Rest, Flip, Poll, Sample };

struct Record {
    Event kind;
    double time;                     // virtual time when it happened (a rest: when it began)
    double seconds = 0.0;            // a rest's length
    const ALLEGRO_SAMPLE* sample = nullptr;
    float gain = 0, pan = 0, speed = 0;
    ALLEGRO_PLAYMODE mode = ALLEGRO_PLAYMODE_ONCE;
    bool keptId = false;             // the caller asked for a sample id
};

struct Pixel {
    unsigned char r, g, b, a;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Pixel& o) const { return !(*this == o); }
};
std::string describe(const Pixel& p);

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;
    Pixel at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    bool operator==(const Picture& o) const;
    // Number of pixels that differ from the other picture within the given rectangle.
    int differences(const Picture& o, int x, int y, int w, int h) const;
    bool sameRegion(const Picture& o, int x, int y, int w, int h) const { return differences(o, x, y, w, h) == 0; }
};

// ---- Scripting ----
using Script = std::function<Input(const Moment&)>;
void script(Script s);       // decides the input at every read from now on
void hold(const Input& in);  // the same input at every read

// Input by poll number: each step holds from its poll on (1 = the first poll after now).
struct Step {
    long fromPoll;
    Input input;
};
Script byPoll(std::vector<Step> steps);

// Runs after every flip is logged; may capture, change the script or throw Stop.
void onFlip(std::function<void(const Moment&)> hook);
// Runs at every poll, after the input for it is decided.
void onPoll(std::function<void(const Moment&)> hook);

// Thrown from a hook to end the blocking operation under test at that point.
struct Stop {};
template <class F>
bool runUntilStopped(F&& f)
{
    try {
        f();
    } catch (const Stop&) {
        return true;
    }
    return false;
}

// ---- What happened ----
const Moment& moment();
const std::vector<Record>& log();
std::vector<Record> recordsOf(Event kind);
void clearLog();  // forgets the log; counters and clock keep running
// The log ends with the closing fade: 30 steps, each resting 0.03 s before it flips.
testing::AssertionResult endsWithClosingFade();

// ---- Set-up ----
// initGame and buildCardFaces over the generated data, then the back buffer as the target.
void startGame();
// Makes the next al_install_audio fail, as on a machine without a sound device.
void withoutSoundDevice();
// How often al_reserve_samples was called.
int reserveSampleCalls();
// Show the picture in the real window at every flip (off by default: tests read the back buffer,
// and copying to the window costs most of a frame in software rendering).
void passFlipsToDisplay(bool on);

// With pictures shown in the window: runs just before each real flip, when the window's own
// buffer holds the picture the window is about to show.
void beforeWindowFlip(std::function<void()> hook);
// With pictures shown in the window: after each real flip the window's back buffer is filled with
// magenta, as a driver that discards it at a flip might leave it.
void discardAtWindowFlips(bool on);

// The picture in a bitmap, the back buffer unless told otherwise.
Picture capture(ALLEGRO_BITMAP* bitmap = nullptr);
Picture captureRegion(ALLEGRO_BITMAP* bitmap, int x, int y, int w, int h);

}  // namespace harness

namespace harness {

// ---- The game's operations in progress ----
// The blocking operations of the game (the screens, the table animations, the banner, the continue
// wait, the closing fade) are wrapped like the library calls, so a test knows which one runs: the
// innermost last, each with the counts of the moment it began.
struct Operation {
    std::string name;  // as in the code: "dealPairs", "showBanner", ...
    Moment began;
    long nestedFlips = 0;  // flips and polls of the operations it called, so far
    long nestedPolls = 0;
    long ownFlips() const;  // flips and polls of its own loops since it began
    long ownPolls() const;
};
const std::vector<Operation>& operations();
// The innermost operation running, or an empty name when none is.
Operation currentOperation();
// Every operation begun so far, in the order begun.
const std::vector<std::string>& operationsBegun();

}  // namespace harness

namespace harness {

// ---- Sheet pieces drawn ----
// Every piece of the sheet the game draws outside the graphics module (the controls, the cards in
// flight, the ticks), with where it went: the window rectangle it covers.
struct PieceDraw {
    SheetPiece piece;
    float x, y, w, h;
};
const std::vector<PieceDraw>& pieceDraws();

}  // namespace harness
