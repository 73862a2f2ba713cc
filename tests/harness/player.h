// The player of the whole game through its main loop, and the fixture of the tests that go through
// it. The main table is scripted by its frames: frame k is the k-th poll the table makes itself
// (Moment::tableFrames), however many polls and flips the operations it calls make in between.
// The waiting screens it calls answer by their own polls, counted from 1 at each visit.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "harness/harness.h"
#include "input/input.h"

namespace harness {

// An input worked out when it is read, e.g. the row box of a card the deal has only just laid.
using Where = std::function<Input()>;
// The input at each poll of one visit to a waiting screen, from 1.
using WaitScript = std::function<Input(long poll)>;

// The pointer comes onto the control at the first poll, presses at the second and lets go from
// the third, where the click acts: a press held at a screen's first poll began before the screen
// and acts on nothing.
WaitScript clickThrough(int hotId);
// The same for each control in turn, three polls each; the pointer then rests on the last.
WaitScript clicksThrough(std::vector<int> hotIds);

// The grid slot that holds a card, -1 if none.
int slotOf(int card);
// The picture shows dealt pair p's two grid cards bright wherever they are opaque, and every other
// grid card not (dimmed), tested on every stride-th pixel.
testing::AssertionResult showsOnlyPairBright(const Picture& shown, int pair, int stride = 1);

class Player {
public:
    // ---- The table, by frame ----
    // The input read at the frame's poll, held until the next planned one. The reads of the
    // operations a frame runs take that frame's input; the reads of a release wait, the next one's.
    void readAt(int frame, Input in);
    void readAt(int frame, Where where);
    // Read a frame earlier, so that the frame shows the highlight.
    void hoverIn(int frame, Input where);
    // Pressed at the frame before, let go at the frame's poll: the click acts in the frame.
    void clickIn(int frame, Input where);
    // The same, the pointer then gone, so the next frame shows no highlight.
    void clickAndLeave(int frame, Input where);
    // Runs at the frame's poll, before its input is read.
    void actAt(int frame, std::function<void()> action);

    // ---- The table, frame after frame, from the first frame not planned yet ----
    int nextFrame() const;
    // One frame away from the controls, e.g. the one in which a deal runs.
    void idle(Input where = awayFromControls);
    // The pointer comes, presses, lets go: three frames, the click acting in the third. After a
    // frame that ran an operation, the first poll must find the buttons up, as the pointer's
    // coming does.
    void click(Input where);
    void click(Where where);
    // Runs at the poll of the next frame not planned yet, without taking the frame.
    void then(std::function<void()> action);
    // Ticks the rows of the grid that hold dealt pair p, as found when the clicks are read: two
    // clicks, the second away from the controls when both cards lie in one row.
    void tickRowsOf(int pair);

    // ---- The waiting screens the table calls ----
    WaitScript dealingWait = clickThrough(HOT_DEAL_OK);
    WaitScript revealWait = clickThrough(HOT_REVEAL_OK);
    WaitScript settingsPanel = clickThrough(HOT_SETTINGS_OK);
    // Decides a read before all of the above when it returns true, e.g. a button held on
    // through a release wait.
    std::function<bool(const Moment&, Input&)> override;

    // The input for the read now; play() makes it the harness's script.
    Input next(const Moment& m);
    void play();

private:
    struct Planned {
        Where input;  // empty: the input held from before
        std::vector<std::function<void()>> actions;
    };
    void runActionsUpTo(int frame);
    Input plannedFor(int frame) const;

    std::map<int, Planned> plan;
    int lastPlanned = 0;  // the last frame given an input
    int actedUpTo = 0;    // the frames whose actions have run
};

// Plans a trick that passes every screen and animation of the game once: a deal with flights (after
// the title, when it runs, is left to run out), its continue button, two ticked rows, the reveal
// and its continue button, the settings panel (24 cards, flights off), a new deal (sweep, return,
// a deal without flights and its continue button), and the exit button.
void planEveryScreen(Player& player);

// A test through the main loop: the game started, a Player answering every read, and what each
// table frame left, recorded at the next frame's poll.
class TableTest : public GameTest {
protected:
    void SetUp() override;

    // Runs the main table until frame `last` has ended (true), or until it ends itself (false),
    // keeping the pictures of the frames asked for. With last 0 it is not stopped and no frame is
    // recorded, so that a long run does not grow the heap.
    bool runThrough(int last, std::set<int> keep = {});

    // Flips from the frame's poll to the next frame's.
    long flipsIn(int frame) const { return flipsAt.at(frame + 1) - flipsAt.at(frame); }
    // Each frame from `first` to `last` flipped once if its picture differs from the frame
    // before, and not at all if not; the frames from first - 1 to last must be kept.
    testing::AssertionResult flipsOnlyWhenThePictureChanges(int first, int last) const;

    Player player;
    long base = 0;              // flips before the test
    long flipLimit = 1'000'000; // a screen that should have stopped fails the test at this flip
    std::function<void(int)> onFrame;  // with the state a frame leaves, at the next frame's poll
    std::function<void(const Moment&)> afterFlip;

    std::map<int, Picture> frames;  // the picture each kept frame left
    std::map<int, long> pollsAt;    // polls and flips (from base) before each frame's poll
    std::map<int, long> flipsAt;

private:
    void atPoll(const Moment& m);
    void atFlip(const Moment& m);

    int lastFrame = 0;
    std::set<int> kept;
};

}  // namespace harness
