// Timing the real game from outside: linked with the game library and its own main, with the
// linker's --wrap on the table operations, the screens, the flips and the rests (see
// bench/CMakeLists.txt). Each wrapper stamps real time and calls the real function, so the game
// runs unchanged. Announces each waiting loop on standard output ("wait <operation>") for the
// driver that clicks, and writes every timed span as JSON lines to $BENCH_SPANS at shutdown.
#include <allegro5/allegro.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/game_state.h"

extern "C" {
void __real_al_flip_display(void);
void __real_al_rest(double seconds);
void __real_al_destroy_display(ALLEGRO_DISPLAY* display);
void __real__Z11flipDisplayv(void);
void __real__Z15showTitleScreenv(void);
void __real__Z18runMainTableScreenv(void);
void __real__Z9dealPairsv(void);
void __real__Z16gatherDealtCardsv(void);
void __real__Z10returnDeckv(void);
void __real__Z10layOutGridv(void);
void __real__Z9sweepGridv(void);
void __real__Z10showBanneri(int sheetY);
void __real__Z10revealPairv(void);
void __real__Z17runSettingsScreenv(void);
void __real__Z18fadeOutAndShutDownv(void);
}

namespace {

using Clock = std::chrono::steady_clock;

double now() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

// Running totals; a span is the difference of two snapshots.
struct Totals {
    double time = 0;
    double restAsked = 0;   // seconds the game asked al_rest for
    double restTaken = 0;   // seconds al_rest really took
    long rests = 0;
    long flips = 0;
    double flipTime = 0;    // inside al_flip_display
    double showTime = 0;    // inside flipDisplay: the copy to the window plus al_flip_display
};
Totals totals;

Totals snapshot()
{
    Totals t = totals;
    t.time = now();
    return t;
}

struct Span {
    std::string name;
    int animations;
    Totals from, to;
};
std::vector<Span> spans;

void record(const std::string& name, int animations, const Totals& from)
{
    spans.push_back({name, animations, from, snapshot()});
}

// The operations in progress, innermost last, with the moment each began.
struct Active {
    const char* name;
    Totals from;
    int animations;
};
std::vector<Active> stack;
long epoch = 0;          // changes whenever an operation begins or ends
long announcedEpoch = -1;

// Per waiting loop (the operation on top when a frame rests 0.001 s): frames and their costs.
struct WaitFrames {
    long frames = 0;
    double restTaken = 0;
    long flips = 0;
    double showTime = 0;
};
std::vector<std::pair<std::string, WaitFrames>> waits;

WaitFrames& waitOf(const char* name)
{
    for (auto& [n, w] : waits) {
        if (n == name) return w;
    }
    waits.emplace_back(name, WaitFrames{});
    return waits.back().second;
}

bool firstFlipSeen = false;

long long monotonicNanoseconds() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

void announce(const char* what)
{
    std::printf("%s %lld\n", what, monotonicNanoseconds());
    std::fflush(stdout);
}

template <void (*Real)()>
void timed(const char* name)
{
    stack.push_back({name, snapshot(), animationsOn});
    ++epoch;
    Real();
    const Active done = stack.back();
    stack.pop_back();
    ++epoch;
    record(name, done.animations, done.from);
}

// The part of an operation before its banner: the animation itself.
void endAnimationAtBanner(int sheetY)
{
    if (stack.empty()) return;
    const Active& top = stack.back();
    if (sheetY == 610 && std::string(top.name) == "dealPairs") record("deal", top.animations, top.from);
    if (sheetY == 645 && std::string(top.name) == "layOutGrid") record("grid", top.animations, top.from);
}

void writeSpans()
{
    const char* path = std::getenv("BENCH_SPANS");
    if (path == nullptr) return;
    FILE* out = std::fopen(path, "w");
    if (out == nullptr) return;
    for (const Span& s : spans) {
        std::fprintf(out,
                     "{\"span\": \"%s\", \"animations\": %d, \"seconds\": %.6f, \"rest_asked\": %.6f, "
                     "\"rest_taken\": %.6f, \"rests\": %ld, \"flips\": %ld, \"flip_time\": %.6f, \"show_time\": %.6f}\n",
                     s.name.c_str(), s.animations, s.to.time - s.from.time, s.to.restAsked - s.from.restAsked,
                     s.to.restTaken - s.from.restTaken, s.to.rests - s.from.rests, s.to.flips - s.from.flips,
                     s.to.flipTime - s.from.flipTime, s.to.showTime - s.from.showTime);
    }
    for (const auto& [name, w] : waits) {
        std::fprintf(out, "{\"wait\": \"%s\", \"frames\": %ld, \"rest_taken\": %.6f, \"flips\": %ld, \"show_time\": %.6f}\n",
                     name.c_str(), w.frames, w.restTaken, w.flips, w.showTime);
    }
    std::fclose(out);
}

}  // namespace

extern "C" {

void __wrap_al_flip_display(void)
{
    const double start = now();
    __real_al_flip_display();
    totals.flipTime += now() - start;
    ++totals.flips;
    if (!firstFlipSeen) {
        firstFlipSeen = true;
        announce("first-flip");
    }
}

void __wrap__Z11flipDisplayv(void)
{
    const double start = now();
    __real__Z11flipDisplayv();
    const double spent = now() - start;
    totals.showTime += spent;
    if (!stack.empty()) {
        WaitFrames& w = waitOf(stack.back().name);
        ++w.flips;
        w.showTime += spent;
    }
}

void __wrap_al_rest(double seconds)
{
    const double start = now();
    __real_al_rest(seconds);
    const double taken = now() - start;
    totals.restAsked += seconds;
    totals.restTaken += taken;
    ++totals.rests;
    // Only the waiting loops rest 0.001 s a frame.
    if (seconds == 0.001 && !stack.empty()) {
        WaitFrames& w = waitOf(stack.back().name);
        ++w.frames;
        w.restTaken += taken;
        if (announcedEpoch != epoch) {
            announcedEpoch = epoch;
            announce((std::string("wait ") + stack.back().name).c_str());
        }
    }
}

void __wrap_al_destroy_display(ALLEGRO_DISPLAY* d)
{
    if (!stack.empty() && std::string(stack.back().name) == "fadeOutAndShutDown") {
        record("fade", stack.back().animations, stack.back().from);
    }
    __real_al_destroy_display(d);
}

void __wrap__Z15showTitleScreenv(void)
{
    announce("title");
    timed<__real__Z15showTitleScreenv>("title");
}
void __wrap__Z18runMainTableScreenv(void) { timed<__real__Z18runMainTableScreenv>("runMainTableScreen"); }
void __wrap__Z9dealPairsv(void) { timed<__real__Z9dealPairsv>("dealPairs"); }
void __wrap__Z16gatherDealtCardsv(void) { timed<__real__Z16gatherDealtCardsv>("gather"); }
void __wrap__Z10returnDeckv(void) { timed<__real__Z10returnDeckv>("return"); }
void __wrap__Z10layOutGridv(void) { timed<__real__Z10layOutGridv>("layOutGrid"); }
void __wrap__Z9sweepGridv(void) { timed<__real__Z9sweepGridv>("sweep"); }
void __wrap__Z10revealPairv(void) { timed<__real__Z10revealPairv>("revealPair"); }
void __wrap__Z17runSettingsScreenv(void) { timed<__real__Z17runSettingsScreenv>("runSettingsScreen"); }

void __wrap__Z10showBanneri(int sheetY)
{
    endAnimationAtBanner(sheetY);
    const Totals from = snapshot();
    __real__Z10showBanneri(sheetY);
    record("banner", animationsOn, from);
}

void __wrap__Z18fadeOutAndShutDownv(void)
{
    timed<__real__Z18fadeOutAndShutDownv>("fadeOutAndShutDown");
    writeSpans();
}

}  // extern "C"
