// The main table screen: the menu at the bottom right and the row check boxes beside the grid,
// and the loop that deals, ticks rows, reveals, deals anew and opens the settings, frame by
// frame, until Escape or the exit button.
#include "anim/anim.h"
#include "app/app.h"
#include "core/game_state.h"
#include "core/platform.h"
#include "gfx/gfx.h"
#include "input/input.h"
#include "screens/screens.h"
#include "trick/trick.h"

namespace {

constexpr double frameRest = 0.001;

// Menu button i (reveal, new deal, settings, exit) at (650, 448 + 35 i).
constexpr float menuX = 650;
constexpr float menuTop = 448;
constexpr float menuPitch = 35;

// Row box i beside grid row i + 1 at (606, 90 + 124 i), its tick 4 px inside.
constexpr float rowBoxX = 606;
constexpr float rowBoxTop = 90;
constexpr float rowPitch = 124;
constexpr float rowTickX = 610;
constexpr float rowTickTop = 94;
constexpr int maxTickedRows = 2;
static_assert(atlas::menuButtonCount == gridRows, "the controls are drawn in four lines, a button and a box each");

// The menu highlight for hot id h lies at y 382 + 34 h. Its pitch is one less than the
// buttons', so it sits 2, 1, 0 and -1 px below their tops: the exit button's highlight starts
// one pixel above the button, on the last row of the settings button.
constexpr float menuHighlightX = 652;
constexpr float menuHighlightBase = 382;
constexpr float menuHighlightPitch = 34;
constexpr float menuHighlightWidth = 128;
constexpr float menuHighlightHeight = 28;

// The row highlight covers the 21 x 21 inside of the box, 3 px in.
constexpr float rowHighlightX = 609;
constexpr float rowHighlightTop = 93;
constexpr float rowHighlightSize = 21;

// The locked patch: a piece of felt cut from background, not from the sheet, laid over the
// reveal button while it is disabled.
constexpr SheetPiece feltPatch{10, 10, 20, 20};
constexpr float lockedX = 652;
constexpr float lockedY = 450;
constexpr float lockedWidth = 128;
constexpr float lockedHeight = 28;

constexpr unsigned char hoverTintValue[4] = {20, 30, 20, 10};
constexpr unsigned char lockedTintValue[4] = {66, 66, 66, 99};

// The loop's own state; none of it outlives the loop.
struct TableState {
    bool dealPending;   // the deal sequence runs at the start of the next frame
    int tickedRows;     // 0..2, the number of entries of rowMarks above 0
    bool revealLocked;  // the reveal button is disabled in this frame
    ALLEGRO_COLOR hoverTint;
    ALLEGRO_COLOR lockedTint;
};

ALLEGRO_COLOR makeTint(const unsigned char (&c)[4]) { return al_map_rgba(c[0], c[1], c[2], c[3]); }

bool clickOn(int id) { return hotItem == id && prevMouseButtons == 1; }

void runDealSequence()
{
    dealPairs();
    gatherDealtCards();
    returnDeck();
    layOutGrid();
}

void drawControls()
{
    for (int i = 0; i < gridRows; ++i) {
        const SheetPiece button = atlas::menuButton(i);
        drawPieceScaled(button, menuX, menuTop + menuPitch * static_cast<float>(i), button.w, button.h);
        const float rowY = static_cast<float>(i) * rowPitch;
        drawPieceScaled(atlas::rowBox, rowBoxX, rowBoxTop + rowY, atlas::rowBox.w, atlas::rowBox.h);
        if (rowMarks[i] > 0) {
            drawPieceScaled(atlas::rowTick, rowTickX, rowTickTop + rowY, atlas::rowTick.w, atlas::rowTick.h);
        }
    }
}

void drawLockedPatch(const TableState& state)
{
    al_draw_tinted_scaled_bitmap(background, state.lockedTint, feltPatch.x, feltPatch.y, feltPatch.w, feltPatch.h,
                                 lockedX, lockedY, lockedWidth, lockedHeight, 0);
}

// The grey look lags one frame behind: the frame that first finds a row ticked enables the
// button but still greys it, because the ticks change only after the drawing.
void drawRevealLock(TableState& state)
{
    if (state.tickedRows == 0) {
        drawLockedPatch(state);
        state.revealLocked = true;
    } else if (state.revealLocked) {
        drawLockedPatch(state);
        state.revealLocked = false;
    }
}

void drawMenuHover(const TableState& state)
{
    const bool overMenu = hotItem == HOT_MENU_NEW_DEAL || hotItem == HOT_MENU_SETTINGS || hotItem == HOT_MENU_EXIT ||
                          (hotItem == HOT_MENU_REVEAL && !state.revealLocked);
    if (!overMenu) return;
    drawPieceTinted(atlas::highlightPatch, state.hoverTint, menuHighlightX,
                    menuHighlightBase + menuHighlightPitch * static_cast<float>(hotItem), menuHighlightWidth,
                    menuHighlightHeight);
}

int countTickedRows()
{
    int ticked = 0;
    for (int mark : rowMarks) ticked += mark > 0 ? 1 : 0;
    return ticked;
}

// A third tick is refused without a word. The frame goes on only once the button is
// released, so one press toggles a box once.
void toggleRow(TableState& state, int row)
{
    rowMarks[row] = rowMarks[row] > 0 ? 0 : 1;
    state.tickedRows = countTickedRows();
    if (state.tickedRows > maxTickedRows) {
        rowMarks[row] = 0;
        state.tickedRows = maxTickedRows;
    }
    waitForRelease();
}

void reactToRowBoxes(TableState& state)
{
    if (hotItem < HOT_ROW_1 || hotItem > HOT_ROW_4) return;
    const int row = hotItem - HOT_ROW_1;
    drawPieceTinted(atlas::highlightPatch, state.hoverTint, rowHighlightX,
                    rowHighlightTop + rowPitch * static_cast<float>(row), rowHighlightSize, rowHighlightSize);
    if (prevMouseButtons == 1) toggleRow(state, row);
}

// The menu buttons, each testing hotItem afresh: a screen called by an earlier test leaves the
// hot item of its own last poll. Returns false when the exit button ends the screen.
bool reactToMenu(TableState& state)
{
    if (clickOn(HOT_MENU_REVEAL) && !state.revealLocked) {
        revealPair();  // clears rowMarks
        state.tickedRows = 0;
    }
    if (clickOn(HOT_MENU_NEW_DEAL)) {
        sweepGrid();
        returnDeck();
        state.dealPending = true;
    } else {
        state.dealPending = false;
    }
    if (clickOn(HOT_MENU_SETTINGS)) runSettingsScreen();
    return !clickOn(HOT_MENU_EXIT);
}

}  // namespace

// Draws only the controls each frame: the operations it calls leave the table on the back
// buffer, and the ticks survive a new deal.
void runMainTableScreen()
{
    TableState state{true, 0, false, makeTint(hoverTintValue), makeTint(lockedTintValue)};
    for (;;) {
        if (escapeDown()) break;
        pollInput();
        if (state.dealPending) runDealSequence();
        drawControls();
        drawRevealLock(state);
        drawMenuHover(state);
        reactToRowBoxes(state);
        if (!reactToMenu(state)) break;
        flipDisplay();
        al_rest(frameRest);
    }
    fadeOutAndShutDown();
}
