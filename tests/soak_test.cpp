// Random input through the whole game: a seeded player (harness/monkey.h) moves, presses and
// drags at random over every screen and animation, and leaves at a random moment or at the end
// of its run. Through every run: the row ticks never exceed two; a reveal shows bright exactly
// the pair whose two grid slots lie in the ticked rows; the settings change only in the panel,
// by a click on their own control begun while it was shown; Escape or the close box ends the
// game within a few frames through the closing fade; the game ends no other way than that or a
// click on the exit button. scripts/soak.sh runs many seeds; a failing seed prints itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app.h"
#include "core/game_state.h"
#include "harness/harness.h"
#include "harness/monkey.h"
#include "harness/player.h"
#include "input/input.h"
#include "screens/screens.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using harness::Input;
using harness::Moment;
using harness::Monkey;
using harness::Phase;

namespace {

// Once Escape or the close box has come: frames shown before the closing fade, its first step
// included, and how long the game may take to get there before the run counts as hung.
constexpr long maxFlipsBeforeFade = 3;
constexpr long fadeSteps = 30;
constexpr long hungAfterWayOut = 1000;     // polls or flips
constexpr long hungWhileEnding = 200'000;  // reads and flips once the run's own limit came
constexpr size_t logKept = 100'000;        // records; the log is cleared beyond that, before the fade
constexpr size_t piecesKept = 1'000'000;   // sheet pieces noted as drawn, forgotten with the log
constexpr int brightStride = 3;
constexpr int maxTicks = 2;
constexpr size_t maxMessages = 20;

const Phase everyPhase[] = {Phase::Title,  Phase::Table, Phase::Deal,  Phase::ContinueWait,
                            Phase::Gather, Phase::Return, Phase::Grid, Phase::Sweep,
                            Phase::Reveal, Phase::Settings, Phase::Banner, Phase::Shutdown};

struct Settings {
    int deck, choice, animations, sounds;
    bool operator==(const Settings& o) const
    {
        return deck == o.deck && choice == o.choice && animations == o.animations && sounds == o.sounds;
    }
};

Settings settingsNow() { return {deckSize, deckSizeChoice, animationsOn, soundsOn}; }

std::string describe(const Settings& s)
{
    return "deck " + std::to_string(s.deck) + " (choice " + std::to_string(s.choice) + "), animations " +
           std::to_string(s.animations) + ", sounds " + std::to_string(s.sounds);
}

// What a poll found: the screen it was made in, and the read before its own, whose position and
// buttons the hit tests of that frame use.
struct PollContext {
    Phase running = Phase::Outside;
    long screenBeganReads = 0;  // in the settings panel: mouse reads made before it began
    Input previous;
    long previousPressBegan = 0;  // the read at which the press held at `previous` began, 0 if none
    bool previousPressTapped = false;  // that press was a tap
};

// Ends a run that has broken down; the failure is recorded first.
struct Hung {};

struct Report {
    harness::MonkeyCounts sent;
    long polls = 0, flips = 0;
    double seconds = 0;
    long deals = 0, revealsChecked = 0;
    std::set<Phase> reached;
    bool animationsAtStart = false;
    std::string endedBy;
    std::string endedIn;  // the screen or animation that ran when the way out came
    long flipsBeforeFade = -1;
    std::vector<std::string> failures;
};

// One run: the player and the checks, hooked to every read, poll and flip.
class SoakRun {
public:
    SoakRun(unsigned seed, long events) : gameSeed(seed), monkey(seed, events) {}

    Report play();

private:
    void atRead(const Input& in);
    void noteTap(long nextRead);
    void addTapToPolledRead();
    void atPoll();
    void atFlip();
    void noteWayOuts();
    void checkTicks(const char* where);
    void checkSettings();
    void checkSettingChange(const Settings& before, const Settings& now);
    void checkRevealShown();
    int expectPair(const int ticks[gridRows]);
    void atFadeBegun();
    void checkEnd();
    void checkNotHung();
    void fail(const std::string& message);

    unsigned gameSeed;
    Monkey monkey;
    Report report;
    std::set<std::string> failuresTold;

    Input lastRead, readBefore;
    long pressBegan = 0, pressBeganBefore = 0;
    bool pressTapped = false, pressTappedBefore = false;
    // A tap the player sent that no poll has taken yet, and the read from which it counts.
    bool tapWaiting = false;
    harness::TapSent tapWaitingSent;
    long tapBegan = 0;
    long settingsRun = 0;         // the settings panel's latest run, and the reads made before it
    long settingsBeganReads = 0;

    PollContext lastPoll, lastTablePoll;
    int ticksAtTablePoll[gridRows] = {};
    Settings settingsSeen{};
    long revealsLookedAt = 0;  // the reveals whose picture has been checked, or found uncheckable

    bool wayOutCame = false;
    Moment wayOutAt;
    bool fadeBegun = false;
    long fadeFirstFlip = 0;
    long endingSteps = 0;
};

// Runs the game, started by the fixture, from the title to its end.
Report SoakRun::play()
{
    std::srand(gameSeed);  // start-up seeded it from the clock: the game's own choices replay too
    animationsOn = monkey.animationsAtStart() ? 1 : 0;
    report.animationsAtStart = animationsOn == 1;
    settingsSeen = settingsNow();
    harness::script([this](const Moment&) {
        const Input in = monkey.atRead();
        atRead(in);
        return in;
    });
    harness::onPoll([this](const Moment&) { atPoll(); });
    harness::onFlip([this](const Moment&) { atFlip(); });
    bool ended = false;
    try {
        showTitleScreen();
        runMainTableScreen();
        ended = true;
    } catch (const Hung&) {
    } catch (const std::exception& e) {
        fail(std::string("the run broke off: ") + e.what());
    }
    harness::resetScripting();  // the hooks hold this run
    if (ended) checkEnd();

    report.sent = monkey.counts();
    report.polls = harness::moment().polls;
    report.flips = harness::moment().flips;
    report.seconds = harness::moment().now;
    for (Phase phase : everyPhase) {
        if (harness::timesBegun(phase) > 0) report.reached.insert(phase);
    }
    report.deals = harness::timesBegun(Phase::Deal);
#if defined(__SANITIZE_ADDRESS__)
    if (ended && __lsan_do_recoverable_leak_check() != 0) fail("LeakSanitizer found memory lost by the game");
#endif
    return report;
}

// Each kind of failure is told once, where it was first seen.
void SoakRun::fail(const std::string& message)
{
    if (!failuresTold.insert(message).second || report.failures.size() >= maxMessages) return;
    const Moment& m = harness::moment();
    report.failures.push_back(message + " (first at poll " + std::to_string(m.polls) + ", flip " +
                              std::to_string(m.flips) + ", " +
                              (m.phase == Phase::Outside ? "outside the game's screens" : "in " + harness::whereNow()) +
                              ")");
}

// The press a read belongs to began at the first read of it that had a button down. The reads made
// before each run of the settings panel are noted at its first.
void SoakRun::atRead(const Input& in)
{
    const Moment& m = harness::moment();
    const long readNumber = m.mouseReads + 1;  // counted once the script has answered
    if (m.phase == Phase::Settings && harness::timesBegun(Phase::Settings) != settingsRun) {
        settingsRun = harness::timesBegun(Phase::Settings);
        settingsBeganReads = m.mouseReads;
    }
    readBefore = lastRead;
    pressBeganBefore = pressBegan;
    pressTappedBefore = pressTapped;
    if (in.buttons == 0) {
        pressBegan = 0;
        pressTapped = false;
    } else if (lastRead.buttons == 0) {
        pressBegan = readNumber;
        pressTapped = false;
    }
    lastRead = in;
    noteTap(readNumber);
    if (monkey.ending() && ++endingSteps > hungWhileEnding) {
        fail("the game went on after the run's own Escape or close box");
        throw Hung{};
    }
}

// A tap sent at a read counts from that read, one sent at a flip from the next read.
void SoakRun::noteTap(long nextRead)
{
    harness::TapSent tap;
    if (!monkey.takeTap(&tap)) return;
    tapWaiting = true;
    tapWaitingSent = tap;
    tapBegan = nextRead;
}

// The poll takes the window's events after its read: a tap waiting then, whose buttons the read
// does not show held, is read as held at the place it was made. So the game is told it; whether it
// acts on it is what the checks judge.
void SoakRun::addTapToPolledRead()
{
    if (!tapWaiting) return;
    tapWaiting = false;
    if ((lastRead.buttons & tapWaitingSent.buttons) == tapWaitingSent.buttons) return;
    if (lastRead.buttons == 0) {
        pressBegan = tapBegan;
        pressTapped = true;
    }
    lastRead.x = tapWaitingSent.x;
    lastRead.y = tapWaitingSent.y;
    lastRead.buttons |= tapWaitingSent.buttons;
}

void SoakRun::atPoll()
{
    addTapToPolledRead();
    // The poll reads the keyboard right after the mouse: Escape held at that read is seen now.
    if (!wayOutCame && lastRead.escape) {
        wayOutCame = true;
        wayOutAt = harness::moment();
        report.endedBy = nameOf(harness::WayOut::EscapeHeld);
        report.endedIn = harness::whereNow();
    }
    noteWayOuts();
    checkTicks("at a poll");
    checkSettings();
    const Phase running = harness::moment().phase;
    lastPoll = {running, settingsBeganReads, readBefore, pressBeganBefore, pressTappedBefore};
    if (running == Phase::Table) {
        lastTablePoll = lastPoll;
        std::copy(rowMarks, rowMarks + gridRows, ticksAtTablePoll);
    }
    checkRevealShown();
    const bool logLong = harness::log().size() > logKept || harness::pieceDraws().size() > piecesKept;
    if (!wayOutCame && !fadeBegun && logLong) harness::clearLog();
    checkNotHung();
}

void SoakRun::atFlip()
{
    noteWayOuts();
    checkTicks("at a flip");
    checkSettings();
    if (!fadeBegun && harness::moment().phase == Phase::Shutdown) atFadeBegun();
    checkNotHung();
    monkey.atFlip();
    noteTap(harness::moment().mouseReads + 1);
    noteWayOuts();
    if (monkey.ending() && ++endingSteps > hungWhileEnding) {
        fail("the game went on after the run's own Escape or close box");
        throw Hung{};
    }
}

// A key press or the close box counts from the moment it was sent.
void SoakRun::noteWayOuts()
{
    if (wayOutCame || !monkey.eventWayOutSent()) return;
    wayOutCame = true;
    wayOutAt = monkey.eventWayOutAt();
    report.endedBy = nameOf(monkey.eventWayOutKind());
    report.endedIn = monkey.eventWayOutDuring();
}

void SoakRun::checkTicks(const char* where)
{
    int ticked = 0;
    for (int mark : rowMarks) {
        if (mark != 0 && mark != 1) fail(std::string("a row box holds ") + std::to_string(mark) + " " + where);
        ticked += mark > 0 ? 1 : 0;
    }
    if (ticked > maxTicks) fail(std::to_string(ticked) + " rows ticked " + where);
}

void SoakRun::checkSettings()
{
    const Settings now = settingsNow();
    if (now == settingsSeen) return;
    checkSettingChange(settingsSeen, now);
    settingsSeen = now;
}

// Settings change only after a poll of the panel, in that frame: the change must be the one
// that the click of the primary button alone at the read before that poll's asks for, on its own
// control, with a press that began after the panel's first read.
void SoakRun::checkSettingChange(const Settings& before, const Settings& now)
{
    const std::string change = "settings went from " + describe(before) + " to " + describe(now);
    if (lastPoll.running != Phase::Settings) {
        fail(change + " outside the settings panel (last poll in " + nameOf(lastPoll.running) + ")");
        return;
    }
    const bool deck = now.deck != before.deck || now.choice != before.choice;
    const bool animations = now.animations != before.animations;
    const bool sounds = now.sounds != before.sounds;
    int control = HOT_NONE;
    bool consistent = false;
    if (deck && !animations && !sounds) {
        consistent = now.choice >= 0 && now.choice < static_cast<int>(std::size(deckSizeTable)) &&
                     now.deck == deckSizeTable[now.choice];
        control = HOT_DECK_24 + now.choice;
    } else if (animations && !deck && !sounds) {
        consistent = now.animations == (before.animations == 1 ? 0 : 1);
        control = HOT_ANIMATIONS;
    } else if (sounds && !deck && !animations) {
        consistent = now.sounds == (before.sounds == 1 ? 0 : 1);
        control = HOT_SOUNDS;
    }
    if (!consistent) {
        fail(change + ": not what one control makes");
        return;
    }
    const Input& at = lastPoll.previous;
    if (at.buttons != 1 || !harness::onControl(control, at)) {
        fail(change + " without a primary click on its control (the read before the poll: " + std::to_string(at.x) +
             ", " + std::to_string(at.y) + ", buttons " + std::to_string(at.buttons) + ")");
        return;
    }
    // A press held at the panel's first read may have begun before it; a tap seen by its first poll
    // came after the panel had forgotten every earlier press.
    const long lastEarlyRead = lastPoll.screenBeganReads + (lastPoll.previousPressTapped ? 0 : 1);
    if (lastPoll.previousPressBegan <= lastEarlyRead) {
        fail(change + " by a press begun before the panel showed its controls (read " +
             std::to_string(lastPoll.previousPressBegan) + ", panel from read " +
             std::to_string(lastPoll.screenBeganReads + 1) + ")");
    }
}

// At the first poll of a reveal's wait its two cards have been shown: they, and only they, are
// bright. The expectation comes from the grid's pair numbers and the ticks the table had at
// the poll of the frame that opened the reveal.
void SoakRun::checkRevealShown()
{
    const Moment& m = harness::moment();
    if (m.phase != Phase::ContinueWait || !harness::inside(Phase::Reveal)) return;
    if (harness::timesBegun(Phase::Reveal) == revealsLookedAt) return;
    revealsLookedAt = harness::timesBegun(Phase::Reveal);
    const int pair = expectPair(ticksAtTablePoll);
    if (pair < 0) return;
    ++report.revealsChecked;
    const testing::AssertionResult shown = harness::showsOnlyPairBright(harness::capture(), pair, brightStride);
    if (!shown) fail(std::string("the reveal of the ticked rows' pair shows wrongly: ") + shown.message());
}

// The pair whose two slots lie in the ticked rows, or -1 (and a failure) if the ticks or the
// grid's pair numbers do not allow one.
int SoakRun::expectPair(const int ticks[gridRows])
{
    std::vector<int> rows;
    for (int k = 0; k < gridRows; ++k) {
        if (ticks[k] > 0) rows.push_back(k);
    }
    if (rows.empty() || rows.size() > 2) {
        fail("a reveal ran with " + std::to_string(rows.size()) + " rows ticked");
        return -1;
    }
    const int upper = rows.front(), lower = rows.back();
    std::vector<int> slotsOf[pairCount];
    for (int s = 0; s < slotCount; ++s) {
        if (slotPair[s] < 0 || slotPair[s] >= pairCount) {
            fail("slot " + std::to_string(s) + " holds pair " + std::to_string(slotPair[s]));
            return -1;
        }
        slotsOf[slotPair[s]].push_back(s);
    }
    int owners = 0, owner = -1;
    for (int p = 0; p < pairCount; ++p) {
        if (slotsOf[p].size() != 2) {
            fail("pair " + std::to_string(p) + " lies on " + std::to_string(slotsOf[p].size()) + " slots");
            return -1;
        }
        const int a = slotsOf[p][0] / gridColumns, b = slotsOf[p][1] / gridColumns;
        if (std::min(a, b) == upper && std::max(a, b) == lower) {
            ++owners;
            owner = p;
        }
    }
    if (owners != 1) {
        fail(std::to_string(owners) + " pairs lie in rows " + std::to_string(upper + 1) + " and " +
             std::to_string(lower + 1));
        return -1;
    }
    return owner;
}

// The fade's first flip: it must come soon after a way out, or right after a click on the exit
// button at the table's last poll.
void SoakRun::atFadeBegun()
{
    fadeBegun = true;
    fadeFirstFlip = harness::moment().flips;
    if (wayOutCame) {
        report.flipsBeforeFade = fadeFirstFlip - wayOutAt.flips;
        if (report.flipsBeforeFade > maxFlipsBeforeFade) {
            fail(std::to_string(report.flipsBeforeFade) + " frames shown after " + report.endedBy +
                 ", the fade's first included");
        }
        return;
    }
    report.endedBy = "the exit button";
    const Input& at = lastTablePoll.previous;
    if (at.buttons != 1 || !harness::onControl(HOT_MENU_EXIT, at)) {
        fail("the game ended without Escape, the close box or a click on the exit button");
    }
}

void SoakRun::checkEnd()
{
    if (!fadeBegun) {
        fail("the game ended without the closing fade");
        return;
    }
    if (!harness::endsWithClosingFade()) fail("the log does not end with the closing fade");
    const long fadeFlips = harness::moment().flips - fadeFirstFlip + 1;
    if (fadeFlips != fadeSteps) fail(std::to_string(fadeFlips) + " flips from the fade's first on");
    if (display != nullptr) fail("the window is still open after the main loop");
}

void SoakRun::checkNotHung()
{
    if (!wayOutCame || fadeBegun) return;
    const Moment& m = harness::moment();
    if (m.flips - wayOutAt.flips > hungAfterWayOut || m.polls - wayOutAt.polls > hungAfterWayOut) {
        fail("the game did not end after " + report.endedBy);
        throw Hung{};
    }
}

std::string phasesMissing(const std::set<Phase>& reached)
{
    std::string missing;
    for (Phase phase : everyPhase) {
        if (reached.count(phase) == 0) missing += (missing.empty() ? ", not " : ", ") + nameOf(phase);
    }
    return missing;
}

std::string howItEnded(const Report& r)
{
    std::string how = r.endedBy.empty() ? "nothing" : r.endedBy;
    if (!r.endedIn.empty()) how += " in " + r.endedIn;
    if (r.flipsBeforeFade >= 0) {
        how += " after " + std::to_string(r.flipsBeforeFade) + (r.flipsBeforeFade == 1 ? " frame" : " frames");
    }
    return how;
}

// Runs one seed, prints what it did (and, if it failed, how to run it again) and returns it.
Report soak(unsigned seed, long events)
{
    std::printf("soak seed %u, %ld input events at most (replay: SOAK_EVENTS=%ld scripts/soak.sh 1 %u)\n", seed,
                events, events, seed);
    std::fflush(stdout);
    SoakRun run(seed, events);
    const Report r = run.play();
    const size_t reached = r.reached.size();
    std::printf("soak seed %u: %ld input events (%ld moves, %ld presses, %ld releases, %ld stray keys, %ld Escape "
                "or close box), %ld polls, %ld flips, %.1f s of game time, %ld deals, %ld reveals checked, %zu of "
                "%zu screens and animations%s, animations %s at start, ended by %s\n",
                seed, r.sent.total(), r.sent.moves, r.sent.presses, r.sent.releases, r.sent.strayKeys,
                r.sent.waysOut, r.polls, r.flips, r.seconds, r.deals, r.revealsChecked, reached,
                std::size(everyPhase), phasesMissing(r.reached).c_str(), r.animationsAtStart ? "on" : "off",
                howItEnded(r).c_str());
    std::printf("SOAK_RESULT seed=%u events=%ld polls=%ld flips=%ld seconds=%.1f deals=%ld reveals=%ld "
                "phases=%zu failures=%zu\n",
                seed, r.sent.total(), r.polls, r.flips, r.seconds, r.deals, r.revealsChecked, reached,
                r.failures.size());
    for (const std::string& failure : r.failures) std::printf("SOAK_SEED=%u failed: %s\n", seed, failure.c_str());
    std::fflush(stdout);
    return r;
}

std::string failuresOf(const Report& r)
{
    std::string all;
    for (const std::string& failure : r.failures) all += "\n  " + failure;
    return all;
}

// Seeds of the test command, each reaching a reveal: 3 starts with animations and runs to its
// limit (Escape held), 4 without them to its limit (Escape pressed, five deals), 15 without them
// leaves by the close box in the reveal's wait, 24 with them ends by the exit button.
struct SoakCase {
    unsigned seed;
    long events;
};

const SoakCase testCommandSeeds[] = {{3, 500}, {4, 500}, {15, 500}, {24, 500}};

// The game started as for play, its flips shown in the window as in the game itself: only what
// changed, and waits flip only when their picture changes (repaint requests included).
class SoakTest : public harness::GameTest {
protected:
    void beforeStart() override { harness::passFlipsToDisplay(true); }
};

class Soak : public SoakTest, public testing::WithParamInterface<SoakCase> {};
using SoakReplay = SoakTest;

std::string seedName(const testing::TestParamInfo<SoakCase>& info) { return "Seed" + std::to_string(info.param.seed); }
void PrintTo(const SoakCase& c, std::ostream* out) { *out << "seed " << c.seed << ", " << c.events << " input events"; }

}  // namespace

TEST_P(Soak, KeepsEveryRuleUnderRandomInput)
{
    const Report r = soak(GetParam().seed, GetParam().events);
    EXPECT_TRUE(r.failures.empty()) << "seed " << GetParam().seed << " broke a rule:" << failuresOf(r);
    EXPECT_GT(r.revealsChecked, 0) << "the run never reached a reveal, so it was not checked";
}

INSTANTIATE_TEST_SUITE_P(TestCommand, Soak, testing::ValuesIn(testCommandSeeds), seedName);

// scripts/soak.sh runs this once per seed, with SOAK_SEED and SOAK_EVENTS (5000 by default); the
// test command leaves it out.
TEST_F(SoakReplay, SeedFromTheEnvironment)
{
    const char* seed = std::getenv("SOAK_SEED");
    const char* events = std::getenv("SOAK_EVENTS");
    ASSERT_NE(seed, nullptr) << "set SOAK_SEED (and SOAK_EVENTS) to the run to replay";
    const Report r = soak(static_cast<unsigned>(std::strtoul(seed, nullptr, 10)),
                          events != nullptr ? std::strtol(events, nullptr, 10) : 5000);
    EXPECT_TRUE(r.failures.empty()) << "seed " << seed << " broke a rule:" << failuresOf(r);
}
