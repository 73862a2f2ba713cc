// The input poll: hit rectangles at their edges, the one-poll lag of hover and clicks, the
// release wait, Escape as of the latest poll, and the window's close box acting as Escape.
#include <gtest/gtest.h>

#include <limits>

#include "core/game_state.h"
#include "platform/platform.h"
#include "harness/harness.h"
#include "input/input.h"

namespace {

class PollInput : public harness::GameTest {};

// Two polls with the pointer at (x, y): the hot item follows the position one poll old.
int hotItemAt(int x, int y)
{
    harness::hold({x, y, 0, false});
    pollInput();
    pollInput();
    return hotItem;
}

}  // namespace

TEST_F(PollInput, HotItemsOfTheMainTableAtTheirEdges)
{
    struct Case {
        int x, y, expected;
    };
    const Case cases[] = {
        {655, 449, HOT_MENU_REVEAL}, {654, 449, HOT_NONE},          {778, 449, HOT_NONE},
        {655, 448, HOT_NONE},        {777, 473, HOT_MENU_REVEAL},   {700, 474, HOT_NONE},
        {700, 483, HOT_NONE},        {700, 484, HOT_MENU_NEW_DEAL}, {700, 508, HOT_MENU_NEW_DEAL},
        {700, 519, HOT_MENU_SETTINGS}, {700, 543, HOT_MENU_SETTINGS}, {700, 554, HOT_MENU_EXIT},
        {777, 578, HOT_MENU_EXIT},   {700, 579, HOT_NONE},
        {609, 93, HOT_ROW_1},        {629, 113, HOT_ROW_1},         {630, 113, HOT_NONE},
        {629, 114, HOT_NONE},        {608, 100, HOT_NONE},          {609, 92, HOT_NONE},
        {615, 217, HOT_ROW_2},       {615, 361, HOT_ROW_3},         {629, 465, HOT_ROW_4},
        {629, 485, HOT_ROW_4},       {629, 486, HOT_NONE},
        // Controls of other screens are never set by the poll itself.
        {316, 351, HOT_NONE},        {401, 249, HOT_NONE},          {401, 309, HOT_NONE},
    };
    for (const Case& c : cases) EXPECT_EQ(hotItemAt(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(PollInput, ScreenRectanglesAreTestedOnThePreviousPosition)
{
    struct Case {
        int id, x, y;
        bool inside;
    };
    const Case cases[] = {
        {HOT_DEAL_OK, 655, 519, true},     {HOT_DEAL_OK, 654, 519, false},   {HOT_DEAL_OK, 777, 543, true},
        {HOT_DEAL_OK, 778, 543, false},    {HOT_DEAL_OK, 700, 518, false},   {HOT_DEAL_OK, 700, 544, false},
        {HOT_REVEAL_OK, 655, 519, true},   {HOT_REVEAL_OK, 700, 544, false},
        {HOT_SETTINGS_OK, 316, 351, true}, {HOT_SETTINGS_OK, 315, 351, false}, {HOT_SETTINGS_OK, 316, 350, false},
        {HOT_SETTINGS_OK, 444, 380, true}, {HOT_SETTINGS_OK, 445, 380, false},
        {HOT_DECK_24, 401, 275, true},     {HOT_DECK_24, 401, 276, false},   {HOT_DECK_24, 400, 260, false},
        {HOT_DECK_32, 435, 249, true},     {HOT_DECK_32, 462, 260, false},   {HOT_DECK_52, 495, 275, true},
        {HOT_ANIMATIONS, 427, 305, true},  {HOT_ANIMATIONS, 427, 306, false}, {HOT_SOUNDS, 401, 309, true},
        {HOT_SOUNDS, 401, 336, false},
    };
    for (const Case& c : cases) {
        hotItemAt(c.x, c.y);
        EXPECT_EQ(pointerOver(c.id), c.inside) << c.id << " at " << c.x << "," << c.y;
    }
}

TEST_F(PollInput, HoverAndClickLagTheMouseByOnePoll)
{
    harness::script(harness::byPoll({{1, {700, 460, 1, false}}}));
    pollInput();  // the first poll keeps the zero state from before any poll
    EXPECT_EQ(hotItem, HOT_NONE);
    EXPECT_EQ(prevMouseX, 0);
    EXPECT_EQ(prevMouseButtons, 0);
    EXPECT_EQ(mouse.buttons, 1);
    pollInput();  // the press acts at the poll after the one that saw it
    EXPECT_EQ(hotItem, HOT_MENU_REVEAL);
    EXPECT_EQ(prevMouseX, 700);
    EXPECT_EQ(prevMouseY, 460);
    EXPECT_EQ(prevMouseButtons, 1);
}

TEST_F(PollInput, ReleaseWaitSleepsOnTheWindowsQueueBeforeEachReadUntilNoButtonIsHeld)
{
    harness::script([](const harness::Moment& m) {
        return harness::Input{10, 10, m.mouseReads < 50 ? 3 : 0, false};
    });
    pollInput();
    ASSERT_EQ(mouse.buttons, 3);
    harness::clearLog();
    const long pollsBefore = harness::moment().polls;
    waitForRelease();
    EXPECT_EQ(mouse.buttons, 0);
    EXPECT_EQ(harness::moment().mouseReads, 51);
    EXPECT_EQ(harness::moment().polls, pollsBefore);  // no poll and no flip, a sleep before each read
    const auto waits = harness::recordsOf(harness::Event::Wait);
    EXPECT_EQ(waits.size(), harness::log().size());
    EXPECT_EQ(waits.size(), 50u);
    for (const auto& w : waits) EXPECT_EQ(w.seconds, std::numeric_limits<double>::infinity()) << "until an event";
    pollInput();
    EXPECT_EQ(prevMouseButtons, 0);  // the held press is not seen again
}

namespace {

// The ways out that every loop tests, as the window system or a poll brings them.
enum class WayOut { EscapeHeldAtAPoll, EscapePressedOnTheWindow, CloseBox };
struct WayOutCase {
    const char* name;
    WayOut way;
};
constexpr WayOutCase waysOut[] = {
    {"Escape held at a poll", WayOut::EscapeHeldAtAPoll},
    {"Escape pressed on the window", WayOut::EscapePressedOnTheWindow},
    {"the close box", WayOut::CloseBox},
};

// Brings the way out: a key held makes the input of the next poll; the others go on the
// window's queue, to be taken at the next poll, flip or release-wait read.
void bring(WayOut way)
{
    if (way == WayOut::EscapeHeldAtAPoll) harness::hold({0, 0, 0, true});
    if (way == WayOut::EscapePressedOnTheWindow) harness::pressKeyOnWindow(ALLEGRO_KEY_ESCAPE);
    if (way == WayOut::CloseBox) harness::clickCloseBox();
}

void forgetWaysOut()
{
    escapePressed = false;
    windowCloseSeen = false;
    harness::hold({});
}

}  // namespace

TEST_F(PollInput, EscapeAndTheCloseBoxStayDownFromThePollThatSeesThem)
{
    for (const WayOutCase& c : waysOut) {
        SCOPED_TRACE(c.name);
        forgetWaysOut();
        bring(c.way);
        EXPECT_FALSE(escapeDown()) << "seen only by a poll";
        pollInput();
        EXPECT_TRUE(escapeDown());
        EXPECT_EQ(escapePressed, c.way != WayOut::CloseBox);
        EXPECT_EQ(windowCloseSeen, c.way == WayOut::CloseBox);
        harness::hold({});  // the key let go: the game still ends, so every loop after it ends too
        pollInput();
        EXPECT_TRUE(escapeDown());
    }
}

TEST_F(PollInput, AFlipTakesTheWindowsEventsToo)
{
    for (const WayOutCase& c : waysOut) {
        if (c.way == WayOut::EscapeHeldAtAPoll) continue;
        SCOPED_TRACE(c.name);
        forgetWaysOut();
        bring(c.way);
        flipDisplay();
        EXPECT_TRUE(escapeDown());
    }
}

// The window's events come at the tenth read of the wait, the way the window system brings a
// key press or the close box; a held key is seen by a poll, so it ends a later wait at once.
TEST_F(PollInput, ReleaseWaitEndsOnEscapeOrTheCloseBoxWithTheButtonStillHeld)
{
    for (const WayOutCase& c : waysOut) {
        SCOPED_TRACE(c.name);
        forgetWaysOut();
        const bool byPoll = c.way == WayOut::EscapeHeldAtAPoll;
        constexpr long seenAtRead = 10;
        const long base = harness::moment().mouseReads;
        harness::script([&](const harness::Moment& m) {
            const long waitRead = m.mouseReads - base;  // 0 for the poll's own read
            if (!byPoll && waitRead == seenAtRead) bring(c.way);
            return harness::Input{10, 10, 1, byPoll};
        });
        pollInput();
        harness::clearLog();
        waitForRelease();
        const long waitReads = harness::moment().mouseReads - base - 1;
        EXPECT_TRUE(escapeDown());
        EXPECT_EQ(mouse.buttons, 1);
        EXPECT_EQ(waitReads, byPoll ? 0 : seenAtRead);
        EXPECT_EQ(harness::recordsOf(harness::Event::Wait).size(), static_cast<size_t>(waitReads));
    }
}
