// The sprite sheet's atlas: where every picture the game shows lies in "grafika1.png".
// The game cuts its pieces from here and the data generator paints them here, so the
// two can never disagree.
#pragma once

#include "core/counts.h"

struct SheetPiece {
    int x, y, w, h;
    bool opaque = false;  // every pixel opaque: drawn unscaled or stretched, it hides what lay there
};
constexpr bool opaquePiece = true;

namespace atlas {

// The sheet must be at least this large; nothing is cut from beyond it.
constexpr int sheetMinWidth = 1066;
constexpr int sheetMinHeight = 715;

// The same art is painted at 1, 2 and 3 times the size this atlas gives, each in a sheet of its
// own (core/data_names.h): a piece at scale k lies at k times its rectangle. The atlas's
// rectangles are the layout: the game places every piece in units of the sheet at scale 1.
constexpr int largestArtScale = 3;
constexpr SheetPiece atScale(const SheetPiece& piece, int k)
{
    return {piece.x * k, piece.y * k, piece.w * k, piece.h * k, piece.opaque};
}

// Card faces: 13 columns by 4 rows of 82 x 120 at the top of the sheet, no gaps.
// Card index k = 4 * column + row, so indexes run down a column first.
constexpr int faceWidth = 82;
constexpr int faceHeight = 120;
constexpr int faceColumns = 13;
constexpr int faceRows = 4;
static_assert(faceColumns * faceRows == cardCount, "the sheet holds one face per card of the full deck");

constexpr SheetPiece cardFace(int column, int row)
{
    return {faceWidth * column, faceHeight * row, faceWidth, faceHeight};
}
constexpr SheetPiece cardFaceOf(int card) { return cardFace(card / faceRows, card % faceRows); }

// A card bitmap is the card base with the face laid over its top-left corner.
constexpr int cardWidth = 87;
constexpr int cardHeight = 125;

constexpr SheetPiece cardBase{164, 480, 87, 125};
constexpr SheetPiece returningCard{164, 480, 84, 122};  // top-left of the card base
constexpr SheetPiece deckPiece{0, 480, 89, 127};
constexpr SheetPiece felt{700, 550, 214, 157, opaquePiece};
constexpr SheetPiece feltTitleCut{700, 550, 214, 156, opaquePiece};
constexpr SheetPiece feltPanelCut{700, 550, 211, 154, opaquePiece};
constexpr SheetPiece titleLogo{420, 485, 470, 62};

// Caption strips, faded in at the top of the table; the caller passes the strip's sheet y.
constexpr int bannerDealtY = 610;   // after the deal: memorise a pair
constexpr int bannerGridY = 645;    // over the grid: tick the rows
constexpr int bannerRevealY = 680;  // on the reveal screen
constexpr SheetPiece banner(int sheetY) { return {0, sheetY, 720, 35}; }

// Flat patches inside the face of card 0, stretched over buttons, cards and the window.
constexpr SheetPiece fillPatchLarge{37, 51, 6, 6, opaquePiece};
constexpr SheetPiece fillPatchSmall{38, 50, 5, 5, opaquePiece};
constexpr SheetPiece highlightPatch{20, 20, 20, 20, opaquePiece};

constexpr SheetPiece continueDealing{920, 480, 134, 36, opaquePiece};
constexpr SheetPiece continueReveal{920, 515, 134, 35, opaquePiece};
constexpr SheetPiece closeButton{922, 516, 130, 31, opaquePiece};  // inside the reveal continue button
constexpr int menuButtonCount = 4;                            // reveal, new deal, settings, exit
constexpr SheetPiece menuButton(int i) { return {920, 548 + 35 * i, 136, 35, opaquePiece}; }

constexpr SheetPiece optionBox{122, 510, 28, 24, opaquePiece};
constexpr SheetPiece rowBox{122, 540, 28, 28, opaquePiece};
constexpr SheetPiece rowTick{125, 570, 20, 20};
constexpr SheetPiece toggleTick{126, 590, 17, 12};

// Every piece other than the card faces, for code that walks the whole sheet.
struct NamedPiece {
    const char* name;
    SheetPiece piece;
};
constexpr NamedPiece namedPieces[] = {
    {"card base", cardBase},
    {"returning card", returningCard},
    {"deck piece", deckPiece},
    {"felt", felt},
    {"felt, title cut", feltTitleCut},
    {"felt, panel cut", feltPanelCut},
    {"title logo", titleLogo},
    {"banner 1", banner(bannerDealtY)},
    {"banner 2", banner(bannerGridY)},
    {"banner 3", banner(bannerRevealY)},
    {"fill patch, large", fillPatchLarge},
    {"fill patch, small", fillPatchSmall},
    {"highlight patch", highlightPatch},
    {"continue button, dealing", continueDealing},
    {"continue button, reveal", continueReveal},
    {"close button", closeButton},
    {"menu button 0", menuButton(0)},
    {"menu button 1", menuButton(1)},
    {"menu button 2", menuButton(2)},
    {"menu button 3", menuButton(3)},
    {"option box", optionBox},
    {"row box", rowBox},
    {"row tick", rowTick},
    {"toggle tick", toggleTick},
};

}  // namespace atlas
