// The wait on a continue button at the bottom right, shared by the deal and the reveal.
#include "anim/anim.h"
#include "core/game_state.h"
#include "platform/platform.h"
#include "gfx/gfx.h"
#include "input/input.h"

namespace {

constexpr float buttonX = 650;
constexpr float buttonY = 515;
constexpr float highlightX = 652;
constexpr float highlightY = 518;
constexpr float highlightWidth = 128;
constexpr float highlightHeight = 27;

void drawButton(const SheetPiece& button, bool highlighted)
{
    drawPieceScaled(button, buttonX, buttonY, button.w, button.h);
    if (highlighted) {
        drawPieceTinted(atlas::highlightPatch, mapTint(continueHoverTint), highlightX, highlightY,
                        highlightWidth, highlightHeight);
    }
}

}  // namespace

// The button is redrawn, and the frame flipped, only when its highlight comes or goes (or the
// window lost its picture): redrawing the same button over itself shows nothing new, and a
// waiting screen must not keep the machine busy. Once nothing changes it sleeps until the window
// has an event.
void waitForContinueButton(const SheetPiece& button, int hotId)
{
    ignoreEarlierPresses();
    bool drawn = false;
    bool shownHighlighted = false;
    for (;;) {
        if (escapeDown()) return;
        pollInput();
        // The poll gave this rectangle to the settings button, which is not shown here.
        if (pointerOver(hotId)) hotItem = hotId;
        const bool highlighted = hotItem == hotId;
        const bool redraw = !drawn || highlighted != shownHighlighted || windowNeedsRepaint();
        if (redraw) drawButton(button, highlighted);
        if (highlighted && prevMouseButtons == 1) return;  // this last frame is not flipped
        if (redraw) {
            flipDisplay();
            drawn = true;
            shownHighlighted = highlighted;
        }
        restOrSleep(redraw);
    }
}
