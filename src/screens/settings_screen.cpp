// The settings panel over the middle of the table: deck size, animations and sounds, kept in
// memory only. The panel is drawn once; each frame redraws only its controls over it.
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <array>

#include "core/game_state.h"
#include "core/platform.h"
#include "gfx/gfx.h"
#include "input/input.h"
#include "screens/screens.h"

namespace {

constexpr float panelLeft = 180, panelTop = 200, panelRight = 580, panelBottom = 400;
constexpr float panelWidth = panelRight - panelLeft;
constexpr float panelHeight = panelBottom - panelTop;
constexpr unsigned char underlayTint[4] = {0, 100, 0, 220};

// Three strokes on one outline, widest and lightest first.
struct FrameStroke {
    unsigned char grey;
    float thickness;
};
constexpr FrameStroke frameStrokes[] = {{155, 6}, {111, 4}, {67, 2}};
constexpr float frameRadius = 11;

constexpr unsigned char textGrey = 188;
constexpr float titleX = 380, titleY = 210;
constexpr float labelRight = 380;
constexpr float deckLabelY = 250;
constexpr float animationsLabelY = 280;
constexpr float soundsLabelY = 310;

// The menu column of the table, covered while the panel is open.
constexpr int menuCoverX = 640, menuCoverY = 440, menuCoverSize = 150;

constexpr float closeButtonX = 315, closeButtonY = 350;
constexpr float closeHighlightX = 317, closeHighlightY = 352, closeHighlightWidth = 126,
                closeHighlightHeight = 27;
constexpr unsigned char highlightTint[4] = {20, 30, 20, 10};

constexpr int deckOptionCount = 3;
constexpr int deckOptionX = 400;  // box of option k at x 400 + 34k
constexpr int deckOptionPitch = 34;
constexpr float deckOptionY = 249;
constexpr float deckNumberRightInset = 23;  // grey number right-aligned at the box x + 23
constexpr float deckNumberY = 252;
constexpr unsigned char deckNumberGrey = 166;
constexpr float chosenNumberInset = 5;  // white number left-aligned at the box x + 5

constexpr float toggleBoxX = 400;
constexpr int toggleBoxY = 279;  // box of toggle j at y 279 + 30j
constexpr int togglePitch = 30;
constexpr float toggleTickX = 405;
constexpr float toggleTickDown = 6;  // tick at y 285 and 315

// Where the table comes back from canvas: the panel and 10 pixels around it.
constexpr int restoreX = 170, restoreY = 190, restoreWidth = 420, restoreHeight = 220;

constexpr double frameRest = 0.001;

ALLEGRO_COLOR greyOf(unsigned char g) { return al_map_rgb(g, g, g); }
ALLEGRO_COLOR rgbaOf(const unsigned char (&c)[4]) { return al_map_rgba(c[0], c[1], c[2], c[3]); }

void drawPanel()
{
    drawPieceTinted(atlas::fillPatchSmall, rgbaOf(underlayTint), panelLeft, panelTop, panelWidth,
                    panelHeight);
    drawPieceScaled(atlas::feltPanelCut, panelLeft, panelTop, panelWidth, panelHeight);
    for (const FrameStroke& stroke : frameStrokes) {
        al_draw_rounded_rectangle(panelLeft, panelTop, panelRight, panelBottom, frameRadius, frameRadius,
                                  greyOf(stroke.grey), stroke.thickness);
    }
    // The texts hold no conversion, so each serves as its own format.
    const ALLEGRO_COLOR text = greyOf(textGrey);
    al_draw_textf(fontMedium, text, titleX, titleY, ALLEGRO_ALIGN_CENTRE, "- Ustawienia -");
    al_draw_textf(fontMedium, text, labelRight, deckLabelY, ALLEGRO_ALIGN_RIGHT, "Liczba kart w talii");
    al_draw_textf(fontMedium, text, labelRight, animationsLabelY, ALLEGRO_ALIGN_RIGHT, "Animacje");
    al_draw_textf(fontMedium, text, labelRight, soundsLabelY, ALLEGRO_ALIGN_RIGHT, "Dźwięki");
    al_draw_bitmap_region(background, menuCoverX, menuCoverY, menuCoverSize, menuCoverSize, menuCoverX,
                          menuCoverY, 0);
}

float deckOptionBoxX(int k) { return static_cast<float>(deckOptionX + deckOptionPitch * k); }

// Held down, the button makes the same choice again every frame; no release wait.
void runDeckOptions(const std::array<int, deckOptionCount>& sizes)
{
    for (int k = 0; k < deckOptionCount; ++k) {
        const float b = deckOptionBoxX(k);
        drawPieceScaled(atlas::optionBox, b, deckOptionY, atlas::optionBox.w, atlas::optionBox.h);
        al_draw_textf(fontSmall, greyOf(deckNumberGrey), b + deckNumberRightInset, deckNumberY,
                      ALLEGRO_ALIGN_RIGHT, " %d", sizes[static_cast<size_t>(k)]);
    }
    for (int k = 0; k < deckOptionCount; ++k) {
        if (pointerOver(HOT_DECK_24 + k)) hotItem = HOT_DECK_24 + k;
    }
    if (hotItem >= HOT_DECK_24 && hotItem <= HOT_DECK_52 && prevMouseButtons == 1) {
        deckSizeChoice = hotItem - HOT_DECK_24;
        deckSize = sizes[static_cast<size_t>(deckSizeChoice)];
    }
    al_draw_textf(fontSmall, greyOf(255), deckOptionBoxX(deckSizeChoice) + chosenNumberInset, deckNumberY,
                  ALLEGRO_ALIGN_LEFT, "%d", sizes[static_cast<size_t>(deckSizeChoice)]);
}

// A click adds 1 and waits for the release, so one press flips the setting once:
// 0 becomes 1, and 1 becomes 2, which reads as 0 at once.
void runToggle(int id, int& setting, float boxY)
{
    if (hotItem == id && prevMouseButtons == 1) {
        ++setting;
        waitForRelease();
    }
    if (setting > 1) {
        setting = 0;
    } else if (setting == 1) {
        drawPiece(atlas::toggleTick, toggleTickX, boxY + toggleTickDown);
    }
}

void runToggles()
{
    for (int j = 0; j < 2; ++j) {
        drawPieceScaled(atlas::optionBox, toggleBoxX, static_cast<float>(toggleBoxY + togglePitch * j),
                        atlas::optionBox.w, atlas::optionBox.h);
        if (pointerOver(HOT_ANIMATIONS + j)) hotItem = HOT_ANIMATIONS + j;
    }
    runToggle(HOT_ANIMATIONS, animationsOn, toggleBoxY);
    runToggle(HOT_SOUNDS, soundsOn, toggleBoxY + togglePitch);
}

// The table comes back from canvas over the panel; no flip, the caller's next frame shows it.
void closePanel()
{
    al_draw_bitmap_region(canvas, restoreX, restoreY, restoreWidth, restoreHeight, restoreX, restoreY, 0);
}

}  // namespace

void runSettingsScreen()
{
    drawPanel();
    const ALLEGRO_COLOR closeHighlight = rgbaOf(highlightTint);
    const std::array<int, deckOptionCount> sizes = {deckSizeTable[0], deckSizeTable[1], deckSizeTable[2]};
    for (;;) {
        if (escapeDown()) break;
        pollInput();
        // Main-table ids that the poll may set under the panel are simply ignored here.
        if (pointerOver(HOT_SETTINGS_OK)) hotItem = HOT_SETTINGS_OK;
        drawPieceScaled(atlas::closeButton, closeButtonX, closeButtonY, atlas::closeButton.w,
                        atlas::closeButton.h);
        runDeckOptions(sizes);
        runToggles();
        if (hotItem == HOT_SETTINGS_OK) {
            drawPieceTinted(atlas::highlightPatch, closeHighlight, closeHighlightX, closeHighlightY,
                            closeHighlightWidth, closeHighlightHeight);
            if (prevMouseButtons == 1) break;
        }
        flipDisplay();
        al_rest(frameRest);
    }
    closePanel();
}
