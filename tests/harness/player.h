// A scripted player for runs through the main loop: the controls of the table as inputs, and
// a queue of steps consulted at every mouse read.
#pragma once

#include <deque>
#include <functional>

#include "harness/harness.h"

namespace harness {

// Pointer positions inside the hit rectangles of the table's controls.
constexpr Input continueButton{700, 530, 0, false};  // the dealing and reveal continue buttons
constexpr Input revealButton{700, 460, 0, false};
constexpr Input newDealButton{700, 495, 0, false};
constexpr Input settingsButton{700, 530, 0, false};
constexpr Input exitButton{700, 565, 0, false};
constexpr Input awayFromControls{50, 300, 0, false};
inline Input rowBox(int row) { return {619, 103 + 124 * row, 0, false}; }  // row 0 = top grid row
inline Input pressed(Input in)
{
    in.buttons = 1;
    return in;
}

// Each step is a fixed input for one mouse read, a wait that holds an input until a condition
// of the game holds, or an action run at that moment (which may queue further steps).
class Player {
public:
    void input(Input in);
    // Hover, press, release: a click that acts at the poll of the release.
    void click(Input at);
    void waitUntil(std::function<bool()> condition, Input meanwhile);
    void then(std::function<void()> action);
    // Puts another player's steps in front of the remaining ones.
    void prepend(const Player& other);
    bool done() const { return steps.empty(); }
    // The input for the next mouse read: the last one given once the queue is empty.
    Input next();

private:
    enum class Kind { Input, Wait, Action };
    struct Step {
        Kind kind;
        Input in;
        std::function<bool()> condition;
        std::function<void()> action;
    };
    std::deque<Step> steps;
    Input last;
};

// A main-table frame has completed since the log held `since` records: only that loop (and the
// waits, which are over by then) rests 0.001 s.
bool tableFrameSince(size_t since);

// The card picture shows at full brightness at (x, y) of the shown picture wherever it is opaque,
// tested on every stride-th pixel of each axis.
bool shownBright(const Picture& shown, const Picture& card, int x, int y, int stride = 1);

}  // namespace harness
