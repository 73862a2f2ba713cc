// The trick itself: twenty different cards from the deck, a grid pattern that gives each pair
// its own combination of rows, the cards put into the grid pair by pair, and the pair found
// again from the rows the spectator ticks.
#include "trick/trick.h"

#include <cstdlib>
#include <string>

#include "core/game_state.h"
#include "input/input.h"

namespace {

// Letter 'a' + s stands for grid slot s; the pool keeps the unnumbered slots in this order.
const std::string fullSlotPool = "abcdefghijklmnopqrst";
constexpr int firstDrawnPair = 1;  // pairs 1..9 are drawn slot by slot; pair 0 takes what is left
constexpr int lastDrawnPair = pairCount - 1;

// Grid rows counted from 1 at the top, as the pattern's row combinations name them.
int gridRowOf(int slot) { return slot / gridColumns + 1; }

bool drawnThisRun(int candidate, int accepted)
{
    for (int k = 0; k < accepted; ++k) {
        if (drawnCards[k] == candidate) return true;
    }
    return false;
}

// Tables of one pattern run, indexed by pair number 1..9; row 0 means no slot chosen yet.
struct PatternRun {
    std::string pool = fullSlotPool;
    int firstRow[pairCount] = {};
    int secondRow[pairCount] = {};
    int pair = firstDrawnPair;
    bool needSecond = false;  // the next accepted slot is the second of the current pair
};

bool combinationTaken(const PatternRun& run, int r, int t)
{
    for (int q = firstDrawnPair; q < run.pair; ++q) {
        if ((run.firstRow[q] == r && run.secondRow[q] == t) ||
            (run.firstRow[q] == t && run.secondRow[q] == r)) {
            return true;
        }
    }
    return false;
}

// One random letter of the pool: the first slot of the current pair, or a candidate for its
// second slot that is accepted only when its row combination is still free.
void pickSlot(PatternRun& run)
{
    const int index = std::rand() % static_cast<int>(run.pool.size());
    const int slot = run.pool[static_cast<size_t>(index)] - 'a';
    const int row = gridRowOf(slot);
    if (!run.needSecond) {
        slotPair[slot] = run.pair;
        run.pool.erase(static_cast<size_t>(index), 1);
        run.firstRow[run.pair] = row;
        run.needSecond = true;
        return;
    }
    if (combinationTaken(run, run.firstRow[run.pair], row)) return;
    slotPair[slot] = run.pair;
    run.pool.erase(static_cast<size_t>(index), 1);
    run.secondRow[run.pair] = row;
    ++run.pair;
    run.needSecond = false;
}

FoundPair searchTwoRows(int upperRow, int lowerRow)
{
    for (int i = 0; i < gridColumns; ++i) {
        const int x = gridColumns * upperRow + i;
        for (int j = 0; j < gridColumns; ++j) {
            const int y = gridColumns * lowerRow + j;
            if (slotPair[x] == slotPair[y]) return {x, y};
        }
    }
    return {0, 0};
}

FoundPair searchOneRow(int row)
{
    const int rowEnd = gridColumns * row + gridColumns;
    for (int x = gridColumns * row; x < rowEnd - 1; ++x) {
        for (int y = x + 1; y < rowEnd; ++y) {
            if (slotPair[x] == slotPair[y]) return {x, y};
        }
    }
    return {0, 0};
}

}  // namespace

void drawCards()
{
    int accepted = 0;
    while (accepted < dealtCardCount) {
        if (escapeDown()) return;
        const int candidate = std::rand() % deckSize;
        if (drawnThisRun(candidate, accepted)) continue;
        drawnCards[accepted] = candidate;
        ++accepted;
    }
}

void buildPairPattern()
{
    for (int s = 0; s < slotCount; ++s) slotPair[s] = 0;
    PatternRun run;
    while (run.pair <= lastDrawnPair) {
        if (escapeDown()) return;
        pollInput();
        pickSlot(run);
    }
    // The two slots still unnumbered keep 0: they are pair 0, on the one combination left.
}

void fillSlots()
{
    int nextCard = 0;
    for (int p = 0; p < pairCount; ++p) {
        if (escapeDown()) return;
        pollInput();
        for (int s = 0; s < slotCount; ++s) {
            if (slotPair[s] != p) continue;
            slotCard[s] = drawnCards[nextCard];
            ++nextCard;
        }
    }
}

FoundPair findPair()
{
    int ticked = 0;
    int upper = 0;
    int lower = 0;
    for (int k = 0; k < gridRows; ++k) {
        if (rowMarks[k] <= 0) continue;
        if (ticked == 0) upper = k;
        lower = k;
        ++ticked;
    }
    if (ticked == 2) return searchTwoRows(upper, lower);
    if (ticked == 1) return searchOneRow(upper);
    return {0, 0};
}
