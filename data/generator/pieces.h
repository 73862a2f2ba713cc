// The painters of every piece on the sheet, and the deck's layout on it, for the data
// generator; each returns its piece at the exact atlas size.
#pragma once

#include "raster.h"
#include "shapes.h"

#include <string>

namespace gen {

// Suits down the rows, the same order in every column; reds and blacks alternate.
constexpr Suit kRowSuits[4] = {Suit::Spades, Suit::Hearts, Suit::Clubs, Suit::Diamonds};
// Ranks across the columns: the 24-card deck (ace to nine) first, then 8 and 7, then 6
// to 2. Aces lead so that card 0's face is plain white where the game cuts its patches.
constexpr const char* kColumnRanks[13] = {"A", "K", "D", "W", "10", "9", "8", "7", "6", "5", "4", "3", "2"};

// Colours shared by several pieces.
namespace palette {
const Rgba kCardWhite = rgb(255, 255, 255);
const Rgba kCardEdge = rgb(150, 150, 156);
const Rgba kRed = rgb(200, 22, 38);
const Rgba kBlack = rgb(22, 22, 30);
const Rgba kGold = rgb(212, 168, 64);
const Rgba kGoldLight = rgb(252, 226, 140);
const Rgba kGoldDark = rgb(140, 98, 28);
const Rgba kInk = rgb(22, 14, 8);  // outlines and the dark surround of buttons
}  // namespace palette

Image paintFace(Fonts& fonts, int column, int row);
Image paintCardBase();
Image paintDeck();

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

// The whole sheet, every piece at its atlas place.
Image paintSheet(Fonts& fonts);

}  // namespace gen
