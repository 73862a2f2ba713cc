// The title screen: the picture composed on canvas, faded in, held for about three seconds or
// until a click or Escape, and faded out to dark. Shown once, before the first deal.
#include <allegro5/allegro_font.h>

#include <array>
#include <cstdlib>
#include <string>

#include "core/game_state.h"
#include "platform/platform.h"
#include "gfx/gfx.h"
#include "input/input.h"
#include "screens/screens.h"

namespace {

constexpr float feltX = 16, feltY = 15, feltWidth = 770, feltHeight = 570;
constexpr float logoX = 160, logoY = 140, logoWidth = 490;  // the logo grows in width only

constexpr int headingLineCount = 3;
constexpr float headingX = 400;
constexpr float headingY = 210;
constexpr float headingLineSpacing = 25;
constexpr float shadowOffset = 1;  // the shadow lies one pixel right of and below each line

constexpr char creditLine[] = "Magiczne Pary";
constexpr char placeAndYearLine[] = "Polska, 2026";
constexpr float creditX = 400;
constexpr float creditY = 305;
constexpr float placeAndYearY = 325;

constexpr unsigned char darkGreen[3] = {12, 48, 12};     // heading shadow and credit line
constexpr unsigned char lightGrey[3] = {222, 222, 222};  // heading and place-and-year line

// The fan of seven cards, left to right; more opaque towards the middle card, fainter to the
// right than to the left. Faces come from the first 24 cards whatever the deck size.
struct FanCard {
    int x, y;
    int tint;
};
constexpr FanCard fanCards[] = {
    {90, 350, 60}, {180, 360, 120}, {270, 370, 180}, {360, 380, 240},
    {450, 370, 170}, {540, 360, 110}, {630, 350, 50},
};
constexpr int fanFaceChoices = 24;

constexpr int fadeInSteps = 33;
constexpr double fadeStepRest = 0.05;

// The hold lasts as long as 301 polls 10 ms apart.
constexpr int waitPolls = 301;
constexpr double waitPollRest = 0.01;
constexpr double holdLength = waitPolls * waitPollRest;

ALLEGRO_COLOR colourOf(const unsigned char (&rgb)[3]) { return al_map_rgb(rgb[0], rgb[1], rgb[2]); }

void drawHeading(const std::array<std::string, headingLineCount>& lines, float x, float y,
                 ALLEGRO_COLOR colour)
{
    for (int n = 0; n < headingLineCount; ++n) {
        drawText(fontLarge, colour, x, y + headingLineSpacing * static_cast<float>(n), ALLEGRO_ALIGN_CENTRE,
                 lines[static_cast<size_t>(n)]);
    }
}

// One rand() per card, in order from the left.
void drawCardFan()
{
    for (const FanCard& card : fanCards) {
        const ALLEGRO_COLOR tint = evenTint(card.tint);
        ALLEGRO_BITMAP* face = cardFaces[std::rand() % fanFaceChoices];
        drawTintedBitmap(face, tint, static_cast<float>(card.x), static_cast<float>(card.y));
    }
}

// On black, as at start-up: the felt leaves a margin, and after a game (another in the same page)
// canvas still holds its table.
void composeTitle(const std::array<std::string, headingLineCount>& headingLines)
{
    al_set_target_bitmap(canvas);
    clearPicture(al_map_rgb(0, 0, 0));
    drawPieceScaled(atlas::feltTitleCut, feltX, feltY, feltWidth, feltHeight);
    drawPieceScaled(atlas::titleLogo, logoX, logoY, logoWidth, static_cast<float>(atlas::titleLogo.h));
    drawHeading(headingLines, headingX + shadowOffset, headingY + shadowOffset, colourOf(darkGreen));
    drawHeading(headingLines, headingX, headingY, colourOf(lightGrey));
    drawText(fontSmall, colourOf(darkGreen), creditX, creditY, ALLEGRO_ALIGN_CENTRE, creditLine);
    drawText(fontSmall, colourOf(lightGrey), creditX, placeAndYearY, ALLEGRO_ALIGN_CENTRE, placeAndYearLine);
    drawCardFan();
}

// Each step lays one more faint copy over the last; the rest comes before the flip. It starts
// from black, as at start-up: after a game the closing fade has left faint traces of its table.
void fadeIn()
{
    targetBackBuffer();
    clearPicture(al_map_rgb(0, 0, 0));
    for (int k = 0; k < fadeInSteps && !escapeDown(); ++k) {
        drawTintedBitmap(canvas, evenTint(k), 0, 0);
        restFrame(fadeStepRest);
        flipDisplay();
    }
}

// Only the primary button alone counts, and it is seen one poll late. Nothing is drawn while it
// waits; a window that lost its picture gets it back at once. While nothing happens it sleeps
// until the window has an event or the hold is over. The end is judged within half a poll, so
// that rounding in the sum of the rests cannot add a poll.
void waitForClickOrTimeout()
{
    const double holdEnds = al_get_time() + holdLength;
    for (;;) {
        if (escapeDown()) return;
        pollInput();
        keepWindowShown();
        restOrSleep(false, waitPollRest, holdEnds);
        if (prevMouseButtons == 1) return;
        if (al_get_time() >= holdEnds - waitPollRest / 2) return;
    }
}

// Black laid over the picture wherever canvas is opaque, darker at every step.
void fadeOut()
{
    for (int k = darkeningFirstAlpha; k <= darkeningLastAlpha && !escapeDown(); ++k) {
        drawTintedBitmap(canvas, blackTint(k), 0, 0);
        restFrame(fadeStepRest);
        flipDisplay();
    }
}

}  // namespace

void showTitleScreen()
{
    const std::array<std::string, headingLineCount> headingLines = {
        "Odgaduję", "wybrane i zapamiętane karty", "z losowo wybranych par."};
    composeTitle(headingLines);
    fadeIn();
    waitForClickOrTimeout();
    fadeOut();
}
