// The painters of every piece on the sheet (the cards' files, table.cpp) and the sheet they are laid
// out on (sheet.cpp); each painter returns its piece at the exact atlas size.
#pragma once

#include <string>

#include "gfx/atlas.h"
#include "raster.h"
#include "shapes.h"

namespace gen {

// Suits down the rows, the same order in every column; reds and blacks alternate.
constexpr Suit rowSuits[atlas::faceRows] = {Suit::Spades, Suit::Hearts, Suit::Clubs, Suit::Diamonds};
// Ranks across the columns: the 24-card deck (ace to nine) first, then 8 and 7, then 6
// to 2. Aces lead so that card 0's face is plain white where the game cuts its patches.
constexpr const char* columnRanks[atlas::faceColumns] = {"A", "K", "D", "W", "10", "9", "8",
                                                         "7", "6", "5", "4", "3", "2"};

// Colours shared by several pieces.
namespace palette {
constexpr Rgba cardWhite = rgb(255, 255, 255);
constexpr Rgba cardEdge = rgb(150, 150, 156);
constexpr Rgba red = rgb(200, 22, 38);
constexpr Rgba black = rgb(22, 22, 30);
constexpr Rgba gold = rgb(212, 168, 64);
constexpr Rgba goldLight = rgb(252, 226, 140);
constexpr Rgba goldDark = rgb(140, 98, 28);
constexpr Rgba ink = rgb(22, 14, 8);  // outlines and the dark surround of buttons
}  // namespace palette

// ---- Cards (cards.cpp; the court figures in courts.cpp, the ace of spades in spade_ace.cpp) ----
Image paintFace(Fonts& fonts, int column, int row);
Image paintCardBase();
Image paintDeck();

enum class Court { King, Queen, Jack };
// The figure of one court card at the face's size, framed and mirrored about the middle, on
// a clear ground, for laying over the blank card; the corner indexes are not part of it.
Image paintCourtFigure(Court court, Suit suit);
// The ace of spades' large ornate spade at the face's size, on a clear ground. It keeps clear
// of the card's upper half, where the game cuts flat patches from this card.
Image paintOrnateSpade();

// ---- Table art (table.cpp) ----
Image paintFelt();
Image paintTitle(Fonts& fonts);
Image paintBanner(Fonts& fonts, const std::string& text);
// A button body with its label, at the size of the close button; continue and menu
// buttons frame one of these in a dark surround.
Image paintButtonBody(Fonts& fonts, int w, int h, const std::string& label);
Image paintOptionBox();
Image paintRowBox();
Image paintRowTick();
Image paintToggleTick();

// ---- The sheet (sheet.cpp) ----
// The whole sheet, every piece at its atlas place.
Image paintSheet(Fonts& fonts);

}  // namespace gen
