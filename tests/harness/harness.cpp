// The wrapped library calls and the harness state behind them.
#include "harness/harness.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "app/app.h"
#include "core/game_state.h"
#include "platform/platform.h"
#include "gfx/atlas.h"
#include "gfx/gfx.h"
#include "input/input.h"

extern "C" {
void __real_al_flip_display(void);
bool __real_al_install_audio(void);
bool __real_al_get_next_event(ALLEGRO_EVENT_QUEUE* queue, ALLEGRO_EVENT* event);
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
bool windowKeptAfterGame = false;
std::function<void()> windowFlipHook;
bool discardingFlips = false;
int reserveCalls = 0;
// The default voice of a machine with a sound device: the samples are never heard, but the game
// closes the output and opens it again.
bool voiceOn = true;
std::vector<VoiceSwitch> voiceLog;

// The reserved sample instances as the library's mixer keeps them: a sample takes a free one and
// holds it until the output has played it whole (or it is stopped). The output plays while it is
// open, and after an opening only once it has begun to pull, openingDelay later.
struct Instance {
    int id = 0;            // the play holding it
    double left = 0.0;     // seconds of it the output has still to play; 0: free
    size_t played = 0;     // its entry in plays
};
std::vector<Instance> instances;
std::vector<PlayedSample> plays;
double openingDelay = 0.0;
double pullsFrom = 0.0;   // the output pulls from then on while it is open
double mixedUpTo = 0.0;   // the virtual time the instances have been brought up to
int lastPlayId = 0;

// Brings the instances up to now: the output has pulled the time since, while open and begun.
void advanceMixer()
{
    const double from = std::max(mixedUpTo, pullsFrom);
    const double pulled = voiceOn ? std::max(0.0, current.now - from) : 0.0;
    mixedUpTo = current.now;
    if (pulled <= 0.0) return;
    for (Instance& i : instances) {
        if (i.left <= 0.0) continue;
        PlayedSample& p = plays[i.played];
        if (p.heardFrom == std::numeric_limits<double>::infinity()) p.heardFrom = from;
        i.left = std::max(0.0, i.left - pulled);
    }
}

// The parts running, outermost first, each with the counts when it began and those of the parts
// it has run inside it.
struct Running {
    Phase phase;
    long pollsAtStart, flipsAtStart;
    long nestedPolls = 0, nestedFlips = 0;
};
std::vector<Running> running;
std::vector<long> begun(static_cast<size_t>(Phase::Shutdown) + 1);

void enter(Phase phase)
{
    running.push_back({phase, current.polls, current.flips});
    ++begun[static_cast<size_t>(phase)];
    current.phase = phase;
    current.phaseStart = current.polls;
}

void leave()
{
    const Running done = running.back();
    running.pop_back();
    if (!running.empty()) {
        running.back().nestedPolls += current.polls - done.pollsAtStart;
        running.back().nestedFlips += current.flips - done.flipsAtStart;
    }
    current.phase = running.empty() ? Phase::Outside : running.back().phase;
    current.phaseStart = running.empty() ? 0 : running.back().pollsAtStart;
}

// Marks a phase as running while it lives; a Stop thrown through it ends it too.
struct Within {
    explicit Within(Phase phase) { enter(phase); }
    ~Within() { leave(); }
    Within(const Within&) = delete;
    Within& operator=(const Within&) = delete;
};

// An event source of the harness's own, set up when first asked for; it lives as long as the process.
struct UserSource {
    ALLEGRO_EVENT_SOURCE source;
    bool made = false;
    ALLEGRO_EVENT_SOURCE* get()
    {
        if (!made) {
            al_init_user_event_source(&source);
            made = true;
        }
        return &source;
    }
};

// A user event source that stands for the window system.
ALLEGRO_EVENT_SOURCE* windowSystem()
{
    static UserSource windowSystemSource;
    ALLEGRO_EVENT_SOURCE* source = windowSystemSource.get();
    al_register_event_source(windowEvents, source);  // once per queue; again does nothing
    return source;
}

void emitWindowEvent(ALLEGRO_EVENT& event)
{
    if (windowEvents == nullptr) throw std::logic_error("no window to send an event to");
    al_emit_user_event(windowSystem(), &event, nullptr);
}

// The mouse's events come from the harness, as its state does: the X server's own pointer, which
// no test moves, sends none to the game.
ALLEGRO_EVENT_SOURCE* scriptedMouse()
{
    static UserSource mouseSource;
    return mouseSource.get();
}

Input readInput()
{
    if (++readsSincePoll > maxReadsWithoutPoll) throw std::runtime_error("mouse read without end");
    lastInput = inputScript(current);
    return lastInput;
}

}  // namespace

// The table's controls as the main table draws them: menu button i at (650, 448 + 35 i), row
// box i at (606, 90 + 124 i).
constexpr float menuX = 650, menuTop = 448, menuPitch = 35;
constexpr float rowBoxX = 606, rowBoxTop = 90, rowPitch = 124;
constexpr float gridLeft = 160, gridTop = 60, gridColumnPitch = 90, gridRowPitch = 125;
constexpr float captionX = 40, captionY = 20;

Input over(int hotId)
{
    for (const HotRect& rect : hotRects) {
        if (rect.id == hotId) return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 0, false};
    }
    throw std::logic_error("no control has hot id " + std::to_string(hotId));
}

Input pressed(Input in)
{
    in.buttons = 1;
    return in;
}

Input withEscape(Input in)
{
    in.escape = true;
    return in;
}

Input byTouch(Input in)
{
    in.touch = true;
    return in;
}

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
void resetScripting()
{
    hold({});
    flipHook = nullptr;
    pollHook = nullptr;
}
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
bool inside(Phase phase)
{
    for (const Running& r : running) {
        if (r.phase == phase) return true;
    }
    return false;
}
long ownPolls()
{
    return running.empty() ? 0 : current.polls - running.back().pollsAtStart - running.back().nestedPolls;
}
long ownFlips()
{
    return running.empty() ? 0 : current.flips - running.back().flipsAtStart - running.back().nestedFlips;
}
long timesBegun(Phase phase) { return begun[static_cast<size_t>(phase)]; }
const std::vector<Record>& log() { return events; }
std::vector<Record> recordsOf(Event kind)
{
    std::vector<Record> found;
    for (const Record& r : events) {
        if (r.kind == kind) found.push_back(r);
    }
    return found;
}
namespace {
// The samples still on an instance stay, their instances pointing at them anew.
void forgetPlayedSamples()
{
    std::vector<PlayedSample> kept;
    for (Instance& i : instances) {
        if (i.left <= 0.0) continue;
        kept.push_back(plays[i.played]);
        i.played = kept.size() - 1;
    }
    plays = std::move(kept);
}

}  // namespace

void clearLog()
{
    events.clear();
    forgetPlayedSamples();
    forgetPieceDraws();
}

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

void pressKeyOnWindow(int keycode)
{
    ALLEGRO_EVENT event = {};
    event.type = ALLEGRO_EVENT_KEY_DOWN;
    event.keyboard.keycode = keycode;
    emitWindowEvent(event);
}

void clickCloseBox()
{
    ALLEGRO_EVENT event = {};
    event.type = ALLEGRO_EVENT_DISPLAY_CLOSE;
    emitWindowEvent(event);
}

void askToRepaint()
{
    ALLEGRO_EVENT event = {};
    event.type = ALLEGRO_EVENT_DISPLAY_EXPOSE;
    emitWindowEvent(event);
}

void withoutSoundDevice() { soundDeviceMissing = true; }
bool voicePlaying() { return voiceOn; }
const std::vector<VoiceSwitch>& voiceSwitches() { return voiceLog; }
void outputBeginsAfterOpening(double seconds) { openingDelay = seconds; }
const std::vector<PlayedSample>& playedSamples()
{
    advanceMixer();
    return plays;
}

namespace {
void emitMouse(ALLEGRO_EVENT_TYPE type, int x, int y, int button)
{
    ALLEGRO_EVENT event = {};
    event.type = type;
    event.mouse.x = x;
    event.mouse.y = y;
    event.mouse.button = static_cast<unsigned>(button);
    event.mouse.display = display;
    if (windowEvents == nullptr) throw std::logic_error("no window to send an event to");
    al_emit_user_event(scriptedMouse(), &event, nullptr);
}
}  // namespace

void pressButtonOnWindow(int x, int y, int button) { emitMouse(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, x, y, button); }
void releaseButtonOnWindow(int x, int y, int button) { emitMouse(ALLEGRO_EVENT_MOUSE_BUTTON_UP, x, y, button); }
void moveMouseOnWindow(int x, int y) { emitMouse(ALLEGRO_EVENT_MOUSE_AXES, x, y, 0); }
int reserveSampleCalls() { return reserveCalls; }
void passFlipsToDisplay(bool on)
{
    flipsToDisplay = on;
    showInWindow(on);
}

void keepWindowAfterGame(bool on) { windowKeptAfterGame = on; }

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

Picture pieceOf(const SheetPiece& piece) { return captureRegion(sheet, piece.x, piece.y, piece.w, piece.h); }
Picture faceOf(int card) { return capture(cardFaces[card]); }

Picture cut(const Picture& picture, int x, int y, int w, int h)
{
    Picture out;
    out.width = w;
    out.height = h;
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) out.pixels.push_back(picture.at(i, j));
    }
    return out;
}

int misses(const Picture& shown, const Picture& picture, int x, int y, int stride)
{
    int count = 0;
    for (int j = 0; j < picture.height; j += stride) {
        for (int i = 0; i < picture.width; i += stride) {
            const int sx = x + i, sy = y + j;
            if (sx < 0 || sy < 0 || sx >= shown.width || sy >= shown.height) continue;
            if (picture.at(i, j).a == 255 && shown.at(sx, sy) != picture.at(i, j)) ++count;
        }
    }
    return count;
}

const int gridPattern[slotCount] = {
    4, 0, 5, 0, 6,  //
    1, 4, 7, 8, 1,  //
    9, 2, 5, 2, 7,  //
    3, 6, 8, 9, 3,
};

void layGrid()
{
    for (int k = 0; k < dealtCardCount; ++k) drawnCards[k] = (11 * k + 3) % cardCount;
    int laid[pairCount] = {};
    for (int s = 0; s < slotCount; ++s) {
        const int p = gridPattern[s];
        slotPair[s] = p;
        slotCard[s] = drawnCards[2 * p + laid[p]++];
        cardX[s] = static_cast<int>(gridLeft + gridColumnPitch * static_cast<float>(s % gridColumns));
        cardY[s] = static_cast<int>(gridTop + gridRowPitch * static_cast<float>(s / gridColumns));
    }
    al_set_target_bitmap(canvas);
    drawBitmap(background, 0, 0);
    for (int s = 0; s < slotCount; ++s) {
        drawBitmap(cardFaces[slotCard[s]], static_cast<float>(cardX[s]), static_cast<float>(cardY[s]));
    }
    targetBackBuffer();
    drawBitmap(canvas, 0, 0);
    drawPiece(atlas::banner(atlas::bannerGridY), captionX, captionY);
    for (int i = 0; i < atlas::menuButtonCount; ++i) {
        drawPiece(atlas::menuButton(i), menuX, menuTop + menuPitch * static_cast<float>(i));
        drawPiece(atlas::rowBox, rowBoxX, rowBoxTop + rowPitch * static_cast<float>(i));
    }
}

void GameTest::SetUp()
{
    beforeStart();
    startGame();
}

void GameTest::TearDown() { resetScripting(); }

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

// Whether a touch gave the pointer, as of the latest read of the mouse.
bool __wrap__Z18pressCameFromTouchv() { return lastInput.touch; }

bool __real__Z18windowOutlivesGamev();
bool __wrap__Z18windowOutlivesGamev() { return windowKeptAfterGame || __real__Z18windowOutlivesGamev(); }

void __wrap_al_get_keyboard_state(ALLEGRO_KEYBOARD_STATE* state)
{
    // The poll reads the mouse just before: the keyboard follows the same scripted input.
    readsSincePoll = 0;
    ++current.polls;
    if (current.phase == Phase::Table) ++current.tableFrames;
    events.push_back({Event::Poll, current.now});
    *state = ALLEGRO_KEYBOARD_STATE{};
    state->display = display;
    if (lastInput.escape) {
        state->__key_down__internal__[ALLEGRO_KEY_ESCAPE / 32] |= 1u << (ALLEGRO_KEY_ESCAPE % 32);
    }
    if (pollHook) pollHook(current);
}

// The tests run side by side on one X server, and their windows come and go over each other:
// every uncovering is an expose from the window system, a window appearing under the pointer can
// take the focus. No test scripts those from the real window (a test's own come from the harness's
// window-system source), and they would land at any moment of any test, so they are dropped.
static bool fromOtherWindows(const ALLEGRO_EVENT& event)
{
    if (display == nullptr || event.any.source != al_get_display_event_source(display)) return false;
    return event.type == ALLEGRO_EVENT_DISPLAY_EXPOSE || event.type == ALLEGRO_EVENT_DISPLAY_SWITCH_IN ||
           event.type == ALLEGRO_EVENT_DISPLAY_SWITCH_OUT;
}

// Whether an event the test can have sent waits on the queue; those of other windows before it
// are dropped. The window system's thread adds events at any moment, so this looks at what is
// there instead of asking the queue whether anything is: one that came just after the dropping
// would otherwise end the sleep as if the test had sent it (an extra poll, now and then, in tests
// run side by side).
static bool scriptedEventWaiting(ALLEGRO_EVENT_QUEUE* queue)
{
    ALLEGRO_EVENT head;
    while (al_peek_next_event(queue, &head)) {
        if (!fromOtherWindows(head)) return true;
        al_drop_next_event(queue);
    }
    return false;
}

bool __wrap_al_get_next_event(ALLEGRO_EVENT_QUEUE* queue, ALLEGRO_EVENT* event)
{
    return scriptedEventWaiting(queue) && __real_al_get_next_event(queue, event);
}

// A sleep on the queue: at once when an event is there, else one pace of the sleeping loop or what
// is left of its time, whichever is shorter; true unless it ran to its end.
static bool sleepOnQueue(ALLEGRO_EVENT_QUEUE* queue, ALLEGRO_EVENT* event, double left)
{
    Record r{Event::Wait, current.now};
    r.seconds = left;
    events.push_back(r);
    if (events.size() > maxRecords) throw std::runtime_error("waits without end");
    if (scriptedEventWaiting(queue)) {
        if (event != nullptr) __real_al_get_next_event(queue, event);  // the one just looked at
        return true;
    }
    const double pace = current.phase == Phase::Title ? 0.01 : 0.001;
    current.now += std::min(pace, left);
    if (current.now > maxVirtualSeconds) throw std::runtime_error("virtual time without end");
    return pace < left;
}

void __wrap_al_wait_for_event(ALLEGRO_EVENT_QUEUE* queue, ALLEGRO_EVENT* event)
{
    sleepOnQueue(queue, event, std::numeric_limits<double>::infinity());
}

bool __wrap_al_wait_for_event_timed(ALLEGRO_EVENT_QUEUE* queue, ALLEGRO_EVENT* event, float secs)
{
    return sleepOnQueue(queue, event, static_cast<double>(secs));
}

ALLEGRO_EVENT_SOURCE* __wrap_al_get_mouse_event_source(void) { return scriptedMouse(); }

// The default voice goes, or comes back with the default mixer attached.
void __wrap_al_set_default_voice(ALLEGRO_VOICE* voice)
{
    if (voice != nullptr) throw std::logic_error("the harness stands in only for the default voice's going");
    advanceMixer();
    voiceOn = false;
    voiceLog.push_back({current.now, false});
}
bool __wrap_al_restore_default_mixer(void)
{
    advanceMixer();
    voiceOn = true;
    pullsFrom = current.now + openingDelay;
    voiceLog.push_back({current.now, true});
    return true;
}

// The library's answer: false when every reserved instance is busy.
bool __wrap_al_play_sample(ALLEGRO_SAMPLE* sample, float gain, float pan, float speed,
                           ALLEGRO_PLAYMODE mode, ALLEGRO_SAMPLE_ID* id)
{
    advanceMixer();
    Record r{Event::Sample, current.now};
    r.sample = sample;
    r.gain = gain;
    r.pan = pan;
    r.speed = speed;
    r.mode = mode;
    r.keptId = id != nullptr;
    events.push_back(r);
    const double seconds = static_cast<double>(al_get_sample_length(sample)) / al_get_sample_frequency(sample) /
                           static_cast<double>(speed);
    const auto idle = std::find_if(instances.begin(), instances.end(), [](const Instance& i) { return i.left <= 0.0; });
    plays.push_back({current.now, seconds, idle != instances.end(), std::numeric_limits<double>::infinity()});
    if (idle == instances.end()) return false;
    *idle = {++lastPlayId, seconds, plays.size() - 1};
    if (id != nullptr) {
        id->_index = static_cast<int>(idle - instances.begin());
        id->_id = lastPlayId;
    }
    return true;
}

void __wrap_al_stop_sample(ALLEGRO_SAMPLE_ID* id)
{
    advanceMixer();
    Instance& i = instances.at(static_cast<size_t>(id->_index));
    if (i.id == id->_id) i.left = 0.0;
}

// Tests play with a sound device whatever the machine has; samples are logged, never heard.
// The real call still runs: loading samples needs the audio add-on set up, device or not.
bool __wrap_al_install_audio(void)
{
    __real_al_install_audio();
    return !soundDeviceMissing;
}

bool __wrap_al_reserve_samples(int count)
{
    ++reserveCalls;
    instances.assign(static_cast<size_t>(count), Instance{});
    return true;
}

}  // extern "C"

// The screens and operations the harness follows, each run through as it is.
extern "C" {

void __real__Z15showTitleScreenv();
void __real__Z18runMainTableScreenv();
void __real__Z9dealPairsv();
void __real__Z21waitForContinueButtonRK10SheetPiecei(const SheetPiece& button, int hotId);
void __real__Z16gatherDealtCardsv();
void __real__Z10returnDeckv();
void __real__Z10layOutGridv();
void __real__Z9sweepGridv();
void __real__Z10revealPairv();
void __real__Z17runSettingsScreenv();
void __real__Z18fadeOutAndShutDownv();
void __real__Z10showBanneri(int sheetY);

void __wrap__Z15showTitleScreenv()
{
    const Within within(Phase::Title);
    __real__Z15showTitleScreenv();
}
void __wrap__Z18runMainTableScreenv()
{
    const Within within(Phase::Table);
    __real__Z18runMainTableScreenv();
}
void __wrap__Z9dealPairsv()
{
    const Within within(Phase::Deal);
    __real__Z9dealPairsv();
}
void __wrap__Z21waitForContinueButtonRK10SheetPiecei(const SheetPiece& button, int hotId)
{
    const Within within(Phase::ContinueWait);
    __real__Z21waitForContinueButtonRK10SheetPiecei(button, hotId);
}
void __wrap__Z16gatherDealtCardsv()
{
    const Within within(Phase::Gather);
    __real__Z16gatherDealtCardsv();
}
void __wrap__Z10returnDeckv()
{
    const Within within(Phase::Return);
    __real__Z10returnDeckv();
}
void __wrap__Z10layOutGridv()
{
    const Within within(Phase::Grid);
    __real__Z10layOutGridv();
}
void __wrap__Z9sweepGridv()
{
    const Within within(Phase::Sweep);
    __real__Z9sweepGridv();
}
void __wrap__Z10revealPairv()
{
    const Within within(Phase::Reveal);
    __real__Z10revealPairv();
}
void __wrap__Z17runSettingsScreenv()
{
    const Within within(Phase::Settings);
    __real__Z17runSettingsScreenv();
}
void __wrap__Z10showBanneri(int sheetY)
{
    const Within within(Phase::Banner);
    __real__Z10showBanneri(sheetY);
}
void __wrap__Z18fadeOutAndShutDownv()
{
    const Within within(Phase::Shutdown);
    __real__Z18fadeOutAndShutDownv();
}

}  // extern "C"
