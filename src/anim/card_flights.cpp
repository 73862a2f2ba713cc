// Cards flying out of the deck onto the table: the deal in ten pairs with the wait for the
// continue button that follows it, and the layout of the 4 x 5 grid.
#include <cstdlib>

#include "anim/anim.h"
#include "core/game_state.h"
#include "platform/platform.h"
#include "gfx/gfx.h"
#include "input/input.h"
#include "trick/trick.h"

namespace {

// A flight out of the deck takes frames i = 0..32 at whole-number steps of a 33rd of the way,
// the remainder dropped, so its last frame stops short of the card's place; the placing frame
// then shows the card exactly there.
constexpr int flightFrames = 33;
constexpr int flightDivisor = 33;
constexpr double flightFrameRest = 0.003;
constexpr double placingRest = 0.05;
constexpr float placeGain = 1.0f;
constexpr float placeSpeed = 1.0f;

// Dealt places: pairs 0..4 in the upper row and 5..9 in the lower one, left to right, the
// second card of a pair 30 px right of the first and over it. Card k (row k / 10, pair column
// (k % 10) / 2, member k % 2) has its base at (50 + 145 column + 30 member, 100 + 170 row);
// a random offset of 0..9 px goes right, one of 0..19 px up.
constexpr int cardsPerDealtRow = 10;
constexpr int dealtLeft = 50;
constexpr int dealtPairPitch = 145;
constexpr int dealtPartnerOffset = 30;
constexpr int dealtTop = 100;
constexpr int dealtRowPitch = 170;
constexpr int dealtJitterX = 10;
constexpr int dealtJitterY = 20;

// Grid slot k lies in row k / 5 and column k % 5 at (160 + 90 column, 60 + 125 row): 3 px
// between the columns, the rows touching.
constexpr int gridLeft = 160;
constexpr int gridColumnPitch = 90;
constexpr int gridTop = 60;
constexpr int gridRowPitch = 125;

int dealtBaseX(int k)
{
    const int pairColumn = (k % cardsPerDealtRow) / 2;
    const int member = k % 2;
    return dealtLeft + dealtPairPitch * pairColumn + dealtPartnerOffset * member;
}

int dealtBaseY(int k) { return dealtTop + dealtRowPitch * (k / cardsPerDealtRow); }

int gridSlotX(int slot) { return gridLeft + gridColumnPitch * (slot % gridColumns); }
int gridSlotY(int slot) { return gridTop + gridRowPitch * (slot / gridColumns); }

// Integer division first, then the float: the steps are whole numbers.
float wholeStep(int distance) { return static_cast<float>(distance / flightDivisor); }

// The deck piece flies from the deck point towards the place of card k over fresh copies of
// canvas on the back buffer, which must be the target.
void flyFromDeck(int k)
{
    const float stepX = wholeStep(cardX[k] - deckPointX);
    const float stepY = wholeStep(deckPointY - cardY[k]);
    for (int i = 0; i < flightFrames; ++i) {
        if (escapeDown()) return;
        showCanvas();
        drawPiece(atlas::deckPiece, deckPointX + static_cast<float>(i) * stepX,
                  deckPointY - static_cast<float>(i) * stepY);
        flipDisplay();
        restFrame(flightFrameRest);
    }
}

// Lays the card onto canvas at the place of card k and shows the table.
void layCard(int card, int k)
{
    al_set_target_bitmap(canvas);
    drawBitmap(cardFaces[card], static_cast<float>(cardX[k]), static_cast<float>(cardY[k]));
    targetBackBuffer();
    showCanvas();
    flipDisplay();
    restFrame(placingRest);
}

void dealCard(int k)
{
    if (soundsOn == 1) playOnce(placeSound, placeGain, placeSpeed);
    cardX[k] = dealtBaseX(k) + std::rand() % dealtJitterX;
    cardY[k] = dealtBaseY(k) - std::rand() % dealtJitterY;
    if (animationsOn == 1) flyFromDeck(k);
    if (escapeDown()) return;
    layCard(drawnCards[k], k);
}

void layGridSlot(int slot)
{
    if (soundsOn == 1) playOnce(placeSound, placeGain, placeSpeed);
    cardX[slot] = gridSlotX(slot);
    cardY[slot] = gridSlotY(slot);
    if (animationsOn == 1) flyFromDeck(slot);
    if (escapeDown()) return;
    layCard(slotCard[slot], slot);
}

}  // namespace

// Once Escape is seen nothing more is dealt: a deal whose cards were not drawn is never shown.
void dealPairs()
{
    if (escapeDown()) return;
    al_set_target_bitmap(canvas);
    drawBitmap(background, 0, 0);
    targetBackBuffer();
    drawCards();
    if (escapeDown()) return;
    showCanvas();  // no flip: the first card's frames show it
    for (int k = 0; k < dealtCardCount && !escapeDown(); ++k) dealCard(k);
    showBanner(atlas::bannerDealtY);
    waitForContinueButton(atlas::continueDealing, HOT_DEAL_OK);
}

// A pattern cut short by Escape is never laid out.
void layOutGrid()
{
    if (escapeDown()) return;
    buildPairPattern();
    fillSlots();
    if (escapeDown()) return;
    for (int slot = 0; slot < slotCount && !escapeDown(); ++slot) layGridSlot(slot);
    showBanner(atlas::bannerGridY);
}
