// What is hit lies inside what is drawn: through a whole trick, every control is drawn somewhere,
// and the hit rectangle of each (input/input.h) lies inside the picture the game drew for it, but
// for the one known overhang: the settings panel's options are hit 3 pixels below their
// 24-pixel-high boxes. A touch's areas hold both, and keep clear of one another on every screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "core/game_state.h"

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

namespace {

// The controls each screen shows at once: a touch area may overlap those of other screens only.
struct Screen {
    const char* name;
    std::vector<int> controls;
};
const Screen screens[] = {
    {"dealing wait", {HOT_DEAL_OK}},
    {"main table",
     {HOT_MENU_REVEAL, HOT_MENU_NEW_DEAL, HOT_MENU_SETTINGS, HOT_MENU_EXIT, HOT_ROW_1, HOT_ROW_2, HOT_ROW_3, HOT_ROW_4}},
    {"reveal", {HOT_REVEAL_OK}},
    {"settings panel", {HOT_SETTINGS_OK, HOT_DECK_24, HOT_DECK_32, HOT_DECK_52, HOT_ANIMATIONS, HOT_SOUNDS}},
};

// A rectangle of the picture, bounds inclusive, as the tables give them.
struct Box {
    float left, right, top, bottom;
    float width() const { return right - left + 1; }
    float height() const { return bottom - top + 1; }
    float midX() const { return (left + right) / 2; }
    float midY() const { return (top + bottom) / 2; }
    bool holds(const Box& o) const { return left <= o.left && o.right <= right && top <= o.top && o.bottom <= bottom; }
    bool meets(const Box& o) const { return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom; }
    bool acrossMeets(const Box& o) const { return left <= o.right && o.left <= right; }
    bool downMeets(const Box& o) const { return top <= o.bottom && o.top <= bottom; }
};
Box boxOf(const HotRect& r)
{
    return {static_cast<float>(r.left), static_cast<float>(r.right), static_cast<float>(r.top),
            static_cast<float>(r.bottom)};
}
Box boxOf(const harness::PieceDraw& d) { return {d.x, d.x + d.w - 1, d.y, d.y + d.h - 1}; }
std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "x " << b.left << ".." << b.right << ", y " << b.top << ".." << b.bottom;
}

const HotRect& rectIn(const HotRect* first, const HotRect* last, int id)
{
    return *std::find_if(first, last, [id](const HotRect& r) { return r.id == id; });
}
const HotRect& hitRect(int id) { return rectIn(std::begin(hotRects), std::end(hotRects), id); }
const HotRect& touchArea(int id) { return rectIn(std::begin(touchAreas), std::end(touchAreas), id); }

bool isRow(int id) { return id >= HOT_ROW_1 && id <= HOT_ROW_4; }

// The picture at a phone's scale, as the page sizes it (web/page.js): held sideways, 915 x 412 CSS
// px at 2.625 device pixels each, the picture a whole number of device pixels tall.
double phoneScale()
{
    constexpr double across = 915, down = 412, devicePixels = 2.625;
    const double scale = std::min(across * devicePixels / windowWidth, down * devicePixels / windowHeight);
    return std::floor(windowHeight * scale) / devicePixels / windowHeight;
}

// The least an area must measure along one axis: the target size, or, where the picture of a
// neighbour on the same line stands closer, the pitch between the two.
float leastAlong(bool across, const Box& picture, const std::vector<Box>& neighbours, float target)
{
    float least = target;
    for (const Box& n : neighbours) {
        const bool sameLine = across ? picture.downMeets(n) : picture.acrossMeets(n);
        if (sameLine) least = std::min(least, std::abs(across ? n.midX() - picture.midX() : n.midY() - picture.midY()));
    }
    return least;
}

}  // namespace

TEST(TouchAreas, EachControlHasOneAndEachScreenNamesEveryControlOnce)
{
    for (const HotRect& r : hotRects) {
        SCOPED_TRACE(testing::Message() << "hot item " << r.id);
        EXPECT_EQ(std::count_if(std::begin(touchAreas), std::end(touchAreas), [&r](const HotRect& t) { return t.id == r.id; }), 1);
        EXPECT_EQ(touchArea(r.id).setByPoll, r.setByPoll) << "the poll sets it for a touch as for the mouse";
        int named = 0;
        for (const Screen& screen : screens) named += static_cast<int>(std::count(screen.controls.begin(), screen.controls.end(), r.id));
        EXPECT_EQ(named, 1);
    }
    EXPECT_EQ(std::size(touchAreas), std::size(hotRects));
}

// Through a whole trick, as above: on every screen each control's touch area holds its hit
// rectangle and the whole picture drawn for it (a row's, its cards too), lies in the picture,
// meets no other area of the screen, and measures at least the target size each way, or the
// pitch to a closer neighbour; a row at least its own, larger target.
TEST_F(Controls, EveryScreensTouchAreasHoldTheirControlsAndKeepClearOfOneAnother)
{
    std::srand(2026);
    harness::planEveryScreen(player);
    ASSERT_FALSE(runThrough(0)) << "the trick ends by its exit button";
    const double scale = phoneScale();
    std::printf("control: mouse hit w x h -> touch area w x h, in CSS px at the phone's %.4f\n", scale);
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        std::vector<Box> pictures;
        for (int id : screen.controls) {
            const harness::PieceDraw* drawn = drawingOf(hitRect(id));
            ASSERT_NE(drawn, nullptr) << "hot item " << id << " was never drawn";
            pictures.push_back(boxOf(*drawn));
        }
        for (size_t i = 0; i < screen.controls.size(); ++i) {
            const int id = screen.controls[i];
            SCOPED_TRACE(testing::Message() << "hot item " << id);
            const Box area = boxOf(touchArea(id)), hit = boxOf(hitRect(id)), picture = pictures[i];
            EXPECT_TRUE(area.holds(hit)) << area << " against the hit rectangle " << hit;
            EXPECT_TRUE(area.holds(picture)) << area << " against the picture " << picture;
            EXPECT_TRUE((Box{0, windowWidth - 1, 0, windowHeight - 1}).holds(area)) << area;
            if (isRow(id)) {
                const int row = id - HOT_ROW_1;
                for (int slot = row * gridColumns; slot < (row + 1) * gridColumns; ++slot) {
                    const Box card{static_cast<float>(cardX[slot]), static_cast<float>(cardX[slot] + atlas::faceWidth - 1),
                                   static_cast<float>(cardY[slot]), static_cast<float>(cardY[slot] + atlas::faceHeight - 1)};
                    EXPECT_TRUE(area.holds(card)) << area << " against the card of slot " << slot << ", " << card;
                }
            }
            std::vector<Box> neighbours;
            for (size_t j = 0; j < screen.controls.size(); ++j) {
                if (j == i) continue;
                neighbours.push_back(pictures[j]);
                EXPECT_FALSE(area.meets(boxOf(touchArea(screen.controls[j]))))
                    << area << " meets hot item " << screen.controls[j] << "'s " << boxOf(touchArea(screen.controls[j]));
            }
            const auto target = static_cast<float>(isRow(id) ? rowTouchMin : touchTargetMin);
            EXPECT_GE(area.width(), leastAlong(true, picture, neighbours, target)) << area;
            EXPECT_GE(area.height(), leastAlong(false, picture, neighbours, target)) << area;
            std::printf("%-14s %2d: %5.1f x %4.1f -> %5.1f x %5.1f\n", screen.name, id, hit.width() * scale,
                        hit.height() * scale, area.width() * scale, area.height() * scale);
        }
    }
    EXPECT_GE(touchTargetMin * scale, 24.0) << "the target is 24 CSS px at the phone's scale";
    EXPECT_GE(rowTouchMin * scale, 44.0) << "a row's target is 44 CSS px";
}
