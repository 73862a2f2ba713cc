// The random player: gestures planned from its own generator, played out over the reads and flips
// of whatever the game runs.
#include "harness/monkey.h"

#include <allegro5/allegro.h>

#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "input/input.h"

namespace harness {
namespace {

// How the player's time is shared out: gestures, press lengths, masks and where it points.
constexpr double hoverShare = 0.25;
constexpr double clickShare = 0.42;
constexpr double tapShare = 0.08;
constexpr double dragShare = 0.12;
constexpr double jitterShare = 0.10;  // the rest: a stray key press or a repaint request
constexpr double controlShare = 0.65;  // of the places pointed at: a control of the running screen
constexpr double windowShare = 0.25;   // anywhere in the window; the rest a little beyond it too
constexpr double edgeShare = 0.15;     // of the places on a control: on or just past its border
constexpr int beyondWindow = 20;
constexpr int jitterReach = 3;
constexpr int jitterMoves = 3;
constexpr long maxDragPlaces = 3;  // places a held press is dragged over
constexpr double exitAllowedShare = 1.0 / 8;
constexpr double earlyWayOutShare = 0.5;
// Half the early ways out come inside one of these, innermost, at its n-th run and a step in.
const Phase wayOutPhases[] = {Phase::Title,  Phase::Deal,   Phase::Banner, Phase::ContinueWait,
                              Phase::Gather, Phase::Return, Phase::Grid,   Phase::Reveal,
                              Phase::Settings, Phase::Sweep, Phase::Table};
constexpr long maxWayOutOccurrence = 3;
constexpr long shortWayIn = 10;
constexpr long longWayIn = 700;
constexpr long maxEscapeReads = 3;
constexpr int keepOffTries = 10;

const int strayKeys[] = {ALLEGRO_KEY_A, ALLEGRO_KEY_Q, ALLEGRO_KEY_Z, ALLEGRO_KEY_SPACE, ALLEGRO_KEY_ENTER,
                         ALLEGRO_KEY_TAB, ALLEGRO_KEY_LEFT, ALLEGRO_KEY_F1, ALLEGRO_KEY_BACKSPACE};

// Events reach the window only while it is open: after shutdown there is no queue to take them.
bool windowOpen() { return windowEvents != nullptr; }

bool contains(const HotRect& rect, int x, int y)
{
    return rect.left <= x && x <= rect.right && rect.top <= y && y <= rect.bottom;
}

// The controls the running screen shows, some more than once so that the player ticks rows
// and reveals more often than it deals anew; during animations and the title, any of them.
std::vector<int> controlsShown()
{
    const Phase running = moment().phase;
    if (running == Phase::Table) {
        return {HOT_MENU_REVEAL, HOT_MENU_REVEAL, HOT_MENU_REVEAL, HOT_MENU_REVEAL, HOT_MENU_NEW_DEAL,
                HOT_MENU_SETTINGS, HOT_MENU_EXIT, HOT_ROW_1, HOT_ROW_1, HOT_ROW_2, HOT_ROW_2,
                HOT_ROW_3, HOT_ROW_3, HOT_ROW_4, HOT_ROW_4};
    }
    if (running == Phase::ContinueWait) return {inside(Phase::Deal) ? HOT_DEAL_OK : HOT_REVEAL_OK};
    if (running == Phase::Settings) {
        return {HOT_SETTINGS_OK, HOT_DECK_24, HOT_DECK_32, HOT_DECK_52, HOT_ANIMATIONS, HOT_SOUNDS};
    }
    std::vector<int> ids;
    for (const HotRect& rect : hotRects) ids.push_back(rect.id);
    return ids;
}

}  // namespace

const HotRect& rectOf(int hotId)
{
    for (const HotRect& rect : hotRects) {
        if (rect.id == hotId) return rect;
    }
    throw std::logic_error("no control has hot id " + std::to_string(hotId));
}

bool onControl(int hotId, const Input& in) { return contains(rectOf(hotId), in.x, in.y); }

std::string nameOf(Phase phase)
{
    switch (phase) {
    case Phase::Outside: return "no screen";
    case Phase::Title: return "the title";
    case Phase::Table: return "the main table";
    case Phase::Deal: return "the deal";
    case Phase::ContinueWait: return "a continue wait";
    case Phase::Gather: return "the gathering";
    case Phase::Return: return "the return to the deck";
    case Phase::Grid: return "the laying of the grid";
    case Phase::Sweep: return "the sweep";
    case Phase::Reveal: return "the reveal";
    case Phase::Settings: return "the settings";
    case Phase::Banner: return "a banner";
    case Phase::Shutdown: return "the closing fade";
    }
    return "?";
}

std::string whereNow()
{
    const Phase running = moment().phase;
    if (running != Phase::ContinueWait) return nameOf(running);
    return inside(Phase::Deal) ? "the deal's continue wait" : "the reveal's continue wait";
}

std::string nameOf(WayOut way)
{
    switch (way) {
    case WayOut::EscapeHeld: return "Escape held at a read";
    case WayOut::EscapeKey: return "Escape pressed on the window";
    case WayOut::CloseBox: return "the close box";
    }
    return "?";
}

Monkey::Monkey(unsigned seed, long limit) : random(seed), eventLimit(limit)
{
    withAnimations = chance(0.5);
    exitButtonAllowed = chance(exitAllowedShare);
    if (chance(earlyWayOutShare)) {
        if (chance(0.5)) {
            wayOutAtEvent = uniform(0, eventLimit - 1);
        } else {
            wayOutPhase = wayOutPhases[uniform(0, static_cast<long>(std::size(wayOutPhases)) - 1)];
            wayOutOccurrence = uniform(1, maxWayOutOccurrence);
            wayOutStepInside = chance(0.5) ? uniform(0, shortWayIn) : uniform(0, longWayIn);
        }
    }
    current = Input{windowWidth / 2, windowHeight / 2, 0, false};
}

Input Monkey::atRead()
{
    step();
    current.escape = escapeHeldToEnd || escapeReadsLeft > 0;
    if (escapeReadsLeft > 0) --escapeReadsLeft;
    return current;
}

void Monkey::atFlip() { step(); }

// One read or flip of the player's time: the way out when its event is due, then the plan.
void Monkey::step()
{
    if (!endingRun && sent.total() >= eventLimit) {
        endingRun = true;
        sendWayOut();
    } else if (!scheduledSent && wayOutDue()) {
        scheduledSent = true;
        sendWayOut();
    }
    if (stepsLeft <= 0) {
        if (planNext >= planLength) planGesture();
        apply(plan[planNext]);
        stepsLeft = plan[planNext].steps;
        ++planNext;
    }
    --stepsLeft;
}

// The early way out comes at its input event, or at its step inside the n-th run of its
// phase (or of a later one, if that run is shorter). Steps count while the phase is innermost.
bool Monkey::wayOutDue()
{
    if (wayOutAtEvent >= 0) return sent.total() >= wayOutAtEvent;
    if (wayOutPhase == Phase::Outside || moment().phase != wayOutPhase) return false;
    const long run = timesBegun(wayOutPhase);
    if (run != runWatched) {
        runWatched = run;
        stepsInside = 0;
    }
    return run >= wayOutOccurrence && stepsInside++ >= wayOutStepInside;
}

// Escape held lasts the next few reads, polls or not; the one that ends the run is held until the
// game has gone. A key press or the close box goes to the window's queue now, for the next poll
// or flip to take.
void Monkey::sendWayOut()
{
    ++sent.waysOut;
    const auto way = static_cast<WayOut>(uniform(0, 2));
    if (way == WayOut::EscapeHeld) {
        escapeReadsLeft = uniform(1, maxEscapeReads);
        if (endingRun) escapeHeldToEnd = true;
        return;
    }
    if (windowOpen()) {
        if (way == WayOut::CloseBox) {
            clickCloseBox();
        } else {
            pressKeyOnWindow(ALLEGRO_KEY_ESCAPE);
        }
    }
    if (!eventWayOut) {
        eventWayOut = true;
        eventWayOutMoment = moment();
        eventWayOutWay = way;
        eventWayOutWhere = whereNow();
    }
}

void Monkey::planGesture()
{
    planLength = 0;
    planNext = 0;
    gestureMask = pressMask();
    const double kind = std::uniform_real_distribution<double>(0.0, 1.0)(random);
    if (kind < hoverShare) {
        const long stay = chance(0.7) ? uniform(1, 20) : chance(0.8) ? uniform(21, 300) : uniform(301, 3000);
        plan[planLength++] = {Move::Target, false, stay};
    } else if (kind < hoverShare + clickShare) {
        plan[planLength++] = {Move::Target, false, uniform(1, 8)};
        plan[planLength++] = {Move::Stay, true, pressLength()};
        plan[planLength++] = {Move::Stay, false, uniform(1, 10)};
    } else if (kind < hoverShare + clickShare + tapShare) {
        plan[planLength++] = {Move::Tap, false, 1};
        plan[planLength++] = {Move::Stay, false, uniform(1, 10)};
    } else if (kind < hoverShare + clickShare + tapShare + dragShare) {
        plan[planLength++] = {Move::Target, false, uniform(1, 5)};
        const long places = uniform(2, maxDragPlaces);
        for (long i = 0; i < places; ++i) {
            plan[planLength++] = {i == 0 ? Move::Stay : Move::Target, true, pressLength() / places + 1};
        }
        plan[planLength++] = {Move::Stay, false, uniform(1, 10)};
    } else if (kind < hoverShare + clickShare + tapShare + dragShare + jitterShare) {
        for (int i = 0; i < jitterMoves; ++i) plan[planLength++] = {Move::Jitter, false, uniform(1, 6)};
    } else {
        ++sent.strayKeys;
        if (chance(0.25)) {
            if (windowOpen()) askToRepaint();
        } else {
            const int key = strayKeys[uniform(0, static_cast<long>(std::size(strayKeys)) - 1)];
            if (windowOpen()) pressKeyOnWindow(key);
        }
        plan[planLength++] = {Move::Stay, false, uniform(1, 10)};
    }
}

void Monkey::apply(const Segment& s)
{
    if (s.move == Move::Tap) {
        tap();
        return;
    }
    int x = current.x, y = current.y;
    if (s.move == Move::Target) pickTarget(&x, &y);
    if (s.move == Move::Jitter) {
        x += static_cast<int>(uniform(-jitterReach, jitterReach));
        y += static_cast<int>(uniform(-jitterReach, jitterReach));
    }
    int buttons = s.pressed ? gestureMask : 0;
    keepOffExit(&x, &y, &buttons);
    if (x != current.x || y != current.y) ++sent.moves;
    if (current.buttons == 0 && buttons != 0) ++sent.presses;
    if (current.buttons != 0 && buttons == 0) ++sent.releases;
    current.x = x;
    current.y = y;
    current.buttons = buttons;
}

// The press and the release of each of the gesture's buttons, all at once: the state the next
// read gives still shows the pointer where it was and no button down. Only while the window is
// open; the exit button is kept to the same rule as for presses.
void Monkey::tap()
{
    int x = current.x, y = current.y, buttons = gestureMask;
    pickTarget(&x, &y);
    const int held = current.buttons;
    current.buttons = 0;  // a tap never begins during a press
    keepOffExit(&x, &y, &buttons);
    current.buttons = held;
    if (!windowOpen() || held != 0) return;
    for (int button = 1; button <= 2; ++button) {
        if ((buttons & (1 << (button - 1))) != 0) pressButtonOnWindow(x, y, button);
    }
    for (int button = 1; button <= 2; ++button) {
        if ((buttons & (1 << (button - 1))) != 0) releaseButtonOnWindow(x, y, button);
    }
    ++sent.presses;
    ++sent.releases;
    tapPending = true;
    lastTap = {x, y, buttons};
}

bool Monkey::takeTap(TapSent* tapSent)
{
    if (!tapPending) return false;
    tapPending = false;
    *tapSent = lastTap;
    return true;
}

void Monkey::pickTarget(int* x, int* y)
{
    const double where = std::uniform_real_distribution<double>(0.0, 1.0)(random);
    if (where < controlShare) {
        const std::vector<int> ids = controlsShown();
        const HotRect& rect = rectOf(ids[static_cast<size_t>(uniform(0, static_cast<long>(ids.size()) - 1))]);
        *x = static_cast<int>(uniform(rect.left, rect.right));
        *y = static_cast<int>(uniform(rect.top, rect.bottom));
        if (chance(edgeShare)) {
            const int across[] = {rect.left - 1, rect.left, rect.right, rect.right + 1};
            const int down[] = {rect.top - 1, rect.top, rect.bottom, rect.bottom + 1};
            if (chance(0.5)) {
                *x = across[uniform(0, 3)];
            } else {
                *y = down[uniform(0, 3)];
            }
        }
        return;
    }
    const int reach = where < controlShare + windowShare ? 0 : beyondWindow;
    *x = static_cast<int>(uniform(-reach, windowWidth - 1 + reach));
    *y = static_cast<int>(uniform(-reach, windowHeight - 1 + reach));
}

// In a run that must not end by the exit button, the primary button alone is never down over it:
// a press that begins there takes the secondary button or both instead, and a press dragged
// there goes elsewhere.
void Monkey::keepOffExit(int* x, int* y, int* buttons)
{
    const HotRect& exit = rectOf(HOT_MENU_EXIT);
    if (exitButtonAllowed || *buttons != 1 || !contains(exit, *x, *y)) return;
    if (current.buttons == 0) {
        gestureMask = chance(0.5) ? 2 : 3;
        *buttons = gestureMask;
        return;
    }
    for (int i = 0; i < keepOffTries && contains(exit, *x, *y); ++i) pickTarget(x, y);
    if (contains(exit, *x, *y)) *x = exit.left - 1;
}

long Monkey::pressLength()
{
    if (chance(0.65)) return uniform(1, 4);
    if (chance(0.7)) return uniform(5, 40);
    return uniform(41, 400);
}

int Monkey::pressMask()
{
    if (chance(0.7)) return 1;
    return chance(0.5) ? 2 : 3;
}

long Monkey::uniform(long low, long high) { return std::uniform_int_distribution<long>(low, high)(random); }

bool Monkey::chance(double p) { return std::bernoulli_distribution(p)(random); }

}  // namespace harness
