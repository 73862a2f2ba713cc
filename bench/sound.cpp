// Whether the game's samples still sound, read from what the sound server played: the null sink's
// monitor as parec recorded it during a deal and a reveal, against the samples the timing wrap saw
// the game play. Each sound found in the recording is matched with the play that made it; the
// offset between the two is the same for every sample played into a running output (parec's own
// start and the output's buffering), so a sample that began late after the output slept shows as
// an offset larger than that usual one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench.h"

namespace bench {
namespace {

constexpr double nanosecondsPerSecond = 1e9;
constexpr double millisecondsPerSecond = 1000.0;

// The wrap measures a sample's audible span at 1 % of full scale after its gain; the mixer puts a
// centred mono sample into each channel at 1/sqrt(2) of that.
constexpr double audibleLevel = 0.01;
constexpr double centredChannelShare = 0.70710678;
constexpr double recordedAudibleLevel = audibleLevel * centredChannelShare;
constexpr double fullScale = 32768.0;

constexpr double quietBeforeSound = 0.02;  // a sound begins after this long below the level
// A sample follows silence when the one before it ended this long before: long enough for the
// game to have let its output go (its margin is 0.25 s).
constexpr double silenceBefore = 0.3;
// Where a play's sound is looked for, around the usual offset: early by up to the output's
// buffering jitter, late by up to what a woken output could add.
constexpr double matchEarly = 0.05;
constexpr double matchLate = 0.3;
constexpr double usualOffsetTolerance = 0.03;  // plays agreeing on the usual offset, within
constexpr double longestOffset = 1.0;
// A recorded sound is compared with its sample only if nothing else began before it should end.
constexpr double isolationMargin = 0.02;

struct Play {
    std::string name;
    double at;               // when its audible part should begin, seconds after parec started
    double audibleSeconds;   // the sample's audible span at its gain and speed
    bool started;            // al_play_sample's answer
    bool afterSilence;       // the previous sample had ended silenceBefore earlier, or none played
    bool outputReopened;     // the game opened its output again for it
};

struct Sound {
    double begin, end;  // seconds into the recording: the first and the last value at the level
};

struct Reading {
    std::vector<Play> plays;
    int reopened = 0;            // output openings while parec ran
    int closedInSession = 0;     // output closings over the whole session
    double longestReopen = 0;    // seconds inside al_restore_default_mixer, the longest of the session
};

Reading readPlays(const std::string& recordPath, const Recording& recording)
{
    Reading reading;
    std::ifstream in(recordPath);
    std::string line;
    std::vector<std::string> playLines;
    std::vector<std::pair<long long, long long>> reopenings;
    while (std::getline(in, line)) {
        if (!textOf(line, "played").empty()) playLines.push_back(line);
        const std::string output = textOf(line, "output");
        if (output == "closed") ++reading.closedInSession;
        if (output == "reopened") {
            const long long begin = integerOf(line, "begin_ns"), end = integerOf(line, "end_ns");
            reopenings.emplace_back(begin, end);
            reading.longestReopen = std::max(reading.longestReopen, static_cast<double>(end - begin) / nanosecondsPerSecond);
            if (begin >= recording.startNs && begin <= recording.stopNs) ++reading.reopened;
        }
    }
    double lastEnds = -std::numeric_limits<double>::infinity();  // seconds on the monotonic clock
    for (const std::string& p : playLines) {
        const long long atNs = integerOf(p, "at_ns");
        const double atSeconds = static_cast<double>(atNs) / nanosecondsPerSecond;
        const bool afterSilence = atSeconds - lastEnds >= silenceBefore;
        lastEnds = std::max(lastEnds, atSeconds + numberOf(p, "seconds"));
        if (atNs < recording.startNs || atNs > recording.stopNs) continue;
        // The output is opened again just before the sample is played, in the same call of the game.
        constexpr long long reopenedWithin = 10'000'000;
        const bool reopened = std::any_of(reopenings.begin(), reopenings.end(), [&](const auto& r) {
            return r.first <= atNs && atNs - r.first <= reopenedWithin;
        });
        const double from = numberOf(p, "audible_from");
        reading.plays.push_back({textOf(p, "played"),
                                 static_cast<double>(atNs - recording.startNs) / nanosecondsPerSecond + from,
                                 numberOf(p, "audible_to") - from, numberOf(p, "started") == 1, afterSilence, reopened});
    }
    return reading;
}

// Each frame's loudest channel, as a fraction of full scale.
std::vector<double> readLevels(const Recording& recording)
{
    std::ifstream in(recording.path, std::ios::binary);
    std::vector<double> levels;
    std::vector<int16_t> frame(static_cast<size_t>(recording.channels));
    const std::streamsize frameBytes = static_cast<std::streamsize>(frame.size() * sizeof(int16_t));
    while (in.read(reinterpret_cast<char*>(frame.data()), frameBytes)) {
        double loudest = 0;
        for (int16_t v : frame) loudest = std::max(loudest, std::abs(static_cast<double>(v)) / fullScale);
        levels.push_back(loudest);
    }
    return levels;
}

std::vector<Sound> findSounds(const std::vector<double>& levels, int rate)
{
    std::vector<Sound> sounds;
    const size_t quietFrames = static_cast<size_t>(quietBeforeSound * rate);
    size_t lastLoud = 0;
    bool anyLoud = false;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] < recordedAudibleLevel) continue;
        const double at = static_cast<double>(i) / rate;
        if (!anyLoud || i - lastLoud > quietFrames) {
            sounds.push_back({at, at});
        } else {
            sounds.back().end = at;
        }
        anyLoud = true;
        lastLoud = i;
    }
    return sounds;
}

// The offset that the most plays share, within the tolerance: the usual one.
double usualOffset(const std::vector<Play>& plays, const std::vector<Sound>& sounds)
{
    double best = 0;
    int bestCount = -1;
    for (const Play& p : plays) {
        for (const Sound& s : sounds) {
            const double candidate = s.begin - p.at;
            if (candidate < -longestOffset || candidate > longestOffset) continue;
            int count = 0;
            for (const Play& q : plays) {
                count += std::any_of(sounds.begin(), sounds.end(), [&](const Sound& t) {
                    return std::abs(t.begin - q.at - candidate) <= usualOffsetTolerance;
                });
            }
            if (count > bestCount) {
                bestCount = count;
                best = candidate;
            }
        }
    }
    return best;
}

double medianOf(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

void addSoundFigures(const std::string& recordPath, const Recording& recording, Figures& figures)
{
    const Reading reading = readPlays(recordPath, recording);
    const std::vector<Sound> sounds = findSounds(readLevels(recording), recording.rate);
    const std::vector<Play>& plays = reading.plays;
    Figures& f = figures;
    f["recording.seconds"] = static_cast<double>(recording.stopNs - recording.startNs) / nanosecondsPerSecond;
    f["recording.plays"] = static_cast<double>(plays.size());
    f["recording.playsStarted"] = static_cast<double>(std::count_if(plays.begin(), plays.end(), [](const Play& p) { return p.started; }));
    f["recording.soundsFound"] = static_cast<double>(sounds.size());
    f["recording.outputReopened"] = reading.reopened;
    f["session.outputClosed"] = reading.closedInSession;
    f["session.longestReopenMs"] = millisecondsPerSecond * reading.longestReopen;
    if (plays.empty()) return;

    // Each play takes the first unclaimed sound in its range, which ends where the next play's begins.
    const double usual = usualOffset(plays, sounds);
    if (std::getenv("BENCH_SOUND_DEBUG") != nullptr) {
        for (const Play& p : plays) std::fprintf(stderr, "play %s %.4f %.4f started %d silence %d reopened %d\n", p.name.c_str(), p.at, p.audibleSeconds, p.started, p.afterSilence, p.outputReopened);
        for (const Sound& s : sounds) std::fprintf(stderr, "sound %.4f %.4f\n", s.begin, s.end);
        std::fprintf(stderr, "usual %.4f\n", usual);
        std::system(("cp " + recording.path + " /tmp/bench-recording-$$.raw").c_str());
    }
    std::vector<std::optional<size_t>> matched(plays.size());
    std::vector<bool> claimed(sounds.size(), false);
    for (size_t k = 0; k < plays.size(); ++k) {
        const double from = plays[k].at + usual - matchEarly;
        double to = plays[k].at + usual + matchLate;
        if (k + 1 < plays.size()) to = std::min(to, plays[k + 1].at + usual - matchEarly);
        for (size_t j = 0; j < sounds.size(); ++j) {
            if (claimed[j] || sounds[j].begin < from || sounds[j].begin > to) continue;
            claimed[j] = true;
            matched[k] = j;
            break;
        }
    }

    std::vector<double> steadyOffsets;
    for (size_t k = 0; k < plays.size(); ++k) {
        if (matched[k] && !plays[k].afterSilence) steadyOffsets.push_back(sounds[*matched[k]].begin - plays[k].at);
    }
    const double steady = steadyOffsets.empty() ? usual : medianOf(steadyOffsets);
    const double heard = static_cast<double>(std::count_if(matched.begin(), matched.end(), [](const auto& m) { return m.has_value(); }));
    f["recording.playsHeard"] = heard;
    f["recording.heardShare"] = heard / static_cast<double>(plays.size());
    f["recording.usualOffsetMs"] = millisecondsPerSecond * steady;
    if (!steadyOffsets.empty()) {
        const auto [low, high] = std::minmax_element(steadyOffsets.begin(), steadyOffsets.end());
        f["recording.usualOffsetSpreadMs"] = millisecondsPerSecond * (*high - *low);
    }

    // The plays that follow silence: how much later than usual each began; and, where nothing else
    // began before it should have ended, how long each sounded against its sample.
    double latest = -std::numeric_limits<double>::infinity();
    int afterSilence = 0, afterSilenceHeard = 0;
    std::map<std::string, std::vector<double>> soundedShare;
    for (size_t k = 0; k < plays.size(); ++k) {
        const Play& p = plays[k];
        if (p.afterSilence) ++afterSilence;
        if (!matched[k]) continue;
        const Sound& s = sounds[*matched[k]];
        const double lateBy = s.begin - p.at - steady;
        if (p.afterSilence) {
            ++afterSilenceHeard;
            latest = std::max(latest, lateBy);
            const std::string key = "recording.lateAfterSilenceMs." + p.name;  // the latest of its kind
            f[key] = f.count(key) != 0 ? std::max(f[key], millisecondsPerSecond * lateBy) : millisecondsPerSecond * lateBy;
        }
        const bool isolated = k + 1 == plays.size() || plays[k + 1].at >= p.at + p.audibleSeconds + isolationMargin;
        if (isolated && p.audibleSeconds > 0) soundedShare[p.name].push_back((s.end - s.begin) / p.audibleSeconds);
    }
    f["recording.afterSilence"] = afterSilence;
    f["recording.afterSilenceHeard"] = afterSilenceHeard;
    if (afterSilenceHeard > 0) f["recording.latestAfterSilenceMs"] = millisecondsPerSecond * latest;
    for (const auto& [name, shares] : soundedShare) {
        const auto [low, high] = std::minmax_element(shares.begin(), shares.end());
        f["recording.sounded." + name + ".lowest"] = *low;
        f["recording.sounded." + name + ".highest"] = *high;
        f["recording.sounded." + name + ".count"] = static_cast<double>(shares.size());
    }
    for (const Play& p : plays) f["recording.sampleAudibleSeconds." + p.name] = p.audibleSeconds;
}

}  // namespace bench
