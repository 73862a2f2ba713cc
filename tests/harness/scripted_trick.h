// One trick through the real main loop that passes every screen and animation of the game once:
// the title (left to run out), a deal with flights, the continue button, two ticked rows, the
// reveal and its continue button, the settings panel (24 cards, flights off), a new deal (sweep,
// return, deal without flights), its continue button, and the exit button.
#pragma once

#include "harness/player.h"

namespace harness {

class ScriptedTrick {
public:
    // The trick recognises screens at the flips, so it keeps the flip hook; a test that watches
    // the flips too passes its own hook here.
    explicit ScriptedTrick(std::function<void(const Moment&)> alsoAtFlip = {});
    ~ScriptedTrick();
    ScriptedTrick(const ScriptedTrick&) = delete;
    ScriptedTrick& operator=(const ScriptedTrick&) = delete;

    // The input for the next mouse read; a test that scripts its own input around the trick's
    // calls this from its script.
    Input next() { return player.next(); }

    // showTitleScreen, then the main table until it ends.
    void play();

private:
    void continueAfterDeal();

    Player player;
    int hotAtFlip = 0;
    std::function<void(const Moment&)> testAtFlip;
};

}  // namespace harness
