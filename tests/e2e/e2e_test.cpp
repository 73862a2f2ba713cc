// The built game as a person plays it: started in its data directory on an X server of its
// own, driven by real mouse and key presses, judged from screenshots of its window. A whole
// trick recognised card by card, the settings reaching the next deal, every way out, a run
// whose sound device cannot be opened, and the game installed from source and unpacked from its
// Debian package, each started from a directory that holds none of its files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/data_names.h"
#include "e2e/game_screens.h"
#include "e2e/x_session.h"
#include "gfx/atlas.h"
#include "input/input.h"

namespace fs = std::filesystem;
using e2e::GameProcess;
using e2e::Image;
using e2e::dealingWait;
using e2e::hangTimeout;
using e2e::menuButtonShown;
using e2e::middleX;
using e2e::middleY;
using e2e::revealWait;
using e2e::settingsOpen;
using e2e::sheet;
using e2e::tableIdle;

namespace {

constexpr int revealButton = 0;

// Dimmed cards keep 156/255 of their brightness over the 82 x 120 of the face.
constexpr int dimmedShare = 156;


// A card on its way from the deck: the deck piece shown whole anywhere but on the deck pile. A
// few of its pixels rule most places out before the whole piece is compared.
bool cardInFlight(const Image& shot)
{
    constexpr SheetPiece piece = atlas::deckPiece;
    constexpr int deckX = 30, deckY = 450;  // the deck pile, where every flight starts
    constexpr int nearPile = 3;
    const int probes[][2] = {
        {piece.w / 2, piece.h / 2}, {piece.w / 4, piece.h / 4}, {3 * piece.w / 4, 3 * piece.h / 4}};
    auto probesShow = [&](int x, int y) {
        for (const auto& probe : probes) {
            const std::uint8_t* p = sheet().at(piece.x + probe[0], piece.y + probe[1]);
            const e2e::Rgb shown = shot.at(x + probe[0], y + probe[1]);
            if (p[3] == 255 && (std::abs(shown.r - p[0]) > e2e::pixelTolerance ||
                                std::abs(shown.g - p[1]) > e2e::pixelTolerance ||
                                std::abs(shown.b - p[2]) > e2e::pixelTolerance)) {
                return false;
            }
        }
        return true;
    };
    for (int y = 0; y + piece.h <= shot.height; ++y) {
        for (int x = 0; x + piece.w <= shot.width; ++x) {
            if (std::abs(x - deckX) < nearPile && std::abs(y - deckY) < nearPile) continue;
            if (probesShow(x, y) && e2e::showsPiece(shot, sheet(), piece, x, y)) return true;
        }
    }
    return false;
}

// Is the card bitmap of this face opaque at (x, y)? It is the card base with the face over
// its top-left corner; at the soft edges the picture beneath shows through.
bool cardOpaqueAt(int face, int x, int y)
{
    const SheetPiece f = atlas::cardFaceOf(face);
    const bool faceOpaque = x < atlas::faceWidth && y < atlas::faceHeight && sheet().at(f.x + x, f.y + y)[3] == 255;
    return faceOpaque || sheet().at(atlas::cardBase.x + x, atlas::cardBase.y + y)[3] == 255;
}

// How a card slot of the reveal screen compares with the same slot before it: the card
// unchanged wherever it is opaque (bright), or its face area at 156/255 and its 5-pixel border
// unchanged (dimmed).
enum class Look { Bright, Dimmed, Other };
Look lookOf(const Image& before, const Image& shown, int slot, int face, int* strayPixels)
{
    const int x0 = e2e::gridSlotX(slot), y0 = e2e::gridSlotY(slot);
    int notBright = 0, notDimmed = 0;
    auto near = [](int a, int b) { return std::abs(a - b) <= e2e::pixelTolerance; };
    auto dim = [](int v) { return (v * dimmedShare + 127) / 255; };
    for (int y = 0; y < atlas::cardHeight; ++y) {
        for (int x = 0; x < atlas::cardWidth; ++x) {
            const e2e::Rgb was = before.at(x0 + x, y0 + y), is = shown.at(x0 + x, y0 + y);
            const bool inFace = x < atlas::faceWidth && y < atlas::faceHeight;
            const bool same = near(is.r, was.r) && near(is.g, was.g) && near(is.b, was.b);
            const bool dimmed = near(is.r, dim(was.r)) && near(is.g, dim(was.g)) && near(is.b, dim(was.b));
            if (cardOpaqueAt(face, x, y) && !same) ++notBright;
            if (!(inFace ? dimmed : same)) ++notDimmed;
        }
    }
    if (notBright == 0) return Look::Bright;
    if (notDimmed == 0) return Look::Dimmed;
    *strayPixels = std::min(notBright, notDimmed);
    return Look::Other;
}

class EndToEnd : public testing::Test {
protected:
    void start(const std::string& workingDirectory = e2e::gameDirectory(),
               const std::vector<std::string>& environment = {},
               const std::string& executable = e2e::gameExecutable())
    {
        game = std::make_unique<GameProcess>(server, executable, workingDirectory, environment);
        ASSERT_TRUE(game->findWindow(hangTimeout)) << "no game window\n" << game->output();
        std::printf("window 0x%lx at (%d, %d) on %s\n", game->window(), game->originX(), game->originY(),
                    server.name().c_str());
    }

    void TearDown() override
    {
        if (game && !game->exited()) std::printf("game output:\n%s\n", game->output().c_str());
    }

    Image waitFor(const std::function<bool(const Image&)>& condition, const char* what)
    {
        Image shot = game->waitFor(condition, hangTimeout);
        EXPECT_FALSE(shot.empty()) << "never saw: " << what << "\n" << game->output();
        return shot;
    }

    // The title screen waits (nothing changes on the window) once it has faded in.
    Image titleShown()
    {
        Image shot = game->waitForSteadyPicture(0.25, hangTimeout);
        EXPECT_FALSE(shot.empty()) << "the title never held still";
        return shot;
    }

    void click(int id) { game->click(middleX(id), middleY(id)); }

    Image throughTitleToDeal()
    {
        titleShown();
        game->click(400, 300);
        return waitFor(dealingWait, "the dealing wait's continue button");
    }

    Image throughDealToTable()
    {
        click(HOT_DEAL_OK);
        return waitFor(tableIdle, "the grid with the main menu");
    }

    // Ticks the boxes of the given rows and presses the reveal button once it looks enabled
    // (it stays greyed for a frame after a tick).
    Image reveal(const std::set<int>& rows)
    {
        for (int row : rows) click(HOT_ROW_1 + row);
        waitFor([](const Image& shot) { return menuButtonShown(shot, revealButton); }, "the reveal button enabled");
        click(HOT_MENU_REVEAL);
        return waitFor(revealWait, "the reveal screen's continue button");
    }

    // Reveals a pair within one row, then (unless told to stop after one) a pair over two rows.
    void playWholeTrick(int pairsToReveal = 2);

    e2e::XServer server;
    std::unique_ptr<GameProcess> game;
};

// The dealt cards as recognised, every one of them, all different.
std::vector<int> dealtFaces(const Image& shot)
{
    std::vector<int> faces;
    const std::vector<e2e::DealtCard> cards = e2e::recogniseDeal(shot, sheet());
    for (size_t k = 0; k < cards.size(); ++k) {
        EXPECT_GE(cards[k].face, 0) << "dealt card " << k << ": " << cards[k].candidates << " faces fit";
        faces.push_back(cards[k].face);
    }
    EXPECT_EQ(std::set<int>(faces.begin(), faces.end()).size(), 20u) << "twenty different cards";
    return faces;
}

}  // namespace

// A whole trick: memorise pairs from the dealt table, find them in the grid, tick their rows,
// reveal, and see exactly those two cards bright; once for a pair within one row and once for
// a pair over two rows. Leaves through the exit button.
void EndToEnd::playWholeTrick(int pairsToReveal)
{
    GameProcess& running = *game;
    const auto start = e2e::Clock::now();
    const Image dealt = throughTitleToDeal();
    ASSERT_FALSE(dealt.empty());
    const std::vector<int> faces = dealtFaces(dealt);
    ASSERT_FALSE(testing::Test::HasFailure());
    for (int face : faces) EXPECT_LT(face, 32) << "the first deal comes from the 32-card deck";
    std::printf("dealt after %.1f s:", e2e::secondsSince(start));
    for (int face : faces) std::printf(" %d", face);
    std::printf("\n");

    Image table = throughDealToTable();
    ASSERT_FALSE(table.empty());
    const std::vector<int> grid = e2e::recogniseGrid(table, sheet());
    EXPECT_EQ(std::set<int>(grid.begin(), grid.end()), std::set<int>(faces.begin(), faces.end()))
        << "the grid holds the dealt cards";
    ASSERT_FALSE(testing::Test::HasFailure());

    // Pair p's two slots, and one pair of each kind.
    auto slotOf = [&](int face) { return static_cast<int>(std::find(grid.begin(), grid.end(), face) - grid.begin()); };
    int oneRowPair = -1, twoRowPair = -1;
    for (int p = 0; p < 10; ++p) {
        const bool sameRow = slotOf(faces[2 * p]) / 5 == slotOf(faces[2 * p + 1]) / 5;
        if (sameRow && oneRowPair < 0) oneRowPair = p;
        if (!sameRow && twoRowPair < 0) twoRowPair = p;
    }
    ASSERT_GE(oneRowPair, 0) << "four pairs lie within one row";
    ASSERT_GE(twoRowPair, 0) << "six pairs lie over two rows";

    std::vector<int> revealed = {oneRowPair, twoRowPair};
    revealed.resize(static_cast<size_t>(std::min(pairsToReveal, 2)));
    for (int p : revealed) {
        const int a = slotOf(faces[2 * p]), b = slotOf(faces[2 * p + 1]);
        SCOPED_TRACE("pair " + std::to_string(p) + " in slots " + std::to_string(a) + " and " + std::to_string(b));
        const Image before = running.waitFor(tableIdle, hangTimeout);
        ASSERT_FALSE(before.empty());
        const auto revealStart = e2e::Clock::now();
        const Image shown = reveal({a / 5, b / 5});
        ASSERT_FALSE(shown.empty());
        std::printf("pair %d (slots %d, %d) revealed after %.1f s\n", p, a, b, e2e::secondsSince(revealStart));
        for (int s = 0; s < 20; ++s) {
            int stray = 0;
            const Look look = lookOf(before, shown, s, grid[static_cast<size_t>(s)], &stray);
            if (s == a || s == b) {
                EXPECT_EQ(look, Look::Bright) << "slot " << s << " should be bright; " << stray << " pixels off";
            } else {
                EXPECT_EQ(look, Look::Dimmed) << "slot " << s << " should be dimmed; " << stray << " pixels off";
            }
        }
        // Continue: the grid comes back bright and whole.
        running.click(middleX(HOT_REVEAL_OK), middleY(HOT_REVEAL_OK));
        table = running.waitFor(tableIdle, hangTimeout);
        ASSERT_FALSE(table.empty()) << "the table after the reveal";
        EXPECT_EQ(e2e::recogniseGrid(table, sheet()), grid);
    }

    running.click(middleX(HOT_MENU_EXIT), middleY(HOT_MENU_EXIT));
    EXPECT_EQ(running.waitForExit(hangTimeout), 0) << running.output();
    std::printf("whole trick in %.1f s\n", e2e::secondsSince(start));
}

TEST_F(EndToEnd, WholeTrickShowsTheMemorisedPairForOneRowAndForTwoRows)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    playWholeTrick();
}

// Audio forced unavailable through the library's configuration file in the working directory
// (an ALSA device that does not exist): the game plays silent and the trick still works.
// Started from a terminal without a sound device, the game says so in one line of its own, and
// the sound libraries say nothing.
TEST_F(EndToEnd, WithoutASoundDeviceTheTrickPlaysSilentSaysSoOnceAndEndsCleanly)
{
    const fs::path directory = fs::temp_directory_path() / ("magiczne-pary-silent-" + std::to_string(getpid()));
    fs::remove_all(directory);
    fs::create_directories(directory);
    for (const char* name : dataFile::all) {
        fs::copy_file(fs::path(GAME_DATA_DIR) / name, directory / name);
    }
    std::ofstream(directory / "allegro5.cfg") << "[audio]\ndriver = alsa\n[alsa]\ndevice = magiczne-pary-no-such-device\n";
    start(directory.string());
    if (!HasFatalFailure()) {
        playWholeTrick();
        EXPECT_EQ(game->output(), "magiczne-pary: no sound device found; the game plays without sound.\n");
    }
    fs::remove_all(directory);
}

TEST_F(EndToEnd, DeckSizeAndAnimationsChosenInTheSettingsTakeEffectAtTheNextDeal)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(throughTitleToDeal().empty());
    ASSERT_FALSE(throughDealToTable().empty());

    // A deal watched from the new-deal click to the dealing wait's continue button: whether any
    // picture on the way showed a card flying from the deck.
    auto watchedDeal = [this](bool* flightSeen) {
        *flightSeen = false;
        click(HOT_MENU_NEW_DEAL);
        return waitFor(
            [flightSeen](const Image& shot) {
                *flightSeen = *flightSeen || cardInFlight(shot);
                return dealingWait(shot);
            },
            "the dealing wait after a new deal");
    };
    auto changeSettings = [this](const std::vector<int>& items) {
        click(HOT_MENU_SETTINGS);
        ASSERT_FALSE(waitFor(settingsOpen, "the settings panel").empty());
        for (int id : items) click(id);
        click(HOT_SETTINGS_OK);
        ASSERT_FALSE(waitFor(tableIdle, "the table after the settings").empty());
    };

    changeSettings({HOT_DECK_24});
    ASSERT_FALSE(HasFatalFailure());
    bool flights = false;
    const Image dealt24 = watchedDeal(&flights);
    ASSERT_FALSE(dealt24.empty());
    for (int face : dealtFaces(dealt24)) EXPECT_LT(face, 24) << "a 24-card deck has only the faces of columns 0-5";
    EXPECT_TRUE(flights) << "with animations on, the cards fly from the deck";
    ASSERT_FALSE(throughDealToTable().empty());

    // Without animations each card is laid at once: no picture shows one on its way.
    changeSettings({HOT_ANIMATIONS});
    ASSERT_FALSE(HasFatalFailure());
    const Image dealtQuick = watchedDeal(&flights);
    ASSERT_FALSE(dealtQuick.empty());
    for (int face : dealtFaces(dealtQuick)) EXPECT_LT(face, 24) << "the deck size stays chosen";
    EXPECT_FALSE(flights) << "with animations off, no card flies";

    ASSERT_FALSE(throughDealToTable().empty());
    click(HOT_MENU_EXIT);
    EXPECT_EQ(game->waitForExit(hangTimeout), 0) << game->output();
}

// ---- Every way out ----

namespace {

// The fixture's helpers that bring the game to a screen, open to tables of cases.
class Screens : public EndToEnd {
public:
    Image titleAtRest() { return titleShown(); }
    Image dealingWaitShown() { return throughTitleToDeal(); }
    Image tableShown()
    {
        if (throughTitleToDeal().empty()) return {};
        return throughDealToTable();
    }
    Image settingsShown()
    {
        if (tableShown().empty()) return {};
        click(HOT_MENU_SETTINGS);
        return waitFor(settingsOpen, "the settings panel");
    }
    Image revealShown()
    {
        if (tableShown().empty()) return {};
        return reveal({0});
    }
};

struct WayOut {
    const char* name;
    std::function<Image(Screens&)> reach;  // gets the game there; the picture it shows
    // The player's way out, from that picture; the picture that showed the way out taken, if the
    // player waited for one (the window is judged from it on).
    std::function<Image(GameProcess&, const Image&)> leave;
};

// The left strip of the window, the deck pile and the felt beside it: no control, panel or
// highlight lies there, so from the way out on nothing but the closing fade may change it.
constexpr int stripWidth = 150;
// What the fade's thirty roundings may leave between a pixel and the evenly darkened one.
constexpr int darkeningTolerance = 10;
constexpr long darkRowSum = 3 * stripWidth * 4;  // a row this dark says nothing of the darkening

// Pixels of the strip that are not the picture before, evenly darkened. Each row is compared with
// its own darkening, so that a picture caught between two steps of the fade still counts.
int straysFromDarkening(const Image& before, const Image& shot)
{
    int strays = 0;
    for (int y = 0; y < before.height; ++y) {
        long was = 0, is = 0;
        for (int x = 0; x < stripWidth; ++x) {
            const e2e::Rgb a = before.at(x, y), b = shot.at(x, y);
            was += a.r + a.g + a.b;
            is += b.r + b.g + b.b;
        }
        if (was < darkRowSum) continue;
        const double share = static_cast<double>(is) / static_cast<double>(was);
        for (int x = 0; x < stripWidth; ++x) {
            const e2e::Rgb a = before.at(x, y), b = shot.at(x, y);
            for (auto [v, w] : {std::pair{a.r, b.r}, {a.g, b.g}, {a.b, b.b}}) {
                if (std::abs(v * share - w) > darkeningTolerance) {
                    ++strays;
                    break;
                }
            }
        }
    }
    return strays;
}

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }

class Leaving : public Screens, public testing::WithParamInterface<WayOut> {};

// Escape is held until the screen answers it, so that the press spans a poll however slowly the
// game runs.
auto escapeUntil(bool (*answered)(const Image& before, const Image& now))
{
    return [answered](GameProcess& game, const Image& before) {
        Image answer;
        EXPECT_TRUE(game.holdKeyUntil("Escape",
                                      [&](const Image& now) {
                                          answer = now;
                                          return answered(before, now);
                                      },
                                      hangTimeout))
            << "the screen never answered Escape";
        return answer;
    };
}
bool darker(const Image& before, const Image& now) { return now.meanBrightness() < 0.9 * before.meanBrightness(); }
bool dealingWaitOver(const Image&, const Image& now) { return !dealingWait(now); }
bool panelClosed(const Image&, const Image& now) { return !settingsOpen(now); }
bool revealOver(const Image&, const Image& now) { return !revealWait(now); }

// Each way out ends the screen it comes in and whatever would follow it: from then on the window
// shows nothing but the picture it had, darkening (no gathering, no grid, no undimmed grid or
// caption after a reveal), until the process ends.
const WayOut waysOut[] = {
    {"EscapeOnTheTitle", [](Screens& t) { return t.titleAtRest(); }, escapeUntil(darker)},
    {"EscapeInTheDealingWait", [](Screens& t) { return t.dealingWaitShown(); },
     escapeUntil(dealingWaitOver)},
    {"EscapeOnTheSettingsPanel", [](Screens& t) { return t.settingsShown(); },
     escapeUntil(panelClosed)},
    {"EscapeOnTheRevealScreen", [](Screens& t) { return t.revealShown(); },
     escapeUntil(revealOver)},
    {"ExitButton", [](Screens& t) { return t.tableShown(); },
     [](GameProcess& g, const Image&) {
         g.click(middleX(HOT_MENU_EXIT), middleY(HOT_MENU_EXIT));
         return Image{};
     }},
    {"WindowCloseBox", [](Screens& t) { return t.tableShown(); },
     [](GameProcess& g, const Image&) {
         g.sendCloseRequest();
         return Image{};
     }},
};

}  // namespace

TEST_P(Leaving, EndsWithStatusZeroAfterTheClosingFade)
{
    const WayOut& way = GetParam();
    start();
    ASSERT_FALSE(HasFatalFailure());
    const Image before = way.reach(*this);
    ASSERT_FALSE(before.empty());
    const double brightness = before.meanBrightness();

    const auto start = e2e::Clock::now();
    const Image answer = way.leave(*game, before);
    // Watch the window until it goes: it must pass through partial darkness to nearly black,
    // showing nothing on the way but the picture it had, darker. The pictures are only taken
    // while it runs, as often as the X server gives them, and judged afterwards: the fade's last
    // steps last a few tenths of a second, which judging each picture as it came could miss on a
    // busy machine.
    std::vector<Image> shots;
    if (!answer.empty()) shots.push_back(answer);  // the darkening may have begun in it
    while (game->running() && e2e::secondsSince(start) < hangTimeout) {
        Image shot = game->screenshot();
        if (!shot.empty()) shots.push_back(std::move(shot));
    }
    double darkest = 1.0;
    bool partlyDark = false;
    int pictures = 0, straying = 0, mostStrays = 0;
    for (const Image& shot : shots) {
        const double share = shot.meanBrightness() / brightness;
        darkest = std::min(darkest, share);
        partlyDark = partlyDark || (share > 0.05 && share < 0.9);
        const int strays = straysFromDarkening(before, shot);
        straying += strays > 0 ? 1 : 0;
        mostStrays = std::max(mostStrays, strays);
        ++pictures;
    }
    const std::optional<int> status = game->waitForExit(hangTimeout);
    std::printf("%s: exit status %d after %.2f s; %d pictures, darkest %.4f of the brightness before\n", way.name,
                status ? *status : -1, e2e::secondsSince(start), pictures, darkest);

    EXPECT_EQ(status, 0) << game->output();
    EXPECT_EQ(straying, 0) << "pictures other than the one left, darkened; up to " << mostStrays
                           << " pixels of the deck's strip off";
    EXPECT_TRUE(partlyDark) << "no picture caught the window darkening";
    EXPECT_LT(darkest, 0.05) << "the window never went dark before it closed";
    EXPECT_EQ(e2e::childProcesses(), std::vector<pid_t>{server.pid()}) << "only the X server is left";
}

INSTANTIATE_TEST_SUITE_P(EveryWay, Leaving, testing::ValuesIn(waysOut),
                         [](const testing::TestParamInfo<WayOut>& way) { return std::string(way.param.name); });

// A bare tap of Escape while the cards fly from the deck, too short to be down at any read of the
// keyboard: the deal stops where it is, nothing more is dealt, waited for or laid out, and the
// window darkens and closes.
TEST_F(Screens, EscapeTappedWhileTheCardsAreDealtEndsTheGameAtOnce)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    titleShown();
    game->click(400, 300);
    ASSERT_FALSE(waitFor(cardInFlight, "a card flying from the deck").empty());

    const auto tapped = e2e::Clock::now();
    game->tapKey("Escape");
    double brightest = 0.0, darkest = 1e9;
    int pictures = 0, laterScreens = 0;
    while (game->running() && e2e::secondsSince(tapped) < hangTimeout) {
        const Image shot = game->screenshot();
        if (shot.empty()) continue;
        ++pictures;
        brightest = std::max(brightest, shot.meanBrightness());
        darkest = std::min(darkest, shot.meanBrightness());
        if (dealingWait(shot) || tableIdle(shot)) ++laterScreens;
    }
    const std::optional<int> status = game->waitForExit(hangTimeout);
    std::printf("exit status %d %.2f s after the tap; %d pictures\n", status ? *status : -1,
                e2e::secondsSince(tapped), pictures);

    EXPECT_EQ(status, 0) << game->output();
    EXPECT_EQ(laterScreens, 0) << "pictures of the dealing wait or the grid after the tap";
    EXPECT_LT(darkest, 0.05 * brightest) << "the window never went dark before it closed";
}

namespace {

// A click on Dalej, then on a row box, the pointer leaving the control at once, sent as xdotool
// sends a click (a millisecond or so down) and as a zero-length click that no read of the mouse's
// state can see: each acts where it was made, the first laying out the grid, the second ticking
// the box.
struct Tap {
    const char* name;
    void (GameProcess::*send)(int x, int y) const;
};

void PrintTo(const Tap& tap, std::ostream* out) { *out << tap.name; }

const Tap taps[] = {
    {"XdotoolClick", &GameProcess::tapButton},
    {"ZeroLength", &GameProcess::tapButtonAtOnce},
};

class Tapped : public Screens, public testing::WithParamInterface<Tap> {};

}  // namespace

TEST_P(Tapped, DalejLaysOutTheGridAndARowBoxTicks)
{
    const Tap& tap = GetParam();
    start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(dealingWaitShown().empty());
    ((*game).*tap.send)(middleX(HOT_DEAL_OK), middleY(HOT_DEAL_OK));
    const Image grid = waitFor(tableIdle, "the grid after a tap on Dalej");
    ASSERT_FALSE(grid.empty());

    constexpr int row = 2;
    ASSERT_FALSE(e2e::rowTicked(grid, row));
    ((*game).*tap.send)(middleX(HOT_ROW_1 + row), middleY(HOT_ROW_1 + row));
    ASSERT_FALSE(waitFor([](const Image& shot) { return e2e::rowTicked(shot, row); }, "the row box ticked by a tap")
                     .empty());
    EXPECT_FALSE(waitFor([](const Image& shot) { return menuButtonShown(shot, revealButton); },
                         "the reveal button enabled")
                     .empty());

    click(HOT_MENU_EXIT);
    EXPECT_EQ(game->waitForExit(hangTimeout), 0) << game->output();
}

INSTANTIATE_TEST_SUITE_P(Both, Tapped, testing::ValuesIn(taps),
                         [](const testing::TestParamInfo<Tap>& sent) { return std::string(sent.param.name); });

// ---- A press held from one screen into the next ----

namespace {

// A press on a continue button held until the main table shows (and at least a second and a half),
// then released over the settings button, which the continue buttons overlap.
struct HeldPress {
    const char* name;
    std::function<Image(Screens&)> reach;
    int control;
};

void PrintTo(const HeldPress& press, std::ostream* out) { *out << press.name; }

const HeldPress heldPresses[] = {
    {"RevealContinue", [](Screens& t) { return t.revealShown(); }, HOT_REVEAL_OK},
    {"DealingContinue", [](Screens& t) { return t.dealingWaitShown(); }, HOT_DEAL_OK},
};

constexpr double leastHold = 1.5;

class HeldThrough : public Screens, public testing::WithParamInterface<HeldPress> {};

}  // namespace

TEST_P(HeldThrough, TheTableLeavesTheSettingsPanelClosed)
{
    const HeldPress& press = GetParam();
    start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(press.reach(*this).empty());
    ASSERT_TRUE(game->holdButtonUntil(middleX(press.control), middleY(press.control), tableIdle, leastHold,
                                      hangTimeout))
        << "the table never showed while the button was held";

    // A panel opened by the held press would show a frame or two after the release.
    const Image settled = game->waitForSteadyPicture(0.5, hangTimeout);
    ASSERT_FALSE(settled.empty());
    EXPECT_FALSE(settingsOpen(settled)) << "the held press opened the settings panel";
    EXPECT_TRUE(tableIdle(settled)) << "the table at rest";

    click(HOT_MENU_EXIT);
    EXPECT_EQ(game->waitForExit(hangTimeout), 0) << game->output();
}

INSTANTIATE_TEST_SUITE_P(OnAContinueButton, HeldThrough, testing::ValuesIn(heldPresses),
                         [](const testing::TestParamInfo<HeldPress>& p) { return std::string(p.param.name); });

// ---- The game installed from source, and unpacked from its Debian package ----

namespace {

// Runs a shell command; fails with its output unless it ends with status 0.
testing::AssertionResult runs(const std::string& command)
{
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return testing::AssertionFailure() << "cannot run " << command;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    const int status = pclose(pipe);
    if (status != 0) return testing::AssertionFailure() << command << " gave status " << status << ":\n" << output;
    std::printf("%s:\n%s", command.c_str(), output.c_str());
    return testing::AssertionSuccess();
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// A root of its own for the installed game, and a working directory in it that holds nothing
// of the game's.
class Installed : public EndToEnd {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() /
               ("magiczne-pary-" + std::to_string(getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        elsewhere = root / "elsewhere";
        fs::create_directories(elsewhere);
    }
    void TearDown() override
    {
        EndToEnd::TearDown();
        game.reset();
        fs::remove_all(root);
    }

    // Starts the game from `elsewhere` and plays one trick, out through the exit button.
    void playFrom(const fs::path& executable)
    {
        start(elsewhere.string(), {}, executable.string());
        ASSERT_FALSE(HasFatalFailure());
        playWholeTrick(1);
    }

    fs::path root, elsewhere;
};

}  // namespace

TEST_F(Installed, FromSourceIntoAPrefixPlaysATrickFromAnotherDirectory)
{
    const fs::path prefix = root / "prefix";
    ASSERT_TRUE(runs(quoted(CMAKE_COMMAND) + " --install " + quoted(BUILD_DIR) + " --prefix " + quoted(prefix)));

    std::vector<fs::path> expected = {fs::path(GAME_INSTALL_BINDIR) / "magiczne-pary",
                                      "share/applications/magiczne-pary.desktop",
                                      "share/metainfo/magiczne-pary.metainfo.xml", "share/man/man6/magiczne-pary.6.gz"};
    for (const char* name : dataFile::all) expected.push_back(fs::path(GAME_INSTALL_DATADIR) / name);
    expected.push_back(fs::path(GAME_INSTALL_DATADIR) / dataFile::fontLicence);
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        expected.push_back("share/icons/hicolor/" + folder + "/apps/magiczne-pary.png");
    }
    for (const fs::path& file : expected) EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;

    playFrom(prefix / GAME_INSTALL_BINDIR / "magiczne-pary");
}

// The package made from build/ by cpack, or the one MAGICZNE_PARY_DEB names (scripts/test-release.sh
// names the release's).
TEST_F(Installed, DebianPackagePassesLintianAndUnpackedPlaysATrickFromAnotherDirectory)
{
    fs::path deb;
    if (const char* given = std::getenv("MAGICZNE_PARY_DEB"); given != nullptr && *given != '\0') {
        deb = given;
    } else {
        const fs::path packages = root / "packages";
        ASSERT_TRUE(runs("cd " + quoted(BUILD_DIR) + " && " + quoted(CPACK_COMMAND) + " -G DEB -B " + quoted(packages)));
        std::string architecture;
        FILE* pipe = popen("dpkg --print-architecture", "r");
        ASSERT_NE(pipe, nullptr);
        char buffer[64] = {};
        if (std::fgets(buffer, sizeof buffer, pipe) != nullptr) architecture = buffer;
        pclose(pipe);
        architecture.erase(architecture.find_last_not_of('\n') + 1);
        deb = packages / ("magiczne-pary_" GAME_VERSION "_" + architecture + ".deb");
    }
    ASSERT_TRUE(fs::is_regular_file(deb)) << deb;

    EXPECT_TRUE(runs("lintian --fail-on error " + quoted(deb)));
    const fs::path unpacked = root / "unpacked";
    ASSERT_TRUE(runs("dpkg-deb -x " + quoted(deb) + " " + quoted(unpacked)));
    playFrom(unpacked / "usr/games/magiczne-pary");
}
