// Interim findPair for the reveal screen until the trick module provides its own; weak, so the
// real one takes its place wherever both are linked. To be deleted when that lands.
#include "app/game_state.h"
#include "trick/trick.h"

__attribute__((weak)) FoundPair findPair()
{
    int ticked = 0, first = 0, last = 0;
    for (int k = 0; k < gridRows; ++k) {
        if (rowMarks[k] > 0) {
            if (ticked == 0) first = k;
            last = k;
            ++ticked;
        }
    }
    if (ticked == 2) {
        for (int x = 5 * first; x < 5 * first + 5; ++x)
            for (int y = 5 * last; y < 5 * last + 5; ++y)
                if (slotPair[x] == slotPair[y]) return {x, y};
    } else if (ticked == 1) {
        for (int x = 5 * first; x < 5 * first + 4; ++x)
            for (int y = x + 1; y < 5 * first + 5; ++y)
                if (slotPair[x] == slotPair[y]) return {x, y};
    }
    return {0, 0};
}
