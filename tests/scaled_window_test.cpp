// The window at other sizes than the picture's. The 800 x 600 picture is shown as large as fits
// with its shape kept and black bars beside it, drawn at the art scale its size there asks for:
// each window pixel its back buffer pixel where the two are the same size, smooth in between; a
// present of what changed shows exactly what a whole present shows; the mouse maps to the picture
// pixel that weighs most in the window pixel under it; a wait that draws nothing shows the picture
// again when the window is resized; and a whole trick played at the scaled positions goes through
// the frames, rests and pictures of the picture's own size.
#include <gtest/gtest.h>

#include <allegro5/allegro_x.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "app/app.h"
#include "core/game_state.h"
#include "platform/platform.h"
#include "harness/harness.h"
#include "harness/player.h"
#include "input/input.h"
#include "screens/screens.h"

using harness::Event;
using harness::Input;
using harness::over;
using harness::Picture;
using harness::Pixel;

namespace {

struct Size {
    int width, height;
};

// A window size, where the picture must lie in it and the art scale it is drawn at.
struct Fit {
    Size window;
    PicturePlacement picture;
    int scale;
};

void PrintTo(const Fit& fit, std::ostream* out) { *out << fit.window.width << "x" << fit.window.height; }

const Fit fits[] = {
    {{1600, 1200}, {0, 0, 1600, 1200}, 2},  // twice, filling the window
    {{1700, 1200}, {50, 0, 1600, 1200}, 2},  // twice, bars at the sides
    {{1600, 1300}, {0, 50, 1600, 1200}, 2},  // and above and below
    {{1000, 600}, {100, 0, 800, 600}, 1},  // the picture's own size between bars
    {{800, 700}, {0, 50, 800, 600}, 1},  // and between bars above and below
    {{2400, 1800}, {0, 0, 2400, 1800}, 3},  // three times
    {{1000, 700}, {33, 0, 933, 700}, 2},  // twice, shown smaller: 1.166 across, 1.167 down
    {{1100, 700}, {83, 0, 933, 700}, 2},
    {{1023, 767}, {0, 0, 1023, 767}, 2},
    {{3000, 2000}, {166, 0, 2667, 2000}, 3},  // three times, shown larger
    {{700, 500}, {16, 0, 667, 500}, 1},  // smaller than the picture
};

std::string fitName(const testing::TestParamInfo<Fit>& info)
{
    return "Window" + std::to_string(info.param.window.width) + "x" + std::to_string(info.param.window.height);
}

constexpr Pixel black{0, 0, 0, 255};
constexpr Pixel magenta{255, 0, 255, 255};

bool sameColour(const Pixel& a, const Pixel& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The back buffer's pixels per picture pixel.
int bufferWidth() { return windowWidth * artScale; }
int bufferHeight() { return windowHeight * artScale; }

bool wholeMultiple(const PicturePlacement& p) { return p.width % bufferWidth() == 0 && p.height % bufferHeight() == 0; }

bool inPicture(const PicturePlacement& p, int x, int y)
{
    return p.x <= x && x < p.x + p.width && p.y <= y && y < p.y + p.height;
}

// Resizes the window as a window manager does, so that the game gets a resize event, and takes
// the window's events until the game has acknowledged the new size. The loop only guards
// against a resize that never comes.
testing::AssertionResult resizeWindow(Size size)
{
    const std::string command = "xdotool windowsize --sync " + std::to_string(al_get_x_window_id(display)) + " " +
                                std::to_string(size.width) + " " + std::to_string(size.height);
    if (std::system(command.c_str()) != 0) return testing::AssertionFailure() << command << " failed";
    constexpr int maxTries = 30000;
    for (int i = 0; i < maxTries; ++i) {
        takeWindowEvents();
        if (al_get_display_width(display) == size.width && al_get_display_height(display) == size.height) {
            return testing::AssertionSuccess();
        }
        usleep(1000);
    }
    return testing::AssertionFailure() << "the game never took the window at " << size.width << " x " << size.height;
}

// The game at its start with flips shown in the window, flipped once at the picture's own size
// (the software driver takes a window's size at the flip after its first), then resized.
testing::AssertionResult startInWindowOf(Size size)
{
    harness::passFlipsToDisplay(true);
    harness::startGame();
    flipDisplay();
    if (size.width == windowWidth && size.height == windowHeight) return testing::AssertionSuccess();
    return resizeWindow(size);
}

// Paints the rectangle of the picture (picture pixels) back buffer pixel by back buffer pixel,
// colourAt taking back buffer pixels, and notes it drawn.
void paint(int x, int y, int w, int h, const std::function<Pixel(int, int)>& colourAt)
{
    const int k = artScale;
    ALLEGRO_LOCKED_REGION* region = al_lock_bitmap_region(backBuffer, x * k, y * k, w * k, h * k,
                                                          ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
    ASSERT_NE(region, nullptr);
    for (int j = 0; j < h * k; ++j) {
        auto* row = static_cast<unsigned char*>(region->data) + j * region->pitch;
        for (int i = 0; i < w * k; ++i) {
            const Pixel p = colourAt(x * k + i, y * k + j);
            unsigned char* out = row + 4 * i;
            out[0] = p.r;
            out[1] = p.g;
            out[2] = p.b;
            out[3] = p.a;
        }
    }
    al_unlock_bitmap(backBuffer);
    targetBackBuffer();
    noteDrawn(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
}

// Every back buffer pixel a colour of its own, never magenta: x and y in red, green and blue.
Pixel ownColour(int x, int y)
{
    return {static_cast<unsigned char>(x & 0xff), static_cast<unsigned char>(y & 0xff),
            static_cast<unsigned char>((x >> 8) << 4 | (y >> 8)), 255};
}

// The flip, and what the window holds just before the library's flip: what it shows.
Picture flipAndCapture()
{
    Picture shown;
    harness::beforeWindowFlip([&shown] { shown = harness::capture(al_get_backbuffer(display)); });
    flipDisplay();
    harness::beforeWindowFlip({});
    return shown;
}

Picture wholePresent()
{
    drawWholeFrames(true);
    Picture shown = flipAndCapture();
    drawWholeFrames(false);
    return shown;
}

// At a whole multiple of the back buffer, every window pixel of the picture shows its back buffer
// pixel, and every other window pixel is black. Returns the number of pixels that do not.
long wrongPixels(const Picture& window, const Picture& picture, const PicturePlacement& p)
{
    const int scale = p.width / picture.width;
    long wrong = 0;
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            const Pixel expected =
                inPicture(p, x, y) ? picture.at((x - p.x) / scale, (y - p.y) / scale) : black;
            wrong += sameColour(window.at(x, y), expected) ? 0 : 1;
        }
    }
    return wrong;
}

class ScaledWindow : public testing::TestWithParam<Fit> {};

}  // namespace

TEST_P(ScaledWindow, ThePictureFillsAsMuchAsFitsWithItsShapeKeptBetweenBlackBars)
{
    const Fit fit = GetParam();
    ASSERT_TRUE(startInWindowOf(fit.window));
    const PicturePlacement p = picturePlacement();
    EXPECT_EQ(p.x, fit.picture.x);
    EXPECT_EQ(p.y, fit.picture.y);
    EXPECT_EQ(p.width, fit.picture.width);
    EXPECT_EQ(p.height, fit.picture.height);
    EXPECT_EQ(artScale, fit.scale);
    EXPECT_EQ(harness::capture().width, bufferWidth());

    paint(0, 0, windowWidth, windowHeight, ownColour);
    const Picture window = flipAndCapture();
    ASSERT_EQ(window.width, fit.window.width);
    ASSERT_EQ(window.height, fit.window.height);
    if (wholeMultiple(p)) {
        EXPECT_EQ(wrongPixels(window, harness::capture(), p), 0);
        return;
    }
    // Smooth scales blend neighbours; the bars stay black and the picture reaches every edge of
    // its place (the pixels there are not black: only picture pixel 0, 0 is).
    long barsNotBlack = 0, edgesBlack = 0;
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            const bool shownBlack = sameColour(window.at(x, y), black);
            if (!inPicture(p, x, y)) barsNotBlack += shownBlack ? 0 : 1;
            const bool edge = x == p.x + p.width - 1 || y == p.y + p.height - 1;
            if (inPicture(p, x, y) && edge) edgesBlack += shownBlack ? 1 : 0;
        }
    }
    EXPECT_EQ(barsNotBlack, 0);
    EXPECT_EQ(edgesBlack, 0);
}

// The window is painted magenta behind the game's back before each present of a change: what
// the present leaves magenta it did not draw. It must draw every window pixel the change alters,
// each as a whole present draws it, and nothing else matters. Windows of other tests on the same
// screen can uncover this one, which makes its next present whole: a change whose present left
// nothing alone is tried again.
TEST_P(ScaledWindow, APresentOfWhatChangedShowsWhatAWholePresentShows)
{
    const Fit fit = GetParam();
    ASSERT_TRUE(startInWindowOf(fit.window));
    ASSERT_EQ(al_get_display_option(display, ALLEGRO_SINGLE_BUFFER), 1) << "no present of changes alone";
    paint(0, 0, windowWidth, windowHeight, ownColour);
    Picture before = flipAndCapture();

    struct Change {
        int x, y, w, h;
    };
    std::vector<Change> changes = {{0, 0, 1, 1}, {799, 599, 1, 1}, {0, 300, 2, 3}, {797, 0, 3, 600},
                                   {0, 598, 800, 2}, {400, 300, 1, 1}, {123, 45, 87, 125}};
    std::mt19937 random(2026);
    for (int i = 0; i < 12; ++i) {
        const int w = 1 + static_cast<int>(random() % 60), h = 1 + static_cast<int>(random() % 60);
        changes.push_back({static_cast<int>(random() % (windowWidth - w + 1)),
                           static_cast<int>(random() % (windowHeight - h + 1)), w, h});
    }
    constexpr int tries = 3;
    for (const Change& c : changes) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " at " << c.x << ", " << c.y);
        long leftAlone = 0;
        for (int attempt = 0; attempt < tries && leftAlone == 0; ++attempt) {
            al_set_target_backbuffer(display);
            al_clear_to_color(al_map_rgb(magenta.r, magenta.g, magenta.b));
            paint(c.x, c.y, c.w, c.h, [&random](int, int) {
                return Pixel{static_cast<unsigned char>(random()), static_cast<unsigned char>(random()),
                             static_cast<unsigned char>(random() % 128), 255};
            });
            const Picture partial = flipAndCapture();
            const Picture whole = wholePresent();
            long altered = 0, missed = 0, drawnWrong = 0;
            for (int y = 0; y < whole.height; ++y) {
                for (int x = 0; x < whole.width; ++x) {
                    const bool drawn = !sameColour(partial.at(x, y), magenta);
                    const bool right = sameColour(partial.at(x, y), whole.at(x, y));
                    if (!sameColour(before.at(x, y), whole.at(x, y))) {
                        ++altered;
                        missed += right ? 0 : 1;
                    }
                    if (drawn && !right) ++drawnWrong;
                    if (!drawn && inPicture(picturePlacement(), x, y)) ++leftAlone;
                }
            }
            EXPECT_GT(altered, 0);
            EXPECT_EQ(missed, 0) << "of " << altered << " window pixels the change alters";
            EXPECT_EQ(drawnWrong, 0);
            before = whole;
        }
        EXPECT_GT(leftAlone, 0) << "no present of the change alone in " << tries << " tries";
    }
}

// Columns of the picture alternate black and full red, rows black and full green, so the red and
// green of a window pixel tell how much odd columns and odd rows weigh in it.
TEST_P(ScaledWindow, TheMouseMapsToThePicturePixelThatWeighsMostUnderIt)
{
    const Fit fit = GetParam();
    ASSERT_TRUE(startInWindowOf(fit.window));
    paint(0, 0, windowWidth, windowHeight, [](int x, int y) {
        return Pixel{static_cast<unsigned char>(x / artScale % 2 * 255), static_cast<unsigned char>(y / artScale % 2 * 255),
                     0, 255};
    });
    const Picture window = flipAndCapture();
    const PicturePlacement p = picturePlacement();
    // The odd pixels' share decides, unless it is this close to a half.
    constexpr int undecided = 3;
    auto heavier = [](int share, int mapped) {
        return std::abs(2 * share - 255) <= 2 * undecided || (share > 127) == (mapped % 2 == 1);
    };
    // Every pixel of every 11th row and column, bars included.
    long checked = 0, wrong = 0;
    auto check = [&](int x, int y) {
        harness::hold({x, y, 0, false});
        ALLEGRO_MOUSE_STATE state;
        readMouse(&state);
        const bool over = 0 <= state.x && state.x < windowWidth && 0 <= state.y && state.y < windowHeight;
        ++checked;
        if (over != inPicture(p, x, y)) {
            ++wrong;
        } else if (over && !(heavier(window.at(x, y).r, state.x) && heavier(window.at(x, y).g, state.y))) {
            ++wrong;
        }
    };
    constexpr int stride = 11;
    for (int y = stride / 2; y < window.height; y += stride) {
        for (int x = 0; x < window.width; ++x) check(x, y);
    }
    for (int x = stride / 2; x < window.width; x += stride) {
        for (int y = 0; y < window.height; ++y) check(x, y);
    }
    EXPECT_EQ(wrong, 0) << "of " << checked << " window pixels";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaledWindow, testing::ValuesIn(fits), fitName);

// ---- Waits that draw nothing ----

namespace {

constexpr Size twice{2 * windowWidth, 2 * windowHeight};

// What the window showed at the flips after a resize, with the picture drawn then.
struct Seen {
    long flips = 0;
    long wrong = 0;
};

void watchFlips(Seen& seen)
{
    harness::beforeWindowFlip([&seen] {
        ++seen.flips;
        seen.wrong += wrongPixels(harness::capture(al_get_backbuffer(display)), harness::capture(), picturePlacement());
    });
}

}  // namespace

// The title's hold flips nothing while it waits for a click, until the window is resized: the
// frame that sees it shows the title again, twice its size.
TEST(ScaledWindowWaits, TheTitlesHoldShowsTheTitleAgainAtOnceWhenTheWindowIsResized)
{
    harness::passFlipsToDisplay(true);
    harness::startGame();
    harness::hold({});
    constexpr long resizeAtPoll = 10;
    Seen seen;
    long pollOfResize = -1;
    harness::onPoll([&](const harness::Moment& m) {
        if (harness::moment().phase != harness::Phase::Title) return;
        if (pollOfResize < 0 && m.polls == resizeAtPoll) {
            ASSERT_TRUE(resizeWindow(twice));
            pollOfResize = m.polls;
            watchFlips(seen);
        } else if (pollOfResize >= 0) {
            throw harness::Stop{};  // the frame of the resize is over
        }
    });
    const bool stopped = harness::runUntilStopped([] { showTitleScreen(); });
    harness::onPoll({});
    harness::beforeWindowFlip({});
    ASSERT_TRUE(stopped) << "the title ended before its hold was resized";
    EXPECT_GE(seen.flips, 1);
    EXPECT_EQ(seen.wrong, 0);
}

// A press held on a control: the wait for its release reads the mouse and draws nothing, until
// the window is resized. (Windows of other tests on the same screen may uncover this one and
// bring more flips; each must show the picture.)
TEST(ScaledWindowWaits, TheWaitForAReleaseShowsThePictureAgainAtOnceWhenTheWindowIsResized)
{
    ASSERT_TRUE(startInWindowOf({windowWidth, windowHeight}));
    paint(0, 0, windowWidth, windowHeight, ownColour);
    flipDisplay();
    constexpr long resizeAtRead = 3, releaseAtRead = 6;
    Seen seen;
    harness::script([&](const harness::Moment& m) {
        if (m.mouseReads + 1 == resizeAtRead) {
            EXPECT_TRUE(resizeWindow(twice));
            watchFlips(seen);
        }
        return Input{700, 530, m.mouseReads + 1 < releaseAtRead ? 1 : 0, false};
    });
    mouse.buttons = 1;
    waitForRelease();
    harness::beforeWindowFlip({});
    EXPECT_GE(seen.flips, 1);
    EXPECT_EQ(seen.wrong, 0);
}

// ---- A whole trick ----

namespace {

// FNV-1a over the picture's 64-bit words, straight from the locked bitmap.
uint64_t hashOf(ALLEGRO_BITMAP* bitmap)
{
    const int w = al_get_bitmap_width(bitmap), h = al_get_bitmap_height(bitmap);
    ALLEGRO_LOCKED_REGION* region = al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    if (region == nullptr) return 0;
    uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const unsigned char*>(region->data) + y * region->pitch;
        for (int i = 0; i < 4 * w; i += 8) {
            uint64_t word;
            std::memcpy(&word, row + i, sizeof word);
            hash = (hash ^ word) * 1099511628211ull;
        }
    }
    al_unlock_bitmap(bitmap);
    return hash;
}

// The window pixel whose centre lies in the given picture pixel, as a person aims at what is shown.
Input toWindow(Input in)
{
    const PicturePlacement p = picturePlacement();
    const double across = static_cast<double>(p.width) / windowWidth;
    const double down = static_cast<double>(p.height) / windowHeight;
    in.x = p.x + static_cast<int>(std::floor((in.x + 0.5) * across));
    in.y = p.y + static_cast<int>(std::floor((in.y + 0.5) * down));
    return in;
}

const char* sampleName(const ALLEGRO_SAMPLE* sample)
{
    if (sample == placeSound) return "place";
    return sample == sweepSound ? "sweep" : "reveal";
}

// One line per rest, poll and sample, with its time; then the pictures flipped, in the order
// they appeared, each once however many flips it stayed (a waiting screen flips again when the
// window is uncovered, as windows of other tests on the same screen may do), each named by the
// place it first came in: the pictures are larger at a larger art scale, so it is the order of
// new and repeated pictures that must not change; then how often each screen and operation began.
std::vector<std::string> describeRun(const std::vector<uint64_t>& pictures)
{
    std::vector<std::string> lines;
    char line[128];
    for (const harness::Record& r : harness::log()) {
        if (r.kind == Event::Flip) continue;
        if (r.kind == Event::Rest) {
            std::snprintf(line, sizeof line, "%.6f rest %.6f", r.time, r.seconds);
        } else if (r.kind == Event::Poll) {
            std::snprintf(line, sizeof line, "%.6f poll", r.time);
        } else {
            std::snprintf(line, sizeof line, "%.6f sample %s %.3f %.3f", r.time, sampleName(r.sample), r.gain,
                          r.speed);
        }
        lines.emplace_back(line);
    }
    std::vector<uint64_t> firstSeen;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (i > 0 && pictures[i] == pictures[i - 1]) continue;
        const auto seen = std::find(firstSeen.begin(), firstSeen.end(), pictures[i]);
        if (seen == firstSeen.end()) firstSeen.push_back(pictures[i]);
        std::snprintf(line, sizeof line, "picture %td", std::find(firstSeen.begin(), firstSeen.end(), pictures[i]) - firstSeen.begin());
        lines.emplace_back(line);
    }
    for (int phase = 0; phase <= static_cast<int>(harness::Phase::Shutdown); ++phase) {
        std::snprintf(line, sizeof line, "phase %d begun %ld times", phase,
                      harness::timesBegun(static_cast<harness::Phase>(phase)));
        lines.emplace_back(line);
    }
    return lines;
}

// Plays the scripted trick in a process of its own (the game runs once per process) in a window
// of the given size, aiming every press at the scaled position; returns the run's lines, or
// nothing if it failed.
std::vector<std::string> playTrickInWindowOf(Size size)
{
    char path[] = "/tmp/scaled-window-XXXXXX";
    const int file = mkstemp(path);
    if (file < 0) return {};
    close(file);
    const pid_t child = fork();
    if (child == 0) {
        if (!startInWindowOf(size)) _exit(1);
        harness::clearLog();
        std::srand(2026);
        std::vector<uint64_t> pictures;
        harness::onFlip([&pictures](const harness::Moment&) { pictures.push_back(hashOf(backBuffer)); });
        harness::Player player;
        harness::planEveryScreen(player);
        harness::script([&player](const harness::Moment& m) { return toWindow(player.next(m)); });
        try {
            showTitleScreen();
            runMainTableScreen();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "the scripted trick failed: %s\n", e.what());
            _exit(1);
        }
        std::FILE* out = std::fopen(path, "w");
        for (const std::string& line : describeRun(pictures)) std::fprintf(out, "%s\n", line.c_str());
        std::fclose(out);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::vector<std::string> lines;
    std::FILE* in = std::fopen(path, "r");
    char line[256];
    while (in != nullptr && std::fgets(line, sizeof line, in) != nullptr) lines.emplace_back(line);
    if (in != nullptr) std::fclose(in);
    std::remove(path);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return lines;
}

}  // namespace

// Every press of the trick lands on its control however large the picture is shown, and what the
// game does and draws does not depend on the window's size.
TEST(ScaledWindowTrick, PlayedAtTheScaledPositionsItGoesThroughTheFramesRestsAndPicturesOfThePicturesOwnSize)
{
    const std::vector<std::string> own = playTrickInWindowOf({windowWidth, windowHeight});
    ASSERT_GT(own.size(), 1000u) << "the trick did not play through in a window of the picture's size";
    for (const Size size : {twice, Size{1000, 700}}) {
        SCOPED_TRACE(testing::Message() << "window " << size.width << " x " << size.height);
        const std::vector<std::string> scaled = playTrickInWindowOf(size);
        ASSERT_FALSE(scaled.empty()) << "the trick did not play through";
        size_t same = 0;
        while (same < own.size() && same < scaled.size() && own[same] == scaled[same]) ++same;
        EXPECT_EQ(same, own.size()) << "first difference at line " << same << ": "
                                    << (same < own.size() ? own[same] : "(end)") << " against "
                                    << (same < scaled.size() ? scaled[same] : "(end)");
        EXPECT_EQ(scaled.size(), own.size());
    }
}

// ---- The art scales ----

namespace {

// A piece of the sheet at the art scale, as the game draws it.
harness::Picture pieceAtScale(const SheetPiece& piece) { return harness::pieceOf(atlas::atScale(piece, artScale)); }

// How many opaque pixels of the piece at the art scale do not show at picture position (x, y).
int missesOf(const Picture& shown, const SheetPiece& piece, float x, float y)
{
    return harness::misses(shown, pieceAtScale(piece), static_cast<int>(x) * artScale, static_cast<int>(y) * artScale);
}

// Every column of the shown rectangle is a column of the piece: a piece drawn wider than the sheet
// has it, nearest pixel by nearest pixel. Returns the columns that are none.
int columnsNotOfPiece(const Picture& shown, const SheetPiece& piece, int x, int y, int width)
{
    const Picture art = pieceAtScale(piece);
    auto column = [](const Picture& p, int left, int top, int i) {
        std::vector<uint32_t> c;
        for (int j = 0; j < p.height && top + j < p.height; ++j) {
            const Pixel px = p.at(left + i, top + j);
            c.push_back(static_cast<uint32_t>(px.r) << 16 | px.g << 8 | px.b);
        }
        return c;
    };
    std::set<std::vector<uint32_t>> artColumns;
    for (int i = 0; i < art.width; ++i) {
        std::vector<uint32_t> c;
        for (int j = 0; j < art.height; ++j) {
            const Pixel px = art.at(i, j);
            c.push_back(static_cast<uint32_t>(px.r) << 16 | px.g << 8 | px.b);
        }
        if (art.at(i, 0).a == 255) artColumns.insert(c);
    }
    const Picture region = harness::cut(shown, x * artScale, y * artScale, width * artScale, art.height);
    int stray = 0;
    for (int i = 0; i < region.width; ++i) {
        const bool opaqueColumn = art.at(i * art.width / region.width, 0).a == 255;
        if (opaqueColumn && artColumns.count(column(region, 0, 0, i)) == 0) ++stray;
    }
    return stray;
}

// A waiting screen's first two polls with the pointer away from its controls, its first frame
// drawn and checked at the second, then the click it was going to get.
harness::WaitScript checkedFirst(std::function<void()> check, harness::WaitScript then)
{
    return [check = std::move(check), then = std::move(then)](long poll) {
        if (poll == 2) check();
        return poll <= 2 ? harness::awayFromControls : then(poll - 2);
    };
}

class ArtScale : public testing::TestWithParam<int> {};

std::string scaleName(const testing::TestParamInfo<int>& info) { return "Times" + std::to_string(info.param); }

}  // namespace

// At twice and three times the picture's size every screen shows the sheet's pieces of that
// scale, pixel for pixel where they are drawn unscaled: the cards dealt, laid in the grid and
// revealed, the deck, the buttons, the boxes and the title's logo.
TEST_P(ArtScale, EveryScreenShowsThePiecesPaintedAtItsScale)
{
    const int k = GetParam();
    ASSERT_TRUE(startInWindowOf({windowWidth * k, windowHeight * k}));
    ASSERT_EQ(artScale, k);
    std::srand(2026);
    harness::Player player;
    int checkedScreens = 0;
    player.dealingWait = checkedFirst([&] {
        const Picture shown = harness::capture();
        for (int i = 1; i < dealtCardCount; i += 2) {
            EXPECT_EQ(missesOf(shown, atlas::cardFaceOf(drawnCards[i]), static_cast<float>(cardX[i]),
                               static_cast<float>(cardY[i])), 0) << "dealt card " << i;
        }
        EXPECT_EQ(missesOf(shown, atlas::continueDealing, 650, 515), 0);
        EXPECT_EQ(missesOf(shown, atlas::deckPiece, deckPointX, deckPointY), 0);
        ++checkedScreens;
    }, player.dealingWait);
    player.idle();  // the frame that deals
    player.idle();  // the controls drawn, nothing under the pointer
    player.then([&] {
        const Picture shown = harness::capture();
        for (int s = 0; s < slotCount; ++s) {
            EXPECT_EQ(missesOf(shown, atlas::cardFaceOf(slotCard[s]), static_cast<float>(cardX[s]),
                               static_cast<float>(cardY[s])), 0) << "grid slot " << s;
        }
        for (int i = 1; i < atlas::menuButtonCount; ++i) {
            EXPECT_EQ(missesOf(shown, atlas::menuButton(i), 650, 448 + 35 * static_cast<float>(i)), 0) << "menu " << i;
        }
        for (int row = 0; row < gridRows; ++row) {
            EXPECT_EQ(missesOf(shown, atlas::rowBox, 606, 90 + 124 * static_cast<float>(row)), 0) << "row box " << row;
        }
        ++checkedScreens;
    });
    player.revealWait = checkedFirst([&] {
        const Picture shown = harness::capture();
        int bright = 0;
        for (int s = 0; s < slotCount; ++s) {
            bright += missesOf(shown, atlas::cardFaceOf(slotCard[s]), static_cast<float>(cardX[s]),
                               static_cast<float>(cardY[s])) == 0;
        }
        EXPECT_EQ(bright, 2) << "the pair alone shown as the sheet has it";
        EXPECT_EQ(missesOf(shown, atlas::continueReveal, 650, 515), 0);
        ++checkedScreens;
    }, player.revealWait);
    player.settingsPanel = checkedFirst([&] {
        EXPECT_EQ(missesOf(harness::capture(), atlas::closeButton, 315, 350), 0);
        ++checkedScreens;
    }, harness::clicksThrough({HOT_DECK_24, HOT_ANIMATIONS, HOT_SETTINGS_OK}));
    player.click(over(HOT_ROW_1));
    player.click(over(HOT_ROW_3));
    player.click(over(HOT_MENU_REVEAL));
    player.click(over(HOT_MENU_SETTINGS));
    player.click(over(HOT_MENU_EXIT));
    harness::script([&player](const harness::Moment& m) { return toWindow(player.next(m)); });

    showTitleScreen();
    EXPECT_EQ(columnsNotOfPiece(harness::capture(canvas), atlas::titleLogo, 160, 140, 490), 0) << "the title's logo";
    runMainTableScreen();
    EXPECT_EQ(checkedScreens, 4);
}

// Taking the grid's cards off draws each frame only where a card left, at every art scale: every
// frame the window shows is the whole frame, the cards left as the sheet paints them and the
// table where the others lay.
TEST_P(ArtScale, SweepingTheGridShowsEveryFrameWhole)
{
    const int k = GetParam();
    ASSERT_TRUE(startInWindowOf({windowWidth * k, windowHeight * k}));
    harness::layGrid();
    const Picture table = harness::capture(background);
    std::vector<Picture> shown, drawn;
    harness::beforeWindowFlip([&] {
        shown.push_back(harness::capture(al_get_backbuffer(display)));
        drawn.push_back(harness::capture());
    });
    sweepGrid();
    harness::beforeWindowFlip({});
    ASSERT_EQ(shown.size(), static_cast<size_t>(slotCount));
    for (int frame = 0; frame < slotCount; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        EXPECT_TRUE(shown[frame] == drawn[frame]) << "the window shows the back buffer";
        const int left = slotCount - 1 - frame;
        for (int s = 0; s < slotCount; ++s) {
            if (s < left) {
                EXPECT_EQ(missesOf(drawn[frame], atlas::cardFaceOf(slotCard[s]), static_cast<float>(cardX[s]),
                                   static_cast<float>(cardY[s])), 0) << "slot " << s;
            } else {
                EXPECT_TRUE(drawn[frame].sameRegion(table, cardX[s] * k, cardY[s] * k, atlas::cardWidth * k,
                                                    atlas::cardHeight * k)) << "slot " << s << " taken off";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ArtScale, testing::Values(2, 3), scaleName);

namespace {

// A moment of the scripted trick: the poll of a screen at which the window is resized, the
// picture then being judged at its next poll, after its frame has drawn.
struct Moment {
    const char* name;
    std::function<bool(const harness::Moment&)> at;  // the poll of the resize
};

bool tableFrame(const harness::Moment& m, long frame) { return m.phase == harness::Phase::Table && m.tableFrames == frame; }
bool waitPoll(const harness::Moment& m, harness::Phase around, long poll)
{
    return m.phase == harness::Phase::ContinueWait && harness::inside(around) && m.phasePolls() == poll;
}

const Moment moments[] = {
    {"TitleHold", [](const harness::Moment& m) { return m.phase == harness::Phase::Title && m.phasePolls() == 5; }},
    {"DealingWait", [](const harness::Moment& m) { return waitPoll(m, harness::Phase::Deal, 1); }},
    {"Table", [](const harness::Moment& m) { return tableFrame(m, 2); }},
    {"RevealWait", [](const harness::Moment& m) { return waitPoll(m, harness::Phase::Reveal, 1); }},
    {"Settings", [](const harness::Moment& m) { return m.phase == harness::Phase::Settings && m.phasePolls() == 4; }},
};

void PrintTo(const Moment& moment, std::ostream* out) { *out << moment.name; }

// The trick of planEveryScreen in a process of its own (the game runs once per process), in a
// window opened at `opened`, resized to `resized` at the moment's poll (not when the two are
// alike); the back buffer's hash at the poll after, or 0 if the run failed. The cards are dealt
// without flights, which only take time here.
uint64_t pictureAfter(const Moment& moment, Size opened, Size resized)
{
    int ends[2];
    if (pipe(ends) != 0) return 0;
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        if (!startInWindowOf(opened)) _exit(1);
        harness::passFlipsToDisplay(false);  // only the back buffer is judged
        std::srand(2026);
        animationsOn = 0;
        harness::Player player;
        harness::planEveryScreen(player);
        harness::script([&player](const harness::Moment& m) { return toWindow(player.next(m)); });
        bool resizedNow = false;
        harness::onPoll([&](const harness::Moment& m) {
            if (resizedNow) {
                const uint64_t hash = hashOf(backBuffer);
                if (write(ends[1], &hash, sizeof hash) != sizeof hash) _exit(1);
                _exit(0);
            }
            if (!moment.at(m)) return;
            if ((resized.width != opened.width || resized.height != opened.height) && !resizeWindow(resized)) _exit(1);
            resizedNow = true;
        });
        showTitleScreen();
        runMainTableScreen();
        _exit(1);  // the moment never came
    }
    close(ends[1]);
    uint64_t hash = 0;
    if (read(ends[0], &hash, sizeof hash) != sizeof hash) hash = 0;
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? hash : 0;
}

class RemadeAtScale : public testing::TestWithParam<Moment> {};

std::string momentName(const testing::TestParamInfo<Moment>& info) { return info.param.name; }

}  // namespace

// A window resized to another art scale draws every picture again at once: what each screen shows
// after its next frame is, pixel for pixel, what it shows in a window that had that size from the
// start, and what going back shows is what the picture's own size showed.
TEST_P(RemadeAtScale, AResizeShowsWhatTheNewScaleShowsFromTheStart)
{
    const Moment& moment = GetParam();
    constexpr Size own{windowWidth, windowHeight};
    const uint64_t atOwnSize = pictureAfter(moment, own, own);
    ASSERT_NE(atOwnSize, 0u) << "the trick did not reach the moment";
    for (const Size size : {twice, Size{3 * windowWidth, 3 * windowHeight}}) {
        SCOPED_TRACE(testing::Message() << "window " << size.width << " x " << size.height);
        const uint64_t fromStart = pictureAfter(moment, size, size);
        ASSERT_NE(fromStart, 0u) << "the trick did not reach the moment";
        EXPECT_EQ(pictureAfter(moment, own, size), fromStart) << "resized to it";
        EXPECT_EQ(pictureAfter(moment, size, own), atOwnSize) << "resized back from it";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, RemadeAtScale, testing::ValuesIn(moments), momentName);
