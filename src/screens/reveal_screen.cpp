// The reveal screen, the answer of the trick: the grid dimmed, the two cards of the ticked row
// combination shown one after the other with a sound, then back to the undimmed grid.
#include "anim/anim.h"
#include "core/game_state.h"
#include "platform/platform.h"
#include "gfx/gfx.h"
#include "input/input.h"
#include "screens/screens.h"
#include "trick/trick.h"

namespace {

// The corner of background that hides the main menu; the top two rows of the menu stay.
constexpr int menuSquareX = 650, menuSquareY = 450, menuSquareSize = 140;

// Black at 99/255 over each face area: the face keeps 156/255 of its brightness. The patch is
// face-sized, so each card's right 5 columns and bottom 5 rows stay bright.
constexpr unsigned char dimAlpha = 99;

constexpr float revealGain = 1.2f;
constexpr float revealSpeed = 1.0f;
constexpr double revealRest = 0.5;

// A card comes back exactly as it was laid: its area is copied from canvas, which holds the
// grid over the undimmed table. Drawing the card picture again would lay its see-through
// corners and shadow over the dimmed felt, and every further reveal would darken them more.
void showSlotAsLaid(int slot)
{
    drawInPlace(canvas, static_cast<float>(cardX[slot]), static_cast<float>(cardY[slot]), atlas::cardWidth,
                atlas::cardHeight);
}

void coverMenu() { drawInPlaceScaled(background, menuSquareX, menuSquareY, menuSquareSize, menuSquareSize); }

void dimGrid()
{
    const ALLEGRO_COLOR dim = blackTint(dimAlpha);
    for (int s = 0; s < slotCount; ++s) {
        drawPieceTinted(atlas::fillPatchSmall, dim, static_cast<float>(cardX[s]), static_cast<float>(cardY[s]),
                        atlas::faceWidth, atlas::faceHeight);
    }
}

void showCard(int slot)
{
    showSlotAsLaid(slot);
    if (soundsOn == 1) playOnce(revealSound, revealGain, revealSpeed);
    flipDisplay();
}

// After Escape the ticks are cleared all the same, but nothing more is drawn: the closing fade
// darkens the picture as it stands.
void closeReveal()
{
    for (int& mark : rowMarks) mark = 0;
    if (!escapeDown()) {
        for (int s = 0; s < slotCount; ++s) showSlotAsLaid(s);
        showBanner(atlas::bannerGridY);
    }
    // The press that closed the screen lies over the settings button: it must not count there.
    mouse.buttons = 0;
}

// Each step of the opening is skipped once Escape is seen; the closing runs either way.
void openReveal(const FoundPair& pair)
{
    showBanner(atlas::bannerRevealY);
    if (escapeDown()) return;
    coverMenu();
    dimGrid();
    flipDisplay();
    restFrame(revealRest);
    if (escapeDown()) return;
    showCard(pair.firstSlot);
    restFrame(revealRest);
    if (escapeDown()) return;
    showCard(pair.secondSlot);  // no rest: the wait begins at once
}

}  // namespace

void revealPair()
{
    const FoundPair pair = findPair();
    openReveal(pair);
    waitForContinueButton(atlas::continueReveal, HOT_REVEAL_OK);
    closeReveal();
}
