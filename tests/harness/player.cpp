// The player's plan of the table's frames, its answers to the waiting screens, and the main-loop
// fixture that records what each frame left.
#include "harness/player.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "app/app.h"
#include "core/game_state.h"

namespace harness {

namespace {

// Answers every mouse read of a run from a plan keyed by table frame, with separate scripts for
// the waiting screens. Player::next chooses the source: the override first, then the script of a
// continue wait or the settings panel, then the plan, whose inputs hold until a later one replaces
// them. TableTest installs the player and its poll and flip hooks in SetUp, and records what a
// frame left when the next frame polls, because only then is the frame over.
constexpr long pollsPerClick = 3;  // the pointer comes, presses, lets go

Input clickStep(int hotId, long poll)
{
    const Input there = over(hotId);
    return poll == 2 ? pressed(there) : there;
}

Where fixed(Input in)
{
    return [in] { return in; };
}

Where pressedAt(Where where)
{
    return [where = std::move(where)] { return pressed(where()); };
}

}  // namespace

WaitScript clickThrough(int hotId)
{
    return [hotId](long poll) { return clickStep(hotId, poll); };
}

WaitScript clicksThrough(std::vector<int> hotIds)
{
    return [hotIds = std::move(hotIds)](long poll) {
        // With three controls, poll 5 gives click 1 and step 2, the press on the second control.
        // Poll 12 is capped at click 2 and step 3, so the pointer rests on the last one, released.
        // The list needs at least one control.
        const long click = std::min((poll - 1) / pollsPerClick, static_cast<long>(hotIds.size()) - 1);
        const long step = std::min(poll - click * pollsPerClick, pollsPerClick);
        return clickStep(hotIds[static_cast<size_t>(click)], step);
    };
}

int slotOf(int card)
{
    const int* found = std::find(slotCard, slotCard + slotCount, card);
    return found == slotCard + slotCount ? -1 : static_cast<int>(found - slotCard);
}

testing::AssertionResult showsOnlyPairBright(const Picture& shown, int pair, int stride)
{
    const int a = slotOf(drawnCards[2 * pair]), b = slotOf(drawnCards[2 * pair + 1]);
    for (int s = 0; s < slotCount; ++s) {
        // Bright means that no tested pixel differs from the card's face. Both directions count: a
        // bright card outside the pair fails as much as a dimmed one in it.
        const bool bright = misses(shown, faceOf(slotCard[s]), cardX[s], cardY[s], stride) == 0;
        if (bright != (s == a || s == b)) {
            return testing::AssertionFailure() << "slot " << s << (bright ? " bright" : " dimmed") << ", pair " << pair
                                               << " lies in slots " << a << " and " << b;
        }
    }
    return testing::AssertionSuccess();
}

// ---- Player ----

void Player::readAt(int frame, Input in) { readAt(frame, fixed(in)); }

void Player::readAt(int frame, Where where)
{
    plan[frame].input = std::move(where);
    // Planning an earlier frame never moves this back, so frames appended later still follow the
    // latest planned one.
    lastPlanned = std::max(lastPlanned, frame);
}

void Player::hoverIn(int frame, Input where) { readAt(frame - 1, where); }

void Player::clickIn(int frame, Input where)
{
    readAt(frame - 1, pressed(where));
    readAt(frame, where);
}

void Player::clickAndLeave(int frame, Input where)
{
    readAt(frame - 1, pressed(where));
    readAt(frame, awayFromControls);
}

// Leaves lastPlanned alone, so an action takes up no frame.
void Player::actAt(int frame, std::function<void()> action) { plan[frame].actions.push_back(std::move(action)); }

// Inside an action, the frame being read is the earliest one left to plan.
int Player::nextFrame() const { return std::max(lastPlanned + 1, actedUpTo); }

void Player::idle(Input where) { readAt(nextFrame(), where); }

void Player::click(Input where) { click(fixed(where)); }

void Player::click(Where where)
{
    // Read once, because each readAt below moves nextFrame() on.
    const int frame = nextFrame();
    readAt(frame, where);
    readAt(frame + 1, pressedAt(where));
    readAt(frame + 2, std::move(where));
}

void Player::then(std::function<void()> action) { actAt(nextFrame(), std::move(action)); }

void Player::tickRowsOf(int pair)
{
    auto rowOf = [](int card) { return slotOf(card) / gridColumns; };
    // Captured by value, as these run at the reads, long after this function has returned.
    click([=] { return over(HOT_ROW_1 + rowOf(drawnCards[2 * pair])); });
    click([=] {
        const int first = rowOf(drawnCards[2 * pair]), second = rowOf(drawnCards[2 * pair + 1]);
        return second == first ? awayFromControls : over(HOT_ROW_1 + second);
    });
}

void Player::runActionsUpTo(int frame)
{
    // An action may plan more, even for the frame being read: the map is looked up afresh.
    while (actedUpTo < frame) {
        // Raised before the actions run, so that nextFrame() inside one can return this very
        // frame, whose input is read only afterwards.
        ++actedUpTo;
        const auto found = plan.find(actedUpTo);
        if (found == plan.end()) continue;
        // The size is read again each time round, since an action may append another to this same
        // frame.
        for (size_t i = 0; i < found->second.actions.size(); ++i) {
            // A copy, because such an append can move the vector's storage while the action is
            // still running.
            const std::function<void()> action = found->second.actions[i];
            action();
        }
    }
}

Input Player::plannedFor(int frame) const
{
    // Steps back from the first entry after the frame to the nearest one with an input, passing
    // entries that hold only actions. With an input at 3 and only an action at 6, frame 7 gets the
    // input of 3.
    for (auto it = plan.upper_bound(frame); it != plan.begin();) {
        --it;
        if (it->second.input) return it->second.input();
    }
    return awayFromControls;
}

Input Player::next(const Moment& m)
{
    Input special;
    if (override && override(m, special)) return special;
    // Both continue waits share one phase, so the phase around them picks the script. The added 1
    // makes the first read poll 1.
    if (m.phase == Phase::ContinueWait) return (inside(Phase::Deal) ? dealingWait : revealWait)(m.phasePolls() + 1);
    if (m.phase == Phase::Settings) return settingsPanel(m.phasePolls() + 1);
    // Reads inside an operation belong to the table frame already begun, so no frame is added and
    // no actions run.
    if (m.phase != Phase::Table) return plannedFor(static_cast<int>(m.tableFrames));
    const int frame = static_cast<int>(m.tableFrames) + 1;
    runActionsUpTo(frame);
    return plannedFor(frame);
}

void Player::play()
{
    // The script keeps a pointer to this player, which must outlive its use.
    script([this](const Moment& m) { return next(m); });
}

void planEveryScreen(Player& player)
{
    // On a fresh player this is frame 1, the row clicks take 2 to 7, the reveal 8 to 10, the
    // settings 11 to 13, the new deal 14 to 16, the second deal 17 and the exit 18 to 20.
    player.idle();  // the frame that deals
    player.click(over(HOT_ROW_1));
    player.click(over(HOT_ROW_3));
    player.click(over(HOT_MENU_REVEAL));
    player.then([&player] { player.settingsPanel = clicksThrough({HOT_DECK_24, HOT_ANIMATIONS, HOT_SETTINGS_OK}); });
    player.click(over(HOT_MENU_SETTINGS));
    player.click(over(HOT_MENU_NEW_DEAL));
    player.idle();  // the frame that deals again
    player.click(over(HOT_MENU_EXIT));
}

// ---- TableTest ----

void TableTest::SetUp()
{
    GameTest::SetUp();
    // Taken after the base set-up, so flips made while starting the game are left out.
    base = moment().flips;
    player.play();
    onPoll([this](const Moment& m) { atPoll(m); });
    onFlip([this](const Moment& m) { atFlip(m); });
}

bool TableTest::runThrough(int last, std::set<int> keep)
{
    kept = std::move(keep);
    lastFrame = last;
    return runUntilStopped([] { runMainTableScreen(); });
}

testing::AssertionResult TableTest::flipsOnlyWhenThePictureChanges(int first, int last) const
{
    for (int k = first; k <= last; ++k) {
        // Checking frames 2 to 4 needs the pictures of 1 to 4 and the flip counts at the polls of
        // 2 to 5; at() throws if one was not recorded.
        const long expected = frames.at(k) == frames.at(k - 1) ? 0 : 1;
        if (flipsIn(k) != expected) {
            return testing::AssertionFailure() << "frame " << k << " flipped " << flipsIn(k) << " times, its picture "
                                               << (expected ? "changed" : "unchanged");
        }
    }
    return testing::AssertionSuccess();
}

void TableTest::atPoll(const Moment& m)
{
    // Polls made by operations the table calls are not frames of their own.
    if (m.phase != Phase::Table) return;
    const int frame = static_cast<int>(m.tableFrames);
    if (lastFrame > 0) {
        pollsAt[frame] = m.polls;
        flipsAt[frame] = m.flips - base;
        if (kept.count(frame - 1) != 0) frames[frame - 1] = capture();
    }
    if (onFrame && frame > 1) onFrame(frame - 1);
    // Comes last, so the final frame is recorded and shown to onFrame first. With a last frame of
    // 3 the run stops at the poll of frame 4, whose flip count flipsIn(3) needs.
    if (lastFrame > 0 && frame - 1 == lastFrame) throw Stop{};
}

void TableTest::atFlip(const Moment& m)
{
    // A different exception from Stop, so a runaway screen is not taken for a planned end.
    if (m.flips - base > flipLimit) throw std::runtime_error("the main table screen runs on");
    if (afterFlip) afterFlip(m);
}

}  // namespace harness
