// The timing wrap's record (JSON lines, one per stretch, waiting loop or start-up interval) turned
// into a session's figures: each stretch against the rests it asked for, each waiting loop's
// frames and flips per second, the start-up split from the fork to the title's first flip, the
// window's size, and the remakes of the pictures at another art scale.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench.h"
#include "gfx/atlas.h"

namespace bench {

// ---- Reading the lines the wrap writes (flat objects of numbers and plain strings) ----

double numberOf(const std::string& line, const std::string& key)
{
    const std::string opening = "\"" + key + "\": ";
    const size_t at = line.find(opening);
    return at == std::string::npos ? 0.0 : std::atof(line.c_str() + at + opening.size());
}

long long integerOf(const std::string& line, const std::string& key)
{
    const std::string opening = "\"" + key + "\": ";
    const size_t at = line.find(opening);
    return at == std::string::npos ? 0 : std::atoll(line.c_str() + at + opening.size());
}

std::string textOf(const std::string& line, const std::string& key)
{
    const std::string opening = "\"" + key + "\": \"";
    const size_t at = line.find(opening);
    if (at == std::string::npos) return "";
    const size_t from = at + opening.size();
    return line.substr(from, line.find('"', from) - from);
}

namespace {

constexpr double nanosecondsPerSecond = 1e9;
constexpr double millisecondsPerSecond = 1000.0;

struct Stretch {
    std::string name;
    std::string animations;  // "on" or "off"
    double seconds, restAsked, restTaken, flipTime;
    long flips;
};

struct Interval {
    std::string name;
    long long begin, end;
};

struct Record {
    std::vector<Stretch> stretches;
    std::vector<std::string> waitLines;
    std::vector<Interval> intervals;
    std::optional<double> soundDevice;
    std::string windowLine;
};

Stretch stretchOf(const std::string& line)
{
    return {textOf(line, "stretch"),
            numberOf(line, "animations") == 1 ? "on" : "off",
            numberOf(line, "seconds"),
            numberOf(line, "rest_asked"),
            numberOf(line, "rest_taken"),
            numberOf(line, "flip_time"),
            static_cast<long>(numberOf(line, "flips"))};
}

Record readRecord(const std::string& path)
{
    Record record;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!textOf(line, "stretch").empty()) record.stretches.push_back(stretchOf(line));
        if (!textOf(line, "wait").empty()) record.waitLines.push_back(line);
        if (line.find("\"sound_device\"") != std::string::npos) record.soundDevice = numberOf(line, "sound_device");
        if (line.find("\"window_width\"") != std::string::npos) record.windowLine = line;
        if (!textOf(line, "interval").empty()) {
            record.intervals.push_back({textOf(line, "interval"), integerOf(line, "begin_ns"), integerOf(line, "end_ns")});
        }
    }
    return record;
}

// ---- Stretches: each kind summed over its runs in the session ----

struct StretchSums {
    int count = 0;
    double seconds = 0, restAsked = 0, restTaken = 0, flipTime = 0, worstRatio = 0;
    long flips = 0;
};

void addStretchFigures(const std::string& key, const StretchSums& s, Figures& figures)
{
    const double n = s.count;
    figures[key + "count"] = n;
    figures[key + "real"] = s.seconds / n;
    figures[key + "asked"] = s.restAsked / n;
    figures[key + "taken"] = s.restTaken / n;
    figures[key + "flips"] = static_cast<double>(s.flips) / n;
    figures[key + "flipTime"] = s.flipTime / n;
    figures[key + "other"] = (s.seconds - s.restTaken - s.flipTime) / n;
    figures[key + "ratio"] = s.restAsked > 0 ? s.seconds / s.restAsked : 0.0;
    figures[key + "worst"] = s.worstRatio;
    figures[key + "msPerFlip"] = s.flips > 0 ? millisecondsPerSecond * s.flipTime / static_cast<double>(s.flips) : 0.0;
}

void addStretches(const std::vector<Stretch>& stretches, Figures& figures)
{
    for (const StretchName& name : stretchNames) {
        for (const char* animations : animationSettings) {
            StretchSums sums;
            for (const Stretch& s : stretches) {
                if (s.name != name.stretch || s.animations != animations) continue;
                ++sums.count;
                sums.seconds += s.seconds;
                sums.restAsked += s.restAsked;
                sums.restTaken += s.restTaken;
                sums.flipTime += s.flipTime;
                sums.flips += s.flips;
                if (s.restAsked > 0) sums.worstRatio = std::max(sums.worstRatio, s.seconds / s.restAsked);
            }
            const std::string key = std::string("stretch.") + name.stretch + "." + animations + ".";
            if (sums.count > 0) addStretchFigures(key, sums, figures);
        }
    }
}

// ---- Waiting loops ----

double secondsBetween(long long from, long long to) { return static_cast<double>(to - from) / nanosecondsPerSecond; }

// The stay that holds the CPU window; the whole stay counts, as the loop does the same all along.
void addWaitFigures(const std::string& line, const std::string& key, Figures& figures)
{
    const double seconds = secondsBetween(integerOf(line, "begin_ns"), integerOf(line, "end_ns"));
    const double frames = numberOf(line, "frames");
    const double flips = numberOf(line, "flips");
    const double sleeps = numberOf(line, "sleeps");
    figures[key + "sleepsPerSecond"] = seconds > 0 ? sleeps / seconds : 0.0;
    if (seconds <= 0 || frames <= 0) return;
    const double framesPerSecond = frames / seconds;
    figures[key + "framesPerSecond"] = framesPerSecond;
    figures[key + "flipsPerSecond"] = flips / seconds;
    figures[key + "msPerFlip"] = flips > 0 ? millisecondsPerSecond * numberOf(line, "flip_time") / flips : 0.0;
    figures[key + "restMsPerFrame"] = millisecondsPerSecond * numberOf(line, "rest_taken") / frames;
    constexpr double microsecondsPerSecond = 1e6;
    const auto gameCores = figures.find(key + "gameCores");
    if (gameCores != figures.end()) {
        figures[key + "cpuMicrosecondsPerFrame"] = microsecondsPerSecond * gameCores->second / framesPerSecond;
    }
}

void addWaits(const std::vector<std::string>& lines, const CpuWindows& cpuWindows, Figures& figures)
{
    for (const auto& [loop, window] : cpuWindows) {
        for (const std::string& line : lines) {
            const bool holds = textOf(line, "wait") == loop && integerOf(line, "begin_ns") <= window.first &&
                               integerOf(line, "end_ns") >= window.second;
            if (holds) addWaitFigures(line, "wait." + loop + ".", figures);
        }
    }
}

// ---- Start-up: from the fork to the end of the title's first flip ----

const Interval* findInterval(const std::vector<Interval>& intervals, const std::string& name)
{
    for (const Interval& i : intervals) {
        if (i.name == name) return &i;
    }
    return nullptr;
}

// The window may be asked for twice (single-buffered first), so its intervals are added up.
double totalSecondsOf(const std::vector<Interval>& intervals, const std::string& name)
{
    double total = 0;
    for (const Interval& i : intervals) {
        if (i.name == name) total += secondsBetween(i.begin, i.end);
    }
    return total;
}

void addStartup(const std::vector<Interval>& intervals, long long fork, Figures& figures)
{
    const Interval* loaded = findInterval(intervals, "loaded");
    const Interval* init = findInterval(intervals, "initGame");
    const Interval* faces = findInterval(intervals, "buildCardFaces");
    const Interval* title = findInterval(intervals, "titleBegins");
    const Interval* flip = findInterval(intervals, "firstFlip");
    if (!loaded || !init || !faces || !title || !flip) return;
    figures["startup.firstFrame"] = secondsBetween(fork, flip->end);
    figures["startup.execAndLoad"] = secondsBetween(fork, loaded->begin);
    figures["startup.beforeInit"] = secondsBetween(loaded->begin, init->begin);
    figures["startup.initGame"] = secondsBetween(init->begin, init->end);
    for (const char* part : {"installSystem", "installAudio", "createDisplay", "loadFonts", "loadSheet", "loadSamples"}) {
        figures[std::string("startup.") + part] = totalSecondsOf(intervals, part);
    }
    figures["startup.buildCardFaces"] = secondsBetween(faces->begin, faces->end);
    figures["startup.titleToFirstFlip"] = secondsBetween(title->begin, flip->end);
    figures["startup.firstFlip"] = secondsBetween(flip->begin, flip->end);
}

// ---- The window, and the pictures remade at another art scale ----

// The size the game asked for and the size it got (the timing wrap's, where they differ).
void addWindow(const std::string& line, Figures& figures)
{
    if (line.empty()) return;
    for (const char* field : {"window_asked_width", "window_asked_height", "window_width", "window_height"}) {
        figures[std::string("window.") + field] = numberOf(line, field);
    }
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// For each art scale remade to: how many remakes, the median time of one, and the median time
// from its start to the end of the flip that first shows the remade pictures.
void addRemakes(const std::vector<Interval>& intervals, Figures& figures)
{
    for (int k = 1; k <= atlas::largestArtScale; ++k) {
        std::vector<double> remakes, shown;
        for (const Interval& i : intervals) {
            if (i.name == "remakeTo" + std::to_string(k)) remakes.push_back(secondsBetween(i.begin, i.end));
            if (i.name == "remakeShownTo" + std::to_string(k)) shown.push_back(secondsBetween(i.begin, i.end));
        }
        const std::string key = "remake.to" + std::to_string(k) + ".";
        if (!remakes.empty()) {
            figures[key + "count"] = static_cast<double>(remakes.size());
            figures[key + "seconds"] = medianOf(remakes);
        }
        if (!shown.empty()) figures[key + "shownSeconds"] = medianOf(shown);
    }
}

}  // namespace

void addRecordedFigures(const std::string& recordPath, long long forkNanoseconds, const CpuWindows& cpuWindows,
                        Figures& figures)
{
    const Record record = readRecord(recordPath);
    addStretches(record.stretches, figures);
    addWaits(record.waitLines, cpuWindows, figures);
    addStartup(record.intervals, forkNanoseconds, figures);
    addWindow(record.windowLine, figures);
    addRemakes(record.intervals, figures);
    if (record.soundDevice) figures["soundDevice"] = *record.soundDevice;
}

}  // namespace bench
