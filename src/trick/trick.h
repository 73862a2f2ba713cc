// The trick: drawing the twenty cards, the pair pattern of the grid, putting the cards into
// the grid slots, and finding the spectator's pair from the ticked rows.
#pragma once

#include "core/counts.h"

// Fills drawnCards[0..19] with twenty different faces below deckSize, one rand() per attempt.
// Escape at the latest poll stops it before the next attempt.
void drawCards();

// Numbers the twenty grid slots with pair numbers 0..9 in slotPair, each number on two slots
// and each pair on its own combination of rows. Polls once per pick; Escape stops it, leaving
// the pairs numbered so far and 0 elsewhere (slotPair is wiped before the first pick).
void buildPairPattern();

// Puts dealt pair p (drawnCards[2p], drawnCards[2p + 1]) into the two slots numbered p,
// lower slot first, in slotCard. Polls once per pair number; Escape stops it, and the pairs not
// reached keep the cards of the previous layout.
void fillSlots();

// The two slots of the pair that owns the ticked row combination, upper or left slot first;
// slot 0 twice when the ticked rows are not one or two, or nothing matches.
struct FoundPair {
    int firstSlot;
    int secondSlot;
};
FoundPair findPair();
