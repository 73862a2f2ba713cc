// Presses by touch: at points just outside today's hit rectangles (a row box's edge, a card of a
// row, below a menu button, beside a settings option, on a toggle's label), a touch's press acts
// as a press on the control would, and the mouse's, at the same point, acts on nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <tuple>

#include "core/game_state.h"
#include "harness/harness.h"
#include "harness/player.h"
#include "input/input.h"

using harness::Input;
using harness::Phase;

namespace {

// Two polls with the pointer at (x, y), by touch or not: the hit test follows the position one
// poll old.
class PollByTouch : public harness::GameTest {};

bool answersAt(int id, int x, int y, bool touch)
{
    harness::hold({x, y, 0, false, touch});
    pollInput();
    pollInput();
    const HotRect* rect = nullptr;
    for (const HotRect& r : hotRects) rect = r.id == id ? &r : rect;
    return rect->setByPoll ? hotItem == id : pointerOver(id);
}

// Where a press is made, and the screen it is made on.
enum class Screen { Table, DealingWait, Settings };

// What a run left, for telling whether the press acted.
struct Outcome {
    int ticks;            // bit i: row i ticked
    long settingsVisits;  // the settings panel opened
    bool exited;          // by the exit button, not by Escape
    int deckSize, animations, sounds;
    long waitPolls;       // polls of the dealing wait or the settings panel's last visit
};

struct Press {
    const char* name;
    Screen screen;
    int id;  // the control that answers there to a touch
    int x, y;
    bool (*acted)(const Outcome&);
};

// Every point lies outside the control's hit rectangle (input/input.h) and inside its touch area.
// On a waiting screen the press comes at polls 1-3; the screen closes at its third poll if it
// acted there, or else by a click on its own button at the sixth.
constexpr long pollsOfActingPress = 3;
const Press presses[] = {
    {"RowBoxRightEdge", Screen::Table, HOT_ROW_1, 631, 103, [](const Outcome& o) { return o.ticks == 0b0001; }},
    {"RowBoxTopEdge", Screen::Table, HOT_ROW_2, 620, 216, [](const Outcome& o) { return o.ticks == 0b0010; }},
    {"CardOfRow3", Screen::Table, HOT_ROW_3, 380, 370, [](const Outcome& o) { return o.ticks == 0b0100; }},
    {"CardOfRow4", Screen::Table, HOT_ROW_4, 170, 550, [](const Outcome& o) { return o.ticks == 0b1000; }},
    {"BelowSettingsButton", Screen::Table, HOT_MENU_SETTINGS, 700, 548, [](const Outcome& o) { return o.settingsVisits == 1; }},
    {"BelowExitButton", Screen::Table, HOT_MENU_EXIT, 700, 592, [](const Outcome& o) { return o.exited; }},
    {"BelowDalej", Screen::DealingWait, HOT_DEAL_OK, 700, 548, [](const Outcome& o) { return o.waitPolls == pollsOfActingPress; }},
    {"BesideDeck52", Screen::Settings, HOT_DECK_52, 497, 262, [](const Outcome& o) { return o.deckSize == 52; }},
    {"AnimationsLabel", Screen::Settings, HOT_ANIMATIONS, 300, 290, [](const Outcome& o) { return o.animations == 0; }},
    {"SoundsBoxLeftEdge", Screen::Settings, HOT_SOUNDS, 400, 320, [](const Outcome& o) { return o.sounds == 0; }},
    {"BelowCloseButton", Screen::Settings, HOT_SETTINGS_OK, 380, 392, [](const Outcome& o) { return o.waitPolls == pollsOfActingPress; }},
};

void PrintTo(const Press& p, std::ostream* out) { *out << p.name; }

// The press at polls 1-3 of a visit (the pointer comes, presses, lets go), then a click on the
// screen's own button, which ends it if the press did not.
harness::WaitScript pressThenClose(Input at, int closeId, long& lastPoll)
{
    return [at, closeId, &lastPoll](long poll) {
        lastPoll = poll;
        if (poll <= pollsOfActingPress) return poll == 2 ? harness::pressed(at) : at;
        return harness::clickThrough(closeId)(poll - pollsOfActingPress);
    };
}

class PressByTouchOrMouse : public harness::TableTest, public testing::WithParamInterface<std::tuple<Press, bool>> {
protected:
    void beforeStart() override { std::srand(91); }
};

}  // namespace

TEST_F(PollByTouch, PointsJustOutsideTheHitRectanglesAnswerOnlyToATouch)
{
    for (const Press& p : presses) {
        SCOPED_TRACE(p.name);
        EXPECT_FALSE(answersAt(p.id, p.x, p.y, false)) << "the mouse";
        EXPECT_TRUE(answersAt(p.id, p.x, p.y, true)) << "a touch";
        EXPECT_FALSE(answersAt(p.id, p.x, p.y, false)) << "the mouse again, after the touch";
    }
}

TEST_P(PressByTouchOrMouse, ActsOnlyByTouch)
{
    const auto& [p, touch] = GetParam();
    const Input at{p.x, p.y, 0, false, touch};
    long lastPoll = 0;
    switch (p.screen) {
    case Screen::DealingWait:
        player.dealingWait = pressThenClose(at, HOT_DEAL_OK, lastPoll);
        player.idle();
        break;
    case Screen::Settings:
        player.idle();
        player.settingsPanel = pressThenClose(at, HOT_SETTINGS_OK, lastPoll);
        player.click(harness::over(HOT_MENU_SETTINGS));
        break;
    case Screen::Table:
        player.idle();
        player.click(at);
        break;
    }
    for (int i = 0; i < 3; ++i) player.idle();
    player.idle(harness::withEscape(harness::awayFromControls));
    EXPECT_FALSE(runThrough(0));

    Outcome o{0, harness::timesBegun(Phase::Settings), !escapeDown(), deckSize, animationsOn, soundsOn, lastPoll};
    for (int i = 0; i < gridRows; ++i) o.ticks |= rowMarks[i] > 0 ? 1 << i : 0;
    EXPECT_EQ(p.acted(o), touch) << (touch ? "a touch acts there" : "the mouse acts on nothing there");
    if (!touch) {
        const long settingsVisits = p.screen == Screen::Settings ? 1 : 0;
        EXPECT_EQ(o.ticks, 0);
        EXPECT_EQ(o.settingsVisits, settingsVisits);
        EXPECT_FALSE(o.exited);
        EXPECT_EQ(o.deckSize, 32);
        EXPECT_EQ(o.sounds, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(NearTheControls, PressByTouchOrMouse, testing::Combine(testing::ValuesIn(presses), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<Press, bool>>& param) {
                             return std::string(std::get<0>(param.param).name) +
                                    (std::get<1>(param.param) ? "ByTouch" : "ByMouse");
                         });
