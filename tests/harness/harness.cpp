// The wrapped library calls and the harness state behind them.
#include "harness/harness.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

#include "app/app.h"
#include "core/game_state.h"
#include "core/platform.h"
#include "gfx/gfx.h"

extern "C" {
void __real_al_flip_display(void);
bool __real_al_install_audio(void);
}

namespace harness {
namespace {

// A loop that never ends is a failed test, not a hung one.
constexpr long maxFlips = 5'000'000;
constexpr long maxReadsWithoutPoll = 2'000'000;
constexpr double maxVirtualSeconds = 100'000.0;
constexpr size_t maxRecords = 2'000'000;  // since the log was last cleared: a wait that never ends

Moment current;
long readsSincePoll = 0;
std::vector<Record> events;
Script inputScript = [](const Moment&) { return Input{}; };
std::function<void(const Moment&)> flipHook;
std::function<void(const Moment&)> pollHook;
Input lastInput;
bool soundDeviceMissing = false;
bool flipsToDisplay = false;
std::function<void()> windowFlipHook;
bool discardingFlips = false;
int reserveCalls = 0;

Input readInput()
{
    if (++readsSincePoll > maxReadsWithoutPoll) throw std::runtime_error("mouse read without end");
    lastInput = inputScript(current);
    return lastInput;
}

}  // namespace

std::string describe(const Pixel& p)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", p.r, p.g, p.b, p.a);
    return text;
}

bool Picture::operator==(const Picture& o) const
{
    return width == o.width && height == o.height && pixels == o.pixels;
}

int Picture::differences(const Picture& o, int x, int y, int w, int h) const
{
    int count = 0;
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) count += at(i, j) != o.at(i, j) ? 1 : 0;
    }
    return count;
}

void script(Script s) { inputScript = std::move(s); }
void hold(const Input& in)
{
    inputScript = [in](const Moment&) { return in; };
}

Script byPoll(std::vector<Step> steps)
{
    const long base = current.polls;
    return [steps = std::move(steps), base](const Moment& m) {
        Input in;
        for (const Step& step : steps) {
            if (m.polls + 1 - base >= step.fromPoll) in = step.input;
        }
        return in;
    };
}

void onFlip(std::function<void(const Moment&)> hook) { flipHook = std::move(hook); }
void onPoll(std::function<void(const Moment&)> hook) { pollHook = std::move(hook); }

const Moment& moment() { return current; }
const std::vector<Record>& log() { return events; }
std::vector<Record> recordsOf(Event kind)
{
    std::vector<Record> found;
    for (const Record& r : events) {
        if (r.kind == kind) found.push_back(r);
    }
    return found;
}
void clearLog() { events.clear(); }

testing::AssertionResult endsWithClosingFade()
{
    constexpr size_t steps = 30;
    if (events.size() < 2 * steps) return testing::AssertionFailure() << "only " << events.size() << " events";
    for (size_t i = events.size() - 2 * steps; i < events.size(); i += 2) {
        if (events[i].kind != Event::Rest || events[i].seconds != 0.03 || events[i + 1].kind != Event::Flip) {
            return testing::AssertionFailure() << "event " << i << " is not a rest of 0.03 s before a flip";
        }
    }
    return testing::AssertionSuccess();
}

void startGame()
{
    if (chdir(GAME_DATA_DIR) != 0) throw std::runtime_error("no data directory " GAME_DATA_DIR);
    showInWindow(flipsToDisplay);
    initGame();
    buildCardFaces();
    targetBackBuffer();
    clearLog();
}

void withoutSoundDevice() { soundDeviceMissing = true; }
int reserveSampleCalls() { return reserveCalls; }
void passFlipsToDisplay(bool on)
{
    flipsToDisplay = on;
    showInWindow(on);
}

void beforeWindowFlip(std::function<void()> hook) { windowFlipHook = std::move(hook); }
void discardAtWindowFlips(bool on) { discardingFlips = on; }

Picture captureRegion(ALLEGRO_BITMAP* bitmap, int x, int y, int w, int h)
{
    if (bitmap == nullptr) bitmap = backBuffer;
    Picture picture;
    picture.width = w;
    picture.height = h;
    picture.pixels.resize(static_cast<size_t>(w * h));
    ALLEGRO_LOCKED_REGION* region =
        al_lock_bitmap_region(bitmap, x, y, w, h, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    if (region == nullptr) throw std::runtime_error("cannot lock bitmap");
    for (int j = 0; j < h; ++j) {
        const auto* row = static_cast<const unsigned char*>(region->data) + j * region->pitch;
        for (int i = 0; i < w; ++i) {
            const unsigned char* p = row + 4 * i;
            picture.pixels[static_cast<size_t>(j * w + i)] = Pixel{p[0], p[1], p[2], p[3]};
        }
    }
    al_unlock_bitmap(bitmap);
    return picture;
}

Picture capture(ALLEGRO_BITMAP* bitmap)
{
    if (bitmap == nullptr) bitmap = backBuffer;
    return captureRegion(bitmap, 0, 0, al_get_bitmap_width(bitmap), al_get_bitmap_height(bitmap));
}

}  // namespace harness

using namespace harness;

extern "C" {

void __wrap_al_flip_display(void)
{
    events.push_back({Event::Flip, current.now});
    if (++current.flips > maxFlips) throw std::runtime_error("flips without end");
    if (flipsToDisplay) {
        if (windowFlipHook) windowFlipHook();
        __real_al_flip_display();
        if (discardingFlips) al_clear_to_color(al_map_rgb(255, 0, 255));
    }
    if (flipHook) flipHook(current);
}

void __wrap_al_rest(double seconds)
{
    Record r{Event::Rest, current.now};
    r.seconds = seconds;
    events.push_back(r);
    current.now += seconds;
    if (current.now > maxVirtualSeconds) throw std::runtime_error("virtual time without end");
    if (events.size() > maxRecords) throw std::runtime_error("rests without end");
}

// The game's clock is the virtual one: pacing then asks for exactly the rests it is given.
double __wrap_al_get_time(void) { return current.now; }

void __wrap_al_get_mouse_state(ALLEGRO_MOUSE_STATE* state)
{
    const Input in = readInput();
    ++current.mouseReads;
    *state = ALLEGRO_MOUSE_STATE{};
    state->x = in.x;
    state->y = in.y;
    state->buttons = in.buttons;
    state->display = display;
}

void __wrap_al_get_keyboard_state(ALLEGRO_KEYBOARD_STATE* state)
{
    // The poll reads the mouse just before: the keyboard follows the same scripted input.
    readsSincePoll = 0;
    ++current.polls;
    events.push_back({Event::Poll, current.now});
    *state = ALLEGRO_KEYBOARD_STATE{};
    state->display = display;
    if (lastInput.escape) {
        state->__key_down__internal__[ALLEGRO_KEY_ESCAPE / 32] |= 1u << (ALLEGRO_KEY_ESCAPE % 32);
    }
    if (pollHook) pollHook(current);
}

bool __wrap_al_play_sample(ALLEGRO_SAMPLE* sample, float gain, float pan, float speed,
                           ALLEGRO_PLAYMODE mode, ALLEGRO_SAMPLE_ID* id)
{
    Record r{Event::Sample, current.now};
    r.sample = sample;
    r.gain = gain;
    r.pan = pan;
    r.speed = speed;
    r.mode = mode;
    r.keptId = id != nullptr;
    events.push_back(r);
    return true;
}

// Tests play with a sound device whatever the machine has; samples are logged, never heard.
// The real call still runs: loading samples needs the audio add-on set up, device or not.
bool __wrap_al_install_audio(void)
{
    __real_al_install_audio();
    return !soundDeviceMissing;
}

bool __wrap_al_reserve_samples(int)
{
    ++reserveCalls;
    return true;
}

}  // extern "C"
