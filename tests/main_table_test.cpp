// The main table screen through the harness, frame by frame: the deal at the first frame, the
// controls and their hover highlights at their rectangles, the one-frame lag of the reveal lock,
// ticks (at most two, one toggle per press, kept through a new deal), the reveal, a press held
// over from the dealing wait, frames that flip only when their picture changes, and the ways out
// through the closing fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "core/game_state.h"
#include "gfx/atlas.h"
#include "harness/harness.h"
#include "harness/player.h"
#include "input/input.h"

using harness::awayFromControls;
using harness::cut;
using harness::Event;
using harness::faceOf;
using harness::Input;
using harness::misses;
using harness::over;
using harness::Phase;
using harness::Picture;
using harness::pieceOf;
using harness::pressed;

namespace {

// With animations off, the flips of one deal sequence when the dealing wait sees the pointer
// come onto its continue button, press and let go: 20 cards and the caption, the wait's button
// and then its highlight, 21 gathering frames, no returning flight, 20 grid cards and the caption.
constexpr long dealFlips = 20 + 30 + 2 + 21 + 20 + 30;
constexpr long fadeFlips = 30;

const Input revealButton = over(HOT_MENU_REVEAL);
const Input newDealButton = over(HOT_MENU_NEW_DEAL);
const Input settingsButton = over(HOT_MENU_SETTINGS);
const Input exitButton = over(HOT_MENU_EXIT);
Input rowBox(int row) { return over(HOT_ROW_1 + row); }  // row 0 = top grid row
const Input escapeKey = harness::withEscape(awayFromControls);

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Box& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};
std::ostream& operator<<(std::ostream& os, const Box& b)
{
    return os << "(" << b.x << ", " << b.y << ", " << b.w << " x " << b.h << ")";
}

// The smallest rectangle holding every pixel in which the two pictures differ; empty if none.
Box changedBox(const Picture& a, const Picture& b)
{
    int left = a.width, top = a.height, right = -1, bottom = -1;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.at(x, y) == b.at(x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

// The two pictures differ within the box only, and along each of its four edges in most
// pixels: a faint highlight may leave a pixel as it was (white stays white), so the exact box
// is found by its edges rather than by every pixel.
testing::AssertionResult differOn(const Picture& a, const Picture& b, const Box& box)
{
    const Box changed = changedBox(a, b);
    if (box.w == 0) {
        if (changed.w == 0) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "changed " << changed << ", expected no change";
    }
    const bool inside = changed.w > 0 && changed.x >= box.x && changed.y >= box.y &&
                        changed.x + changed.w <= box.x + box.w && changed.y + changed.h <= box.y + box.h;
    if (!inside) return testing::AssertionFailure() << "changed " << changed << ", expected " << box;
    auto edge = [&](int x, int y, int dx, int dy, int n) {
        int count = 0;
        for (int i = 0; i < n; ++i) count += a.at(x + dx * i, y + dy * i) != b.at(x + dx * i, y + dy * i) ? 1 : 0;
        return 2 * count > n;
    };
    const int right = box.x + box.w - 1, bottom = box.y + box.h - 1;
    if (edge(box.x, box.y, 1, 0, box.w) && edge(box.x, bottom, 1, 0, box.w) && edge(box.x, box.y, 0, 1, box.h) &&
        edge(right, box.y, 0, 1, box.h)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "changed " << changed << " does not reach the edges of " << box;
}

// The main table with animations and sounds off, from a fixed seed.
class MainTable : public harness::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        animationsOn = 0;
        soundsOn = 0;
        std::srand(11);
        flipLimit = 20'000;
    }
};

constexpr Box menuHighlight(int hot) { return {652, 382 + 34 * hot, 128, 28}; }
constexpr Box lockedPatch{652, 450, 128, 28};

}  // namespace

TEST_F(MainTable, TheFirstFrameDealsAndThenDrawsTheControlsBesideTheGrid)
{
    ASSERT_TRUE(runThrough(2, {1, 2}));
    const Picture& shown = frames[1];
    EXPECT_EQ(flipsIn(1), dealFlips + 1);
    EXPECT_EQ(flipsIn(2), 0) << "nothing changed, nothing flipped";
    EXPECT_TRUE(frames[2] == shown);

    for (int slot : {0, 4, 15, 19}) {
        EXPECT_EQ(misses(shown, faceOf(slotCard[slot]), cardX[slot], cardY[slot]), 0) << slot;
    }
    // Menu buttons 1 to 3 as cut from the sheet; the reveal button too, but greyed inside.
    for (int i = 1; i < 4; ++i) EXPECT_EQ(misses(shown, pieceOf(atlas::menuButton(i)), 650, 448 + 35 * i), 0) << i;
    const Picture reveal = cut(shown, 650, 448, 136, 35);
    EXPECT_TRUE(differOn(reveal, pieceOf(atlas::menuButton(0)),
                         {lockedPatch.x - 650, lockedPatch.y - 448, lockedPatch.w, lockedPatch.h}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(misses(shown, pieceOf(atlas::rowBox), 606, 90 + 124 * i), 0) << i;
}

TEST_F(MainTable, TheRevealLockLagsOneFrameBehindTheFirstTick)
{
    player.hoverIn(3, revealButton);
    player.clickIn(4, revealButton);  // disabled: nothing happens
    player.hoverIn(5, rowBox(2));
    player.readAt(5, pressed(rowBox(2)));
    player.readAt(6, revealButton);  // the tick acts in frame 6; the pointer then rests on the button
    player.readAt(8, awayFromControls);
    player.clickIn(11, revealButton);  // the reveal's continue button is clicked through

    std::set<int> keep;
    for (int k = 2; k <= 12; ++k) keep.insert(k);
    ASSERT_TRUE(runThrough(12, keep));
    for (int k = 3; k <= 10; ++k) EXPECT_EQ(pollsAt[k + 1] - pollsAt[k], 1) << "frame " << k << " polled alone";
    EXPECT_TRUE(flipsOnlyWhenThePictureChanges(3, 10));

    auto reveal = [&](const Picture& p) { return cut(p, 650, 448, 136, 35); };
    const Picture plain = pieceOf(atlas::menuButton(0));
    const Box inside{2, 2, 128, 28};
    // Frames 2 to 6 are greyed with no highlight over the disabled button, hovered or clicked.
    for (int k : {3, 4, 5, 6}) EXPECT_TRUE(reveal(frames[k]) == reveal(frames[2])) << "frame " << k;
    EXPECT_TRUE(differOn(reveal(frames[2]), plain, inside));
    // Frame 7, after the tick: enabled, so highlighted, but still greyed.
    EXPECT_TRUE(differOn(reveal(frames[7]), reveal(frames[6]), inside));
    EXPECT_TRUE(differOn(reveal(frames[7]), reveal(frames[8]), inside));
    // Frame 8: highlighted only; frame 9, with the pointer gone: as cut from the sheet.
    EXPECT_TRUE(differOn(reveal(frames[8]), reveal(frames[9]), inside));
    EXPECT_EQ(misses(frames[9], plain, 650, 448), 0);
    EXPECT_TRUE(cut(frames[6], 606, 338, 28, 28) == cut(frames[5], 606, 338, 28, 28))
        << "frames 5 and 6 show the box hovered, the tick not yet";
    EXPECT_GT(misses(frames[7], pieceOf(atlas::rowBox), 606, 338), 0) << "the tick shows";

    // The click in frame 11 revealed; frame 12 shows every box clear and the button greyed.
    EXPECT_GT(flipsIn(11), 60) << "the reveal ran";
    for (int mark : rowMarks) EXPECT_EQ(mark, 0);
    EXPECT_EQ(flipsIn(12), 1) << "the controls are drawn again after the reveal";
    EXPECT_TRUE(reveal(frames[12]) == reveal(frames[2]));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(misses(frames[12], pieceOf(atlas::rowBox), 606, 90 + 124 * i), 0) << i;
}

TEST_F(MainTable, AThirdTickIsRefusedAndAnUntickMakesRoomAgain)
{
    struct Click {
        int row;
        int marks[4];
    };
    const Click clicks[] = {
        {0, {1, 0, 0, 0}}, {1, {1, 1, 0, 0}}, {3, {1, 1, 0, 0}}, {2, {1, 1, 0, 0}},
        {0, {0, 1, 0, 0}}, {3, {0, 1, 0, 1}}, {3, {0, 1, 0, 0}}, {1, {0, 0, 0, 0}},
    };
    const int first = 4, pitch = 2;  // a click every other frame
    const int count = static_cast<int>(std::size(clicks));
    for (int c = 0; c < count; ++c) player.clickAndLeave(first + pitch * c, rowBox(clicks[c].row));
    std::map<int, std::vector<int>> marksAt;
    onFrame = [&](int frame) { marksAt[frame] = {rowMarks[0], rowMarks[1], rowMarks[2], rowMarks[3]}; };
    std::set<int> keep;
    for (int k = first - 1; k <= first + pitch * count; ++k) keep.insert(k);
    ASSERT_TRUE(runThrough(first + pitch * count, keep));
    EXPECT_TRUE(flipsOnlyWhenThePictureChanges(first, first + pitch * count));

    const Picture box = pieceOf(atlas::rowBox);
    for (int c = 0; c < count; ++c) {
        SCOPED_TRACE(testing::Message() << "click " << c << " on row box " << clicks[c].row);
        const int frame = first + pitch * c;
        EXPECT_EQ(marksAt[frame], std::vector<int>(clicks[c].marks, clicks[c].marks + 4));
        // The ticks show from the next frame on.
        for (int i = 0; i < 4; ++i) {
            const bool ticked = misses(frames[frame + 1], box, 606, 90 + 124 * i) > 0;
            EXPECT_EQ(ticked, clicks[c].marks[i] == 1) << "box " << i;
        }
    }
}

TEST_F(MainTable, HoldingThePrimaryButtonOnARowBoxTogglesItOnce)
{
    const int held = 4;  // the frame that sees the click while the button is still down
    constexpr long holdReads = 1000;
    player.hoverIn(held - 1, rowBox(1));
    player.readAt(held - 1, pressed(rowBox(1)));
    player.readAt(held + 1, awayFromControls);
    // From the frame's poll on, the button stays down for holdReads mouse reads.
    long releaseAt = 0, heldReads = 0;
    size_t logAtPress = 0, logAtRelease = 0;
    player.override = [&](const harness::Moment& m, Input& in) {
        const bool inHeldFrame = m.phase == Phase::Table && (m.tableFrames == held - 1 || m.tableFrames == held);
        if (!inHeldFrame || logAtRelease > 0) return false;
        if (releaseAt == 0) {
            releaseAt = m.mouseReads + holdReads;
            logAtPress = harness::log().size();
        }
        if (m.mouseReads < releaseAt) {
            ++heldReads;
            in = pressed(rowBox(1));
        } else {
            logAtRelease = harness::log().size();
            in = rowBox(1);
        }
        return true;
    };
    std::map<int, int> markAt;
    onFrame = [&](int frame) { markAt[frame] = rowMarks[1]; };
    ASSERT_TRUE(runThrough(held + 3, {held - 1, held, held + 1, held + 2}));

    EXPECT_EQ(heldReads, holdReads);
    // The frame's poll, then a sleep on the window's queue before each read of the release wait,
    // and no flip until the release.
    ASSERT_EQ(logAtRelease, logAtPress + 1 + holdReads);
    EXPECT_EQ(harness::log()[logAtPress].kind, Event::Poll);
    for (size_t i = logAtPress + 1; i < logAtRelease; ++i) ASSERT_EQ(harness::log()[i].kind, Event::Wait) << i;
    for (int k = held; k <= held + 3; ++k) EXPECT_EQ(markAt[k], 1) << "frame " << k;
    auto box = [&](int frame) { return cut(frames[frame], 606, 214, 28, 28); };
    EXPECT_TRUE(box(held) == box(held - 1)) << "hovered, no tick, in the frame of the press";
    EXPECT_FALSE(box(held + 1) == box(held)) << "the tick shows after the release";
    EXPECT_GT(misses(frames[held + 2], pieceOf(atlas::rowBox), 606, 214), 0) << "ticked, no longer hovered";
}

TEST_F(MainTable, ANewDealSweepsTheGridDealsAgainAndKeepsTheTicks)
{
    player.clickIn(4, rowBox(1));
    player.clickIn(6, rowBox(2));
    player.clickIn(9, newDealButton);
    player.readAt(9, awayFromControls);
    Picture sweepFirst;
    afterFlip = [&](const harness::Moment& m) {
        if (m.phase == Phase::Sweep && sweepFirst.width == 0) sweepFirst = harness::capture();
    };
    ASSERT_TRUE(runThrough(11, {8, 10, 11}));
    EXPECT_EQ(flipsIn(9), 20 + 1) << "the sweep, then the frame's own flip";
    EXPECT_EQ(flipsIn(10), dealFlips + 1) << "the next frame deals";
    EXPECT_EQ(pollsAt[12] - pollsAt[11], 1) << "and the one after it does not";
    EXPECT_EQ(flipsIn(11), 0);

    // The sweep's first frame: the row boxes are gone with slot 19, the menu and caption stay.
    const Picture table = harness::capture(background);
    ASSERT_EQ(sweepFirst.width, 800);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(sweepFirst.sameRegion(table, 607, 90 + 124 * i, 27, 28)) << i;
    EXPECT_TRUE(sweepFirst.sameRegion(table, 520, 435, 87, 125)) << "slot 19";
    EXPECT_TRUE(sweepFirst.sameRegion(frames[8], 650, 448, 136, 35)) << "reveal button";
    EXPECT_TRUE(sweepFirst.sameRegion(frames[8], 650, 518, 136, 70)) << "settings and exit";
    EXPECT_TRUE(sweepFirst.sameRegion(frames[8], 0, 0, 800, 50)) << "caption";

    // After the new deal the same two boxes are ticked and the reveal button is enabled.
    EXPECT_EQ(rowMarks[0], 0);
    EXPECT_EQ(rowMarks[1], 1);
    EXPECT_EQ(rowMarks[2], 1);
    EXPECT_EQ(rowMarks[3], 0);
    const Picture box = pieceOf(atlas::rowBox);
    for (int k : {10, 11}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(misses(frames[k], box, 606, 90), 0);
        EXPECT_GT(misses(frames[k], box, 606, 214), 0);
        EXPECT_GT(misses(frames[k], box, 606, 338), 0);
        EXPECT_EQ(misses(frames[k], box, 606, 462), 0);
        EXPECT_EQ(misses(frames[k], pieceOf(atlas::menuButton(0)), 650, 448), 0) << "not greyed";
        EXPECT_EQ(misses(frames[k], faceOf(slotCard[19]), 520, 435), 0);
    }
}

TEST_F(MainTable, HoverHighlightsLieOnTheirRectanglesTheExitOnePixelAboveItsButton)
{
    struct Hover {
        int frame;
        Input where;
        int against;  // the frame without the highlight
        Box highlight;
    };
    const Hover hovers[] = {
        {4, newDealButton, 3, {652, 484, 128, 28}},
        {5, settingsButton, 3, {652, 518, 128, 28}},
        {6, exitButton, 3, {652, 552, 128, 28}},  // the exit button's top row is 553
        {7, rowBox(0), 3, {609, 93, 21, 21}},
        {8, rowBox(1), 3, {609, 217, 21, 21}},
        {9, rowBox(2), 3, {609, 341, 21, 21}},
        {10, rowBox(3), 3, {609, 465, 21, 21}},
        {11, revealButton, 3, {}},  // disabled: no highlight
        {17, revealButton, 16, {652, 450, 128, 28}},
        {18, rowBox(0), 16, {609, 93, 21, 21}},  // over a tick
    };
    std::set<int> keep{3, 16};
    for (const Hover& h : hovers) {
        player.hoverIn(h.frame, h.where);
        keep.insert(h.frame);
    }
    player.clickIn(14, rowBox(0));
    player.readAt(15, awayFromControls);
    ASSERT_TRUE(runThrough(18, keep));
    ASSERT_EQ(rowMarks[0], 1);
    for (const Hover& h : hovers) {
        EXPECT_TRUE(differOn(frames[h.frame], frames[h.against], h.highlight)) << "frame " << h.frame;
    }
}

// However long the pointer rests on a control, the frames after the first that shows it draw
// and flip nothing.
TEST_F(MainTable, AThousandFramesOfHoveringOverAControlFlipOnceAndLeaveThatPicture)
{
    constexpr int length = 1000;
    struct Stay {
        const char* control;
        int first;
        Input where;
    };
    // The disabled reveal button under its grey patch, the exit button whose highlight lies on
    // the settings button's last row, a ticked row box, the enabled reveal button.
    const Stay stays[] = {
        {"reveal, disabled", 3, revealButton},
        {"exit", 3 + length, exitButton},
        {"row box 1, ticked", 6 + 2 * length, rowBox(0)},
        {"reveal, enabled", 6 + 3 * length, revealButton},
    };
    std::set<int> keep;
    for (const Stay& p : stays) {
        player.hoverIn(p.first, p.where);
        keep.insert(p.first);
        keep.insert(p.first + length - 1);
    }
    player.clickIn(4 + 2 * length, rowBox(0));  // frame 5 + 2 length still shows the grey
    const int last = stays[3].first + length - 1;
    ASSERT_TRUE(runThrough(last, keep));
    ASSERT_EQ(rowMarks[0], 1);
    for (const Stay& p : stays) {
        const Picture& one = frames[p.first];
        const Picture& many = frames[p.first + length - 1];
        EXPECT_TRUE(one == many) << p.control << ": " << one.differences(many, 0, 0, 800, 600) << " pixels differ";
        EXPECT_EQ(flipsAt[p.first + length] - flipsAt[p.first + 1], 0) << p.control;
    }
    EXPECT_EQ(flipsIn(stays[0].first), 0) << "the disabled button shows no highlight";
    EXPECT_EQ(flipsIn(stays[1].first), 1);
    EXPECT_TRUE(differOn(frames[stays[1].first], frames[stays[0].first], menuHighlight(HOT_MENU_EXIT)))
        << "the exit highlight shows";
}

// The press that ends the dealing wait lies over the settings button. Held on through the rest of
// the deal, it opens nothing; let go and pressed again, it does.
TEST_F(MainTable, APressHeldOverFromTheDealingWaitActsOnNothingUntilLetGo)
{
    player.dealingWait = [](long waitPoll) {
        const Input button = over(HOT_DEAL_OK);
        return waitPoll == 1 ? button : pressed(button);
    };
    player.readAt(1, pressed(settingsButton));  // the reads after the wait, in the deal's frame
    player.readAt(5, settingsButton);
    player.clickIn(7, settingsButton);
    long openedInFrame = 0;
    const harness::WaitScript close = harness::clickThrough(HOT_SETTINGS_OK);
    player.settingsPanel = [&](long poll) {
        if (openedInFrame == 0) openedInFrame = harness::moment().tableFrames;
        return close(poll);
    };
    const std::set<int> keep{1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(runThrough(8, keep));
    EXPECT_EQ(openedInFrame, 7);
    // The pointer lies on the settings button from the end of the deal: its highlight shows, and
    // nothing changes, so nothing is flipped, until the click.
    EXPECT_GT(misses(frames[1], pieceOf(atlas::menuButton(2)), 650, 518), 0) << "the settings highlight";
    for (int k = 2; k <= 6; ++k) {
        EXPECT_TRUE(frames[k] == frames[1]) << "frame " << k;
        EXPECT_EQ(flipsIn(k), 0) << "frame " << k;
    }
}

namespace {

// Each way out ends the process's window, so each runs in a test of its own.
struct WayOut {
    const char* name;
    void (*arrange)(class MainTableWayOut&);
    long flips;   // in all, the fade's included
    long polls;   // 0: not counted
    int leading;  // records before the fade: none (-1), or the kind of the last one
};
void PrintTo(const WayOut& way, std::ostream* os) { *os << way.name; }

class MainTableWayOut : public MainTable, public testing::WithParamInterface<WayOut> {
public:
    using MainTable::afterFlip;
    using MainTable::onFrame;
    using MainTable::player;
};

}  // namespace

TEST_P(MainTableWayOut, EndsThroughTheClosingFade)
{
    GetParam().arrange(*this);
    runMainTableScreen();
    EXPECT_EQ(display, nullptr);
    EXPECT_EQ(harness::moment().flips - base, GetParam().flips);
    if (GetParam().polls > 0) {
        EXPECT_EQ(harness::recordsOf(Event::Poll).size(), static_cast<size_t>(GetParam().polls));
    }
    // The fade: thirty steps, each resting 0.03 s before it flips, and nothing after them.
    const auto& log = harness::log();
    EXPECT_TRUE(harness::endsWithClosingFade());
    if (GetParam().leading < 0) {
        EXPECT_EQ(log.size(), 60u);
    } else {
        ASSERT_GT(log.size(), 60u);
        EXPECT_EQ(static_cast<int>(log[log.size() - 61].kind), GetParam().leading);
    }
}

namespace {

void escapeLeftByTheTitle(MainTableWayOut&)
{
    harness::hold(escapeKey);
    pollInput();
    harness::clearLog();
}
void escapeInTheDealingWait(MainTableWayOut& run)
{
    run.player.dealingWait = [](long) { return escapeKey; };
}
void escapeWhileDealing(MainTableWayOut& run)
{
    run.afterFlip = [](const harness::Moment& m) {
        if (m.flips == 5) harness::pressKeyOnWindow(ALLEGRO_KEY_ESCAPE);
    };
}
void escapeInAnIdleFrame(MainTableWayOut& run) { run.player.readAt(3, escapeKey); }
void closeBoxInAnIdleFrame(MainTableWayOut& run)
{
    run.onFrame = [](int frame) {
        if (frame == 2) harness::clickCloseBox();  // at frame 3's poll, which takes it
    };
}
void clickOnExit(MainTableWayOut& run) { run.player.clickIn(4, exitButton); }

// What the game did last before the fade: an operation's rest, or the poll of a frame that ends
// without drawing or flipping.
constexpr int rested = static_cast<int>(Event::Rest);
constexpr int polled = static_cast<int>(Event::Poll);

std::string wayName(const testing::TestParamInfo<WayOut>& way) { return way.param.name; }

// Escape ends the operation it comes in at its next frame, nothing more of the deal sequence
// runs, and the table goes straight to the closing fade. Escape, the close box or the exit button
// seen at a frame's poll end the game in that frame, before it flips or rests.
const WayOut waysOut[] = {
    {"EscapeLeftDownByTheTitleScreen", escapeLeftByTheTitle, fadeFlips, 0, -1},
    {"EscapePressedWhileTheCardsAreDealt", escapeWhileDealing, 6 + fadeFlips, 1, rested},
    {"EscapeDuringTheDealingWait", escapeInTheDealingWait, 20 + 30 + 1 + fadeFlips, 2, rested},
    {"EscapeInAnIdleFrame", escapeInAnIdleFrame, dealFlips + 1 + fadeFlips, 0, polled},
    {"CloseBoxInAnIdleFrame", closeBoxInAnIdleFrame, dealFlips + 1 + fadeFlips, 0, polled},
    {"ExitButtonWithoutFlippingItsFrame", clickOnExit, dealFlips + 1 + fadeFlips, 0, polled},
};
INSTANTIATE_TEST_SUITE_P(Ways, MainTableWayOut, testing::ValuesIn(waysOut), wayName);

}  // namespace
