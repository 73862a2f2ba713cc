// What is hit lies inside what is drawn: through a whole trick, every control is drawn somewhere,
// and the hit rectangle of each (input/input.h) lies inside the picture the game drew for it, but
// for the one known overhang: the settings panel's options are hit 3 pixels below their
// 24-pixel-high boxes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/atlas.h"
#include "harness/harness.h"
#include "harness/player.h"
#include "input/input.h"

namespace {

// The sheet piece that shows each control.
SheetPiece pieceOf(int id)
{
    switch (id) {
    case HOT_DEAL_OK: return atlas::continueDealing;
    case HOT_REVEAL_OK: return atlas::continueReveal;
    case HOT_SETTINGS_OK: return atlas::closeButton;
    case HOT_DECK_24:
    case HOT_DECK_32:
    case HOT_DECK_52:
    case HOT_ANIMATIONS:
    case HOT_SOUNDS: return atlas::optionBox;
    case HOT_ROW_1:
    case HOT_ROW_2:
    case HOT_ROW_3:
    case HOT_ROW_4: return atlas::rowBox;
    default: return atlas::menuButton(id - HOT_MENU_REVEAL);
    }
}

bool samePiece(const SheetPiece& a, const SheetPiece& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// How far a hit rectangle may reach below its picture.
int overhangBelow(int id) { return id >= HOT_DECK_24 && id <= HOT_SOUNDS ? 3 : 0; }

// Pixels x..x+w-1 of a drawing hold every pixel of the hit rectangle, bounds inclusive.
bool covers(const harness::PieceDraw& d, const HotRect& r)
{
    const auto bottom = static_cast<float>(r.bottom - overhangBelow(r.id));
    return d.x <= static_cast<float>(r.left) && static_cast<float>(r.right) < d.x + d.w &&
           d.y <= static_cast<float>(r.top) && bottom < d.y + d.h;
}

// The drawing of the control's piece that the middle of its hit rectangle falls in, if any.
const harness::PieceDraw* drawingOf(const HotRect& r)
{
    const float midX = (static_cast<float>(r.left) + static_cast<float>(r.right)) / 2;
    const float midY = (static_cast<float>(r.top) + static_cast<float>(r.bottom)) / 2;
    for (const harness::PieceDraw& d : harness::pieceDraws()) {
        if (samePiece(d.piece, pieceOf(r.id)) && d.x <= midX && midX < d.x + d.w && d.y <= midY &&
            midY < d.y + d.h) {
            return &d;
        }
    }
    return nullptr;
}

}  // namespace

class Controls : public harness::TableTest {};

TEST_F(Controls, EveryHitRectangleLiesInsideThePictureDrawnForItsControl)
{
    std::srand(2026);
    harness::planEveryScreen(player);
    ASSERT_FALSE(runThrough(0)) << "the trick ends by its exit button";
    for (const HotRect& r : hotRects) {
        SCOPED_TRACE(testing::Message() << "hot item " << r.id);
        const harness::PieceDraw* drawn = drawingOf(r);
        ASSERT_NE(drawn, nullptr) << "the control was never drawn where it is hit";
        EXPECT_TRUE(covers(*drawn, r)) << "drawn at (" << drawn->x << ", " << drawn->y << ") " << drawn->w << " x "
                                       << drawn->h << ", hit at x " << r.left << ".." << r.right << ", y " << r.top
                                       << ".." << r.bottom;
    }
}
