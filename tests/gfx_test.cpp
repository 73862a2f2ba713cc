// Card pictures and caption banners, compared with the sheet they are cut from.
#include <gtest/gtest.h>

#include <allegro5/allegro_primitives.h>

#include "core/game_state.h"
#include "platform/platform.h"
#include "gfx/atlas.h"
#include "gfx/gfx.h"
#include "harness/harness.h"

using harness::Picture;
using harness::Pixel;

namespace {

class CardFaces : public harness::GameTest {};
class Banner : public harness::GameTest {};

}  // namespace

TEST_F(CardFaces, EachCardIsItsSheetFaceOverTheCardBase)
{
    const Picture sheetPicture = harness::capture(sheet);
    struct Case {
        int card, faceX, faceY;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 120}, Case{4, 82, 0}, Case{51, 984, 360}}) {
        SCOPED_TRACE(c.card);
        const Picture card = harness::capture(cardFaces[c.card]);
        int faceChecked = 0;
        for (int y = 0; y < atlas::cardHeight; ++y) {
            for (int x = 0; x < atlas::cardWidth; ++x) {
                const bool inFace = x < atlas::faceWidth && y < atlas::faceHeight;
                const Pixel face = inFace ? sheetPicture.at(c.faceX + x, c.faceY + y) : Pixel{};
                if (inFace && face.a == 255) {
                    ++faceChecked;
                    ASSERT_EQ(card.at(x, y), face) << x << "," << y;
                } else if (!inFace) {
                    // The right 5 columns and bottom 5 rows show only the card base.
                    ASSERT_EQ(card.at(x, y), sheetPicture.at(atlas::cardBase.x + x, atlas::cardBase.y + y))
                        << x << "," << y;
                }
            }
        }
        EXPECT_GT(faceChecked, atlas::faceWidth * atlas::faceHeight * 9 / 10);
    }
}

TEST_F(Banner, FadesInOverThirtyFlipsAndTheFirstStepShowsNothing)
{
    drawBitmap(background, 0, 0);
    // Something in the strip's last five rows, which the banner does not restore.
    al_draw_filled_rectangle(0, 50, 800, 55, al_map_rgb(200, 0, 0));
    al_draw_filled_rectangle(0, 0, 800, 50, al_map_rgb(0, 0, 200));
    noteDrawn(0, 0, 800, 55);
    const Picture before = harness::capture();
    std::vector<Picture> frames;
    harness::onFlip([&](const harness::Moment& m) {
        if (m.flips == 1 || m.flips == 30) frames.push_back(harness::capture());
    });
    showBanner(atlas::bannerDealtY);

    ASSERT_EQ(harness::recordsOf(harness::Event::Flip).size(), 30u);
    const auto rests = harness::recordsOf(harness::Event::Rest);
    ASSERT_EQ(rests.size(), 30u);
    for (const auto& r : rests) EXPECT_DOUBLE_EQ(r.seconds, 0.01);
    EXPECT_EQ(harness::log().front().kind, harness::Event::Flip);  // each step flips, then rests
    ASSERT_EQ(frames.size(), 2u);

    const Picture table = harness::capture(background);
    // The first step: rows 0..49 restored from the table, rows 50..54 as they were.
    EXPECT_TRUE(frames[0].sameRegion(table, 0, 0, 800, 50));
    EXPECT_TRUE(frames[0].sameRegion(before, 0, 50, 800, 550));
    // The last step: the strip is there and nothing outside it changed.
    EXPECT_GT(frames[1].differences(table, 40, 20, 720, 30), 0);
    EXPECT_TRUE(frames[1].sameRegion(before, 0, 55, 800, 545));
    EXPECT_TRUE(frames[1].sameRegion(table, 0, 0, 40, 50));
    EXPECT_TRUE(frames[1].sameRegion(table, 760, 0, 40, 50));
}
