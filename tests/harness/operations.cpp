// The game's blocking operations, wrapped at link time (tests/CMakeLists.txt) so that the harness
// knows which one runs: each wrapper notes the operation, runs the real one and forgets it again.
#include <allegro5/allegro.h>

#include <string>
#include <vector>

#include "gfx/atlas.h"
#include "harness/harness.h"

namespace harness {
namespace {

// Keeps a stack of the game's blocking operations now running, outermost first, and a log of the
// names of those begun. The linker's wrap option sends calls of a game function to its __wrap_
// symbol, which goes through track to the __real_ one. Operations nest, so when one ends, its
// flips and polls are charged to the operation around it, which lets ownFlips and ownPolls tell an
// operation's own work from that of its callees.
std::vector<Operation> running;
std::vector<std::string> begun;

// Notes the operation for as long as the real one runs, also when a test's hook stops it.
void leave()
{
    // Copied before the pop, since its starting counts are still needed. An operation begun at
    // flip 15 and left at 40 adds 25 to its parent, including whatever ran inside it, so deeper
    // levels are counted once.
    const Operation done = running.back();
    running.pop_back();
    if (running.empty()) return;
    running.back().nestedFlips += moment().flips - done.began.flips;
    running.back().nestedPolls += moment().polls - done.began.polls;
}

template <class F>
void track(const char* name, F&& real)
{
    running.push_back({name, moment()});
    begun.emplace_back(name);
    try {
        // An entry left behind by an exception would pass for the current operation from then on,
        // so it is popped before the exception goes on.
        real();
    } catch (...) {
        leave();
        throw;
    }
    leave();
}

}  // namespace

// Nested flips are subtracted only once the nested operation has ended; until then they still
// count here.
long Operation::ownFlips() const { return moment().flips - began.flips - nestedFlips; }
long Operation::ownPolls() const { return moment().polls - began.polls - nestedPolls; }

const std::vector<Operation>& operations() { return running; }
Operation currentOperation() { return running.empty() ? Operation{} : running.back(); }
const std::vector<std::string>& operationsBegun() { return begun; }

}  // namespace harness

using harness::track;

extern "C" {
// After the __real_ or __wrap_ prefix comes the mangled C++ name, which must match the game's
// signature exactly: a changed parameter changes the symbol.
void __real__Z15showTitleScreenv();
void __real__Z18runMainTableScreenv();
void __real__Z9dealPairsv();
void __real__Z16gatherDealtCardsv();
void __real__Z10returnDeckv();
void __real__Z10layOutGridv();
void __real__Z9sweepGridv();
void __real__Z10revealPairv();
void __real__Z17runSettingsScreenv();
void __real__Z10showBanneri(int sheetY);
void __real__Z21waitForContinueButtonRK10SheetPiecei(const SheetPiece& button, int hotId);
void __real__Z18fadeOutAndShutDownv();

void __wrap__Z15showTitleScreenv() { track("showTitleScreen", __real__Z15showTitleScreenv); }
void __wrap__Z18runMainTableScreenv() { track("runMainTableScreen", __real__Z18runMainTableScreenv); }
void __wrap__Z9dealPairsv() { track("dealPairs", __real__Z9dealPairsv); }
void __wrap__Z16gatherDealtCardsv() { track("gatherDealtCards", __real__Z16gatherDealtCardsv); }
void __wrap__Z10returnDeckv() { track("returnDeck", __real__Z10returnDeckv); }
void __wrap__Z10layOutGridv() { track("layOutGrid", __real__Z10layOutGridv); }
void __wrap__Z9sweepGridv() { track("sweepGrid", __real__Z9sweepGridv); }
void __wrap__Z10revealPairv() { track("revealPair", __real__Z10revealPairv); }
void __wrap__Z17runSettingsScreenv() { track("runSettingsScreen", __real__Z17runSettingsScreenv); }
void __wrap__Z10showBanneri(int sheetY)
{
    // track calls its function without arguments, so the lambda carries them.
    track("showBanner", [sheetY] { __real__Z10showBanneri(sheetY); });
}
void __wrap__Z21waitForContinueButtonRK10SheetPiecei(const SheetPiece& button, int hotId)
{
    track("waitForContinueButton", [&button, hotId] { __real__Z21waitForContinueButtonRK10SheetPiecei(button, hotId); });
}
void __wrap__Z18fadeOutAndShutDownv() { track("fadeOutAndShutDown", __real__Z18fadeOutAndShutDownv); }
}  // extern "C"
