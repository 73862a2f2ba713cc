// The game's drawing of sheet pieces, wrapped at link time (tests/CMakeLists.txt): each wrapper
// notes the piece and where it went, then draws it as the game asked.
#include <allegro5/allegro.h>

#include <vector>

#include "harness/harness.h"

namespace harness {
namespace {

std::vector<PieceDraw> drawn;

}  // namespace

const std::vector<PieceDraw>& pieceDraws() { return drawn; }
void forgetPieceDraws() { drawn.clear(); }

}  // namespace harness

extern "C" {
void __real__Z9drawPieceRK10SheetPieceff(const SheetPiece& piece, float x, float y);
void __real__Z15drawPieceScaledRK10SheetPieceffff(const SheetPiece& piece, float x, float y, float w, float h);
void __real__Z15drawPieceTintedRK10SheetPiece13ALLEGRO_COLORffff(const SheetPiece& piece, ALLEGRO_COLOR tint,
                                                                  float x, float y, float w, float h);

void __wrap__Z9drawPieceRK10SheetPieceff(const SheetPiece& piece, float x, float y)
{
    harness::drawn.push_back({piece, x, y, static_cast<float>(piece.w), static_cast<float>(piece.h)});
    __real__Z9drawPieceRK10SheetPieceff(piece, x, y);
}

void __wrap__Z15drawPieceScaledRK10SheetPieceffff(const SheetPiece& piece, float x, float y, float w, float h)
{
    harness::drawn.push_back({piece, x, y, w, h});
    __real__Z15drawPieceScaledRK10SheetPieceffff(piece, x, y, w, h);
}

void __wrap__Z15drawPieceTintedRK10SheetPiece13ALLEGRO_COLORffff(const SheetPiece& piece, ALLEGRO_COLOR tint,
                                                                  float x, float y, float w, float h)
{
    harness::drawn.push_back({piece, x, y, w, h});
    __real__Z15drawPieceTintedRK10SheetPiece13ALLEGRO_COLORffff(piece, tint, x, y, w, h);
}
}  // extern "C"
