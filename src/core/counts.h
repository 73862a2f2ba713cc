// The counts the whole game is built on: the full deck, the twenty cards of a deal in ten pairs,
// and the 4 x 5 grid they are laid into. Free of the library, so the data generator can share it.
#pragma once

constexpr int cardCount = 52;       // faces in the sheet; a deck is the first 24, 32 or 52 of them
constexpr int dealtCardCount = 20;  // cards dealt in every deal, in ten pairs
constexpr int pairCount = dealtCardCount / 2;
constexpr int gridRows = 4;
constexpr int gridColumns = 5;
constexpr int slotCount = gridRows * gridColumns;
static_assert(slotCount == dealtCardCount, "every dealt card has its own grid slot");
