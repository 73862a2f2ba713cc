// Taking the cards off the table: gathering the dealt cards, the card that flies back onto the
// deck, and sweeping the grid.
#include "anim/anim.h"
#include "core/game_state.h"
#include "platform/platform.h"
#include "gfx/gfx.h"
#include "input/input.h"
#include "trick/trick.h"

namespace {

constexpr double takeOffFrameRest = 0.05;

constexpr float gatherGain = 0.5f;
constexpr float gatherSpeed = 0.3f;

// The returning card flies in 31 frames, i = 0..30, at fractional steps of a 30th of the way.
constexpr int returnFrames = 31;
constexpr double returnDivisor = 30.0;
constexpr double returnFrameRest = 0.005;
constexpr float returnGain = 1.2f;
constexpr float returnSpeed = 0.8f;
constexpr double returnPause = 0.3;

// The grid region of background: the grid and the row boxes, not the banner strip above it,
// the deck pile left of it or the menu column right of it.
constexpr float gridRegionX = 150;
constexpr float gridRegionY = 50;
constexpr float gridRegionWidth = 500;
constexpr float gridRegionHeight = 550;
constexpr float sweepGain = 0.6f;
constexpr float sweepSpeed = 0.6f;
constexpr int sweepSoundAgainAt = 9;  // with the frame that takes slot 9 away, half-way

void drawDealtCards(int count)
{
    for (int j = 0; j < count; ++j) {
        drawBitmap(cardFaces[drawnCards[j]], static_cast<float>(cardX[j]), static_cast<float>(cardY[j]));
    }
}

void drawGridCards(int count)
{
    for (int j = 0; j < count; ++j) {
        drawBitmap(cardFaces[slotCard[j]], static_cast<float>(cardX[j]), static_cast<float>(cardY[j]));
    }
}

// Where card j of the table lies.
Area cardArea(int j)
{
    return {cardX[j], cardY[j], cardX[j] + atlas::cardWidth, cardY[j] + atlas::cardHeight};
}

// A frame of cards taken off one by one, from the top: after the first, each differs from the
// last only where the card taken off lay, and is drawn there alone.
void showCardsLeft(int count, int total, void (*drawFrame)(int))
{
    const bool oneCardLess = count < total - 1;
    if (oneCardLess) limitDrawingTo(cardArea(count));
    drawFrame(count);
    if (oneCardLess) drawEverywhere();
    flipDisplay();
    restFrame(takeOffFrameRest);
}

void drawTableWithDealtCards(int count)
{
    drawBitmap(background, 0, 0);
    drawDealtCards(count);
}

void drawGridWithCards(int count)
{
    drawInPlaceScaled(background, gridRegionX, gridRegionY, gridRegionWidth, gridRegionHeight);
    drawGridCards(count);
}

void flyBackToDeck()
{
    const float stepX = static_cast<float>((cardX[0] - deckPointX) / returnDivisor);
    const float stepY = static_cast<float>((deckPointY - cardY[0]) / returnDivisor);
    for (int i = 0; i < returnFrames; ++i) {
        if (escapeDown()) return;
        showCanvas();
        drawPiece(atlas::returningCard, static_cast<float>(cardX[0]) - static_cast<float>(i) * stepX,
                  static_cast<float>(cardY[0]) + static_cast<float>(i) * stepY);
        flipDisplay();
        restFrame(returnFrameRest);
    }
}

}  // namespace

// Draws on the back buffer, which must be the target.
void gatherDealtCards()
{
    if (escapeDown()) return;
    if (soundsOn == 1) playOnce(sweepSound, gatherGain, gatherSpeed);
    for (int left = dealtCardCount - 1; left >= 0 && !escapeDown(); --left) {
        showCardsLeft(left, dealtCardCount, drawTableWithDealtCards);
    }
    if (escapeDown()) return;
    showCardsLeft(0, dealtCardCount, drawTableWithDealtCards);  // the empty table is shown for two frames
}

void returnDeck()
{
    if (escapeDown()) return;
    al_set_target_bitmap(canvas);
    drawBitmap(background, 0, 0);
    targetBackBuffer();
    showCanvas();  // no flip: with animations off the last picture stays
    if (animationsOn == 1) flyBackToDeck();
    if (escapeDown()) return;
    if (soundsOn == 1) playOnce(placeSound, returnGain, returnSpeed);
    restFrame(returnPause);
}

// Draws on the back buffer, which must be the target.
void sweepGrid()
{
    if (escapeDown()) return;
    if (soundsOn == 1) playOnce(sweepSound, sweepGain, sweepSpeed);
    for (int left = slotCount - 1; left >= 0 && !escapeDown(); --left) {
        if (left == sweepSoundAgainAt && soundsOn == 1) playOnce(sweepSound, sweepGain, sweepSpeed);
        showCardsLeft(left, slotCount, drawGridWithCards);
    }
}
