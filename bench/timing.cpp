// Timing the real game from outside, for either revision the benchmark compares: linked with the
// game's library and its own main, with the linker's --wrap on the functions listed in
// bench/CMakeLists.txt. Each wrapper stamps the time and calls the real function, so the game runs
// unchanged. Announces each waiting loop ("wait <loop> <ns>") and each press a poll took for a
// click ("pressed <ns>") on standard output for the driver that clicks, and writes the timed
// stretches, the waiting loops, the start-up intervals, every remake of the pictures at another art
// scale and every sample played (with the sound output's openings and closings) as JSON lines to
// $BENCH_RECORD when the game shuts down. With $BENCH_WINDOW (1600x1200, say) a game that asks for
// a window of the picture's own size gets one of that size: the size the desktop's scale opens the
// other game at.
#define ALLEGRO_UNSTABLE  // al_lock_sample_id: whether a sample stopped was still playing
#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/game_state.h"
#include "gfx/atlas.h"

// ---- The real functions, under readable names; the linker's names beside them ----

extern "C" {
void __real_al_flip_display(void);
void __real_al_rest(double seconds);
void __real_al_destroy_display(ALLEGRO_DISPLAY* window);
ALLEGRO_DISPLAY* __real_al_create_display(int w, int h);
bool __real_al_install_system(int version, int (*atexitFunction)(void (*)(void)));
bool __real_al_install_audio(void);
ALLEGRO_FONT* __real_al_load_ttf_font(const char* path, int size, int flags);
ALLEGRO_BITMAP* __real_al_load_bitmap(const char* path);
ALLEGRO_SAMPLE* __real_al_load_sample(const char* path);
bool __real_al_play_sample(ALLEGRO_SAMPLE* sample, float gain, float pan, float speed, ALLEGRO_PLAYMODE mode,
                           ALLEGRO_SAMPLE_ID* id);
bool __real_al_restore_default_mixer(void);
void __real_al_stop_sample(ALLEGRO_SAMPLE_ID* id);
bool __real_al_set_default_voice(ALLEGRO_VOICE* voice);
}
void realFlipDisplay() asm("__real__Z11flipDisplayv");
// Only the paced game has restFrame: in the other the weak reference stays unresolved, and its
// wrapper is never called.
void realRestFrame(double seconds) asm("__real__Z9restFramed") __attribute__((weak));
// Only the game whose waits sleep has waitForWindowEvent: weak for the same reason.
bool realWaitForWindowEvent(double until) asm("__real__Z18waitForWindowEventd") __attribute__((weak));
// Only the game that draws at the window's art scale has remakePictures: weak too.
void realRemakePictures(int wanted, bool lost) asm("__real__Z14remakePicturesib") __attribute__((weak));
void realInitGame() asm("__real__Z8initGamev");
void realBuildCardFaces() asm("__real__Z14buildCardFacesv");
void realShowTitleScreen() asm("__real__Z15showTitleScreenv");
void realPollInput() asm("__real__Z9pollInputv");
void realRunMainTableScreen() asm("__real__Z18runMainTableScreenv");
void realDealPairs() asm("__real__Z9dealPairsv");
void realGatherDealtCards() asm("__real__Z16gatherDealtCardsv");
void realReturnDeck() asm("__real__Z10returnDeckv");
void realLayOutGrid() asm("__real__Z10layOutGridv");
void realSweepGrid() asm("__real__Z9sweepGridv");
void realShowBanner(int sheetY) asm("__real__Z10showBanneri");
void realRevealPair() asm("__real__Z10revealPairv");
void realRunSettingsScreen() asm("__real__Z17runSettingsScreenv");
void realFadeOutAndShutDown() asm("__real__Z18fadeOutAndShutDownv");

// ---- The wrappers the game's calls reach instead ----

void wrapFlipDisplay() asm("__wrap__Z11flipDisplayv");
void wrapRestFrame(double seconds) asm("__wrap__Z9restFramed");
bool wrapWaitForWindowEvent(double until) asm("__wrap__Z18waitForWindowEventd");
void wrapRemakePictures(int wanted, bool lost) asm("__wrap__Z14remakePicturesib");
void wrapInitGame() asm("__wrap__Z8initGamev");
void wrapBuildCardFaces() asm("__wrap__Z14buildCardFacesv");
void wrapShowTitleScreen() asm("__wrap__Z15showTitleScreenv");
void wrapPollInput() asm("__wrap__Z9pollInputv");
void wrapRunMainTableScreen() asm("__wrap__Z18runMainTableScreenv");
void wrapDealPairs() asm("__wrap__Z9dealPairsv");
void wrapGatherDealtCards() asm("__wrap__Z16gatherDealtCardsv");
void wrapReturnDeck() asm("__wrap__Z10returnDeckv");
void wrapLayOutGrid() asm("__wrap__Z10layOutGridv");
void wrapSweepGrid() asm("__wrap__Z9sweepGridv");
void wrapShowBanner(int sheetY) asm("__wrap__Z10showBanneri");
void wrapRevealPair() asm("__wrap__Z10revealPairv");
void wrapRunSettingsScreen() asm("__wrap__Z17runSettingsScreenv");
void wrapFadeOutAndShutDown() asm("__wrap__Z18fadeOutAndShutDownv");

namespace {

// Every waiting loop (table, panels, continue buttons) rests this long a frame; the title waits
// for its click with a longer one.
constexpr double waitingLoopRest = 0.001;
constexpr double titleWaitRest = 0.01;

using Clock = std::chrono::steady_clock;

// The driver's clock too (CLOCK_MONOTONIC), so that its fork and these stamps compare.
long long nanosecondsNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

double secondsNow() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

// ---- Running totals: a stretch is the difference of two snapshots ----

struct Totals {
    double time = 0;
    double restAsked = 0;  // what the game asked to rest: restFrame's argument, else al_rest's
    double restTaken = 0;  // how long those rests really took
    long rests = 0;
    long flips = 0;         // calls of al_flip_display
    double flipTime = 0;    // inside flipDisplay: showing the frame in the window and al_flip_display
    long sleeps = 0;        // waits on the window's event queue in place of a rest
    double sleepTime = 0;
};
Totals totals;

Totals snapshot()
{
    Totals taken = totals;
    taken.time = secondsNow();
    return taken;
}

Totals lastFrameEnd;  // the snapshot at the end of the latest rest or flip

// ---- The record the driver reads ----

struct Stretch {
    std::string name;
    int animations;
    Totals from, to;
};
std::vector<Stretch> stretches;

void recordStretch(const std::string& name, int animations, const Totals& from, const Totals& to)
{
    stretches.push_back({name, animations, from, to});
}

// One stay in a waiting loop, from its first waiting frame until an operation begins or ends.
struct WaitPeriod {
    std::string loop;
    long long begin, end;  // nanoseconds on the monotonic clock
    Totals from, to;
};
std::vector<WaitPeriod> waits;

struct Interval {
    const char* name;
    long long begin, end;  // nanoseconds on the monotonic clock
};
std::vector<Interval> intervals;

// Before main: the executable and its libraries are loaded by now.
const long long loadedAt = nanosecondsNow();
bool firstFlipSeen = false;

void markMoment(const char* name)
{
    const long long at = nanosecondsNow();
    intervals.push_back({name, at, at});
}

template <typename Call>
void timeInterval(const char* name, Call call)
{
    const long long begin = nanosecondsNow();
    call();
    intervals.push_back({name, begin, nanosecondsNow()});
}

// ---- The operations in progress, innermost last ----

struct Operation {
    const char* name;
    Totals from;
    int animations;
};
std::vector<Operation> operations;
long epoch = 0;  // changes whenever an operation begins or ends

const char* currentOperation() { return operations.empty() ? "none" : operations.back().name; }
// Compared without building strings: this runs at every frame, and a waiting loop's frame is cheap.
bool inOperation(const char* name) { return !operations.empty() && std::strcmp(operations.back().name, name) == 0; }

// ---- Waiting loops: announced once per operation epoch, their frames summed ----

struct OpenWait {
    bool open = false;
    std::string loop;
    long epoch = 0;
    long long begin = 0;
    Totals from;
};
OpenWait openWait;

void announce(const std::string& what)
{
    std::printf("%s %lld\n", what.c_str(), nanosecondsNow());
    std::fflush(stdout);
}

void closeWait()
{
    if (!openWait.open) return;
    waits.push_back({openWait.loop, openWait.begin, nanosecondsNow(), openWait.from, snapshot()});
    openWait.open = false;
}

void noteWaitingFrame()
{
    if (openWait.open && openWait.epoch == epoch) return;
    closeWait();
    openWait = {true, currentOperation(), epoch, nanosecondsNow(), snapshot()};
    announce("wait " + openWait.loop);
}

// ---- The title: fading in, waiting for a click, fading out, told apart by the rests asked ----

enum class TitlePhase { fadeIn, wait, fadeOut };
TitlePhase titlePhase = TitlePhase::fadeIn;
Totals titlePhaseFrom;

const char* stretchNameOf(TitlePhase phase)
{
    switch (phase) {
    case TitlePhase::fadeIn: return "titleFadeIn";
    case TitlePhase::wait: return "titleWait";
    case TitlePhase::fadeOut: return "titleFadeOut";
    }
    return "title";
}

// A phase ends with its last frame: after the fade's last flip, after the wait's last rest.
void closeTitlePhase() { recordStretch(stretchNameOf(titlePhase), animationsOn, titlePhaseFrom, lastFrameEnd); }

void enterTitlePhase(TitlePhase next)
{
    closeTitlePhase();
    titlePhase = next;
    titlePhaseFrom = lastFrameEnd;
}

void followTitle(double asked)
{
    const bool waitRest = asked == titleWaitRest;
    if (titlePhase == TitlePhase::fadeIn && waitRest) enterTitlePhase(TitlePhase::wait);
    if (titlePhase == TitlePhase::wait && !waitRest) {
        closeWait();
        enterTitlePhase(TitlePhase::fadeOut);
    }
}

// A wait on the event queue is a waiting frame too: the title's hold may sleep from its first poll
// on, without a single 0.01 s rest.
void noteSleep()
{
    if (inOperation("title") && titlePhase == TitlePhase::fadeIn) enterTitlePhase(TitlePhase::wait);
    noteWaitingFrame();
}

// ---- Rests ----

bool insideRestFrame = false;
bool pressAnnounced = false;  // the press now held has been announced

// Every rest the game asks for, paced or not, counts here once.
void noteRestAsked(double asked)
{
    const bool inTitle = inOperation("title");
    if (inTitle) followTitle(asked);
    if (asked == waitingLoopRest || (inTitle && titlePhase == TitlePhase::wait)) noteWaitingFrame();
}

template <typename Call>
void timeRest(double asked, Call call)
{
    noteRestAsked(asked);
    const double start = secondsNow();
    call();
    totals.restAsked += asked;
    totals.restTaken += secondsNow() - start;
    ++totals.rests;
    lastFrameEnd = snapshot();
}

// ---- Operations ----

void beginOperation(const char* name)
{
    operations.push_back({name, snapshot(), animationsOn});
    ++epoch;
}

Operation endOperation()
{
    const Operation done = operations.back();
    operations.pop_back();
    ++epoch;
    closeWait();
    return done;
}

// An operation timed as a whole stretch under the given name.
void timeOperation(const char* name, void (*real)())
{
    beginOperation(name);
    real();
    const Operation done = endOperation();
    recordStretch(name, done.animations, done.from, snapshot());
}

// An operation that holds stretches of its own (recorded elsewhere) or a waiting loop.
void followOperation(const char* name, void (*real)())
{
    beginOperation(name);
    real();
    endOperation();
}

// The deal and the grid end where their banner begins: neither the banner nor the wait for the
// continue button belongs to the flights.
void endFlightsAtBanner(int sheetY)
{
    if (operations.empty()) return;
    const Operation& top = operations.back();
    if (sheetY == atlas::bannerDealtY && inOperation("dealing")) recordStretch("deal", top.animations, top.from, snapshot());
    if (sheetY == atlas::bannerGridY && inOperation("grid")) recordStretch("grid", top.animations, top.from, snapshot());
}

// ---- The window: the size the game asked for, and the one it got ----

struct WindowOpened {
    int askedWidth = 0, askedHeight = 0;
    int width = 0, height = 0;
};
WindowOpened windowOpened;

// The size $BENCH_WINDOW gives ("1600x1200") where the game asks for the picture's own; else the
// size asked.
std::pair<int, int> windowSizeFor(int w, int h)
{
    const char* size = std::getenv("BENCH_WINDOW");
    int width = 0, height = 0;
    if (size == nullptr || w != windowWidth || h != windowHeight || std::sscanf(size, "%dx%d", &width, &height) != 2) {
        return {w, h};
    }
    return {width, height};
}

// ---- Pictures remade at another art scale: how long, and until the next flip shows them ----

constexpr const char* remakeNames[] = {"remakeTo1", "remakeTo2", "remakeTo3"};
constexpr const char* remakeShownNames[] = {"remakeShownTo1", "remakeShownTo2", "remakeShownTo3"};
constexpr int namedScales = static_cast<int>(sizeof remakeNames / sizeof remakeNames[0]);

struct RemakeToShow {
    const char* name = nullptr;  // none while no remake waits for its flip
    long long begin = 0;
};
RemakeToShow remakeToShow;

// ---- Sound: every sample played, and the output's openings and closings ----

// A sample sounds from its first to its last value at or above this fraction of its peak (-40 dB):
// the driver finds the same span in what the sound server played, whatever the mixer's scale.
constexpr double audibleLevel = 0.01;

struct Played {
    long long at;  // nanoseconds on the monotonic clock, as al_play_sample is called
    const char* name;
    double gain, speed, seconds;    // seconds: the whole sample at its speed
    double audibleFrom, audibleTo;  // seconds into it, at its speed
    bool started;                   // what al_play_sample answered
};
std::vector<Played> played;

// A sample the game stopped while it was still playing (one that gave its instance up), and how
// far the mixer had got into it, in seconds at its speed.
struct Stopped {
    long long at;
    double position;
};
std::vector<Stopped> stopped;

struct OutputChange {
    const char* what;  // "reopened" (al_restore_default_mixer) or "closed" (the default voice let go)
    long long begin, end;
};
std::vector<OutputChange> outputChanges;

const char* sampleName(const ALLEGRO_SAMPLE* sample)
{
    if (sample == placeSound) return "place";
    if (sample == sweepSound) return "sweep";
    if (sample == revealSound) return "reveal";
    return "other";
}

double sampleValue(const ALLEGRO_SAMPLE* sample, size_t index)
{
    const void* data = al_get_sample_data(sample);
    switch (al_get_sample_depth(sample)) {
    case ALLEGRO_AUDIO_DEPTH_INT16: return static_cast<const int16_t*>(data)[index] / 32768.0;
    case ALLEGRO_AUDIO_DEPTH_FLOAT32: return static_cast<const float*>(data)[index];
    case ALLEGRO_AUDIO_DEPTH_INT8: return static_cast<const int8_t*>(data)[index] / 128.0;
    case ALLEGRO_AUDIO_DEPTH_UINT8: return (static_cast<const uint8_t*>(data)[index] - 128) / 128.0;
    default: return 0.0;
    }
}

// The first and last frame of the sample at or above the audible level.
std::pair<size_t, size_t> audibleFrames(const ALLEGRO_SAMPLE* sample)
{
    const size_t channels = al_get_channel_count(al_get_sample_channels(sample));
    const size_t frames = al_get_sample_length(sample);
    double peak = 0;
    for (size_t i = 0; i < frames * channels; ++i) peak = std::max(peak, std::abs(sampleValue(sample, i)));
    size_t first = frames, last = 0;
    for (size_t f = 0; f < frames; ++f) {
        for (size_t c = 0; c < channels; ++c) {
            if (std::abs(sampleValue(sample, f * channels + c)) < audibleLevel * peak) continue;
            first = std::min(first, f);
            last = f;
        }
    }
    return {first, last};
}

// Worked out once for each sample: a deal plays the same sample twenty times, and the wrap must
// not lengthen its frames.
struct AudibleSpan {
    const ALLEGRO_SAMPLE* sample;
    std::pair<size_t, size_t> frames;
};
std::vector<AudibleSpan> audibleSpans;

std::pair<size_t, size_t> audibleFramesOnce(const ALLEGRO_SAMPLE* sample)
{
    for (const AudibleSpan& span : audibleSpans) {
        if (span.sample == sample) return span.frames;
    }
    audibleSpans.push_back({sample, audibleFrames(sample)});
    return audibleSpans.back().frames;
}

void notePlayed(long long at, ALLEGRO_SAMPLE* sample, float gain, float speed, bool started)
{
    const double rate = al_get_sample_frequency(sample) * static_cast<double>(speed);
    const auto [first, last] = audibleFramesOnce(sample);
    played.push_back({at, sampleName(sample), gain, speed, al_get_sample_length(sample) / rate, first / rate,
                      (last + 1) / rate, started});
}

// ---- Writing the record ----

void writeStretch(FILE* out, const Stretch& s)
{
    std::fprintf(out,
                 "{\"stretch\": \"%s\", \"animations\": %d, \"seconds\": %.6f, \"rest_asked\": %.6f, "
                 "\"rest_taken\": %.6f, \"rests\": %ld, \"flips\": %ld, \"flip_time\": %.6f}\n",
                 s.name.c_str(), s.animations, s.to.time - s.from.time, s.to.restAsked - s.from.restAsked,
                 s.to.restTaken - s.from.restTaken, s.to.rests - s.from.rests, s.to.flips - s.from.flips,
                 s.to.flipTime - s.from.flipTime);
}

void writeWait(FILE* out, const WaitPeriod& w)
{
    std::fprintf(out,
                 "{\"wait\": \"%s\", \"begin_ns\": %lld, \"end_ns\": %lld, \"frames\": %ld, \"flips\": %ld, "
                 "\"flip_time\": %.6f, \"rest_taken\": %.6f, \"sleeps\": %ld, \"sleep_time\": %.6f}\n",
                 w.loop.c_str(), w.begin, w.end, w.to.rests - w.from.rests, w.to.flips - w.from.flips,
                 w.to.flipTime - w.from.flipTime, w.to.restTaken - w.from.restTaken, w.to.sleeps - w.from.sleeps,
                 w.to.sleepTime - w.from.sleepTime);
}

void writeRecord()
{
    const char* path = std::getenv("BENCH_RECORD");
    if (path == nullptr) return;
    FILE* out = std::fopen(path, "w");
    if (out == nullptr) return;
    std::fprintf(out, "{\"interval\": \"loaded\", \"begin_ns\": %lld, \"end_ns\": %lld}\n", loadedAt, loadedAt);
    for (const Interval& i : intervals) {
        std::fprintf(out, "{\"interval\": \"%s\", \"begin_ns\": %lld, \"end_ns\": %lld}\n", i.name, i.begin, i.end);
    }
    for (const Stretch& s : stretches) writeStretch(out, s);
    for (const WaitPeriod& w : waits) writeWait(out, w);
    std::fprintf(out, "{\"sound_device\": %d}\n", soundDeviceReady ? 1 : 0);
    std::fprintf(out, "{\"window_asked_width\": %d, \"window_asked_height\": %d, \"window_width\": %d, \"window_height\": %d}\n",
                 windowOpened.askedWidth, windowOpened.askedHeight, windowOpened.width, windowOpened.height);
    for (const Played& p : played) {
        std::fprintf(out,
                     "{\"played\": \"%s\", \"at_ns\": %lld, \"gain\": %.3f, \"speed\": %.3f, \"seconds\": %.6f, "
                     "\"audible_from\": %.6f, \"audible_to\": %.6f, \"started\": %d}\n",
                     p.name, p.at, p.gain, p.speed, p.seconds, p.audibleFrom, p.audibleTo, p.started ? 1 : 0);
    }
    for (const Stopped& st : stopped) {
        std::fprintf(out, "{\"stopped_ns\": %lld, \"position\": %.6f}\n", st.at, st.position);
    }
    for (const OutputChange& o : outputChanges) {
        std::fprintf(out, "{\"output\": \"%s\", \"begin_ns\": %lld, \"end_ns\": %lld}\n", o.what, o.begin, o.end);
    }
    std::fclose(out);
}

}  // namespace

// ---- The wrappers ----

extern "C" {

void __wrap_al_flip_display(void)
{
    const long long begin = nanosecondsNow();
    __real_al_flip_display();
    ++totals.flips;
    if (!firstFlipSeen) {
        firstFlipSeen = true;
        intervals.push_back({"firstFlip", begin, nanosecondsNow()});
    }
    if (remakeToShow.name != nullptr) {
        intervals.push_back({remakeToShow.name, remakeToShow.begin, nanosecondsNow()});
        remakeToShow = {};
    }
}

// Outside restFrame (the unpaced game) al_rest's argument is the rest asked; inside it, restFrame
// has already counted the rest and this is only its shortened remainder.
void __wrap_al_rest(double seconds)
{
    if (insideRestFrame) {
        __real_al_rest(seconds);
        return;
    }
    timeRest(seconds, [seconds] { __real_al_rest(seconds); });
}

void __wrap_al_destroy_display(ALLEGRO_DISPLAY* window)
{
    if (inOperation("closing")) {
        const Operation& top = operations.back();
        recordStretch("closingFade", top.animations, top.from, snapshot());
    }
    __real_al_destroy_display(window);
}

ALLEGRO_DISPLAY* __wrap_al_create_display(int w, int h)
{
    const auto [width, height] = windowSizeFor(w, h);
    ALLEGRO_DISPLAY* created = nullptr;
    timeInterval("createDisplay", [&] { created = __real_al_create_display(width, height); });
    if (created != nullptr) windowOpened = {w, h, width, height};
    return created;
}

bool __wrap_al_install_system(int version, int (*atexitFunction)(void (*)(void)))
{
    bool installed = false;
    timeInterval("installSystem", [&] { installed = __real_al_install_system(version, atexitFunction); });
    return installed;
}

bool __wrap_al_install_audio(void)
{
    bool installed = false;
    timeInterval("installAudio", [&] { installed = __real_al_install_audio(); });
    return installed;
}

ALLEGRO_FONT* __wrap_al_load_ttf_font(const char* path, int size, int flags)
{
    ALLEGRO_FONT* font = nullptr;
    timeInterval("loadFonts", [&] { font = __real_al_load_ttf_font(path, size, flags); });
    return font;
}

ALLEGRO_BITMAP* __wrap_al_load_bitmap(const char* path)
{
    ALLEGRO_BITMAP* bitmap = nullptr;
    timeInterval("loadSheet", [&] { bitmap = __real_al_load_bitmap(path); });
    return bitmap;
}

ALLEGRO_SAMPLE* __wrap_al_load_sample(const char* path)
{
    ALLEGRO_SAMPLE* sample = nullptr;
    timeInterval("loadSamples", [&] { sample = __real_al_load_sample(path); });
    return sample;
}

bool __wrap_al_play_sample(ALLEGRO_SAMPLE* sample, float gain, float pan, float speed, ALLEGRO_PLAYMODE mode,
                           ALLEGRO_SAMPLE_ID* id)
{
    const long long at = nanosecondsNow();
    const bool started = __real_al_play_sample(sample, gain, pan, speed, mode, id);
    notePlayed(at, sample, gain, speed, started);
    return started;
}

void __wrap_al_stop_sample(ALLEGRO_SAMPLE_ID* id)
{
    const long long at = nanosecondsNow();
    if (ALLEGRO_SAMPLE_INSTANCE* instance = al_lock_sample_id(id)) {
        if (al_get_sample_instance_playing(instance)) {
            const double rate = al_get_sample_instance_frequency(instance) *
                                static_cast<double>(al_get_sample_instance_speed(instance));
            stopped.push_back({at, al_get_sample_instance_position(instance) / rate});
        }
        al_unlock_sample_id(id);
    }
    __real_al_stop_sample(id);
}

bool __wrap_al_restore_default_mixer(void)
{
    const long long begin = nanosecondsNow();
    const bool restored = __real_al_restore_default_mixer();
    outputChanges.push_back({"reopened", begin, nanosecondsNow()});
    return restored;
}

bool __wrap_al_set_default_voice(ALLEGRO_VOICE* voice)
{
    const long long begin = nanosecondsNow();
    const bool set = __real_al_set_default_voice(voice);
    if (voice == nullptr) outputChanges.push_back({"closed", begin, nanosecondsNow()});
    return set;
}

}  // extern "C"

bool wrapWaitForWindowEvent(double until)
{
    noteSleep();
    const double start = secondsNow();
    const bool woken = realWaitForWindowEvent(until);
    totals.sleepTime += secondsNow() - start;
    ++totals.sleeps;
    lastFrameEnd = snapshot();
    return woken;
}

void wrapRemakePictures(int wanted, bool lost)
{
    const int k = std::clamp(wanted, 1, namedScales);
    const long long begin = nanosecondsNow();
    realRemakePictures(wanted, lost);
    intervals.push_back({remakeNames[k - 1], begin, nanosecondsNow()});
    remakeToShow = {remakeShownNames[k - 1], begin};
}

void wrapRestFrame(double seconds)
{
    timeRest(seconds, [seconds] {
        insideRestFrame = true;
        realRestFrame(seconds);
        insideRestFrame = false;
    });
}

void wrapFlipDisplay()
{
    const double start = secondsNow();
    realFlipDisplay();
    totals.flipTime += secondsNow() - start;
    lastFrameEnd = snapshot();
}

void wrapInitGame() { timeInterval("initGame", realInitGame); }
void wrapBuildCardFaces() { timeInterval("buildCardFaces", realBuildCardFaces); }

void wrapShowTitleScreen()
{
    markMoment("titleBegins");
    beginOperation("title");
    titlePhase = TitlePhase::fadeIn;
    titlePhaseFrom = snapshot();
    realShowTitleScreen();
    lastFrameEnd = snapshot();
    closeTitlePhase();
    endOperation();
}

// The driver holds each press until a poll has taken it for a click (prevMouseButtons 1), so that
// no click is lost however slowly a loaded machine runs the game.
void wrapPollInput()
{
    realPollInput();
    if (prevMouseButtons == 1 && !pressAnnounced) announce("pressed");
    pressAnnounced = prevMouseButtons == 1;
}

void wrapRunMainTableScreen() { followOperation("table", realRunMainTableScreen); }
void wrapDealPairs() { followOperation("dealing", realDealPairs); }
void wrapLayOutGrid() { followOperation("grid", realLayOutGrid); }
void wrapRevealPair() { followOperation("reveal", realRevealPair); }
void wrapRunSettingsScreen() { followOperation("settings", realRunSettingsScreen); }
void wrapGatherDealtCards() { timeOperation("gather", realGatherDealtCards); }
void wrapReturnDeck() { timeOperation("return", realReturnDeck); }
void wrapSweepGrid() { timeOperation("sweep", realSweepGrid); }

// A banner ends any stay in a waiting loop: the reveal shows one after its continue button.
void wrapShowBanner(int sheetY)
{
    endFlightsAtBanner(sheetY);
    closeWait();
    ++epoch;
    const Totals from = snapshot();
    realShowBanner(sheetY);
    recordStretch("banner", animationsOn, from, snapshot());
}

void wrapFadeOutAndShutDown()
{
    followOperation("closing", realFadeOutAndShutDown);
    writeRecord();
}
