// The benchmark driver's parts: a session of one revision played and measured from outside
// (session.cpp), a resize watched from outside (resize.cpp), the timing wrap's record turned into
// figures (record.cpp), and the two revisions compared in a table and a JSON file (report.cpp).
#pragma once

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/game_state.h"
#include "gfx/atlas.h"

namespace bench {

// The window a session plays in: the 800 x 600 picture times the desktop's scale.
struct WindowSize {
    int width = windowWidth;
    int height = windowHeight;
    double scale() const { return static_cast<double>(width) / windowWidth; }
    bool pictureSize() const { return width == windowWidth && height == windowHeight; }
    // The art scale a game that draws in the screen's pixels draws this window at.
    int artScale() const { return std::clamp(static_cast<int>(std::ceil(scale())), 1, atlas::largestArtScale); }
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

// Every figure of one session by its key: "stretch.deal.on.ratio", "wait.table.cores",
// "startup.firstFrame", "memory.anonPeakMb", ...
using Figures = std::map<std::string, double>;

struct Revision {
    std::string label;          // the name the table gives it: the revision or "current tree"
    std::string executable;     // the timed game
    std::string dataDirectory;  // its data, the working directory of the game
};

struct SessionResult {
    Figures figures;
    std::map<std::string, std::string> profiles;  // perf's report, by the waiting loop sampled
    std::string memoryMap;                        // the largest holders of anonymous memory at the end
    std::string loadAtStart, loadAtEnd;           // /proc/loadavg around the session
};

// ---- What the game does, as the timing wrap names it ----

// The waiting loops: the loop's name in the record, and the screen it shows.
struct WaitingLoop {
    const char* loop;
    const char* screen;
};
constexpr WaitingLoop waitingLoops[] = {
    {"title", "title wait"},   {"dealing", "dealing wait"}, {"table", "table"},
    {"settings", "settings"}, {"reveal", "reveal"},
};

// The timed stretches: the name in the record, and what it shows.
struct StretchName {
    const char* stretch;
    const char* shown;
    bool animation;  // an animation (held to its rests), or a wait timed for the record only
};
constexpr StretchName stretchNames[] = {
    {"titleFadeIn", "title fade in", true}, {"titleWait", "title wait", false},
    {"titleFadeOut", "title fade out", true}, {"deal", "deal", true},
    {"banner", "banner", true},               {"gather", "gather", true},
    {"return", "return", true},               {"grid", "grid", true},
    {"sweep", "sweep", true},                 {"closingFade", "closing fade", true},
};
constexpr const char* animationSettings[] = {"on", "off"};

// ---- session.cpp ----

constexpr int sessionDeals = 50;

struct SessionPlan {
    int deals = sessionDeals;  // fewer only for a quick look: memory is compared after 50
    bool profile = false;      // perf samples the table's wait
    // A PulseAudio server of the session's own with a null sink: the waiting screens are measured
    // with a sound device, then one deal and one reveal are recorded from the sink's monitor.
    bool withSoundServer = false;
    // The sink left with nothing to play while the deal and the reveal are recorded, as on a desktop
    // where nothing else plays: no stream of zeros beside the game's, and the recorder asks for the
    // sink's longest latency, so that it does not keep the sink running either.
    bool idleSink = false;
    // The window's size from the start: the X server's resources give the desktop's scale
    // (Xft.dpi), and a game that opens at the picture's size whatever that scale has its window
    // asked at this size by the timing wrap (BENCH_WINDOW).
    WindowSize window;
};

// The figures of a session with a sound server carry this prefix before their keys.
constexpr const char* soundKeyPrefix = "sound.";

// Plays the benchmark's session on a fresh X server: the title runs out by itself, CPU is read
// over each waiting screen, two deals with animations, then animations off on the settings panel
// and on to the planned number of deals, and out through the exit button.
SessionResult playSession(const Revision& revision, const SessionPlan& plan);

// Plays the session that times resizes instead: the window at the picture's size, the first deal
// to its dealing wait, then `repetitions` times the window resized to `to` and back, each watched
// from outside until it shows the picture it keeps; then out through the exit button. The
// sheets in `sheetDirectory` judge whether the larger picture is drawn from the sheet of its scale.
struct ResizePlan {
    WindowSize to;
    int repetitions = 5;
    std::string sheetDirectory;
};
SessionResult playResizeSession(const Revision& revision, const ResizePlan& plan);

// /proc/loadavg as it reads: the load over 1, 5 and 15 minutes, running/all tasks, the last pid.
std::string readLoadAverage();

// What parec recorded from the null sink's monitor: raw signed 16-bit frames; when its first
// frame was played and when it stopped (nanoseconds on the monotonic clock); and how much time it
// lost between those, judged by its length against the clock (0 when it kept up).
struct Recording {
    std::string path;
    int rate = 0;
    int channels = 0;
    long long startNs = 0, stopNs = 0;
    double lostSeconds = 0;
    bool idleSink = false;  // the sink had nothing else to play (SessionPlan::idleSink)
};

// ---- resize.cpp ----

// A rectangle of the picture, in picture pixels.
struct PictureRect {
    int x, y, width, height;
};

// A region's pixels as the window shows them.
using RegionPicture = std::vector<char>;

// The region of the picture in a window of the given size, once it has held still for a few
// seconds and is not one colour (as the newly uncovered part of a window is until the game draws
// there); empty when it never does.
RegionPicture steadyRegion(Display* x, Window window, const WindowSize& size, const PictureRect& region);

// Resizes the window from outside, as a person dragging its border (or a window manager) does,
// and waits until the region shows the expected picture: the seconds from the request to the
// first reading that shows it; negative when it never does. The region is read every 10 ms.
double resizeUntilShown(Display* x, Window window, const WindowSize& to, const PictureRect& region,
                        const RegionPicture& expected);

// Resizes the window the same way and returns the region's picture once it holds still there.
RegionPicture resizeUntilSteady(Display* x, Window window, const WindowSize& to, const PictureRect& region);

// ---- record.cpp ----

// A field of one line of the wrap's record (a flat JSON object of numbers and plain strings);
// 0 or "" when the line has none.
double numberOf(const std::string& line, const std::string& key);
long long integerOf(const std::string& line, const std::string& key);
std::string textOf(const std::string& line, const std::string& key);

// When the driver read the CPU of each waiting loop: begin and end, nanoseconds on the monotonic clock.
using CpuWindows = std::map<std::string, std::pair<long long, long long>>;

// Adds the figures of the timing wrap's record: the stretches, the stay in each waiting loop that
// holds its CPU window, and the start-up intervals from the fork (monotonic nanoseconds).
void addRecordedFigures(const std::string& recordPath, long long forkNanoseconds, const CpuWindows& cpuWindows,
                        Figures& figures);

// ---- sound.cpp ----

// Adds the figures of the recording: each sample the game played while parec ran, matched with
// the sound that began in the recording; how much later than usual the first one after a silence
// began; how long each sounded against the sample's own length.
void addSoundFigures(const std::string& recordPath, const Recording& recording, Figures& figures);

// ---- report.cpp ----

struct Comparison {
    Revision before, after;
    std::vector<SessionResult> beforeRuns, afterRuns;
    std::string loadAtStart, loadAtEnd;
};

// The table of goals, before and after side by side (medians over the runs), then the split of
// every figure; the same as JSON to the given path.
void printReport(const Comparison& comparison);
void writeJson(const Comparison& comparison, const std::string& path);

// The same session played in windows of several sizes, and the resizes timed (none where
// `resize.afterRuns` is empty).
struct ScaledComparison {
    std::vector<std::pair<WindowSize, Comparison>> byWindow;
    WindowSize resizedTo;
    Comparison resize;
};

// Each window's report, then per art scale the figures the goals for larger screens name, and the
// resizes; the same as JSON, every window's whole comparison with it.
void printScaledReport(const ScaledComparison& comparison);
void writeScaledJson(const ScaledComparison& comparison, const std::string& path);

}  // namespace bench
