// The main table screen: the menu at the bottom right and the row check boxes beside the grid,
// and the loop that deals, ticks rows, reveals, deals anew and opens the settings, frame by
// frame, until Escape or the exit button.
#include "anim/anim.h"
#include "app/app.h"
#include "core/game_state.h"
#include "platform/platform.h"
#include "gfx/gfx.h"
#include "input/input.h"
#include "screens/screens.h"
#include "trick/trick.h"

namespace {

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

constexpr Tint lockedTintValue{66, 66, 66, 99};

// What a frame of the table shows over the table itself: the controls are drawn again, and the
// frame flipped, only when this changes or the screen was left for an operation.
struct TablePicture {
    int ticks;             // bit i: row box i ticked
    bool lockedPatch;      // the reveal button greyed
    int menuHighlight;     // the menu id with a highlight, or HOT_NONE
    int rowHighlight;      // the row box id with a highlight, or HOT_NONE
    bool operator==(const TablePicture& o) const
    {
        return ticks == o.ticks && lockedPatch == o.lockedPatch && menuHighlight == o.menuHighlight &&
               rowHighlight == o.rowHighlight;
    }
};

// The loop's own state; none of it outlives the loop.
struct TableState {
    bool dealPending;   // the deal sequence runs at the start of the next frame
    int tickedRows;     // 0..2, the number of entries of rowMarks above 0
    bool revealLocked;  // the reveal button is disabled in this frame
    ALLEGRO_COLOR hoverTint;
    ALLEGRO_COLOR lockedTint;
    bool shownValid;    // the controls on the back buffer show `shown`
    TablePicture shown;
};

bool clickOn(int id) { return hotItem == id && prevMouseButtons == 1; }

// Once Escape is seen, each step returns at once: nothing more is dealt, flown or laid.
void runDealSequence()
{
    dealPairs();
    gatherDealtCards();
    returnDeck();
    layOutGrid();
}

int tickBits()
{
    int bits = 0;
    for (int i = 0; i < gridRows; ++i) bits |= rowMarks[i] > 0 ? 1 << i : 0;
    return bits;
}

// The grey look lags one frame behind: the frame that first finds a row ticked enables the
// button but still greys it, because the ticks change only after the drawing.
TablePicture pictureOf(const TableState& state)
{
    const bool lockedPatch = state.tickedRows == 0 || state.revealLocked;
    const bool lockedNow = state.tickedRows == 0;
    const bool overMenu = hotItem == HOT_MENU_NEW_DEAL || hotItem == HOT_MENU_SETTINGS || hotItem == HOT_MENU_EXIT ||
                          (hotItem == HOT_MENU_REVEAL && !lockedNow);
    const bool overRow = hotItem >= HOT_ROW_1 && hotItem <= HOT_ROW_4;
    return {tickBits(), lockedPatch, overMenu ? hotItem : HOT_NONE, overRow ? hotItem : HOT_NONE};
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

void drawPicture(const TableState& state, const TablePicture& picture)
{
    drawControls();
    if (picture.lockedPatch) {
        drawTintedScaled(background, state.lockedTint, feltPatch.x, feltPatch.y, feltPatch.w, feltPatch.h, lockedX,
                         lockedY, lockedWidth, lockedHeight);
    }
    if (picture.menuHighlight != HOT_NONE) {
        drawPieceTinted(atlas::highlightPatch, state.hoverTint, menuHighlightX,
                        menuHighlightBase + menuHighlightPitch * static_cast<float>(picture.menuHighlight),
                        menuHighlightWidth, menuHighlightHeight);
    }
    if (picture.rowHighlight != HOT_NONE) {
        const auto row = static_cast<float>(picture.rowHighlight - HOT_ROW_1);
        drawPieceTinted(atlas::highlightPatch, state.hoverTint, rowHighlightX, rowHighlightTop + rowPitch * row,
                        rowHighlightSize, rowHighlightSize);
    }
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
    if (prevMouseButtons == 1) toggleRow(state, hotItem - HOT_ROW_1);
}

// Another screen or animation has drawn over the table and may have ended on a press that is
// still held: the controls are drawn afresh, and that press acts on none of them.
void returnToTable(TableState& state)
{
    state.shownValid = false;
    ignoreEarlierPresses();
}

// The menu buttons, each testing hotItem afresh: a screen called by an earlier test leaves the
// hot item of its own last poll. Returns true when a screen or animation ran.
bool reactToMenu(TableState& state)
{
    bool ran = false;
    if (clickOn(HOT_MENU_REVEAL) && !state.revealLocked) {
        revealPair();  // clears rowMarks
        state.tickedRows = 0;
        ran = true;
    }
    if (clickOn(HOT_MENU_NEW_DEAL)) {
        sweepGrid();
        returnDeck();
        state.dealPending = true;
        ran = true;
    } else {
        state.dealPending = false;
    }
    if (clickOn(HOT_MENU_SETTINGS)) {
        runSettingsScreen();
        ran = true;
    }
    return ran;
}

}  // namespace

// Draws only the controls: the operations it calls leave the table on the back buffer, and the
// ticks survive a new deal. A frame whose controls look as before draws and flips nothing, and
// once the mouse stays as it was the screen sleeps until the window has an event. After an
// operation it does not sleep: the next frame draws the controls afresh.
void runMainTableScreen()
{
    TableState state{true, 0, false, mapTint(hoverTint), mapTint(lockedTintValue), false, {}};
    ignoreEarlierPresses();
    for (;;) {
        if (escapeDown()) break;
        pollInput();
        if (state.dealPending) {
            runDealSequence();
            returnToTable(state);
            if (escapeDown()) break;
        }
        const TablePicture picture = pictureOf(state);
        const bool redraw = !state.shownValid || !(picture == state.shown) || windowNeedsRepaint();
        if (redraw) drawPicture(state, picture);
        state.revealLocked = state.tickedRows == 0;
        reactToRowBoxes(state);
        if (clickOn(HOT_MENU_EXIT)) break;
        const bool ran = reactToMenu(state);
        if (ran) returnToTable(state);
        if (escapeDown() || clickOn(HOT_MENU_EXIT)) break;
        if (redraw || ran) flipDisplay();
        if (redraw && !ran) {
            state.shownValid = true;
            state.shown = picture;
        }
        restOrSleep(redraw || ran);
    }
    fadeOutAndShutDown();
}
