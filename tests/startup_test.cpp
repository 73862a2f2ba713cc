// Start-up and shutdown in the harness: the settings a run starts with, the empty table,
// the window options, running without a sound device, the back buffer surviving flips,
// and the closing fade.
#include <gtest/gtest.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>

#include "app/app.h"
#include "core/game_state.h"
#include "platform/platform.h"
#include "gfx/atlas.h"
#include "gfx/gfx.h"
#include "harness/harness.h"
#include "input/input.h"


using harness::Pixel;

namespace {

class Startup : public harness::GameTest {};
class StartupWithoutASoundDevice : public harness::GameTest {
protected:
    void beforeStart() override { harness::withoutSoundDevice(); }
};
// Flips shown in the window, which the other tests leave out.
class BackBuffer : public harness::GameTest {
protected:
    void beforeStart() override { harness::passFlipsToDisplay(true); }
};
class Shutdown : public harness::GameTest {};

}  // namespace

TEST_F(Startup, FreshRunStartsWithDefaultSettingsAndNoTicks)
{
    EXPECT_EQ(deckSize, 32);
    EXPECT_EQ(deckSizeChoice, 1);
    EXPECT_EQ(animationsOn, 1);
    EXPECT_EQ(soundsOn, 1);
    for (int mark : rowMarks) EXPECT_EQ(mark, 0);
    EXPECT_EQ(al_get_bitmap_width(canvas), 800);
    EXPECT_EQ(al_get_bitmap_height(background), 600);
    for (ALLEGRO_BITMAP* card : cardFaces) {
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(al_get_bitmap_width(card), 87);
        EXPECT_EQ(al_get_bitmap_height(card), 125);
    }
}

TEST_F(Startup, AsksForFlipsThatDoNotWaitForTheMonitor)
{
    int importance = -1;
    EXPECT_EQ(al_get_new_display_option(ALLEGRO_VSYNC, &importance), 2);  // 2: vsync off
    EXPECT_EQ(importance, ALLEGRO_SUGGEST);
}

TEST_F(Startup, BackgroundIsFeltInsideTheMarginWithTheDeckAtTheDeckPoint)
{
    const harness::Picture table = harness::capture(background);
    const harness::Picture sheetPicture = harness::capture(sheet);
    const Pixel black{0, 0, 0, 255};
    // The margin: six pixels at the left and top, four at the right and bottom.
    for (auto [x, y] : {std::pair{0, 0}, {5, 300}, {400, 5}, {796, 300}, {400, 596}, {799, 599}}) {
        EXPECT_EQ(table.at(x, y), black) << x << "," << y;
    }
    // The felt is stretched from (6, 6) to (795, 595), nearest pixel.
    EXPECT_EQ(table.at(6, 6), sheetPicture.at(atlas::felt.x, atlas::felt.y));
    EXPECT_EQ(table.at(795, 6), sheetPicture.at(atlas::felt.x + atlas::felt.w - 1, atlas::felt.y));
    EXPECT_EQ(table.at(795, 595),
              sheetPicture.at(atlas::felt.x + atlas::felt.w - 1, atlas::felt.y + atlas::felt.h - 1));
    // The deck piece lies unscaled at (30, 450): where it is opaque, the table shows it.
    int opaque = 0;
    for (int y = 0; y < atlas::deckPiece.h; ++y) {
        for (int x = 0; x < atlas::deckPiece.w; ++x) {
            const Pixel piece = sheetPicture.at(atlas::deckPiece.x + x, atlas::deckPiece.y + y);
            if (piece.a != 255) continue;
            ++opaque;
            ASSERT_EQ(table.at(deckPointX + x, deckPointY + y), piece) << x << "," << y;
        }
    }
    EXPECT_GT(opaque, atlas::deckPiece.w * atlas::deckPiece.h / 2);
}

TEST_F(StartupWithoutASoundDevice, TheGameRunsSilentInsteadOfAborting)
{
    EXPECT_EQ(harness::reserveSampleCalls(), 0);  // reserving without audio would abort
    ASSERT_NE(placeSound, nullptr);
    playOnce(placeSound, 1.0f, 1.0f);
    EXPECT_TRUE(harness::recordsOf(harness::Event::Sample).empty());
}

TEST_F(BackBuffer, TheWindowShowsTheBackBufferAndThePictureSurvivesTheFlip)
{
    al_clear_to_color(al_map_rgb(10, 20, 30));
    noteDrawn(0, 0, windowWidth, windowHeight);
    ALLEGRO_BITMAP* shown = nullptr;
    harness::Picture atFlip;
    // Read as the window is flipped: a double-buffered window's buffer is undefined after it.
    harness::beforeWindowFlip([&] {
        shown = al_get_target_bitmap();
        atFlip = harness::capture(al_get_backbuffer(display));
    });
    const harness::Picture before = harness::capture();
    flipDisplay();
    EXPECT_EQ(shown, al_get_backbuffer(display));
    EXPECT_EQ(atFlip, before);                       // the window got the whole picture
    EXPECT_EQ(harness::capture(), before);           // and the next frame draws on it
    EXPECT_EQ(al_get_target_bitmap(), backBuffer);   // the target is as it was
}

TEST_F(Shutdown, ClosingFadeDarkensInThirtyStepsRestingBeforeEachFlip)
{
    drawBitmap(background, 0, 0);
    const harness::Picture before = harness::capture();
    harness::Picture firstStep;
    harness::onFlip([&](const harness::Moment& m) {
        if (m.flips == 1) firstStep = harness::capture();
    });
    fadeOutAndShutDown();

    const auto& log = harness::log();
    ASSERT_EQ(log.size(), 60u);
    EXPECT_TRUE(harness::endsWithClosingFade());
    EXPECT_NEAR(log[1].time, 0.03, 1e-9);  // the first darker frame comes after one rest
    // After the first step every pixel keeps 222/255 of its value.
    for (auto [x, y] : {std::pair{0, 0}, {100, 100}, {60, 500}, {400, 300}, {799, 599}}) {
        const Pixel was = before.at(x, y);
        const Pixel now = firstStep.at(x, y);
        EXPECT_NEAR(now.r, was.r * 222 / 255.0, 1.0) << x << "," << y;
        EXPECT_NEAR(now.g, was.g * 222 / 255.0, 1.0) << x << "," << y;
        EXPECT_NEAR(now.b, was.b * 222 / 255.0, 1.0) << x << "," << y;
    }
    EXPECT_EQ(display, nullptr);
    EXPECT_EQ(background, nullptr);
    EXPECT_EQ(cardFaces[51], nullptr);
}

TEST_F(Startup, WithASoundDeviceSamplesPlayOnceCentredKeepingTheirIds)
{
    EXPECT_EQ(harness::reserveSampleCalls(), 1);
    playOnce(revealSound, 1.2f, 0.8f);
    const auto played = harness::recordsOf(harness::Event::Sample);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].sample, revealSound);
    EXPECT_FLOAT_EQ(played[0].gain, 1.2f);
    EXPECT_FLOAT_EQ(played[0].pan, 0.0f);
    EXPECT_FLOAT_EQ(played[0].speed, 0.8f);
    EXPECT_EQ(played[0].mode, ALLEGRO_PLAYMODE_ONCE);
    EXPECT_TRUE(played[0].keptId);  // kept by the seam, to stop it should the output never play it
}
