// The benchmark driver's parts: a session of one revision played and measured from outside
// (session.cpp), the timing wrap's record turned into figures (record.cpp), and the two revisions
// compared in a table and a JSON file (report.cpp).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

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
};

// The figures of a session with a sound server carry this prefix before their keys.
constexpr const char* soundKeyPrefix = "sound.";

// Plays the benchmark's session on a fresh X server: the title runs out by itself, CPU is read
// over each waiting screen, two deals with animations, then animations off on the settings panel
// and on to the planned number of deals, and out through the exit button.
SessionResult playSession(const Revision& revision, const SessionPlan& plan);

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

}  // namespace bench
