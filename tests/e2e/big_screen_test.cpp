// The game on a large screen, as a person plays it: its window resized with xdotool to twice and
// three times the picture's size and to a wider shape, and put into full screen with F11 under a
// window manager. Each plays a trick by clicks at the scaled positions; every picture judged is
// the picture drawn at the art scale of its size in the window, pixel for pixel, with black bars
// beside it, and its cards and controls are recognised against the sheet of that scale. The
// window is also taken back to 800 x 600 at the dealing wait and must show the same deal there,
// and the cards' ink is as sharp as the screen's pixels allow.
// With MAGICZNE_PARY_SCREENSHOT=FILE the revealed pair at twice the size is kept as a PNG
// (scripts/screenshot.sh makes the picture in docs/design.md so).
#include <gtest/gtest.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "e2e/game_screens.h"
#include "e2e/window_manager.h"
#include "e2e/x_session.h"
#include "gfx/atlas.h"
#include "input/input.h"

using e2e::GameProcess;
using e2e::Image;
using e2e::dealingWait;
using e2e::hangTimeout;
using e2e::menuButtonShown;
using e2e::revealWait;
using e2e::sheet;
using e2e::tableIdle;

namespace {

// The screen is large enough for a window twice the picture's size, and its shape gives full
// screen a whole multiple too, so that every pixel can be compared exactly.
constexpr int screenWidth = 1920;
constexpr int screenHeight = 1200;
constexpr int pictureWidth = 800;
constexpr int pictureHeight = 600;

constexpr int revealButton = 0;

constexpr double quietSeconds = 0.25;  // a picture this long unchanged has settled

// Where the picture lies in the window, and its art scale: each of its pixels takes that many
// window pixels a side, the picture drawn at that scale shown pixel for pixel.
struct Place {
    int x, y, scale;
};
constexpr Place ownSize{0, 0, 1};

// The picture a window shows, at its art scale.
Image pictureIn(const Image& shot, const Place& p)
{
    Image picture;
    const int width = p.scale * pictureWidth, height = p.scale * pictureHeight;
    if (shot.width < p.x + width || shot.height < p.y + height) return picture;
    picture.width = width;
    picture.height = height;
    picture.scale = p.scale;
    picture.rgb.resize(static_cast<size_t>(3 * width * height));
    for (int y = 0; y < height; ++y) {
        const auto from = 3 * (static_cast<size_t>(p.y + y) * shot.width + p.x);
        std::memcpy(&picture.rgb[3 * static_cast<size_t>(y) * width], &shot.rgb[from], 3 * static_cast<size_t>(width));
    }
    return picture;
}

// Window pixels that differ from the picture: not black beside it.
long strayPixels(const Image& shot, const Image& picture, const Place& p)
{
    long stray = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const int px = x - p.x, py = y - p.y;
            const bool inPicture = x >= p.x && y >= p.y && px < picture.width && py < picture.height;
            const e2e::Rgb expected = inPicture ? picture.at(px, py) : e2e::Rgb{0, 0, 0};
            const e2e::Rgb shown = shot.at(x, y);
            stray += shown.r == expected.r && shown.g == expected.g && shown.b == expected.b ? 0 : 1;
        }
    }
    return stray;
}

bool savePng(const Image& shot, const std::string& path)
{
    sheet();  // the library and its image add-on are set up with it
    const int flags = al_get_new_bitmap_flags();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    ALLEGRO_BITMAP* bitmap = al_create_bitmap(shot.width, shot.height);
    al_set_new_bitmap_flags(flags);
    if (bitmap == nullptr) return false;
    ALLEGRO_LOCKED_REGION* region =
        al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
    for (int y = 0; y < shot.height; ++y) {
        auto* row = static_cast<std::uint8_t*>(region->data) + y * region->pitch;
        for (int x = 0; x < shot.width; ++x) {
            std::memcpy(row + 4 * x, &shot.rgb[3 * (static_cast<size_t>(y) * shot.width + x)], 3);
            row[4 * x + 3] = 255;
        }
    }
    al_unlock_bitmap(bitmap);
    const bool saved = al_save_bitmap(path.c_str(), bitmap);
    al_destroy_bitmap(bitmap);
    return saved;
}

bool revealEnabled(const Image& picture) { return menuButtonShown(picture, revealButton); }
bool anything(const Image& picture) { return picture.meanBrightness() > 10.0; }

// How sharp the dealt cards' ink looks in the window (e2e::inkEdgeRise): over the cards dealt
// second in each pair, which lie whole, inside their rounded edges.
double dealtInkRise(const Image& dealt)
{
    constexpr int inset = 6;  // the card's corner radius: its grey edge and the felt stay out
    const int k = dealt.scale;
    std::vector<e2e::Rect> faces;
    const std::vector<e2e::DealtCard> cards = e2e::recogniseDeal(dealt, sheet(k));
    for (size_t i = 1; i < cards.size(); i += 2) {
        faces.push_back({k * (cards[i].x + inset), k * (cards[i].y + inset), k * (atlas::faceWidth - 2 * inset),
                         k * (atlas::faceHeight - 2 * inset)});
    }
    return e2e::inkEdgeRise(dealt, faces);
}

// As sharp as the screen's pixels allow: the ink steps to the white within about a pixel and a
// half at any scale, as it does in the picture's own size.
constexpr double sharpInkRise = 1.8;

class BigScreen : public testing::Test {
protected:
    BigScreen(int width = screenWidth, int height = screenHeight) : server(width, height) {}

    // The game started in its data directory, its window at the size it must open at, the
    // picture filling it.
    void start(int width = pictureWidth, int height = pictureHeight)
    {
        game = std::make_unique<GameProcess>(server, e2e::gameExecutable(), e2e::gameDirectory());
        ASSERT_TRUE(game->findWindow(hangTimeout, width, height))
            << "no " << width << " x " << height << " game window\n" << game->output();
        place = {0, 0, width / pictureWidth};
    }

    void TearDown() override
    {
        if (game && !game->exited()) std::printf("game output:\n%s\n", game->output().c_str());
    }

    // Resizes the window with the picture's new place in it.
    void resize(int width, int height, const Place& at)
    {
        ASSERT_TRUE(game->resize(width, height)) << "the window did not take " << width << " x " << height;
        place = at;
    }

    // Waits until the window shows, at its size, a picture that meets the condition and then holds
    // still; checks that the window shows exactly that picture with black bars beside it, and
    // returns the picture. (Right after a resize the window may show what it held before, until
    // the game has made its pictures at the new scale and drawn them: that is no picture yet.)
    Image shown(const std::function<bool(const Image&)>& condition, double timeout, const char* what)
    {
        auto pictureMeets = [&](const Image& shot) {
            if (shot.width != game->width() || shot.height != game->height()) return false;
            const Image picture = pictureIn(shot, place);
            return !picture.empty() && condition(picture) && strayPixels(shot, picture, place) == 0;
        };
        if (game->waitFor(pictureMeets, timeout).empty()) {
            ADD_FAILURE() << "never saw " << what << " in the window at " << game->width() << " x " << game->height();
            return {};
        }
        const Image shot = game->waitForSteadyPicture(quietSeconds, timeout);
        if (shot.empty() || !pictureMeets(shot)) {
            ADD_FAILURE() << what << " did not hold still";
            return {};
        }
        const Image picture = pictureIn(shot, place);
        EXPECT_EQ(strayPixels(shot, picture, place), 0)
            << what << ": window pixels beside the picture that are not black, of " << shot.width * shot.height;
        lastShot = shot;
        return picture;
    }

    // A click at the middle of a picture pixel, as it lies in the window.
    void click(int x, int y)
    {
        game->click(place.x + place.scale * x + place.scale / 2, place.y + place.scale * y + place.scale / 2);
    }
    void click(int id)
    {
        click(e2e::middleX(id), e2e::middleY(id));
    }

    // The trick on the first deal, the first dealt pair revealed. The window's size can be
    // changed as the deal begins, and at the dealing wait as long as it is given back. Ends on
    // the table after the reveal.
    void playTrick(const std::function<void()>& asTheDealBegins,
                   const std::function<void(const Image& dealt)>& atDealingWait);
    void sameAtOwnSize(const Image& dealt, int width, int height, const Place& at);

    e2e::XServer server;
    std::unique_ptr<GameProcess> game;
    Place place = ownSize;
    Image lastShot;  // the window's whole picture at the latest judged screen
};

void BigScreen::playTrick(const std::function<void()>& asTheDealBegins,
                          const std::function<void(const Image& dealt)>& atDealingWait)
{
    ASSERT_FALSE(shown(anything, hangTimeout, "the title").empty());
    click(pictureWidth / 2, pictureHeight / 2);
    asTheDealBegins();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const Image dealt = shown(dealingWait, hangTimeout, "the dealing wait");
    ASSERT_FALSE(dealt.empty());
    std::vector<int> faces;
    for (const e2e::DealtCard& card : e2e::recogniseDeal(dealt, sheet(dealt.scale))) faces.push_back(card.face);
    ASSERT_EQ(std::set<int>(faces.begin(), faces.end()).size(), 20u) << "twenty different cards";
    ASSERT_GE(*std::min_element(faces.begin(), faces.end()), 0) << "every dealt card recognised";
    atDealingWait(dealt);
    ASSERT_FALSE(testing::Test::HasFatalFailure());

    click(HOT_DEAL_OK);
    const Image table = shown(tableIdle, hangTimeout, "the grid with the main menu");
    ASSERT_FALSE(table.empty());
    const std::vector<int> grid = e2e::recogniseGrid(table, sheet(table.scale));
    ASSERT_EQ(std::set<int>(grid.begin(), grid.end()), std::set<int>(faces.begin(), faces.end()));

    auto slotOf = [&](int face) { return static_cast<int>(std::find(grid.begin(), grid.end(), face) - grid.begin()); };
    const int a = slotOf(faces[0]), b = slotOf(faces[1]);
    std::printf("pair 0 in slots %d and %d\n", a, b);
    for (int row : std::set<int>{a / 5, b / 5}) click(HOT_ROW_1 + row);
    ASSERT_FALSE(shown(revealEnabled, hangTimeout, "the reveal button enabled").empty());
    click(HOT_MENU_REVEAL);
    const Image revealed = shown(revealWait, hangTimeout, "the reveal");
    ASSERT_FALSE(revealed.empty());
    // The pair bright, every other card dimmed past recognition.
    for (int s = 0; s < 20; ++s) {
        const int face = e2e::faceAt(revealed, sheet(revealed.scale), e2e::gridSlotX(s), e2e::gridSlotY(s));
        EXPECT_EQ(face, s == a || s == b ? grid[static_cast<size_t>(s)] : -1) << "slot " << s;
    }
    if (const char* path = std::getenv("MAGICZNE_PARY_SCREENSHOT"); path != nullptr && place.scale == 2) {
        EXPECT_TRUE(savePng(lastShot, path)) << "cannot save " << path;
    }
    click(HOT_REVEAL_OK);
    ASSERT_FALSE(shown(tableIdle, hangTimeout, "the table after the reveal").empty());
}

}  // namespace

// The same deal: every card recognised at the same place.
bool sameDeal(const Image& a, const Image& b)
{
    const std::vector<e2e::DealtCard> x = e2e::recogniseDeal(a, sheet(a.scale)), y = e2e::recogniseDeal(b, sheet(b.scale));
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const e2e::DealtCard& p, const e2e::DealtCard& q) {
        return p.face >= 0 && p.face == q.face && p.x == q.x && p.y == q.y;
    });
}

// The window at the picture's own size, then back to the given size and place: the dealing wait
// shows the same deal in both, and at the same size the same picture.
void BigScreen::sameAtOwnSize(const Image& dealt, int width, int height, const Place& at)
{
    resize(pictureWidth, pictureHeight, ownSize);
    EXPECT_TRUE(sameDeal(shown(dealingWait, hangTimeout, "the dealing wait at 800 x 600"), dealt));
    resize(width, height, at);
    EXPECT_TRUE(shown(dealingWait, hangTimeout, "the dealing wait at the larger size again") == dealt);
}

// Resized during the title's fade-in, to twice the picture's size.
TEST_F(BigScreen, ResizedToTwiceThePicturePlaysATrickAtTheScaledPositions)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(game->waitFor([](const Image& shot) { return shot.meanBrightness() > 1.0; }, hangTimeout).empty());
    const Place twice{0, 0, 2};
    resize(2 * pictureWidth, 2 * pictureHeight, twice);
    playTrick([] {}, [&](const Image& dealt) {
        const double rise = dealtInkRise(dealt);
        std::printf("ink edge rise at twice the picture's size: %.2f window pixels\n", rise);
        EXPECT_LE(rise, sharpInkRise);
        sameAtOwnSize(dealt, 2 * pictureWidth, 2 * pictureHeight, twice);
    });
    ASSERT_FALSE(HasFatalFailure());
    click(HOT_MENU_EXIT);
    EXPECT_EQ(game->waitForExit(hangTimeout), 0) << game->output();
}

// On a desktop set to 200 % (Xft.dpi 192) the window opens at twice the picture's size, drawn at
// twice its pixels from the start; on a smaller screen at as large a size as its room allows.
TEST_F(BigScreen, OpensAtTheDesktopsScaleWithinTheScreen)
{
    server.setResources("Xft.dpi:\t192\n");
    start(2 * pictureWidth, 2 * pictureHeight);
    ASSERT_FALSE(HasFatalFailure());
    playTrick([] {}, [](const Image& dealt) { EXPECT_LE(dealtInkRise(dealt), sharpInkRise); });
    ASSERT_FALSE(HasFatalFailure());
    click(HOT_MENU_EXIT);
    EXPECT_EQ(game->waitForExit(hangTimeout), 0) << game->output();

    const e2e::XServer laptop(1280, 800);
    laptop.setResources("Xft.dpi:\t192\n");
    GameProcess small(laptop, e2e::gameExecutable(), e2e::gameDirectory());
    EXPECT_TRUE(small.findWindow(hangTimeout, 1067, 800)) << "not as large as 800 rows allow\n" << small.output();
}

// A screen with room for a window three times the picture's size.
class HugeScreen : public BigScreen {
protected:
    HugeScreen() : BigScreen(3 * pictureWidth, 3 * pictureHeight) {}
};

// Resized to three times the picture's size as the deal begins: the cards as sharp there as at
// the picture's own size, not each picture pixel a block of three by three.
TEST_F(HugeScreen, ResizedToThreeTimesThePictureShowsTheCardsAsSharpAsItsPixels)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    const Place thrice{0, 0, 3};
    double ownRise = 0;
    playTrick([&] { resize(3 * pictureWidth, 3 * pictureHeight, thrice); }, [&](const Image& dealt) {
        const double rise = dealtInkRise(dealt);
        resize(pictureWidth, pictureHeight, ownSize);
        ownRise = dealtInkRise(shown(dealingWait, hangTimeout, "the dealing wait at 800 x 600"));
        std::printf("ink edge rise: %.2f window pixels at three times the picture's size, %.2f at its own\n", rise,
                    ownRise);
        EXPECT_LE(rise, sharpInkRise);
        EXPECT_LE(ownRise, sharpInkRise);
        resize(3 * pictureWidth, 3 * pictureHeight, thrice);
    });
    ASSERT_FALSE(HasFatalFailure());
    click(HOT_MENU_EXIT);
    EXPECT_EQ(game->waitForExit(hangTimeout), 0) << game->output();
}

// Resized wider as the deal begins: the picture at its own size between bars.
TEST_F(BigScreen, ResizedWiderPlaysATrickWithThePictureBetweenBars)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    constexpr int wider = 1000;
    const Place betweenBars{(wider - pictureWidth) / 2, 0, 1};
    playTrick([&] { resize(wider, pictureHeight, betweenBars); },
              [&](const Image& dealt) { sameAtOwnSize(dealt, wider, pictureHeight, betweenBars); });
    ASSERT_FALSE(HasFatalFailure());
    click(HOT_MENU_EXIT);
    EXPECT_EQ(game->waitForExit(hangTimeout), 0) << game->output();
}

// Under a window manager, F11 during the title's fade-in puts the window into full screen: the
// picture twice its size between bars. At the dealing wait F11 gives the 800 x 600 window back,
// showing the same picture, and F11 takes it to full screen again. Escape ends the game there.
TEST_F(BigScreen, FullScreenUnderAWindowManagerPlaysATrickAndEscapeEndsIt)
{
    const e2e::WindowManager manager(server);
    start();
    ASSERT_FALSE(HasFatalFailure());
    const Place full{(screenWidth - 2 * pictureWidth) / 2, 0, 2};
    auto toggleFullScreen = [&](int width, int height, const Place& at) {
        game->pressKey("F11");
        ASSERT_TRUE(game->waitForSize(width, height, hangTimeout)) << "F11 did not give " << width << " x " << height;
        place = at;
    };
    ASSERT_FALSE(game->waitFor([](const Image& shot) { return shot.meanBrightness() > 1.0; }, hangTimeout).empty());
    toggleFullScreen(screenWidth, screenHeight, full);
    ASSERT_FALSE(HasFatalFailure());
    playTrick([] {}, [&](const Image& dealt) {
        toggleFullScreen(pictureWidth, pictureHeight, ownSize);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        EXPECT_TRUE(sameDeal(shown(dealingWait, hangTimeout, "the dealing wait back in the window"), dealt));
        toggleFullScreen(screenWidth, screenHeight, full);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        EXPECT_TRUE(shown(dealingWait, hangTimeout, "the dealing wait in full screen again") == dealt);
    });
    ASSERT_FALSE(HasFatalFailure());
    game->pressKey("Escape");
    EXPECT_EQ(game->waitForExit(hangTimeout), 0) << game->output();
}
