// What the window shows. Flips copy to the window only what changed, and waiting screens flip only
// when their picture changes; a whole trick played so must show the window every picture the
// plain scheme shows (every flip copying the whole picture, every wait frame flipped), in the same
// order. A driver that discards the window's back buffer at a flip still gets the right picture.
// Windows of other sizes are in scaled_window_test.cpp.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app.h"
#include "core/game_state.h"
#include "platform/platform.h"
#include "harness/harness.h"
#include "harness/player.h"
#include "input/input.h"
#include "screens/screens.h"

using harness::Picture;

namespace {

// FNV-1a over the pixels, read straight from the locked bitmap: a trick has thousands of flips.
uint64_t hashOf(ALLEGRO_BITMAP* bitmap)
{
    const int w = al_get_bitmap_width(bitmap), h = al_get_bitmap_height(bitmap);
    ALLEGRO_LOCKED_REGION* region =
        al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    if (region == nullptr) return 0;
    uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const unsigned char*>(region->data) + y * region->pitch;
        for (int i = 0; i < 4 * w; ++i) hash = (hash ^ row[i]) * 1099511628211ull;
    }
    al_unlock_bitmap(bitmap);
    return hash;
}

Picture windowPicture() { return harness::capture(al_get_backbuffer(display)); }

// One flip as the window received it, beside the picture the game drew.
struct Shown {
    uint64_t window;
    uint64_t drawn;
};

// The title, then the trick that passes every screen, through the main loop until its exit button.
void playEveryScreen()
{
    harness::Player player;
    harness::planEveryScreen(player);
    player.play();
    showTitleScreen();
    runMainTableScreen();
}

// Plays the scripted trick in a process of its own (the game runs once per process) and returns
// what every flip showed, or nothing if the child failed.
std::vector<Shown> playInChild(bool wholeFrames, bool *singleBuffered)
{
    char path[] = "/tmp/window-picture-XXXXXX";
    const int file = mkstemp(path);
    if (file < 0) return {};
    close(file);
    const pid_t child = fork();
    if (child == 0) {
        harness::passFlipsToDisplay(true);
        drawWholeFrames(wholeFrames);
        harness::startGame();
        std::srand(2026);
        std::FILE* out = std::fopen(path, "w");
        std::fprintf(out, "%d\n", al_get_display_option(display, ALLEGRO_SINGLE_BUFFER));
        harness::beforeWindowFlip([out] {
            std::fprintf(out, "%llx %llx\n", static_cast<unsigned long long>(hashOf(al_get_backbuffer(display))),
                         static_cast<unsigned long long>(hashOf(backBuffer)));
        });
        try {
            playEveryScreen();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "the scripted trick failed: %s\n", e.what());
            _exit(1);
        }
        std::fclose(out);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::vector<Shown> shown;
    std::FILE* in = std::fopen(path, "r");
    int single = 0;
    unsigned long long window = 0, drawn = 0;
    if (in != nullptr && std::fscanf(in, "%d", &single) == 1) {
        while (std::fscanf(in, "%llx %llx", &window, &drawn) == 2) shown.push_back({window, drawn});
    }
    if (in != nullptr) std::fclose(in);
    std::remove(path);
    *singleBuffered = single == 1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return shown;
}

// The pictures in the order they appeared, each as long as it stayed.
std::vector<uint64_t> distinctInTurn(const std::vector<Shown>& shown)
{
    std::vector<uint64_t> pictures;
    for (const Shown& s : shown) {
        if (pictures.empty() || pictures.back() != s.window) pictures.push_back(s.window);
    }
    return pictures;
}

size_t firstWindowNotDrawn(const std::vector<Shown>& shown)
{
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].window != shown[i].drawn) return i;
    }
    return shown.size();
}

}  // namespace

TEST(WindowPicture, AWholeTrickShowsEveryPictureOfThePlainSchemeInTheSameOrder)
{
    bool singleBuffered = false, plainSingleBuffered = false;
    const std::vector<Shown> changes = playInChild(false, &singleBuffered);
    const std::vector<Shown> plain = playInChild(true, &plainSingleBuffered);
    ASSERT_FALSE(changes.empty()) << "the trick did not play through";
    ASSERT_FALSE(plain.empty()) << "the trick did not play through in the plain scheme";
    EXPECT_TRUE(singleBuffered) << "the flips that show only changes were not exercised";

    // In both, every flip showed the window exactly the picture the game had drawn.
    EXPECT_EQ(firstWindowNotDrawn(changes), changes.size()) << "of " << changes.size() << " flips";
    EXPECT_EQ(firstWindowNotDrawn(plain), plain.size()) << "of " << plain.size() << " flips";

    // The same pictures in the same order; only the repeats of waiting frames are gone.
    const std::vector<uint64_t> seen = distinctInTurn(changes), plainSeen = distinctInTurn(plain);
    EXPECT_GT(plainSeen.size(), 1000u) << "the trick shows its animations";
    ASSERT_EQ(seen.size(), plainSeen.size());
    for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], plainSeen[i]) << "picture " << i;
    EXPECT_LT(changes.size(), plain.size()) << "waiting frames that change nothing are not flipped";
    std::printf("%zu flips (plain: %zu), %zu pictures\n", changes.size(), plain.size(), seen.size());
}

TEST(WindowPicture, ADriverThatDiscardsItsBackBufferAtAFlipStillGetsEveryPicture)
{
    askForSingleBuffer(false);
    harness::passFlipsToDisplay(true);
    harness::discardAtWindowFlips(true);
    harness::startGame();
    ASSERT_EQ(al_get_display_option(display, ALLEGRO_SINGLE_BUFFER), 0);
    std::srand(7);
    long flips = 0, wrong = 0;
    harness::beforeWindowFlip([&] {
        ++flips;
        if (!(windowPicture() == harness::capture())) ++wrong;
    });
    playEveryScreen();
    EXPECT_GT(flips, 1000);
    EXPECT_EQ(wrong, 0);
}
