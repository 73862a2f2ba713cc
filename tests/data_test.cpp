// Checks the generated game data: the sheet's pieces and the pixels the game relies on,
// the sound effects' format, the font's Polish letters, and that generation is repeatable.

#include "core/data_names.h"
#include "gfx/atlas.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::string dataPath(const std::string& name)
{
#ifdef GAME_DATA_DIR
    return std::string(GAME_DATA_DIR) + "/" + name;
#else
    return name;  // the tests run in the data directory
#endif
}

std::string iconPath(const std::string& name) { return std::string(GAME_ICON_DIR) + "/" + name; }

void startAllegro()
{
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_image_addon());
    ASSERT_TRUE(al_init_font_addon());
    ASSERT_TRUE(al_init_ttf_addon());
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
}

struct Pixel {
    uint8_t r, g, b, a;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    // How far a pixel is from white paper: 0 for white, 255 for full-strength ink.
    int ink() const { return a == 0 ? 0 : 255 - std::min({r, g, b}); }
};

// The sheet as loaded by the game: straight (not premultiplied) RGBA, copied out of Allegro.
struct Sheet {
    int w = 0, h = 0;
    std::vector<Pixel> px;
    const Pixel& at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

Sheet loadSheet(const std::string& path)
{
    Sheet out;
    startAllegro();
    ALLEGRO_BITMAP* bmp = al_load_bitmap_flags(path.c_str(), ALLEGRO_NO_PREMULTIPLIED_ALPHA);
    if (!bmp) return out;
    out.w = al_get_bitmap_width(bmp);
    out.h = al_get_bitmap_height(bmp);
    ALLEGRO_LOCKED_REGION* lock = al_lock_bitmap(bmp, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    for (int y = 0; y < out.h; ++y) {
        const auto* row = static_cast<const uint8_t*>(lock->data) + static_cast<ptrdiff_t>(y) * lock->pitch;
        for (int x = 0; x < out.w; ++x) out.px.push_back({row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]});
    }
    al_unlock_bitmap(bmp);
    al_destroy_bitmap(bmp);
    return out;
}

// The sheet painted at art scale k (1 to 3), loaded once.
const Sheet& sheetAtScale(int k)
{
    static Sheet sheets[atlas::largestArtScale];
    Sheet& s = sheets[k - 1];
    if (s.px.empty()) s = loadSheet(dataPath(dataFile::sheetAtScale[k - 1]));
    return s;
}

const Sheet& sheet() { return sheetAtScale(1); }

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(sheet().px.empty()) << "cannot load " << dataPath(dataFile::sheet); }
    const Sheet& s = sheet();
};

struct Rect {
    int x0, y0, x1, y1;  // inclusive
};

TEST_F(SheetTest, HasTheAtlasSizeAndEveryPieceIsPaintedInsideIt)
{
    EXPECT_EQ(s.w, atlas::sheetMinWidth);
    EXPECT_EQ(s.h, atlas::sheetMinHeight);

    std::vector<atlas::NamedPiece> pieces(std::begin(atlas::namedPieces), std::end(atlas::namedPieces));
    std::vector<std::string> faceNames;
    for (int k = 0; k < cardCount; ++k) faceNames.push_back("card face " + std::to_string(k));
    for (int k = 0; k < cardCount; ++k) pieces.push_back({faceNames[k].c_str(), atlas::cardFaceOf(k)});

    for (const auto& named : pieces) {
        const SheetPiece p = named.piece;
        SCOPED_TRACE(named.name);
        ASSERT_GE(p.x, 0);
        ASSERT_GE(p.y, 0);
        ASSERT_LE(p.x + p.w, s.w);
        ASSERT_LE(p.y + p.h, s.h);
        int opaque = 0;
        for (int y = p.y; y < p.y + p.h; ++y)
            for (int x = p.x; x < p.x + p.w; ++x) opaque += s.at(x, y).a == 255;
        EXPECT_GT(opaque, p.w * p.h / 20) << "the piece is (nearly) empty";
    }
}

TEST_F(SheetTest, NothingIsPaintedOutsideThePieces)
{
    std::vector<bool> covered(static_cast<size_t>(s.w) * s.h, false);
    auto cover = [&](SheetPiece p) {
        for (int y = p.y; y < std::min(p.y + p.h, s.h); ++y)
            for (int x = p.x; x < std::min(p.x + p.w, s.w); ++x) covered[static_cast<size_t>(y) * s.w + x] = true;
    };
    for (const auto& named : atlas::namedPieces) cover(named.piece);
    for (int k = 0; k < cardCount; ++k) cover(atlas::cardFaceOf(k));
    int stray = 0;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            if (!covered[static_cast<size_t>(y) * s.w + x] && s.at(x, y).a != 0 && ++stray <= 5)
                ADD_FAILURE() << "paint outside every piece at " << x << "," << y;
    EXPECT_EQ(stray, 0);
}

// At every scale, as the game cuts its patches from the sheet of the scale it draws at.
TEST_F(SheetTest, CardZeroIsFlatOpaqueWhiteWhereThePatchesAreCut)
{
    for (const SheetPiece p : {atlas::highlightPatch, atlas::fillPatchLarge, atlas::fillPatchSmall}) {
        const SheetPiece face = atlas::cardFaceOf(0);
        EXPECT_TRUE(p.x >= face.x && p.y >= face.y && p.x + p.w <= face.x + face.w && p.y + p.h <= face.y + face.h);
    }
    for (int k = 1; k <= atlas::largestArtScale; ++k) {
        SCOPED_TRACE("scale " + std::to_string(k));
        const Sheet& sk = sheetAtScale(k);
        ASSERT_FALSE(sk.px.empty());
        for (int y = 20 * k; y < 57 * k; ++y)
            for (int x = 20 * k; x < 43 * k; ++x) {
                const Pixel c = sk.at(x, y);
                ASSERT_TRUE((c == Pixel{255, 255, 255, 255})) << "at " << x << "," << y << ": " << int(c.r) << ","
                                                               << int(c.g) << "," << int(c.b) << "," << int(c.a);
            }
    }
}

// Pixels of a face region that are inked (darker than half-way from white paper).
std::vector<bool> inkMask(const Sheet& s, int card, Rect r)
{
    const SheetPiece f = atlas::cardFaceOf(card);
    std::vector<bool> mask;
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x) mask.push_back(s.at(f.x + x, f.y + y).ink() >= 128);
    return mask;
}

int differences(const std::vector<bool>& a, const std::vector<bool>& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

TEST_F(SheetTest, FacesAreAllDifferent)
{
    auto facePixels = [&](int k) {
        const SheetPiece f = atlas::cardFaceOf(k);
        std::vector<Pixel> out;
        for (int y = f.y; y < f.y + f.h; ++y)
            for (int x = f.x; x < f.x + f.w; ++x) out.push_back(s.at(x, y));
        return out;
    };
    std::vector<std::vector<Pixel>> faces;
    for (int k = 0; k < cardCount; ++k) faces.push_back(facePixels(k));
    for (int a = 0; a < cardCount; ++a)
        for (int b = a + 1; b < cardCount; ++b) EXPECT_NE(faces[a], faces[b]) << "cards " << a << " and " << b;
}

// The top-left index: the rank above, the suit sign below (left of the first pips).
constexpr Rect kIndexRank{0, 2, 18, 19};
constexpr Rect kIndexSuit{0, 21, 17, 37};

TEST_F(SheetTest, ColumnsShareARankAndRowsShareASuit)
{
    for (int a = 0; a < cardCount; ++a)
        for (int b = a + 1; b < cardCount; ++b) {
            SCOPED_TRACE("cards " + std::to_string(a) + " and " + std::to_string(b));
            const bool sameColumn = a / atlas::faceRows == b / atlas::faceRows;
            const bool sameRow = a % atlas::faceRows == b % atlas::faceRows;
            const int rankDiff = differences(inkMask(s, a, kIndexRank), inkMask(s, b, kIndexRank));
            const int suitDiff = differences(inkMask(s, a, kIndexSuit), inkMask(s, b, kIndexSuit));
            if (sameColumn)
                EXPECT_LE(rankDiff, 2);
            else
                EXPECT_GE(rankDiff, 10);
            if (sameRow)
                EXPECT_LE(suitDiff, 2);
            else
                EXPECT_GE(suitDiff, 10);
        }
}

TEST_F(SheetTest, IndexColourFollowsTheRowWithTwoRedAndTwoBlackSuits)
{
    // The strongest ink pixel of the index tells red from black.
    auto isRed = [&](int card) {
        const SheetPiece f = atlas::cardFaceOf(card);
        Pixel best{255, 255, 255, 255};
        for (int y = kIndexRank.y0; y <= kIndexSuit.y1; ++y)
            for (int x = kIndexRank.x0; x <= kIndexRank.x1; ++x)
                if (s.at(f.x + x, f.y + y).ink() > best.ink()) best = s.at(f.x + x, f.y + y);
        EXPECT_GE(best.ink(), 200) << "card " << card << " has no index";
        return best.r > 150 && best.g < 100;
    };
    int redRows = 0;
    for (int row = 0; row < atlas::faceRows; ++row) {
        const bool red = isRed(row);
        redRows += red;
        for (int column = 1; column < atlas::faceColumns; ++column)
            EXPECT_EQ(isRed(column * atlas::faceRows + row), red) << "column " << column << ", row " << row;
    }
    EXPECT_EQ(redRows, 2);
}

// Counts 8-connected inked blobs of a face inside r.
int inkBlobs(const Sheet& s, int card, Rect r)
{
    const int w = r.x1 - r.x0 + 1, h = r.y1 - r.y0 + 1;
    std::vector<bool> mask = inkMask(s, card, r);
    int blobs = 0;
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
        if (!mask[start]) continue;
        ++blobs;
        mask[start] = false;
        stack.push_back(start);
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = i % w + dx, y = i / w + dy;
                    if (x < 0 || y < 0 || x >= w || y >= h || !mask[y * w + x]) continue;
                    mask[y * w + x] = false;
                    stack.push_back(y * w + x);
                }
        }
    }
    return blobs;
}

TEST_F(SheetTest, AcesAndNumberCardsShowTheirPips)
{
    // Column -> rank: ace first; columns 4..12 hold 10 down to 2 (6 and 7 are 8 and 7).
    const struct {
        int column, pips;
    } columns[] = {{0, 1}, {4, 10}, {5, 9}, {6, 8}, {7, 7}, {8, 6}, {9, 5}, {10, 4}, {11, 3}, {12, 2}};
    // Between the two corner indices, so only the pips are counted.
    constexpr Rect body{20, 3, 61, 116};
    for (const auto& c : columns)
        for (int row = 0; row < atlas::faceRows; ++row)
            EXPECT_EQ(inkBlobs(s, c.column * atlas::faceRows + row, body), c.pips)
                << "column " << c.column << ", row " << row;
}

// ---- Court cards and the ace of spades ----

// The corner indexes lie in the top-left box and its half-turn; the rest of a face is its middle.
constexpr Rect kIndexBox{0, 0, 19, 39};
// The frame round a court figure, between the indexes and symmetric about the face's centre.
constexpr Rect kCourtFrame{20, 6, 61, 113};

bool inMiddle(int x, int y)
{
    const bool topLeft = x <= kIndexBox.x1 && y <= kIndexBox.y1;
    const bool bottomRight = x >= atlas::faceWidth - 1 - kIndexBox.x1 && y >= atlas::faceHeight - 1 - kIndexBox.y1;
    return !topLeft && !bottomRight;
}

// K, D and W of every suit: columns 1 to 3.
std::vector<int> courtCards()
{
    std::vector<int> cards;
    for (int column = 1; column <= 3; ++column)
        for (int row = 0; row < atlas::faceRows; ++row) cards.push_back(column * atlas::faceRows + row);
    return cards;
}

// The mean absolute difference of two faces' colour channels over their middles, 0 to 255.
double middleDifference(const Sheet& s, int a, int b)
{
    const SheetPiece fa = atlas::cardFaceOf(a), fb = atlas::cardFaceOf(b);
    double sum = 0;
    int n = 0;
    for (int y = 0; y < atlas::faceHeight; ++y)
        for (int x = 0; x < atlas::faceWidth; ++x) {
            if (!inMiddle(x, y)) continue;
            const Pixel p = s.at(fa.x + x, fa.y + y), q = s.at(fb.x + x, fb.y + y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            n += 3;
        }
    return sum / n;
}

// Twelve figures a spectator tells apart: no two alike, not even the two kings of one colour.
TEST_F(SheetTest, EveryTwoCourtFiguresDifferByAtLeastFivePerChannel)
{
    const std::vector<int> courts = courtCards();
    double least = 255;
    for (size_t i = 0; i < courts.size(); ++i)
        for (size_t j = i + 1; j < courts.size(); ++j) {
            const double d = middleDifference(s, courts[i], courts[j]);
            EXPECT_GE(d, 5.0) << "cards " << courts[i] << " and " << courts[j];
            least = std::min(least, d);
        }
    std::printf("least difference between two courts: %.1f\n", least);
}

// Each court face, at every scale, is the same turned half a turn: the lower figure is the
// upper one upside down and the indexes are each other's turn.
TEST(CourtCards, AreDoubleHeadedAtEveryScale)
{
    for (int k = 1; k <= atlas::largestArtScale; ++k) {
        const Sheet& s = sheetAtScale(k);
        ASSERT_FALSE(s.px.empty()) << "scale " << k;
        for (int card : courtCards()) {
            const SheetPiece f = atlas::atScale(atlas::cardFaceOf(card), k);
            int unlike = 0;
            for (int y = 0; y < f.h; ++y)
                for (int x = 0; x < f.w; ++x)
                    unlike += !(s.at(f.x + x, f.y + y) == s.at(f.x + f.w - 1 - x, f.y + f.h - 1 - y));
            EXPECT_EQ(unlike, 0) << "card " << card << " at scale " << k;
        }
    }
}

// Every court figure stays inside its frame, at every scale: outside the frame and the
// indexes its face is the plain card, pixel for pixel the two of its suit there (whose pips
// lie within the frame's columns), and the frame itself is drawn all round.
TEST(CourtCards, AreDrawnInsideTheirFramesAtEveryScale)
{
    constexpr int twoColumn = 12;
    for (int k = 1; k <= atlas::largestArtScale; ++k) {
        const Sheet& s = sheetAtScale(k);
        ASSERT_FALSE(s.px.empty()) << "scale " << k;
        const Rect frame{kCourtFrame.x0 * k, kCourtFrame.y0 * k, (kCourtFrame.x1 + 1) * k - 1,
                         (kCourtFrame.y1 + 1) * k - 1};
        for (int card : courtCards()) {
            SCOPED_TRACE("card " + std::to_string(card) + " at scale " + std::to_string(k));
            const SheetPiece f = atlas::atScale(atlas::cardFaceOf(card), k);
            const SheetPiece two = atlas::atScale(atlas::cardFace(twoColumn, card % atlas::faceRows), k);
            int outside = 0, frameGaps = 0;
            for (int y = 0; y < f.h; ++y)
                for (int x = 0; x < f.w; ++x) {
                    const bool inFrame = x >= frame.x0 && x <= frame.x1 && y >= frame.y0 && y <= frame.y1;
                    const bool onFrameLine = inFrame && (x < frame.x0 + k || x > frame.x1 - k || y < frame.y0 + k ||
                                                         y > frame.y1 - k);
                    if (!inFrame && inMiddle(x / k, y / k))
                        outside += !(s.at(f.x + x, f.y + y) == s.at(two.x + x, two.y + y));
                    if (onFrameLine) frameGaps += s.at(f.x + x, f.y + y).ink() < 128;
                }
            EXPECT_EQ(outside, 0) << "pixels painted outside the frame";
            EXPECT_EQ(frameGaps, 0) << "pixels of the frame line left light";
        }
    }
}

// Ink of a face's middle: pixels darker than half-way from white paper.
int middleInk(const Sheet& s, int card)
{
    const SheetPiece f = atlas::cardFaceOf(card);
    int ink = 0;
    for (int y = 0; y < atlas::faceHeight; ++y)
        for (int x = 0; x < atlas::faceWidth; ++x) ink += inMiddle(x, y) && s.at(f.x + x, f.y + y).ink() >= 128;
    return ink;
}

// The ace of spades carries the large ornate spade; the other aces one plain pip each.
TEST_F(SheetTest, TheAceOfSpadesHasMoreInkThanAnyOtherAce)
{
    const int spade = middleInk(s, 0);
    for (int row = 1; row < atlas::faceRows; ++row) {
        const int other = middleInk(s, row);
        std::printf("ace of spades %d, ace in row %d %d inked pixels\n", spade, row, other);
        EXPECT_GT(spade, other * 11 / 10) << "row " << row;
    }
}

TEST_F(SheetTest, BannerTextStopsShortOfTheFeltColumns)
{
    const SheetPiece felt = atlas::felt;
    for (int bannerY : {atlas::bannerDealtY, atlas::bannerGridY, atlas::bannerRevealY}) {
        const SheetPiece b = atlas::banner(bannerY);
        SCOPED_TRACE("banner at y " + std::to_string(bannerY));
        int lightText = 0;
        for (int y = b.y; y < b.y + b.h; ++y) {
            for (int x = b.x; x < felt.x; ++x) {
                const Pixel c = s.at(x, y);
                lightText += c.a == 255 && c.r > 220 && c.g > 200;
                if (x >= felt.x - 4) {
                    EXPECT_EQ(c.a, 0) << "text reaches the felt at " << x << "," << y;
                }
            }
            // The strip's last columns are the felt's first, or clear below the felt.
            const bool inFelt = y < felt.y + felt.h;
            for (int x = felt.x; x < b.x + b.w; ++x) EXPECT_EQ(s.at(x, y).a, inFelt ? 255 : 0) << x << "," << y;
        }
        EXPECT_GT(lightText, 100) << "no legible light text";
    }
    // The felt is green baize.
    const Pixel f = s.at(felt.x + felt.w / 2, felt.y + felt.h / 2);
    EXPECT_TRUE(f.g > f.r + 30 && f.g > f.b + 20);
}

TEST_F(SheetTest, SoftEdgedArtIsNotCutOffAtItsPieceEdges)
{
    // Lettering, outlines and shadows that run into a piece's edge would end in a hard
    // line over the felt. Banners are checked left of the felt columns.
    std::vector<std::pair<std::string, SheetPiece>> pieces{{"title logo", atlas::titleLogo}};
    for (int bannerY : {atlas::bannerDealtY, atlas::bannerGridY, atlas::bannerRevealY})
        pieces.push_back({"banner at y " + std::to_string(bannerY), {0, bannerY, atlas::felt.x, 35}});
    for (const auto& [name, p] : pieces) {
        SCOPED_TRACE(name);
        for (int x = p.x; x < p.x + p.w; ++x) {
            EXPECT_EQ(s.at(x, p.y).a, 0) << x << "," << p.y;
            EXPECT_EQ(s.at(x, p.y + p.h - 1).a, 0) << x << "," << p.y + p.h - 1;
        }
        for (int y = p.y; y < p.y + p.h; ++y) {
            EXPECT_EQ(s.at(p.x, y).a, 0) << p.x << "," << y;
            EXPECT_EQ(s.at(p.x + p.w - 1, y).a, 0) << p.x + p.w - 1 << "," << y;
        }
    }
}

// The same art at every scale: each larger sheet is k times the size, and each piece averaged
// over blocks of a few sheet units is the sheet at 1's within some levels: a piece missing, or
// painted at the wrong place or size at one scale, differs by far more. (Text, set at each scale's
// own font size, whose letters' advances are not quite k times the ones at 1, ends a unit or two
// apart along a caption: 11 levels in the longest, where a missing caption would differ by 85.)
TEST(ArtScales, EveryLargerSheetIsTheSameArtAtMorePixels)
{
    constexpr int block = 4;             // sheet units a side
    constexpr double pieceBound = 15.0;  // levels per channel, the mean over a piece's blocks
    const Sheet& one = sheetAtScale(1);
    // A block's premultiplied channels at scale k, its top-left at sheet unit (x, y).
    auto blockOf = [](const Sheet& s, int k, int x, int y) {
        std::array<double, 4> sum{};
        for (int j = 0; j < block * k; ++j) {
            for (int i = 0; i < block * k; ++i) {
                const Pixel& p = s.at(k * x + i, k * y + j);
                const double channel[4] = {p.r * p.a / 255.0, p.g * p.a / 255.0, p.b * p.a / 255.0, double(p.a)};
                for (int c = 0; c < 4; ++c) sum[c] += channel[c];
            }
        }
        for (double& v : sum) v /= block * k * block * k;
        return sum;
    };
    std::vector<std::pair<std::string, SheetPiece>> pieces;
    for (const atlas::NamedPiece& named : atlas::namedPieces) pieces.emplace_back(named.name, named.piece);
    for (int card = 0; card < cardCount; ++card) pieces.emplace_back("face " + std::to_string(card), atlas::cardFaceOf(card));
    for (int k = 2; k <= atlas::largestArtScale; ++k) {
        SCOPED_TRACE("scale " + std::to_string(k));
        const Sheet& big = sheetAtScale(k);
        ASSERT_EQ(big.w, k * one.w);
        ASSERT_EQ(big.h, k * one.h);
        for (const auto& [name, piece] : pieces) {
            double sum = 0;
            int blocks = 0;
            for (int y = piece.y; y + block <= piece.y + piece.h; y += block) {
                for (int x = piece.x; x + block <= piece.x + piece.w; x += block, ++blocks) {
                    const auto small = blockOf(one, 1, x, y), large = blockOf(big, k, x, y);
                    double worst = 0;
                    for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(small[c] - large[c]));
                    sum += worst;
                }
            }
            EXPECT_LT(sum / blocks, pieceBound) << name;
        }
    }
}

// The pieces the atlas calls opaque hide what lies beneath them wherever the game draws them, at
// every scale: the game forgets what such a piece covers when it keeps what a picture holds.
TEST(ArtScales, PiecesCalledOpaqueAreOpaqueAtEveryScale)
{
    for (int k = 1; k <= atlas::largestArtScale; ++k) {
        const Sheet& s = sheetAtScale(k);
        for (const atlas::NamedPiece& named : atlas::namedPieces) {
            if (!named.piece.opaque) continue;
            const SheetPiece p = atlas::atScale(named.piece, k);
            int clear = 0;
            for (int y = p.y; y < p.y + p.h; ++y) {
                for (int x = p.x; x < p.x + p.w; ++x) clear += s.at(x, y).a != 255;
            }
            EXPECT_EQ(clear, 0) << named.name << " at scale " << k;
        }
    }
}

TEST_F(SheetTest, PiecesRedrawnInPlaceHaveHardAlphaAndAreOpaqueWhereTheGameDrawsOverThem)
{
    const Rect menuHighlight{2, 2, 129, 29};
    const struct {
        const char* name;
        SheetPiece piece;
        std::vector<Rect> opaque;  // relative to the piece
    } cases[] = {
        {"menu button 0", atlas::menuButton(0), {menuHighlight}},
        {"menu button 1", atlas::menuButton(1), {menuHighlight}},
        {"menu button 2", atlas::menuButton(2), {menuHighlight}},
        {"menu button 3 (exit)", atlas::menuButton(3), {menuHighlight, {2, 0, 129, 26}}},
        {"continue, dealing", atlas::continueDealing, {menuHighlight}},
        {"continue, reveal", atlas::continueReveal, {{2, 4, 129, 31}}},
        {"close", atlas::closeButton, {{0, 0, 129, 30}}},
        {"row box", atlas::rowBox, {{3, 3, 23, 23}, {4, 4, 23, 23}}},
        {"option box", atlas::optionBox, {{3, 3, 25, 21}, {5, 6, 21, 17}}},
        {"row tick", atlas::rowTick, {}},
        {"toggle tick", atlas::toggleTick, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SheetPiece p = c.piece;
        int opaque = 0;
        for (int y = p.y; y < p.y + p.h; ++y)
            for (int x = p.x; x < p.x + p.w; ++x) {
                const uint8_t a = s.at(x, y).a;
                ASSERT_TRUE(a == 0 || a == 255) << "alpha " << int(a) << " at " << x << "," << y;
                opaque += a == 255;
            }
        EXPECT_GT(opaque, p.w * p.h / 4);
        for (const Rect& r : c.opaque)
            for (int y = r.y0; y <= r.y1; ++y)
                for (int x = r.x0; x <= r.x1; ++x)
                    ASSERT_EQ(s.at(p.x + x, p.y + y).a, 255) << "clear at " << x << "," << y << " in the piece";
    }
}

struct Wav {
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0, byteRate = 0;
    std::vector<int16_t> samples;
};

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a RIFF WAVE file chunk by chunk; returns false if its structure is broken.
bool parseWav(const std::vector<uint8_t>& b, Wav& w)
{
    auto u32 = [&](size_t i) { return uint32_t(b[i]) | uint32_t(b[i + 1]) << 8 | uint32_t(b[i + 2]) << 16 | uint32_t(b[i + 3]) << 24; };
    auto u16 = [&](size_t i) { return uint16_t(b[i] | b[i + 1] << 8); };
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE" || u32(4) != b.size() - 8)
        return false;
    bool haveFormat = false, haveData = false;
    for (size_t i = 12; i + 8 <= b.size();) {
        const std::string id(b.begin() + i, b.begin() + i + 4);
        const uint32_t size = u32(i + 4);
        if (i + 8 + size > b.size()) return false;
        if (id == "fmt " && size >= 16) {
            w.format = u16(i + 8);
            w.channels = u16(i + 10);
            w.rate = u32(i + 12);
            w.byteRate = u32(i + 16);
            w.blockAlign = u16(i + 20);
            w.bits = u16(i + 22);
            haveFormat = true;
        } else if (id == "data") {
            for (size_t k = 0; k + 1 < size; k += 2) w.samples.push_back(static_cast<int16_t>(u16(i + 8 + k)));
            haveData = true;
        }
        i += 8 + size + (size & 1);
    }
    return haveFormat && haveData;
}

TEST(SoundData, SamplesAreShortMono16BitPcmWithSafePeaksAndQuietEnds)
{
    const struct {
        const char* file;
        double minSeconds, maxSeconds;
    } cases[] = {
        {dataFile::placeSound, 0.03, 0.15},  // card snap
        {dataFile::sweepSound, 0.4, 0.65},   // swish
        {dataFile::revealSound, 0.8, 1.3},   // chime
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Wav w;
        ASSERT_TRUE(parseWav(readFile(dataPath(c.file)), w));
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.rate, 44100u);
        EXPECT_EQ(w.bits, 16);
        EXPECT_EQ(w.blockAlign, 2);
        EXPECT_EQ(w.byteRate, 88200u);
        const double seconds = static_cast<double>(w.samples.size()) / 44100.0;
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        ASSERT_FALSE(w.samples.empty());

        double peak = 0, energy = 0;
        for (int16_t v : w.samples) {
            peak = std::max(peak, std::abs(v / 32768.0));
            energy += (v / 32768.0) * (v / 32768.0);
        }
        EXPECT_LE(peak, 0.8);
        EXPECT_GE(peak, 0.3) << "too quiet";
        EXPECT_GE(std::sqrt(energy / static_cast<double>(w.samples.size())), 0.02) << "nearly silent";
        // Fades at both ends: no click when a sample starts or stops.
        EXPECT_LE(std::abs(w.samples.front()), 330);
        EXPECT_LE(std::abs(w.samples.back()), 330);
    }
}

TEST(FontData, HasEveryPolishLetterAndTheQuotationMarks)
{
    startAllegro();
    ALLEGRO_FONT* font = al_load_ttf_font(dataPath(dataFile::font).c_str(), 24, 0);
    ASSERT_NE(font, nullptr);
    // Renders one glyph; a code point the font lacks comes out as its missing-glyph box.
    auto render = [&](int codepoint) {
        ALLEGRO_BITMAP* bmp = al_create_bitmap(40, 40);
        al_set_target_bitmap(bmp);
        al_clear_to_color(al_map_rgba(0, 0, 0, 0));
        al_draw_glyph(font, al_map_rgb(255, 255, 255), 4, 4, codepoint);
        std::vector<uint8_t> alpha;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                unsigned char r, g, b, a;
                al_unmap_rgba(al_get_pixel(bmp, x, y), &r, &g, &b, &a);
                alpha.push_back(a);
            }
        al_destroy_bitmap(bmp);
        return alpha;
    };
    const auto missing = render(0xE000);  // private use: no real glyph
    const std::vector<uint8_t> blank(missing.size(), 0);
    const std::string letters = "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ„”";
    ALLEGRO_USTR_INFO info;
    const ALLEGRO_USTR* u = al_ref_cstr(&info, letters.c_str());
    int pos = 0, checked = 0;
    for (int32_t cp = al_ustr_get_next(u, &pos); cp >= 0; cp = al_ustr_get_next(u, &pos), ++checked) {
        const auto glyph = render(cp);
        EXPECT_NE(glyph, missing) << "U+" << std::hex << cp << " is missing";
        EXPECT_NE(glyph, blank) << "U+" << std::hex << cp << " is empty";
    }
    EXPECT_EQ(checked, 20);
    al_destroy_font(font);
}

// The menu icons: the fanned aces, red and black on white cards, at every size on a clear ground.
TEST(Icons, EverySizeShowsTheTwoAcesOnAClearGround)
{
    startAllegro();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        SCOPED_TRACE(name);
        ALLEGRO_BITMAP* bmp = al_load_bitmap_flags(iconPath("hicolor/" + name + "/apps/magiczne-pary.png").c_str(),
                                                   ALLEGRO_NO_PREMULTIPLIED_ALPHA);
        ASSERT_NE(bmp, nullptr);
        EXPECT_EQ(al_get_bitmap_width(bmp), size);
        EXPECT_EQ(al_get_bitmap_height(bmp), size);
        int opaque = 0, red = 0, black = 0, white = 0;
        for (int y = 0; y < al_get_bitmap_height(bmp); ++y) {
            for (int x = 0; x < al_get_bitmap_width(bmp); ++x) {
                unsigned char r = 0, g = 0, b = 0, a = 0;
                al_unmap_rgba(al_get_pixel(bmp, x, y), &r, &g, &b, &a);
                if (a < 250) continue;
                ++opaque;
                red += r - std::max(g, b) > 80;
                black += std::max({r, g, b}) < 90;
                white += std::min({r, g, b}) > 235;
            }
        }
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
            unsigned char r = 0, g = 0, b = 0, a = 0;
            al_unmap_rgba(al_get_pixel(bmp, x, y), &r, &g, &b, &a);
            EXPECT_EQ(a, 0) << "corner " << x << ", " << y;
        }
        al_destroy_bitmap(bmp);
        const double area = size * size;
        std::printf("%s: opaque %.2f, white %.2f, red %d, black %d pixels\n", name.c_str(), opaque / area,
                    white / area, red, black);
        EXPECT_GT(opaque, 0.4 * area) << "the cards fill the icon";
        EXPECT_GT(white, 0.2 * area) << "white card faces";
        EXPECT_GT(red, 0) << "the ace of hearts";
        EXPECT_GT(black, 0) << "the ace of spades";
    }
}

// The web site's icons: the aces on a clear ground at the manifest's sizes, and on the felt, opaque
// to the corners, for a launcher that crops to its own shape and for an iPhone's home screen: all
// of the pair inside the middle circle of 80 % of the width, which every cropping keeps.
TEST(Icons, TheWebIconsShowTheAcesAndTheCroppableOnesKeepThemInsideTheSafeCircle)
{
    startAllegro();
    struct WebIcon {
        const char* file;
        int size;
        bool onFelt;
    };
    const WebIcon icons[] = {{"icon-192.png", 192, false},
                             {"icon-512.png", 512, false},
                             {"icon-maskable-512.png", 512, true},
                             {"apple-touch-icon.png", 180, true}};
    constexpr double safeRadius = 0.4;  // of the width, about the middle
    for (const WebIcon& icon : icons) {
        SCOPED_TRACE(icon.file);
        ALLEGRO_BITMAP* bmp = al_load_bitmap_flags(iconPath(std::string("web/") + icon.file).c_str(),
                                                   ALLEGRO_NO_PREMULTIPLIED_ALPHA);
        ASSERT_NE(bmp, nullptr);
        EXPECT_EQ(al_get_bitmap_width(bmp), icon.size);
        EXPECT_EQ(al_get_bitmap_height(bmp), icon.size);
        int clear = 0, red = 0, black = 0, white = 0, cardOutsideCircle = 0;
        const double middle = icon.size / 2.0;
        for (int y = 0; y < icon.size; ++y) {
            for (int x = 0; x < icon.size; ++x) {
                unsigned char r = 0, g = 0, b = 0, a = 0;
                al_unmap_rgba(al_get_pixel(bmp, x, y), &r, &g, &b, &a);
                clear += a < 250;
                const bool isRed = a >= 250 && r - std::max(g, b) > 80;
                const bool isBlack = a >= 250 && std::max({r, g, b}) < 90 && g - std::max(r, b) < 20;
                const bool isWhite = a >= 250 && std::min({r, g, b}) > 235;
                red += isRed;
                black += isBlack;
                white += isWhite;
                const bool outside = std::hypot(x + 0.5 - middle, y + 0.5 - middle) > safeRadius * icon.size;
                cardOutsideCircle += outside && (isRed || isWhite);
            }
        }
        al_destroy_bitmap(bmp);
        const double area = static_cast<double>(icon.size) * icon.size;
        std::printf("%s: clear %.2f, white %.2f, red %d, black %d, card pixels outside the safe circle %d\n",
                    icon.file, clear / area, white / area, red, black, cardOutsideCircle);
        EXPECT_GT(white, 0.1 * area) << "white card faces";
        EXPECT_GT(red, 0) << "the ace of hearts";
        EXPECT_GT(black, 0) << "the ace of spades";
        if (icon.onFelt) {
            EXPECT_EQ(clear, 0) << "opaque to the corners";
            EXPECT_EQ(cardOutsideCircle, 0) << "the pair inside the safe circle";
        } else {
            EXPECT_GT(clear, 0.1 * area) << "a clear ground";
        }
    }
}

// The generator's path: given by the build, or else where data/CMakeLists.txt puts it,
// beside the files it makes.
std::string generatorPath()
{
#ifdef MAKE_GAME_DATA_PATH
    return MAKE_GAME_DATA_PATH;
#else
    return std::filesystem::absolute(dataPath("make-game-data")).string();
#endif
}

TEST(Generator, TwoRunsWriteIdenticalFilesMatchingTheBuiltOnes)
{
    namespace fs = std::filesystem;
    ASSERT_TRUE(fs::exists(generatorPath())) << generatorPath();
    const fs::path base = fs::temp_directory_path() / ("make-game-data-test-" + std::to_string(getpid()));
    // Each file as a run writes it under its folder ("data" or "icons"), and as the build keeps it.
    const std::string smallIcon = "hicolor/16x16/apps/magiczne-pary.png";
    const std::string largeIcon = "hicolor/256x256/apps/magiczne-pary.png";
    const std::pair<std::string, std::string> files[] = {
        {std::string("data/") + dataFile::sheet, dataPath(dataFile::sheet)},
        {std::string("data/") + dataFile::placeSound, dataPath(dataFile::placeSound)},
        {std::string("data/") + dataFile::sweepSound, dataPath(dataFile::sweepSound)},
        {std::string("data/") + dataFile::revealSound, dataPath(dataFile::revealSound)},
        {"icons/" + smallIcon, iconPath(smallIcon)},
        {"icons/" + largeIcon, iconPath(largeIcon)},
        {"icons/web/icon-maskable-512.png", iconPath("web/icon-maskable-512.png")},
    };
    std::vector<std::vector<uint8_t>> runs[2];
    for (int run = 0; run < 2; ++run) {
        const fs::path dir = base / std::to_string(run);
        fs::create_directories(dir / "data");
        const std::string command = "\"" + generatorPath() + "\" \"" + dataPath(dataFile::font) + "\" \"" +
                                    (dir / "data").string() + "\" \"" + (dir / "icons").string() + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        for (const auto& f : files) runs[run].push_back(readFile((dir / f.first).string()));
    }
    fs::remove_all(base);
    for (size_t i = 0; i < std::size(files); ++i) {
        SCOPED_TRACE(files[i].first);
        EXPECT_FALSE(runs[0][i].empty());
        EXPECT_EQ(runs[0][i], runs[1][i]);
        EXPECT_EQ(runs[0][i], readFile(files[i].second)) << "the built file is stale";
    }
}

}  // namespace
