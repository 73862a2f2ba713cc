// The table animations through the harness: frames, rests and samples with animations and sounds
// on and off, where the cards and the flying pieces lie in chosen frames, the dealing wait's
// continue button, and what each operation leaves on the back buffer and on canvas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <vector>

#include "anim/anim.h"
#include "core/game_state.h"
#include "platform/platform.h"
#include "gfx/atlas.h"
#include "gfx/gfx.h"
#include "harness/harness.h"
#include "input/input.h"
#include "trick/trick.h"

using harness::Event;
using harness::Input;
using harness::Picture;
using harness::misses;
using harness::pieceOf;
using harness::Pixel;

namespace {

// Dealt places before the random offsets, and the grid slots, as the table lays them out.
constexpr int dealtBaseX[10] = {50, 80, 195, 225, 340, 370, 485, 515, 630, 660};
constexpr int dealtBaseY[2] = {100, 270};
constexpr int gridX[5] = {160, 250, 340, 430, 520};
constexpr int gridY[4] = {60, 185, 310, 435};

const Input continueButton = harness::over(HOT_DEAL_OK);

Input pressAt(const Input& at, int buttons = 1) { return {at.x, at.y, buttons, false}; }

struct Settings {
    int animations, sounds;
    bool flights() const { return animations == 1; }
    bool audible() const { return sounds == 1; }
};
// 2 is neither on nor off: only 1 counts as on.
constexpr Settings allSettings[] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}, {2, 2}};

std::vector<double> restsOfLog()
{
    std::vector<double> rests;
    for (const auto& r : harness::recordsOf(Event::Rest)) rests.push_back(r.seconds);
    return rests;
}

// One placing per card, after 33 flight frames when the cards fly.
std::vector<double> layingRests(bool flights)
{
    std::vector<double> rests;
    for (int k = 0; k < 20; ++k) {
        if (flights) rests.insert(rests.end(), 33, 0.003);
        rests.push_back(0.05);
    }
    return rests;
}

void expectSample(const harness::Record& r, const ALLEGRO_SAMPLE* sample, float gain, float speed)
{
    EXPECT_EQ(r.sample, sample);
    EXPECT_FLOAT_EQ(r.gain, gain);
    EXPECT_FLOAT_EQ(r.pan, 0.0f);
    EXPECT_FLOAT_EQ(r.speed, speed);
    EXPECT_EQ(r.mode, ALLEGRO_PLAYMODE_ONCE);
    EXPECT_TRUE(r.keptId);  // kept by the seam, to stop it should the output never play it
}

// Flips between consecutive samples (and after the last): how the sounds sit among the frames.
std::vector<int> flipsAfterEachSample()
{
    std::vector<int> counts;
    for (const auto& r : harness::log()) {
        if (r.kind == Event::Sample) counts.push_back(0);
        if (r.kind == Event::Flip && !counts.empty()) ++counts.back();
    }
    return counts;
}

class TableAnimation : public harness::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        tablePicture = harness::capture(background);
    }

    // Each case starts with the buttons up and Escape not seen, which stays once it is.
    void settle(const Settings& s)
    {
        animationsOn = s.animations;
        soundsOn = s.sounds;
        escapePressed = false;
        harness::hold({});
        pollInput();
        pollInput();
        harness::clearLog();
    }

    // Deals, and in the wait the pointer comes onto the continue button, presses and lets go: the
    // wait shows the button, then its highlight, and the third poll sees the click.
    void dealAndContinue()
    {
        harness::script(harness::byPoll({{1, continueButton}, {2, pressAt(continueButton)}, {3, continueButton}}));
        dealPairs();
    }

public:
    // A deal lying on the table, as dealPairs leaves it.
    void lieDealt()
    {
        for (int k = 0; k < 20; ++k) {
            drawnCards[k] = (7 * k + 3) % 52;
            cardX[k] = dealtBaseX[k % 10] + k % 10;
            cardY[k] = dealtBaseY[k / 10] - (3 * k) % 20;
        }
        al_set_target_bitmap(canvas);
        drawBitmap(background, 0, 0);
        for (int k = 0; k < 20; ++k) drawBitmap(cardFaces[drawnCards[k]], cardX[k], cardY[k]);
        targetBackBuffer();
        drawBitmap(canvas, 0, 0);
        drawPiece(atlas::continueDealing, 650, 515);
        drawPiece(atlas::banner(atlas::bannerDealtY), 40, 20);
    }

protected:
    Picture tablePicture;
};

}  // namespace

// ---- Dealing in pairs ----

TEST_F(TableAnimation, DealFramesRestsAndSamplesWithAnimationsAndSoundsOnAndOff)
{
    for (const Settings& s : allSettings) {
        SCOPED_TRACE(testing::Message() << "animations " << s.animations << ", sounds " << s.sounds);
        settle(s);
        const double start = harness::moment().now;
        dealAndContinue();

        std::vector<double> expected = layingRests(s.flights());
        expected.insert(expected.end(), 30, 0.01);  // the caption
        expected.insert(expected.end(), 2, 0.001);  // two frames of the wait
        EXPECT_EQ(restsOfLog(), expected);
        const size_t cardFlips = s.flights() ? 20 * 34 : 20;
        // The wait flips the button, then its highlight; the frame that sees the click does not flip.
        EXPECT_EQ(harness::recordsOf(Event::Flip).size(), cardFlips + 30 + 2);
        EXPECT_EQ(harness::recordsOf(Event::Poll).size(), 3u);

        // The twentieth card is laid when the caption's first step comes: 2.98 s with the flights.
        const auto flips = harness::recordsOf(Event::Flip);
        EXPECT_NEAR(flips[cardFlips].time - start, s.flights() ? 2.98 : 1.0, 1e-9);

        const auto samples = harness::recordsOf(Event::Sample);
        ASSERT_EQ(samples.size(), s.audible() ? 20u : 0u);
        for (const auto& r : samples) expectSample(r, placeSound, 1.0f, 1.0f);
        if (s.audible()) {
            // Each card's sound starts with its first frame.
            std::vector<int> expectedFlips(20, s.flights() ? 34 : 1);
            expectedFlips.back() += 32;
            EXPECT_EQ(flipsAfterEachSample(), expectedFlips);
        }
        EXPECT_EQ(al_get_target_bitmap(), backBuffer);
    }
}

TEST_F(TableAnimation, DealtCardsLieAtTheirPlacesWithTheXOffsetDrawnBeforeTheY)
{
    settle({0, 0});
    // Each placing frame shows its card, then reseeds for the next card's two draws.
    int placed = 0;
    std::vector<int> cardMisses;
    harness::onFlip([&](const harness::Moment&) {
        if (placed >= 20) return;
        cardMisses.push_back(
            misses(harness::capture(), harness::faceOf(drawnCards[placed]), cardX[placed], cardY[placed]));
        ++placed;
        std::srand(static_cast<unsigned>(1000 + placed));
    });
    dealAndContinue();
    ASSERT_EQ(placed, 20);
    for (int k = 0; k < 20; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(cardMisses[k], 0);
        const int baseX = dealtBaseX[k % 10], baseY = dealtBaseY[k / 10];
        EXPECT_GE(cardX[k], baseX);
        EXPECT_LE(cardX[k], baseX + 9);
        EXPECT_GE(cardY[k], baseY - 19);
        EXPECT_LE(cardY[k], baseY);
        if (k == 0) continue;
        std::srand(static_cast<unsigned>(1000 + k));
        const int forX = std::rand();
        const int forY = std::rand();
        EXPECT_EQ(cardX[k], baseX + forX % 10);
        EXPECT_EQ(cardY[k], baseY - forY % 20);
    }
    // canvas holds the dealt table, the caption and the button only the back buffer.
    const Picture table = harness::capture(canvas);
    EXPECT_TRUE(table.sameRegion(tablePicture, 0, 0, 800, 80));
    EXPECT_EQ(misses(table, harness::faceOf(drawnCards[19]), cardX[19], cardY[19]), 0);
    EXPECT_GT(harness::capture().differences(table, 40, 20, 720, 35), 0);
}

TEST_F(TableAnimation, DealtCardsFlyInWholeStepsAndTheLastFlightFrameStopsShort)
{
    settle({1, 0});
    // The second card is steered to (80, 100): steps 1 and 10, the last flight frame at (62, 130).
    unsigned steer = 1;
    for (;; ++steer) {
        std::srand(steer);
        const int forX = std::rand();
        if (forX % 10 == 0 && std::rand() % 20 == 0) break;
    }
    const Picture deck = pieceOf(atlas::deckPiece);
    std::vector<int> deckMisses;
    const long base = harness::moment().flips;
    harness::onFlip([&](const harness::Moment& m) {
        const long k = (m.flips - base - 1) / 34, frame = (m.flips - base - 1) % 34;
        if (k >= 20) return;
        if (frame == 32) {
            const int stepX = (cardX[k] - 30) / 33, stepY = (450 - cardY[k]) / 33;
            deckMisses.push_back(misses(harness::capture(), deck, 30 + 32 * stepX, 450 - 32 * stepY));
        }
        if (k == 0 && frame == 33) std::srand(steer);
    });
    dealAndContinue();
    EXPECT_EQ(cardX[1], 80);
    EXPECT_EQ(cardY[1], 100);
    ASSERT_EQ(deckMisses.size(), 20u);
    for (int k = 0; k < 20; ++k) EXPECT_EQ(deckMisses[k], 0) << "card " << k;
}

// The pointer comes to the place at the wait's first poll and presses from the second on, unless
// the case says otherwise; Escape ends a wait that goes on. The wait flips its first frame and
// then only when the highlight comes.
TEST_F(TableAnimation, TheDealingWaitEndsOnAPrimaryClickWithinTheContinueButtonOnly)
{
    const Picture button = pieceOf(atlas::continueDealing);
    struct Case {
        const char* what;
        int x, y, buttons;
        bool highlighted;
        long endsAtPoll;  // 0: it does not end
        std::vector<harness::Step> steps;  // the input, if not the place, then the press from poll 2
    };
    const Case cases[] = {
        {"middle", 700, 530, 1, true, 3, {}},
        {"top-left corner", 655, 519, 1, true, 3, {}},
        {"bottom-right corner", 777, 543, 1, true, 3, {}},
        {"left of it", 654, 530, 1, false, 0, {}},
        {"right of it", 778, 530, 1, false, 0, {}},
        {"above it", 700, 518, 1, false, 0, {}},
        {"below it", 700, 544, 1, false, 0, {}},
        {"secondary button", 700, 530, 2, true, 0, {}},
        {"both buttons", 700, 530, 3, true, 0, {}},
        {"no button", 700, 530, 0, true, 0, {}},
        // A press already held at the wait's first poll began before the button was shown.
        {"held from the first poll", 700, 530, 1, true, 0, {{1, {700, 530, 1, false}}}},
        {"held from the first poll, let go and pressed again", 700, 530, 1, true, 4,
         {{1, {700, 530, 1, false}}, {2, {700, 530, 0, false}}, {3, {700, 530, 1, false}}}},
    };
    constexpr long escapeAtPoll = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settle({0, 0});
        std::vector<harness::Step> steps = c.steps;
        if (steps.empty()) steps = {{1, {c.x, c.y, 0, false}}, {2, {c.x, c.y, c.buttons, false}}};
        harness::Input escape = steps.back().input;
        escape.escape = true;
        steps.push_back({escapeAtPoll, escape});
        harness::script(harness::byPoll(steps));
        long waitFlips = 0;
        harness::onFlip([&](const harness::Moment& m) { waitFlips += m.phase == harness::Phase::ContinueWait ? 1 : 0; });
        dealPairs();
        harness::onFlip({});
        const long polls = c.endsAtPoll > 0 ? c.endsAtPoll : escapeAtPoll;
        EXPECT_EQ(harness::recordsOf(Event::Poll).size(), static_cast<size_t>(polls));
        EXPECT_EQ(waitFlips, c.highlighted ? 2 : 1) << "one flip for the button, one for its highlight";
        // An ending click leaves its frame unflipped, the highlight as the last flip showed it.
        const Picture shown = harness::captureRegion(nullptr, 650, 515, 134, 36);
        const int changed = misses(shown, button, 0, 0);
        const int changedInHighlight = misses(harness::captureRegion(nullptr, 652, 518, 128, 27),
                                              harness::captureRegion(sheet, 922, 483, 128, 27), 0, 0);
        EXPECT_EQ(changed, changedInHighlight) << "nothing outside the highlight";
        if (c.highlighted) {
            EXPECT_GT(changedInHighlight, 128 * 27 / 2);
            EXPECT_EQ(hotItem, HOT_DEAL_OK);
        } else {
            EXPECT_EQ(changed, 0);
        }
    }
}

TEST_F(TableAnimation, EscapeEndsTheDealingWaitAtItsNextTestAndADealNotBegunIsNeverShown)
{
    // Escape seen before the deal: nothing is drawn, dealt or shown, and no card is drawn.
    settle({0, 0});
    for (int k = 0; k < 20; ++k) drawnCards[k] = 99;
    const Picture canvasBefore = harness::capture(canvas);
    harness::hold({0, 0, 0, true});
    pollInput();
    harness::clearLog();
    std::srand(5);
    const int firstRand = std::rand();
    std::srand(5);
    dealPairs();
    EXPECT_TRUE(harness::log().empty());
    EXPECT_EQ(std::rand(), firstRand) << "no card drawn";
    for (int k = 0; k < 20; ++k) EXPECT_EQ(drawnCards[k], 99);
    EXPECT_TRUE(harness::capture(canvas) == canvasBefore);

    // Escape held from the wait's first poll: that frame is shown, the next test ends the wait.
    settle({0, 0});
    harness::hold({0, 0, 0, true});
    dealPairs();
    EXPECT_EQ(harness::recordsOf(Event::Flip).size(), 20u + 30u + 1u);
    EXPECT_EQ(harness::recordsOf(Event::Poll).size(), 1u);
    EXPECT_EQ(harness::log().back().kind, Event::Rest);
    EXPECT_TRUE(escapeDown());
}

// The pointer rests on the button from the wait's first poll: one frame shows it highlighted,
// and the thousand polls after it draw and flip nothing, only sleep.
TEST_F(TableAnimation, AThousandPollsOfHoveringOverTheContinueButtonFlipOnceAndLeaveThatPicture)
{
    settle({0, 0});
    harness::hold(continueButton);
    pollInput();  // the pointer is over the button from the wait's first frame on
    harness::clearLog();
    harness::Input escape = continueButton;
    escape.escape = true;
    harness::script(harness::byPoll({{1, continueButton}, {1002, escape}}));  // seen at the next test
    Picture first;
    long waitFlips = 0;
    harness::onFlip([&](const harness::Moment& m) {
        if (m.phase != harness::Phase::ContinueWait) return;
        if (++waitFlips == 1) first = harness::capture();
    });
    dealPairs();
    harness::onFlip({});
    const Picture last = harness::capture();
    EXPECT_EQ(harness::recordsOf(Event::Poll).size(), 1002u);
    EXPECT_EQ(waitFlips, 1);
    EXPECT_EQ(hotItem, HOT_DEAL_OK);
    EXPECT_GT(misses(first, pieceOf(atlas::continueDealing), 650, 515), 0) << "the highlight shows";
    EXPECT_TRUE(first == last) << first.differences(last, 0, 0, 800, 600) << " pixels differ";
    // Each poll's frame ends resting while something changes (the pointer's arrival, the highlight
    // drawn, Escape), and otherwise sleeping on the window's queue.
    std::vector<Event> frameEnds;
    for (const auto& r : harness::log()) {
        if (r.kind == Event::Poll) frameEnds.push_back(Event::Poll);
        if ((r.kind == Event::Rest || r.kind == Event::Wait) && !frameEnds.empty()) frameEnds.back() = r.kind;
    }
    std::vector<Event> expected(1002, Event::Wait);
    expected.front() = expected.back() = Event::Rest;
    EXPECT_EQ(frameEnds, expected);
}

// Escape pressed on the window is taken at the next flip; the animation shows that frame, rests
// and ends: nothing more is flown, laid, taken off, sounded or waited for.
TEST_F(TableAnimation, EscapeEndsEveryAnimationAtItsNextFrame)
{
    struct Case {
        const char* what;
        Settings settings;
        void (*arrange)(TableAnimation&);
        void (*run)();
        int sentAtFlip;
        double lastRest;
    };
    auto dealt = [](TableAnimation& t) { t.lieDealt(); };
    auto gridReady = [](TableAnimation& t) {
        t.lieDealt();
        returnDeck();
    };
    auto inGrid = [](TableAnimation&) { harness::layGrid(); };
    auto nothing = [](TableAnimation&) {};
    const Case cases[] = {
        {"deal, the first card in flight", {1, 1}, nothing, [] { dealPairs(); }, 5, 0.003},
        {"deal, the first card landing", {1, 1}, nothing, [] { dealPairs(); }, 33, 0.05},
        {"deal without flights", {0, 1}, nothing, [] { dealPairs(); }, 5, 0.05},
        {"deal, last card", {0, 1}, nothing, [] { dealPairs(); }, 19, 0.05},
        {"deal, caption", {0, 1}, nothing, [] { dealPairs(); }, 25, 0.01},
        {"gathering", {1, 1}, dealt, [] { gatherDealtCards(); }, 3, 0.05},
        {"returning card", {1, 1}, dealt, [] { returnDeck(); }, 3, 0.005},
        {"grid, slot 1 in flight", {1, 1}, gridReady, [] { layOutGrid(); }, 40, 0.003},
        {"grid without flights", {0, 1}, gridReady, [] { layOutGrid(); }, 7, 0.05},
        {"grid, caption", {0, 1}, gridReady, [] { layOutGrid(); }, 21, 0.01},
        {"sweep", {1, 1}, inGrid, [] { sweepGrid(); }, 9, 0.05},
        {"caption alone", {1, 1}, inGrid, [] { showBanner(atlas::bannerGridY); }, 10, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settle(c.settings);
        c.arrange(*this);
        harness::clearLog();
        const long base = harness::moment().flips;
        harness::onFlip([&](const harness::Moment& m) {
            if (m.flips - base == c.sentAtFlip) harness::pressKeyOnWindow(ALLEGRO_KEY_ESCAPE);
        });
        c.run();
        harness::onFlip({});
        EXPECT_TRUE(escapeDown());
        EXPECT_EQ(harness::recordsOf(Event::Flip).size(), static_cast<size_t>(c.sentAtFlip + 1));
        // The last frame's flip, its rest, and nothing after them: no sample, no pause, no poll.
        const auto& log = harness::log();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[log.size() - 2].kind, Event::Flip);
        EXPECT_EQ(log.back().kind, Event::Rest);
        EXPECT_EQ(log.back().seconds, c.lastRest);
        EXPECT_EQ(al_get_target_bitmap(), backBuffer);
    }
}

// ---- Gathering and the returning card ----

TEST_F(TableAnimation, GatheringTakesTwentyOneFramesWithOneSweepSoundWhateverTheAnimations)
{
    for (const Settings& s : allSettings) {
        SCOPED_TRACE(testing::Message() << "animations " << s.animations << ", sounds " << s.sounds);
        lieDealt();
        settle(s);
        gatherDealtCards();
        EXPECT_EQ(harness::recordsOf(Event::Flip).size(), 21u);
        EXPECT_EQ(restsOfLog(), std::vector<double>(21, 0.05));
        const auto samples = harness::recordsOf(Event::Sample);
        ASSERT_EQ(samples.size(), s.audible() ? 1u : 0u);
        if (s.audible()) {
            expectSample(samples[0], sweepSound, 0.5f, 0.3f);
            EXPECT_EQ(harness::log().front().kind, Event::Sample);
        }
    }
}

TEST_F(TableAnimation, GatheringTakesTheLastDealtFirstAndEndsOnTheEmptyTableTwice)
{
    lieDealt();
    settle({1, 1});
    std::vector<Picture> frames;
    harness::onFlip([&](const harness::Moment&) { frames.push_back(harness::capture()); });
    gatherDealtCards();
    ASSERT_EQ(frames.size(), 21u);

    // Frame 1: card 19 is gone, card 18 on top; the caption and the button are gone too.
    const Picture& first = frames[0];
    EXPECT_EQ(misses(first, harness::faceOf(drawnCards[18]), cardX[18], cardY[18]), 0);
    const int uncovered = cardX[18] + 87;
    EXPECT_TRUE(first.sameRegion(tablePicture, uncovered, cardY[19], cardX[19] + 87 - uncovered, 125));
    EXPECT_TRUE(first.sameRegion(tablePicture, 0, 0, 800, 80));
    EXPECT_TRUE(first.sameRegion(tablePicture, 650, 515, 134, 36));

    // Frame 19: card 0 alone, at the place the returning card starts from.
    const Picture& onlyFirst = frames[18];
    EXPECT_EQ(misses(onlyFirst, harness::faceOf(drawnCards[0]), cardX[0], cardY[0]), 0);
    EXPECT_TRUE(onlyFirst.sameRegion(tablePicture, cardX[0] + 87, 0, 800 - cardX[0] - 87, 600));
    EXPECT_TRUE(onlyFirst.sameRegion(tablePicture, 0, cardY[0] + 125, 800, 600 - cardY[0] - 125));

    EXPECT_TRUE(frames[19] == tablePicture);
    EXPECT_TRUE(frames[20] == tablePicture);
}

TEST_F(TableAnimation, ReturnDeckFliesThirtyOneFramesOrNoneThenSoundsAndPauses)
{
    for (const Settings& s : allSettings) {
        SCOPED_TRACE(testing::Message() << "animations " << s.animations << ", sounds " << s.sounds);
        lieDealt();
        settle(s);
        returnDeck();
        EXPECT_EQ(harness::recordsOf(Event::Flip).size(), s.flights() ? 31u : 0u);
        std::vector<double> expected;
        if (s.flights()) expected.assign(31, 0.005);
        expected.push_back(0.3);
        EXPECT_EQ(restsOfLog(), expected);
        const auto samples = harness::recordsOf(Event::Sample);
        ASSERT_EQ(samples.size(), s.audible() ? 1u : 0u);
        if (s.audible()) {
            expectSample(samples[0], placeSound, 1.2f, 0.8f);
            // After the last frame, before the pause.
            EXPECT_EQ(harness::log()[harness::log().size() - 2].kind, Event::Sample);
        }
        EXPECT_TRUE(harness::capture(canvas) == tablePicture);
        EXPECT_EQ(al_get_target_bitmap(), backBuffer);
        const Picture shown = harness::capture();
        if (s.flights()) {
            // The returning card lies on the deck pile until the next picture.
            EXPECT_EQ(misses(shown, pieceOf(atlas::returningCard), 30, 450), 0);
            EXPECT_TRUE(shown.sameRegion(tablePicture, 0, 0, 800, 450));
            EXPECT_TRUE(shown.sameRegion(tablePicture, 114, 0, 686, 600));
        } else {
            EXPECT_TRUE(shown == tablePicture);
        }
    }
}

TEST_F(TableAnimation, TheReturningCardFliesInFractionalSteps)
{
    struct Case {
        int fromX, fromY, frame;
        int x, y;
    };
    const Case cases[] = {
        {160, 60, 0, 160, 60},  // grid slot 0: steps 130/30 and 13
        {160, 60, 3, 147, 99},  {160, 60, 30, 30, 450}, {55, 90, 6, 50, 162},  // steps 25/30 and 12
        {55, 90, 30, 30, 450},
    };
    const Picture card = pieceOf(atlas::returningCard);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.fromX << "," << c.fromY << " frame " << c.frame);
        lieDealt();
        cardX[0] = c.fromX;
        cardY[0] = c.fromY;
        settle({1, 0});
        Picture shown;
        int frame = 0;
        harness::onFlip([&](const harness::Moment&) {
            if (frame++ == c.frame) shown = harness::capture();
        });
        returnDeck();
        harness::onFlip({});
        ASSERT_EQ(shown.width, 800);
        EXPECT_EQ(misses(shown, card, c.x, c.y), 0);
        if (c.frame != 30) {
            EXPECT_GT(misses(shown, card, c.x + 1, c.y), 0);
        }
    }
}

// ---- The grid ----

TEST_F(TableAnimation, GridLayoutFramesRestsAndSamplesWithAnimationsAndSoundsOnAndOff)
{
    for (const Settings& s : allSettings) {
        SCOPED_TRACE(testing::Message() << "animations " << s.animations << ", sounds " << s.sounds);
        lieDealt();
        returnDeck();
        settle(s);
        const double start = harness::moment().now;
        layOutGrid();
        std::vector<double> expected = layingRests(s.flights());
        expected.insert(expected.end(), 30, 0.01);
        EXPECT_EQ(restsOfLog(), expected);
        const size_t cardFlips = s.flights() ? 20 * 34 : 20;
        EXPECT_EQ(harness::recordsOf(Event::Flip).size(), cardFlips + 30);
        EXPECT_NEAR(harness::recordsOf(Event::Flip)[cardFlips].time - start, s.flights() ? 2.98 : 1.0, 1e-9);
        const auto samples = harness::recordsOf(Event::Sample);
        ASSERT_EQ(samples.size(), s.audible() ? 20u : 0u);
        for (const auto& r : samples) expectSample(r, placeSound, 1.0f, 1.0f);
        if (s.audible()) {
            std::vector<int> expectedFlips(20, s.flights() ? 34 : 1);
            expectedFlips.back() += 30;
            EXPECT_EQ(flipsAfterEachSample(), expectedFlips);
        }
        for (int slot = 0; slot < 20; ++slot) {
            EXPECT_EQ(cardX[slot], gridX[slot % 5]) << slot;
            EXPECT_EQ(cardY[slot], gridY[slot / 5]) << slot;
        }
        EXPECT_EQ(al_get_target_bitmap(), backBuffer);
    }
}

TEST_F(TableAnimation, GridCardsLieInTheirSlotsAndFlyLevelFromTheDeckInRowFour)
{
    lieDealt();
    returnDeck();
    settle({1, 0});
    const Picture deck = pieceOf(atlas::deckPiece);
    struct Flight {
        int slot, frame, x, y;
    };
    const Flight flights[] = {
        {0, 32, 126, 98},  {4, 32, 478, 98},   {7, 32, 318, 194}, {13, 32, 414, 322},
        {15, 32, 126, 450}, {19, 32, 478, 450}, {19, 16, 254, 450},
    };
    std::vector<int> flightMisses(std::size(flights), -1);
    std::vector<int> placingMisses;
    const long base = harness::moment().flips;
    harness::onFlip([&](const harness::Moment& m) {
        const long slot = (m.flips - base - 1) / 34, frame = (m.flips - base - 1) % 34;
        if (slot >= 20) return;
        for (size_t f = 0; f < std::size(flights); ++f) {
            if (flights[f].slot == slot && flights[f].frame == frame) {
                flightMisses[f] = misses(harness::capture(), deck, flights[f].x, flights[f].y);
            }
        }
        if (frame == 33) {
            const Picture card = harness::faceOf(slotCard[slot]);
            placingMisses.push_back(misses(harness::capture(), card, gridX[slot % 5], gridY[slot / 5]));
        }
    });
    layOutGrid();
    for (size_t f = 0; f < std::size(flights); ++f) {
        EXPECT_EQ(flightMisses[f], 0) << "slot " << flights[f].slot << " frame " << flights[f].frame;
    }
    ASSERT_EQ(placingMisses.size(), 20u);
    for (int slot = 0; slot < 20; ++slot) EXPECT_EQ(placingMisses[slot], 0) << slot;
    // canvas keeps the grid without the caption; the back buffer shows both.
    const Picture table = harness::capture(canvas);
    for (int slot = 0; slot < 20; ++slot) {
        EXPECT_EQ(misses(table, harness::faceOf(slotCard[slot]), gridX[slot % 5], gridY[slot / 5]), 0);
    }
    EXPECT_TRUE(table.sameRegion(tablePicture, 0, 0, 800, 60));
    EXPECT_GT(harness::capture().differences(tablePicture, 40, 20, 720, 35), 0);
}

TEST_F(TableAnimation, SweepingTakesTwentyFramesWithTheSoundAtTheStartAndHalfWay)
{
    for (const Settings& s : allSettings) {
        SCOPED_TRACE(testing::Message() << "animations " << s.animations << ", sounds " << s.sounds);
        harness::layGrid();
        settle(s);
        sweepGrid();
        EXPECT_EQ(harness::recordsOf(Event::Flip).size(), 20u);
        EXPECT_EQ(restsOfLog(), std::vector<double>(20, 0.05));
        const auto samples = harness::recordsOf(Event::Sample);
        ASSERT_EQ(samples.size(), s.audible() ? 2u : 0u);
        for (const auto& r : samples) expectSample(r, sweepSound, 0.6f, 0.6f);
        if (s.audible()) {
            // The first before any frame, the second with the frame that takes slot 9 away.
            EXPECT_EQ(harness::log().front().kind, Event::Sample);
            EXPECT_EQ(flipsAfterEachSample(), (std::vector<int>{10, 10}));
        }
    }
}

TEST_F(TableAnimation, SweepingClearsTheGridRegionLastSlotFirstAndKeepsTheMenuAndCaption)
{
    harness::layGrid();
    settle({1, 0});
    const Picture before = harness::capture();
    std::vector<Picture> frames;
    harness::onFlip([&](const harness::Moment&) { frames.push_back(harness::capture()); });
    sweepGrid();
    ASSERT_EQ(frames.size(), 20u);

    const Picture& first = frames[0];
    EXPECT_TRUE(first.sameRegion(tablePicture, gridX[4], gridY[3], 87, 125)) << "slot 19 is gone";
    EXPECT_EQ(misses(first, harness::faceOf(slotCard[18]), gridX[3], gridY[3]), 0);
    // Column 606 is the last of the grid cards' as well.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(first.sameRegion(tablePicture, 607, 90 + 124 * i, 27, 28)) << "row box " << i;
    }
    EXPECT_TRUE(first.sameRegion(before, 650, 0, 150, 600)) << "the menu stays";
    EXPECT_TRUE(first.sameRegion(before, 0, 0, 800, 50)) << "the caption stays";
    EXPECT_TRUE(first.sameRegion(before, 0, 0, 150, 600)) << "the deck pile stays";

    const Picture& slotZeroLeft = frames[18];
    EXPECT_EQ(misses(slotZeroLeft, harness::faceOf(slotCard[0]), gridX[0], gridY[0]), 0);
    EXPECT_TRUE(slotZeroLeft.sameRegion(tablePicture, gridX[1], 50, 400, 550));

    const Picture& last = frames[19];
    EXPECT_TRUE(last.sameRegion(tablePicture, 150, 50, 500, 550));
    EXPECT_TRUE(last.sameRegion(before, 650, 0, 150, 600));
    EXPECT_TRUE(last.sameRegion(before, 0, 0, 800, 50));
}
