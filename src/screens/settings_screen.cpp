// The settings panel over the middle of the table: deck size, animations and sounds, kept in
// memory only. The panel is drawn once; each frame redraws only its controls over it.
#include <allegro5/allegro_font.h>

#include <array>
#include <string>

#include "core/game_state.h"
#include "platform/platform.h"
#include "gfx/gfx.h"
#include "input/input.h"
#include "screens/screens.h"

namespace {

constexpr float panelLeft = 180, panelTop = 200, panelRight = 580, panelBottom = 400;
constexpr float panelWidth = panelRight - panelLeft;
constexpr float panelHeight = panelBottom - panelTop;
constexpr Tint underlayTint{0, 100, 0, 220};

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

constexpr int deckOptionCount = 3;
constexpr int deckOptionX = 400;  // box of option k at x 400 + 34k
constexpr int deckOptionPitch = 34;
constexpr float deckOptionY = 249;
constexpr float deckNumberRightInset = 23;  // grey number right-aligned at the box x + 23
constexpr float deckNumberY = 252;
constexpr unsigned char deckNumberGrey = 166;
constexpr unsigned char chosenNumberGrey = 255;  // the chosen size, white over its grey number
constexpr float chosenNumberInset = 5;  // white number left-aligned at the box x + 5

constexpr int toggleCount = 2;  // animations, sounds
constexpr float toggleBoxX = 400;
constexpr int toggleBoxTop = 279;  // box of toggle j at y 279 + 30j
constexpr int togglePitch = 30;
constexpr float toggleTickX = 405;
constexpr float toggleTickDown = 6;  // tick at y 285 and 315

// Where the table comes back from canvas: the panel and 10 pixels around it.
constexpr int restoreX = 170, restoreY = 190, restoreWidth = 420, restoreHeight = 220;

ALLEGRO_COLOR greyOf(unsigned char g) { return al_map_rgb(g, g, g); }

// What a frame of the panel shows; it is drawn again only when this changes.
struct PanelPicture {
    bool closeHighlighted;
    int deckChoice;
    int animations;
    int sounds;
    bool operator==(const PanelPicture& o) const
    {
        return closeHighlighted == o.closeHighlighted && deckChoice == o.deckChoice && animations == o.animations &&
               sounds == o.sounds;
    }
};

void drawPanel()
{
    drawPieceTinted(atlas::fillPatchSmall, mapTint(underlayTint), panelLeft, panelTop, panelWidth, panelHeight);
    drawPieceScaled(atlas::feltPanelCut, panelLeft, panelTop, panelWidth, panelHeight);
    for (const FrameStroke& stroke : frameStrokes) {
        drawRoundedFrame(panelLeft, panelTop, panelRight, panelBottom, frameRadius, greyOf(stroke.grey),
                         stroke.thickness);
    }
    const ALLEGRO_COLOR text = greyOf(textGrey);
    drawText(fontMedium, text, titleX, titleY, ALLEGRO_ALIGN_CENTRE, "- Ustawienia -");
    drawText(fontMedium, text, labelRight, deckLabelY, ALLEGRO_ALIGN_RIGHT, "Liczba kart w talii");
    drawText(fontMedium, text, labelRight, animationsLabelY, ALLEGRO_ALIGN_RIGHT, "Animacje");
    drawText(fontMedium, text, labelRight, soundsLabelY, ALLEGRO_ALIGN_RIGHT, "Dźwięki");
    drawInPlace(background, menuCoverX, menuCoverY, menuCoverSize, menuCoverSize);
}

float deckOptionBoxX(int k) { return static_cast<float>(deckOptionX + deckOptionPitch * k); }
float toggleBoxY(int j) { return static_cast<float>(toggleBoxTop + togglePitch * j); }

// The panel's own rectangles take the hot item from whatever the poll found under the panel.
void findPanelItem()
{
    if (pointerOver(HOT_SETTINGS_OK)) hotItem = HOT_SETTINGS_OK;
    for (int k = 0; k < deckOptionCount; ++k) {
        if (pointerOver(HOT_DECK_24 + k)) hotItem = HOT_DECK_24 + k;
    }
    for (int j = 0; j < toggleCount; ++j) {
        if (pointerOver(HOT_ANIMATIONS + j)) hotItem = HOT_ANIMATIONS + j;
    }
}

// Held down, the button makes the same choice again every frame; no release wait.
void chooseDeckSize(const std::array<int, deckOptionCount>& sizes)
{
    if (hotItem >= HOT_DECK_24 && hotItem <= HOT_DECK_52 && prevMouseButtons == 1) {
        deckSizeChoice = hotItem - HOT_DECK_24;
        deckSize = sizes[static_cast<size_t>(deckSizeChoice)];
    }
}

// A click adds 1 and waits for the release, so one press flips the setting once:
// 0 becomes 1, and 1 becomes 2, which reads as 0 at once.
void flipToggle(int id, int& setting)
{
    if (hotItem == id && prevMouseButtons == 1) {
        ++setting;
        waitForRelease();
    }
    if (setting > 1) setting = 0;
}

void drawDeckOptions(const std::array<int, deckOptionCount>& sizes)
{
    for (int k = 0; k < deckOptionCount; ++k) {
        const float b = deckOptionBoxX(k);
        drawPieceScaled(atlas::optionBox, b, deckOptionY, atlas::optionBox.w, atlas::optionBox.h);
        drawText(fontSmall, greyOf(deckNumberGrey), b + deckNumberRightInset, deckNumberY, ALLEGRO_ALIGN_RIGHT,
                 " " + std::to_string(sizes[static_cast<size_t>(k)]));
    }
    drawText(fontSmall, greyOf(chosenNumberGrey), deckOptionBoxX(deckSizeChoice) + chosenNumberInset, deckNumberY,
             ALLEGRO_ALIGN_LEFT, std::to_string(sizes[static_cast<size_t>(deckSizeChoice)]));
}

void drawToggles()
{
    const int settings[toggleCount] = {animationsOn, soundsOn};
    for (int j = 0; j < toggleCount; ++j) {
        drawPieceScaled(atlas::optionBox, toggleBoxX, toggleBoxY(j), atlas::optionBox.w, atlas::optionBox.h);
    }
    for (int j = 0; j < toggleCount; ++j) {
        if (settings[j] == 1) drawPiece(atlas::toggleTick, toggleTickX, toggleBoxY(j) + toggleTickDown);
    }
}

// The items that change, over the panel drawn once: each is redrawn whole, which wipes the
// previous frame's white number and ticks.
void drawPanelItems(const std::array<int, deckOptionCount>& sizes, bool closeHighlighted)
{
    drawPieceScaled(atlas::closeButton, closeButtonX, closeButtonY, atlas::closeButton.w, atlas::closeButton.h);
    drawDeckOptions(sizes);
    drawToggles();
    if (closeHighlighted) {
        drawPieceTinted(atlas::highlightPatch, mapTint(hoverTint), closeHighlightX, closeHighlightY,
                        closeHighlightWidth, closeHighlightHeight);
    }
}

// The table comes back from canvas over the panel; no flip, the caller's next frame shows it.
void closePanel() { drawInPlace(canvas, restoreX, restoreY, restoreWidth, restoreHeight); }

}  // namespace

// Each frame reacts to the controls first and then, if what the panel shows has changed, draws
// its items in their order over the panel and flips; a frame that changes nothing only rests, or
// sleeps until the window has an event once the mouse has stayed as it was.
void runSettingsScreen()
{
    ignoreEarlierPresses();
    drawPanel();
    const std::array<int, deckOptionCount> sizes = {deckSizeTable[0], deckSizeTable[1], deckSizeTable[2]};
    bool drawn = false;
    PanelPicture shown{};
    for (;;) {
        if (escapeDown()) break;
        pollInput();
        // Main-table ids that the poll may set under the panel are simply ignored here.
        findPanelItem();
        chooseDeckSize(sizes);
        flipToggle(HOT_ANIMATIONS, animationsOn);
        flipToggle(HOT_SOUNDS, soundsOn);
        const PanelPicture picture{hotItem == HOT_SETTINGS_OK, deckSizeChoice, animationsOn, soundsOn};
        const bool redraw = !drawn || !(picture == shown) || windowNeedsRepaint();
        if (redraw) drawPanelItems(sizes, picture.closeHighlighted);
        if (picture.closeHighlighted && prevMouseButtons == 1) break;  // this last frame is not flipped
        if (redraw) {
            flipDisplay();
            drawn = true;
            shown = picture;
        }
        restOrSleep(redraw);
    }
    closePanel();
}
