// The wait on a continue button at the bottom right, shared by the deal and the reveal.
#include "anim/anim.h"
#include "core/game_state.h"
#include "core/platform.h"
#include "gfx/gfx.h"
#include "input/input.h"

namespace {

constexpr float buttonX = 650;
constexpr float buttonY = 515;
constexpr float highlightX = 652;
constexpr float highlightY = 518;
constexpr float highlightWidth = 128;
constexpr float highlightHeight = 27;
constexpr unsigned char highlightTint[4] = {20, 20, 20, 10};
constexpr double frameRest = 0.001;

}  // namespace

void waitForContinueButton(const SheetPiece& button, int hotId)
{
    const ALLEGRO_COLOR highlight =
        al_map_rgba(highlightTint[0], highlightTint[1], highlightTint[2], highlightTint[3]);
    for (;;) {
        if (escapeDown()) return;
        pollInput();
        drawPieceScaled(button, buttonX, buttonY, button.w, button.h);
        // The poll gave this rectangle to the settings button, which is not shown here.
        if (pointerOver(hotId)) hotItem = hotId;
        if (hotItem == hotId) {
            drawPieceTinted(atlas::highlightPatch, highlight, highlightX, highlightY, highlightWidth,
                            highlightHeight);
            if (prevMouseButtons == 1) return;  // this last frame is not flipped
        }
        flipDisplay();
        al_rest(frameRest);
    }
}
