// What the back buffer, canvas and background hold, kept as the draws that made it, so that each
// can be drawn again when it is made anew at another scale. A draw that later opaque draws hide
// wholly is forgotten, so that what is kept stays about as long as what the picture shows.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "core/game_state.h"
#include "gfx/drawing.h"
#include "gfx/gfx.h"

namespace {

// Hidden parts are judged in cells of this many picture pixels a side.
constexpr int cellSize = 4;
constexpr int cellsAcross = windowWidth / cellSize;
constexpr int cellsDown = windowHeight / cellSize;
static_assert(cellsAcross * cellSize == windowWidth && cellsDown * cellSize == windowHeight,
              "the cells tile the picture");
// What a picture holds is looked over once it has doubled since the last look, and not before it
// holds this many draws.
constexpr size_t fewestToLookOver = 64;

struct Held {
    std::vector<Draw> draws;  // oldest first
    size_t lookedOverAt = 0;  // how many there were after the last look
};
Held backBufferHolds, canvasHolds, backgroundHolds;

Held* heldBy(ALLEGRO_BITMAP* target)
{
    if (target == nullptr) return nullptr;
    if (target == backBuffer) return &backBufferHolds;
    if (target == canvas) return &canvasHolds;
    if (target == background) return &backgroundHolds;
    return nullptr;
}

bool takesFromOthers(const Draw& d) { return d.source == Source::other && (d.otherBitmap || d.otherFont); }

bool coversPicture(const Draw& d)
{
    return d.hides && d.left <= 0 && d.top <= 0 && d.right >= windowWidth && d.bottom >= windowHeight;
}

// Cells are numbered across, then down.
struct Cells {
    int left, top, right, bottom;  // right and bottom exclusive, inside the picture
};

int cellFloor(float v) { return static_cast<int>(std::floor(v / cellSize)); }
int cellCeil(float v) { return static_cast<int>(std::ceil(v / cellSize)); }

Cells clipped(int left, int top, int right, int bottom)
{
    return {std::max(left, 0), std::max(top, 0), std::min(right, cellsAcross), std::min(bottom, cellsDown)};
}

// Every cell a draw may change a pixel of, and every cell it covers whole.
Cells touchedBy(const Draw& d) { return clipped(cellFloor(d.left), cellFloor(d.top), cellCeil(d.right), cellCeil(d.bottom)); }
Cells filledBy(const Draw& d) { return clipped(cellCeil(d.left), cellCeil(d.top), cellFloor(d.right), cellFloor(d.bottom)); }

bool allHidden(const std::vector<bool>& hidden, const Cells& c)
{
    for (int y = c.top; y < c.bottom; ++y) {
        for (int x = c.left; x < c.right; ++x) {
            if (!hidden[static_cast<size_t>(y * cellsAcross + x)]) return false;
        }
    }
    return true;
}

void hide(std::vector<bool>& hidden, const Cells& c)
{
    for (int y = c.top; y < c.bottom; ++y) {
        std::fill_n(hidden.begin() + y * cellsAcross + c.left, std::max(c.right - c.left, 0), true);
    }
}

// From the newest draw back: one whose every cell later opaque draws cover shows nowhere.
void forgetHidden(Held& held)
{
    std::vector<bool> hidden(static_cast<size_t>(cellsAcross * cellsDown), false);
    std::vector<Draw> shown;
    for (auto d = held.draws.rbegin(); d != held.draws.rend(); ++d) {
        if (allHidden(hidden, touchedBy(*d))) continue;
        if (d->hides) hide(hidden, filledBy(*d));
        shown.push_back(std::move(*d));
    }
    held.draws.assign(std::make_move_iterator(shown.rbegin()), std::make_move_iterator(shown.rend()));
    held.lookedOverAt = held.draws.size();
}

void redraw(ALLEGRO_BITMAP* picture, const Held& held)
{
    al_set_target_bitmap(picture);
    for (const Draw& d : held.draws) execute(d);
}

}  // namespace

void keep(const Draw& draw)
{
    Held* held = heldBy(al_get_target_bitmap());
    if (held == nullptr || takesFromOthers(draw)) return;
    if (coversPicture(draw)) held->draws.clear();
    held->draws.push_back(draw);
    if (held->draws.size() >= std::max(2 * held->lookedOverAt, fewestToLookOver)) forgetHidden(*held);
}

void redrawPictures()
{
    buildCardFaces();
    redraw(background, backgroundHolds);
    redraw(canvas, canvasHolds);
    redraw(backBuffer, backBufferHolds);
}

void forgetPictures()
{
    for (Held* held : {&backBufferHolds, &canvasHolds, &backgroundHolds}) *held = Held{};
}
