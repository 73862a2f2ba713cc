// The trick logic over many seeded deals: twenty different cards, patterns that give every pair
// its own rows, the cards in the slots of their pair, the pair found from the ticked rows, and
// Escape stopping each step where it leaves the deal arrays and the random numbers untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "core/game_state.h"
#include "harness/harness.h"
#include "input/input.h"
#include "trick/trick.h"

namespace {

constexpr int patternSeeds = 100'000;

int rowBoxOf(int slot) { return slot / gridColumns; }  // 0 for the top row, as rowMarks counts them

// The two slots of every pair number, lower first; false unless each number holds two slots.
bool slotsOfPairs(std::array<std::pair<int, int>, pairCount>& slots)
{
    std::array<int, pairCount> found{};
    for (int s = 0; s < slotCount; ++s) {
        const int p = slotPair[s];
        if (p < 0 || p >= pairCount || found[p] == 2) return false;
        if (found[p]++ == 0) {
            slots[p].first = s;
        } else {
            slots[p].second = s;
        }
    }
    return std::all_of(found.begin(), found.end(), [](int n) { return n == 2; });
}

// Index 0..9 of the row combination of two slots, lower row first.
int combinationOf(int slotA, int slotB)
{
    static const int index[gridRows][gridRows] = {
        {0, 4, 5, 6}, {4, 1, 7, 8}, {5, 7, 2, 9}, {6, 8, 9, 3}};
    return index[rowBoxOf(slotA)][rowBoxOf(slotB)];
}

// Escape once seen stays down for the rest of the run; each case here starts afresh.
void setEscape(bool down)
{
    escapePressed = false;
    harness::hold({0, 0, 0, down});
    pollInput();
}

// The random number that follows `used` draws after seeding.
int randAfter(unsigned seed, long used)
{
    std::srand(seed);
    for (long k = 0; k < used; ++k) std::rand();
    return std::rand();
}

// True when exactly `used` random numbers were drawn since std::srand(seed).
bool drewExactly(unsigned seed, long used)
{
    const int next = std::rand();
    return next == randAfter(seed, used);
}

template <class F>
long pollsDuring(F&& f)
{
    const long before = harness::moment().polls;
    f();
    return harness::moment().polls - before;
}

void setRowMarks(const std::vector<int>& ticked)
{
    for (int& mark : rowMarks) mark = 0;
    for (int row : ticked) rowMarks[row] = 1;
}

// The ten ways to tick rows that the main table allows: each row alone, then every two rows.
std::vector<std::vector<int>> rowChoices()
{
    std::vector<std::vector<int>> choices;
    for (int a = 0; a < gridRows; ++a) choices.push_back({a});
    for (int a = 0; a < gridRows; ++a) {
        for (int b = a + 1; b < gridRows; ++b) choices.push_back({a, b});
    }
    return choices;
}

// A complete pattern built from a seed with Escape up; returns the picks (polls) it took.
long completePattern(unsigned seed)
{
    std::srand(seed);
    return pollsDuring([] { buildPairPattern(); });
}

std::array<int, 24> copyOf(const int (&values)[24])
{
    std::array<int, 24> out{};
    std::copy(std::begin(values), std::end(values), out.begin());
    return out;
}

}  // namespace

// ---------------------------------------------------------------- drawing the cards

TEST(DrawCards, TwentyDifferentFacesEveryFaceAtEveryPosition)
{
    constexpr int deals = 20'000;
    for (int size : deckSizeTable) {
        SCOPED_TRACE(size);
        deckSize = size;
        std::srand(static_cast<unsigned>(size));
        std::vector<std::array<long, dealtCardCount>> seenAt(static_cast<size_t>(size), std::array<long, dealtCardCount>{});
        std::array<long, dealtCardCount> keptPlace{};
        std::array<int, dealtCardCount> previous{};
        // Deals follow one another as in the game: the last deal's cards are still in the array.
        for (int deal = 0; deal < deals; ++deal) {
            drawCards();
            std::set<int> faces(drawnCards, drawnCards + dealtCardCount);
            ASSERT_EQ(faces.size(), static_cast<size_t>(dealtCardCount)) << "deal " << deal;
            ASSERT_GE(*faces.begin(), 0);
            ASSERT_LT(*faces.rbegin(), size);
            for (int k = 0; k < dealtCardCount; ++k) {
                ++seenAt[static_cast<size_t>(drawnCards[k])][static_cast<size_t>(k)];
                if (deal > 0 && drawnCards[k] == previous[static_cast<size_t>(k)]) ++keptPlace[static_cast<size_t>(k)];
                previous[static_cast<size_t>(k)] = drawnCards[k];
            }
        }
        // Every face lands at every position, and no face is favoured or starved overall.
        const double expected = static_cast<double>(deals) * dealtCardCount / size;
        for (int face = 0; face < size; ++face) {
            long total = 0;
            for (int k = 0; k < dealtCardCount; ++k) {
                EXPECT_GT(seenAt[static_cast<size_t>(face)][static_cast<size_t>(k)], 0) << "face " << face << " at " << k;
                total += seenAt[static_cast<size_t>(face)][static_cast<size_t>(k)];
            }
            EXPECT_NEAR(static_cast<double>(total), expected, 0.05 * expected) << "face " << face;
        }
        // A card of the last deal comes again at its old position: old entries block nothing.
        for (int k = 0; k < dealtCardCount; ++k) EXPECT_GT(keptPlace[static_cast<size_t>(k)], 0) << "position " << k;
    }
}

TEST(DrawCards, FaceZeroInTheFirstDealAtAnyPosition)
{
    deckSize = 24;
    std::array<bool, dealtCardCount> zeroAt{};
    for (unsigned seed = 1; seed <= 5000; ++seed) {
        std::fill(std::begin(drawnCards), std::end(drawnCards), 0);  // as at start-up
        std::srand(seed);
        drawCards();
        for (int k = 0; k < dealtCardCount; ++k) zeroAt[static_cast<size_t>(k)] |= drawnCards[k] == 0;
    }
    for (int k = 0; k < dealtCardCount; ++k) EXPECT_TRUE(zeroAt[static_cast<size_t>(k)]) << "position " << k;
}

// Each attempt is one rand() modulo the deck size: the deal is the first twenty different
// values of that stream, in order, and not one number more is drawn.
TEST(DrawCards, FirstTwentyDifferentValuesOfTheRandomStream)
{
    for (int size : deckSizeTable) {
        deckSize = size;
        for (unsigned seed = 1; seed <= 2000; ++seed) {
            std::srand(seed);
            drawCards();
            const int next = std::rand();

            std::srand(seed);
            std::vector<int> firstSeen;
            long attempts = 0;
            while (firstSeen.size() < static_cast<size_t>(dealtCardCount)) {
                const int value = std::rand() % size;
                ++attempts;
                if (std::find(firstSeen.begin(), firstSeen.end(), value) == firstSeen.end()) firstSeen.push_back(value);
            }
            ASSERT_EQ(std::vector<int>(drawnCards, drawnCards + dealtCardCount), firstSeen) << size << " seed " << seed;
            ASSERT_EQ(next, randAfter(seed, attempts)) << size << " seed " << seed;
        }
    }
}

TEST(DrawCards, EscapeLeavesTheCardsAndTheRandomNumbers)
{
    setEscape(true);
    for (int k = 0; k < 24; ++k) drawnCards[k] = 40 - k;
    const std::array<int, 24> before = copyOf(drawnCards);
    for (int size : deckSizeTable) {
        deckSize = size;
        std::srand(7);
        const long polls = pollsDuring([] { drawCards(); });
        EXPECT_EQ(copyOf(drawnCards), before) << size;
        EXPECT_TRUE(drewExactly(7, 0)) << size;
        EXPECT_EQ(polls, 0);
    }
}

// ---------------------------------------------------------------- the trick over many deals

// Every seeded pattern: each pair number on two slots, the ten row combinations all different,
// one random number per pick; the cards of dealt pair p in the slots of p, lower slot first;
// and for each of the ten row choices the search names the pair that owns it, upper or left
// slot first. Over all seeds every pair meets every combination and pair 0 every two slots.
TEST(Trick, HundredThousandSeededDeals)
{
    setEscape(false);
    const std::vector<std::vector<int>> choices = rowChoices();
    std::array<std::array<long, pairCount>, pairCount> pairOnCombination{};
    std::array<std::array<long, slotCount>, slotCount> pairZeroOn{};
    for (int s = slotCount; s < 24; ++s) slotPair[s] = 77;  // spare entries, never written
    for (int seed = 1; seed <= patternSeeds; ++seed) {
        const unsigned useed = static_cast<unsigned>(seed);
        if (seed % 1000 == 0) harness::clearLog();
        const long picks = completePattern(useed);
        if (!drewExactly(useed, picks)) FAIL() << "seed " << seed << ": not one random number per pick";

        std::array<std::pair<int, int>, pairCount> slots{};
        if (!slotsOfPairs(slots)) FAIL() << "seed " << seed << ": a pair number not on exactly two slots";
        std::array<int, pairCount> ownerOf{};
        ownerOf.fill(-1);
        for (int p = 0; p < pairCount; ++p) {
            const int combination = combinationOf(slots[p].first, slots[p].second);
            if (ownerOf[combination] != -1) FAIL() << "seed " << seed << ": two pairs on one row combination";
            ownerOf[combination] = p;
            ++pairOnCombination[p][combination];
        }
        ++pairZeroOn[slots[0].first][slots[0].second];
        for (int s = slotCount; s < 24; ++s) {
            if (slotPair[s] != 77) FAIL() << "seed " << seed << ": slotPair[" << s << "] written";
        }

        for (int k = 0; k < dealtCardCount; ++k) drawnCards[k] = (seed + 7 * k) % cardCount;  // twenty different
        if (pollsDuring([] { fillSlots(); }) != pairCount) FAIL() << "seed " << seed << ": not one poll per pair";
        for (int p = 0; p < pairCount; ++p) {
            if (slotCard[slots[p].first] != drawnCards[2 * p] || slotCard[slots[p].second] != drawnCards[2 * p + 1]) {
                FAIL() << "seed " << seed << ": pair " << p << " not in its slots in dealing order";
            }
        }

        for (const std::vector<int>& ticked : choices) {
            setRowMarks(ticked);
            const int combination = combinationOf(gridColumns * ticked.front(), gridColumns * ticked.back());
            const std::pair<int, int> owner = slots[ownerOf[combination]];
            const FoundPair found = findPair();
            if (found.firstSlot != owner.first || found.secondSlot != owner.second) {
                FAIL() << "seed " << seed << ": rows " << ticked[0] << "+" << ticked.back() << " gave "
                       << found.firstSlot << "," << found.secondSlot;
            }
        }
    }
    harness::clearLog();

    for (int p = 0; p < pairCount; ++p) {
        for (int c = 0; c < pairCount; ++c) EXPECT_GT(pairOnCombination[p][c], 0) << "pair " << p << " combination " << c;
    }
    for (int a = 0; a < slotCount; ++a) {
        for (int b = a + 1; b < slotCount; ++b) EXPECT_GT(pairZeroOn[a][b], 0) << "pair 0 on slots " << a << "," << b;
    }
}

// Watched poll by poll, a run numbers one slot per accepted pick, pairs 1..9 in order, first
// slot then second, and never renumbers or frees a slot: the first slot is never taken back.
TEST(BuildPairPattern, NumbersSlotsOneByOneAndNeverTakesOneBack)
{
    setEscape(false);
    std::vector<std::array<int, slotCount>> snapshots;
    const auto snapshot = [&snapshots] {
        std::array<int, slotCount> now{};
        std::copy(slotPair, slotPair + slotCount, now.begin());
        snapshots.push_back(now);
    };
    harness::onPoll([&snapshot](const harness::Moment&) { snapshot(); });
    for (unsigned seed = 1; seed <= 5000; ++seed) {
        snapshots.clear();
        completePattern(seed);
        snapshot();

        ASSERT_TRUE(std::all_of(snapshots[0].begin(), snapshots[0].end(), [](int p) { return p == 0; }));
        int numbered = 0;
        for (size_t k = 1; k < snapshots.size(); ++k) {
            int changed = 0;
            for (int s = 0; s < slotCount; ++s) {
                const int was = snapshots[k - 1][static_cast<size_t>(s)];
                const int is = snapshots[k][static_cast<size_t>(s)];
                if (was == is) continue;
                ASSERT_EQ(was, 0) << "seed " << seed << ": slot " << s << " renumbered";
                ASSERT_EQ(is, numbered / 2 + 1) << "seed " << seed << ": pairs out of order";
                ++changed;
            }
            ASSERT_LE(changed, 1) << "seed " << seed;
            numbered += changed;
        }
        ASSERT_EQ(numbered, 18) << "seed " << seed;
    }
    harness::onPoll(nullptr);
    harness::clearLog();
}

// The same runs told the plain way: free slots kept in slot order, one rand() modulo their
// count per pick, a second slot drawn again while its rows repeat an earlier pair's. Pins the
// exact use of the random numbers, which the pattern's own properties cannot see.
TEST(BuildPairPattern, FollowsTheSlotPoolPickByPick)
{
    setEscape(false);
    for (unsigned seed = 1; seed <= 10'000; ++seed) {
        if (seed % 1000 == 0) harness::clearLog();
        completePattern(seed);
        const int next = std::rand();

        std::srand(seed);
        std::vector<int> freeSlots;
        for (int s = 0; s < slotCount; ++s) freeSlots.push_back(s);
        std::array<int, slotCount> expected{};
        std::set<std::pair<int, int>> takenRows;
        long draws = 0;
        for (int p = 1; p < pairCount; ++p) {
            const int firstIndex = std::rand() % static_cast<int>(freeSlots.size());
            ++draws;
            const int first = freeSlots[static_cast<size_t>(firstIndex)];
            freeSlots.erase(freeSlots.begin() + firstIndex);
            expected[static_cast<size_t>(first)] = p;
            while (true) {
                const int index = std::rand() % static_cast<int>(freeSlots.size());
                ++draws;
                const int second = freeSlots[static_cast<size_t>(index)];
                const std::pair<int, int> rows = std::minmax(rowBoxOf(first), rowBoxOf(second));
                if (takenRows.count(rows) != 0) continue;
                takenRows.insert(rows);
                freeSlots.erase(freeSlots.begin() + index);
                expected[static_cast<size_t>(second)] = p;
                break;
            }
        }
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), slotPair)) << "seed " << seed;
        ASSERT_EQ(next, randAfter(seed, draws)) << "seed " << seed;
    }
    harness::clearLog();
}

// ---------------------------------------------------------------- Escape

TEST(BuildPairPattern, EscapeBeforeTheRunWipesThePatternAndDrawsNothing)
{
    setEscape(false);
    completePattern(3);
    for (int s = slotCount; s < 24; ++s) slotPair[s] = 77;  // never written
    setEscape(true);
    std::srand(11);
    const long polls = pollsDuring([] { buildPairPattern(); });
    EXPECT_EQ(polls, 0);
    EXPECT_TRUE(drewExactly(11, 0));
    for (int s = 0; s < slotCount; ++s) EXPECT_EQ(slotPair[s], 0) << s;
    for (int s = slotCount; s < 24; ++s) EXPECT_EQ(slotPair[s], 77) << s;
}

// Escape seen at the poll of pick k: that pick still lands, the run stops before the next, and
// what it left is the start of the uninterrupted run. fillSlots, called next as the layout
// does, sees the same Escape and touches nothing, even when the last pick saw it.
TEST(BuildPairPattern, EscapeDuringTheRunStopsItAndFillSlotsWithIt)
{
    for (unsigned seed : {1u, 2u, 99u, 4242u}) {
        setEscape(false);
        const long picks = completePattern(seed);
        std::array<int, slotCount> complete{};
        std::copy(slotPair, slotPair + slotCount, complete.begin());

        for (long k = 1; k <= picks; ++k) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", Escape at pick " << k);
            setEscape(false);
            for (int s = 0; s < slotCount; ++s) slotCard[s] = 60 + s;
            harness::script(harness::byPoll({{k, {0, 0, 0, true}}}));
            std::srand(seed);
            EXPECT_EQ(pollsDuring([] { buildPairPattern(); }), k);
            EXPECT_TRUE(drewExactly(seed, k));

            int numbered = 0;
            for (int s = 0; s < slotCount; ++s) {
                if (slotPair[s] == 0) continue;
                ++numbered;
                EXPECT_EQ(slotPair[s], complete[static_cast<size_t>(s)]) << "slot " << s;
            }
            EXPECT_LE(numbered, k);

            EXPECT_EQ(pollsDuring([] { fillSlots(); }), 0);
            for (int s = 0; s < slotCount; ++s) EXPECT_EQ(slotCard[s], 60 + s) << "slot " << s;
        }
    }
}

TEST(FillSlots, EscapeStopsBeforeTheNextPairNumber)
{
    setEscape(false);
    completePattern(5);
    std::array<std::pair<int, int>, pairCount> slots{};
    ASSERT_TRUE(slotsOfPairs(slots));
    for (int k = 0; k < dealtCardCount; ++k) drawnCards[k] = 51 - k;

    // Escape seen at the poll before pair number j (j = 0 already down) fills pairs 0..j-1 only.
    for (int filled = 0; filled <= pairCount; ++filled) {
        SCOPED_TRACE(testing::Message() << filled << " pairs before Escape");
        for (int s = 0; s < slotCount; ++s) slotCard[s] = 100 + s;
        if (filled == 0) {
            setEscape(true);
        } else {
            setEscape(false);
            harness::script(harness::byPoll({{filled, {0, 0, 0, true}}}));
        }
        EXPECT_EQ(pollsDuring([] { fillSlots(); }), filled);
        for (int p = 0; p < pairCount; ++p) {
            const int lower = slots[static_cast<size_t>(p)].first;
            const int higher = slots[static_cast<size_t>(p)].second;
            EXPECT_EQ(slotCard[lower], p < filled ? drawnCards[2 * p] : 100 + lower) << "pair " << p;
            EXPECT_EQ(slotCard[higher], p < filled ? drawnCards[2 * p + 1] : 100 + higher) << "pair " << p;
        }
    }
}

// ---------------------------------------------------------------- finding the pair

TEST(FindPair, SlotZeroTwiceUnlessOneOrTwoRowsAreTicked)
{
    setEscape(false);
    completePattern(8);
    const std::vector<std::vector<int>> cases = {
        {}, {0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}, {0, 1, 2, 3},
    };
    for (const std::vector<int>& ticked : cases) {
        setRowMarks(ticked);
        const FoundPair found = findPair();
        EXPECT_EQ(found.firstSlot, 0) << ticked.size() << " rows";
        EXPECT_EQ(found.secondSlot, 0) << ticked.size() << " rows";
    }
}

// Patterns no run makes, to show the search order: with two rows the upper row's slots are
// the outer loop; with one row only slots to the right are partners; no match gives slot 0.
TEST(FindPair, SearchOrderAndNoMatch)
{
    struct Case {
        std::array<int, slotCount> pattern;
        std::vector<int> ticked;
        int firstSlot, secondSlot;
    };
    const std::array<int, slotCount> crossed = {1, 2, 3, 4, 5,  6, 7, 8, 9, 10,
                                                11, 12, 13, 14, 15,  2, 1, 16, 17, 18};
    const std::array<int, slotCount> allDifferent = {0, 1, 2, 3, 4,  5, 6, 7, 8, 9,
                                                     10, 11, 12, 13, 14,  15, 16, 17, 18, 19};
    // Row 3 pairs slots 11 and 13; slot 10's number recurs only in row 4.
    const std::array<int, slotCount> rightOnly = {0, 1, 2, 3, 4,  5, 6, 7, 8, 9,
                                                  20, 21, 22, 21, 23,  20, 16, 17, 18, 19};
    const Case cases[] = {
        // Slot 15 matches 1 and slot 16 matches 0: the first upper slot wins, 0 with 16.
        {crossed, {0, 3}, 0, 16},
        {crossed, {1, 3}, 0, 0},
        {allDifferent, {2}, 0, 0},
        {allDifferent, {0, 2}, 0, 0},
        {rightOnly, {2}, 11, 13},
        {rightOnly, {2, 3}, 10, 15},
    };
    for (const Case& c : cases) {
        std::copy(c.pattern.begin(), c.pattern.end(), slotPair);
        setRowMarks(c.ticked);
        const FoundPair found = findPair();
        EXPECT_EQ(found.firstSlot, c.firstSlot) << c.ticked.size();
        EXPECT_EQ(found.secondSlot, c.secondSlot) << c.ticked.size();
    }
}
