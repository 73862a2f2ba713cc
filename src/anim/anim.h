// Table animations: dealing the pairs and the wait after it, gathering the dealt cards,
// returning the deck, laying out the grid and sweeping it; the continue-button wait that the
// deal and the reveal share. Each blocks until it is over and returns with the back buffer as
// the drawing target.
#pragma once

#include "gfx/atlas.h"

// Clears the table, draws the cards, deals them in ten pairs, fades in the caption and waits
// for the continue button or Escape.
void dealPairs();

// Takes the dealt cards off the table one per frame, last dealt first.
void gatherDealtCards();

// Resets canvas to the empty table and flies one card from the place of card 0 (or grid
// slot 0) back onto the deck.
void returnDeck();

// Builds the pair pattern, fills the slots and lays the twenty cards into the 4 x 5 grid,
// then fades in the grid caption.
void layOutGrid();

// Takes the grid cards off the table one per frame, last slot first.
void sweepGrid();

// Shows the continue button at (650, 515) frame by frame, with its highlight while the pointer
// is over the hit rectangle of hotId, until a primary click there or Escape. Only the button and
// the highlight are drawn: the rest of the picture stays from before. The press that ends the
// wait is not waited out.
void waitForContinueButton(const SheetPiece& button, int hotId);
