// The title screen: the composition on canvas (felt, logo, heading with its shadow, credits and
// the fan of seven faces from the first 24 cards), the fades and the wait for a click or Escape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/game_state.h"
#include "platform/platform.h"
#include "gfx/atlas.h"
#include "gfx/gfx.h"
#include "harness/harness.h"
#include "input/input.h"
#include "screens/screens.h"

using harness::Event;
using harness::Input;
using harness::Picture;
using harness::Pixel;

namespace {

struct FanCard {
    int x, y, tint;
};
constexpr FanCard fan[7] = {
    {90, 350, 60}, {180, 360, 120}, {270, 370, 180}, {360, 380, 240},
    {450, 370, 170}, {540, 360, 110}, {630, 350, 50},
};

constexpr Pixel lightGrey{222, 222, 222, 255};
constexpr Pixel darkGreen{12, 48, 12, 255};

// The kinds of the logged events, with the rests' lengths, for comparing whole sequences.
struct Beat {
    Event kind;
    double seconds;
    bool operator==(const Beat& o) const { return kind == o.kind && seconds == o.seconds; }
};
std::vector<Beat> beats()
{
    std::vector<Beat> out;
    for (const auto& r : harness::log()) out.push_back({r.kind, r.kind == Event::Rest ? r.seconds : 0.0});
    return out;
}

bool sameInput(const harness::Input& a, const harness::Input& b)
{
    return a.x == b.x && a.y == b.y && a.buttons == b.buttons && a.escape == b.escape;
}

// The fades' steps, each resting before it flips, around the wait's polls; Escape skips the
// fade-out. After each poll the wait rests 10 ms while the input changes, and sleeps on the
// window's queue once a poll reads what the two before it read (before the first poll, nothing
// was held); the poll that finds Escape rests.
std::vector<Beat> expectedBeats(int fadeInSteps, int polls, bool fadeOut, const std::vector<harness::Step>& steps = {})
{
    const auto inputAt = [&](int poll) {
        harness::Input in;
        for (const harness::Step& step : steps) {
            if (poll >= step.fromPoll) in = step.input;
        }
        return in;
    };
    std::vector<Beat> out;
    for (int k = 0; k < fadeInSteps; ++k) {
        out.push_back({Event::Rest, 0.05});  // the rest comes before the flip
        out.push_back({Event::Flip, 0.0});
    }
    for (int n = 1; n <= polls; ++n) {
        const bool escapeSeen = n == polls && !fadeOut;
        const bool settled = sameInput(inputAt(n), inputAt(n - 1)) && sameInput(inputAt(n - 1), inputAt(n - 2));
        out.push_back({Event::Poll, 0.0});
        out.push_back(settled && !escapeSeen ? Beat{Event::Wait, 0.0} : Beat{Event::Rest, 0.01});
    }
    for (int k = 0; k < (fadeOut ? 30 : 0); ++k) {
        out.push_back({Event::Rest, 0.05});
        out.push_back({Event::Flip, 0.0});
    }
    return out;
}

class TitleScreen : public harness::GameTest {};

harness::Picture blackPicture()
{
    Picture black;
    black.width = windowWidth;
    black.height = windowHeight;
    black.pixels.assign(static_cast<size_t>(windowWidth * windowHeight), Pixel{0, 0, 0, 255});
    return black;
}

long pollCount() { return static_cast<long>(harness::recordsOf(Event::Poll).size()); }
double firstPollTime() { return harness::recordsOf(Event::Poll).front().time; }

}  // namespace

TEST_F(TitleScreen, WaitEndsOnAPrimaryClickOneLateOnEscapeOrAfter301Polls)
{
    struct Case {
        const char* what;
        std::vector<harness::Step> steps;
        long polls;
        bool fadeOut;  // Escape ends the game: the title does not fade out
    };
    const Case cases[] = {
        {"no input", {}, 301, true},
        {"primary held from the start", {{1, {400, 300, 1, false}}}, 2, true},
        {"primary pressed at poll 40", {{40, {10, 10, 1, false}}}, 41, true},
        {"press seen at one poll only", {{40, {10, 10, 1, false}}, {41, {10, 10, 0, false}}}, 41, true},
        {"secondary alone", {{1, {400, 300, 2, false}}}, 301, true},
        {"both buttons", {{1, {400, 300, 3, false}}}, 301, true},
        {"primary after the secondary is let go",
         {{1, {400, 300, 3, false}}, {100, {400, 300, 1, false}}}, 101, true},
        {"Escape held from the start", {{1, {0, 0, 0, true}}}, 1, false},
        {"Escape from poll 7", {{7, {0, 0, 0, true}}}, 7, false},
        {"Escape at poll 7 only", {{7, {0, 0, 0, true}}, {8, {}}}, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Start from released buttons and no Escape, as after start-up.
        escapePressed = false;
        harness::hold({});
        pollInput();
        pollInput();
        harness::clearLog();
        harness::script(harness::byPoll(c.steps));
        showTitleScreen();
        EXPECT_EQ(pollCount(), c.polls);
        EXPECT_TRUE(beats() == expectedBeats(33, static_cast<int>(c.polls), c.fadeOut, c.steps));
        // Sleeping or resting, the hold lasts 301 polls' time, 10 ms each.
        if (c.polls == 301) {
            EXPECT_NEAR(harness::recordsOf(Event::Poll).back().time - firstPollTime(), 3.0, 1e-9);
        }
        EXPECT_EQ(al_get_target_bitmap(), backBuffer);
    }
}

// Escape pressed on the window during the fade-in is taken at the next flip: that step is the
// last, and neither the wait nor the fade-out follow.
TEST_F(TitleScreen, EscapeDuringTheFadeInEndsItAtTheNextStepAndSkipsTheWaitAndTheFadeOut)
{
    struct Case {
        int sentAtFlip, fadeInSteps, polls;
    };
    // After the last step the wait's first poll takes it, and the wait ends at its next test.
    for (const Case& c : {Case{1, 2, 0}, Case{10, 11, 0}, Case{32, 33, 0}, Case{33, 33, 1}}) {
        SCOPED_TRACE(c.sentAtFlip);
        escapePressed = false;
        harness::hold({});
        harness::clearLog();
        const long base = harness::moment().flips;
        harness::onFlip([&](const harness::Moment& m) {
            if (m.flips - base == c.sentAtFlip) harness::pressKeyOnWindow(ALLEGRO_KEY_ESCAPE);
        });
        showTitleScreen();
        EXPECT_TRUE(beats() == expectedBeats(c.fadeInSteps, c.polls, false));
        EXPECT_TRUE(escapeDown());
    }
    harness::onFlip({});
}

TEST_F(TitleScreen, FanShowsSevenTintedFacesOfTheFirst24CardsOneRandPerCard)
{
    harness::hold({0, 0, 0, true});
    // The felt alone under the fan, to build the expected picture from.
    ALLEGRO_BITMAP* reference = al_create_bitmap(windowWidth, windowHeight);
    for (const int deck : {32, 52}) {
        for (const unsigned seed : {1u, 7u, 2026u, 31337u}) {
            SCOPED_TRACE(testing::Message() << "deck " << deck << ", seed " << seed);
            deckSize = deck;
            std::srand(seed);
            int values[8];
            for (int& v : values) v = std::rand();
            std::srand(seed);
            showTitleScreen();
            EXPECT_EQ(std::rand(), values[7]) << "one rand() per card";

            al_set_target_bitmap(reference);
            drawPieceScaled(atlas::feltTitleCut, 16, 15, 770, 570);
            for (int i = 0; i < 7; ++i) {
                const auto t = static_cast<unsigned char>(fan[i].tint);
                al_draw_tinted_bitmap(cardFaces[values[i] % 24], al_map_rgba(t, t, t, t),
                                      static_cast<float>(fan[i].x), static_cast<float>(fan[i].y), 0);
            }
            const Picture expected = harness::capture(reference);
            const Picture title = harness::capture(canvas);
            for (const FanCard& card : fan) {
                EXPECT_TRUE(title.sameRegion(expected, card.x, card.y, atlas::cardWidth, atlas::cardHeight))
                    << "card at " << card.x;
            }
        }
    }
    al_destroy_bitmap(reference);
}

TEST_F(TitleScreen, CanvasHoldsFeltLogoAndTheShadowedHeadingAndCredits)
{
    harness::hold({0, 0, 0, true});
    showTitleScreen();
    const Picture title = harness::capture(canvas);

    ALLEGRO_BITMAP* reference = al_create_bitmap(windowWidth, windowHeight);
    al_set_target_bitmap(reference);
    drawPieceScaled(atlas::feltTitleCut, 16, 15, 770, 570);
    const Picture felt = harness::capture(reference);
    drawPieceScaled(atlas::titleLogo, 160, 140, 490, 62);
    const Picture logo = harness::capture(reference);

    // The logo at (160, 140), 490 x 62, and nothing but felt above it and beside the texts.
    EXPECT_TRUE(title.sameRegion(logo, 160, 140, 490, 62));
    EXPECT_TRUE(title.sameRegion(felt, 16, 15, 770, 125));
    EXPECT_TRUE(title.sameRegion(felt, 16, 202, 100, 148));
    EXPECT_TRUE(title.sameRegion(felt, 720, 202, 66, 148));

    // The heading, its shadow one pixel right and below, as the lines read.
    const char* heading[3] = {"Odgaduję", "wybrane i zapamiętane karty", "z losowo wybranych par."};
    al_set_target_bitmap(reference);
    drawPieceScaled(atlas::feltTitleCut, 16, 15, 770, 570);
    for (int n = 0; n < 3; ++n) {
        al_draw_text(fontLarge, al_map_rgb(12, 48, 12), 401, 211 + 25 * n, ALLEGRO_ALIGN_CENTRE, heading[n]);
    }
    for (int n = 0; n < 3; ++n) {
        al_draw_text(fontLarge, al_map_rgb(222, 222, 222), 400, 210 + 25 * n, ALLEGRO_ALIGN_CENTRE, heading[n]);
    }
    const Picture headingPicture = harness::capture(reference);
    al_destroy_bitmap(reference);
    EXPECT_TRUE(title.sameRegion(headingPicture, 16, 202, 770, 100));

    // The credit line in dark green, the place-and-year line in light grey, both under it.
    struct Band {
        int top, bottom;
        Pixel colour;
    };
    for (const Band& band : {Band{305, 323, darkGreen}, Band{325, 345, lightGrey}}) {
        int count = 0;
        for (int y = band.top; y < band.bottom; ++y) {
            for (int x = 100; x < 700; ++x) count += title.at(x, y) == band.colour ? 1 : 0;
        }
        EXPECT_GT(count, 20) << band.top;
    }
}

TEST_F(TitleScreen, FadeInBuildsThePictureUpAndFadeOutDarkensIt)
{
    harness::hold({400, 300, 1, false});  // a click ends the wait; Escape would skip the fade-out
    // Whatever the back buffer holds (after a game in the same page, what the closing fade left
    // of its table), the fade-in starts from black.
    targetBackBuffer();
    al_clear_to_color(al_map_rgb(0, 90, 0));
    std::vector<Picture> shown;
    int flips = 0;
    harness::onFlip([&](const harness::Moment&) {
        ++flips;
        if (flips == 1 || flips == 33 || flips == 63) shown.push_back(harness::capture());
    });
    showTitleScreen();
    harness::onFlip({});
    ASSERT_EQ(shown.size(), 3u);
    const Picture title = harness::capture(canvas);

    // Step 0 lays a fully transparent copy over black.
    EXPECT_EQ(shown[0].differences(blackPicture(), 0, 0, windowWidth, windowHeight), 0);

    // Layer k lays the picture at opacity k/255 over the last step's result, for k = 0..32,
    // then black at k/255 for k = 33..62.
    int checked = 0;
    for (int y = 20; y < 580; y += 37) {
        for (int x = 20; x < 780; x += 41) {
            const Pixel c = title.at(x, y);
            const Pixel b{0, 0, 0, 255};
            const unsigned char Pixel::*channels[] = {&Pixel::r, &Pixel::g, &Pixel::b};
            for (auto channel : channels) {
                double v = b.*channel;
                for (int k = 0; k < 33; ++k) v = std::round(c.*channel * k / 255.0 + v * (1 - k / 255.0));
                EXPECT_NEAR(shown[1].at(x, y).*channel, v, 3.0) << x << "," << y;
                for (int k = 33; k <= 62; ++k) v = std::round(v * (1 - k / 255.0));
                EXPECT_NEAR(shown[2].at(x, y).*channel, v, 1.0) << x << "," << y;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 500);
}
