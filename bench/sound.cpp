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
#include <cstddef>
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

// A sound begins in the recording where it reaches this level (-54 dB of full scale; the null
// sink's silence is exact zeros). How long it sounds is measured as the wrap measures the sample:
// from the first to the last value at 1 % of its peak (-40 dB), whatever the mixer's scale (it
// puts a centred mono sample into each channel at half its value).
constexpr double onsetLevel = 0.002;
constexpr double audibleShareOfPeak = 0.01;
constexpr double fullScale = 32768.0;

// A sample follows silence when the one before it ended this long before: long enough for the
// game to have let its output go (its margin is 0.25 s).
constexpr double silenceBefore = 0.3;
// Where a play's sound is looked for: from its call (less the recording clock's error) to the
// usual offset and what a woken output could add; the next play's sound is left to it.
constexpr double matchEarly = 0.05;
constexpr double matchLate = 0.3;
constexpr double usualOffsetTolerance = 0.03;  // plays agreeing on the usual offset, within
constexpr double longestOffset = 1.0;

struct Play {
    std::string name;
    double at;               // when its audible part would begin at once, seconds into the recording
    double audibleSeconds;   // the sample's audible span at its gain and speed
    bool started;            // al_play_sample's answer
    bool afterSilence;       // the previous sample had ended silenceBefore earlier, or none played
    bool outputReopened;     // the game opened its output again for it
    bool separable;          // no sample played before it still sounds as it begins
};

struct Sound {
    double begin, end;  // seconds into the recording: the first and the last value at the level
};

struct Reading {
    std::vector<Play> plays;
    std::vector<double> reopenings;  // output openings while parec ran, seconds into the recording
    int gaveWay = 0, gaveWayInSession = 0;  // samples stopped while still playing (the game's own stop)
    double furthestGaveWay = 0;  // seconds into its sample the furthest of those had got
    int reopened = 0;            // output openings while parec ran
    int closedInSession = 0;     // output closings over the whole session
    int playedInSession = 0, startedInSession = 0;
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
        if (line.find("\"stopped_ns\"") != std::string::npos) {
            const long long at = integerOf(line, "stopped_ns");
            ++reading.gaveWayInSession;
            if (at >= recording.startNs && at <= recording.stopNs) {
                ++reading.gaveWay;
                reading.furthestGaveWay = std::max(reading.furthestGaveWay, numberOf(line, "position"));
            }
        }
        const std::string output = textOf(line, "output");
        if (output == "closed") ++reading.closedInSession;
        if (output == "reopened") {
            const long long begin = integerOf(line, "begin_ns"), end = integerOf(line, "end_ns");
            reopenings.emplace_back(begin, end);
            reading.longestReopen = std::max(reading.longestReopen, static_cast<double>(end - begin) / nanosecondsPerSecond);
            if (begin >= recording.startNs && begin <= recording.stopNs) {
                ++reading.reopened;
                reading.reopenings.push_back(static_cast<double>(begin - recording.startNs) / nanosecondsPerSecond);
            }
        }
    }
    double lastEnds = -std::numeric_limits<double>::infinity();  // seconds on the monotonic clock
    double lastAudibleEnds = lastEnds;
    for (const std::string& p : playLines) {
        ++reading.playedInSession;
        reading.startedInSession += numberOf(p, "started") == 1;
        const long long atNs = integerOf(p, "at_ns");
        const double atSeconds = static_cast<double>(atNs) / nanosecondsPerSecond;
        const bool afterSilence = atSeconds - lastEnds >= silenceBefore;
        const bool separable = atSeconds >= lastAudibleEnds;
        lastEnds = std::max(lastEnds, atSeconds + numberOf(p, "seconds"));
        lastAudibleEnds = std::max(lastAudibleEnds, atSeconds + numberOf(p, "audible_to"));
        if (atNs < recording.startNs || atNs > recording.stopNs) continue;
        // The output is opened again just before the sample is played, in the same call of the game.
        constexpr long long reopenedWithin = 50'000'000;
        // A sample that reopened the output was asked for when the reopening began.
        long long askedNs = atNs;
        for (const auto& [begin, end] : reopenings) {
            if (begin <= atNs && atNs - begin <= reopenedWithin) askedNs = std::min(askedNs, begin);
        }
        const bool reopened = askedNs != atNs;
        const double from = numberOf(p, "audible_from");
        reading.plays.push_back({textOf(p, "played"),
                                 static_cast<double>(askedNs - recording.startNs) / nanosecondsPerSecond + from,
                                 numberOf(p, "audible_to") - from, numberOf(p, "started") == 1, afterSilence, reopened,
                                 separable});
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

// A sound begins where the level reaches the audible level after a quiet gap, or where it rises
// steeply over what the millisecond blocks before it held (a snap that falls into the tail of a
// swish); it ends with the last block at the level before a quiet gap or the next sound.
std::vector<Sound> findSounds(const std::vector<double>& levels, int rate)
{
    constexpr double blockSeconds = 0.001;
    constexpr int blocksBefore = 10;
    constexpr double rise = 4.0;             // 12 dB over the loudest of the blocks before
    constexpr double quietGap = 0.02;        // below the level this long: the sound is over
    constexpr double shortestSound = 0.02;   // a rise sooner than this after a beginning is its attack
    const size_t blockFrames = std::max<size_t>(1, static_cast<size_t>(blockSeconds * rate));
    std::vector<double> peaks;
    for (size_t from = 0; from < levels.size(); from += blockFrames) {
        const size_t to = std::min(levels.size(), from + blockFrames);
        peaks.push_back(*std::max_element(levels.begin() + static_cast<std::ptrdiff_t>(from),
                                          levels.begin() + static_cast<std::ptrdiff_t>(to)));
    }
    std::vector<Sound> sounds;
    for (size_t b = 0; b < peaks.size(); ++b) {
        if (peaks[b] < onsetLevel) continue;
        size_t frame = b * blockFrames;  // the block's first frame at the level
        while (frame + 1 < levels.size() && levels[frame] < onsetLevel) ++frame;
        const double at = static_cast<double>(frame) / rate;
        const double blockEnd = static_cast<double>(std::min(levels.size(), (b + 1) * blockFrames)) / rate;
        double before = 0;
        for (size_t k = b >= blocksBefore ? b - blocksBefore : 0; k < b; ++k) before = std::max(before, peaks[k]);
        const bool afterQuiet = sounds.empty() || at - sounds.back().end >= quietGap;
        const bool rises = !sounds.empty() && peaks[b] >= rise * before && at - sounds.back().begin >= shortestSound;
        if (afterQuiet || rises) {
            sounds.push_back({at, blockEnd});
        } else {
            sounds.back().end = blockEnd;
        }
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

// Whether each sample sounded whole: plays that overlap (a chime struck while the one before still
// rings) form a group, which should sound from its first play's beginning to the end of the
// audible span that ends last. The recording's span of the group (at 1 % of its peak, up to where
// the next group begins) against that, by the names of the group's samples.
void addWholeness(const std::vector<Play>& plays, const std::vector<std::optional<size_t>>& matched,
                  const std::vector<Sound>& sounds, const std::vector<double>& levels, int rate, double offset, Figures& f)
{
    constexpr double beforeNextGroup = 0.001;
    std::map<std::string, std::vector<double>> shares;
    for (size_t first = 0; first < plays.size();) {
        size_t last = first;
        double ends = plays[first].at + plays[first].audibleSeconds;
        while (last + 1 < plays.size() && plays[last + 1].at < ends) {
            ++last;
            ends = std::max(ends, plays[last].at + plays[last].audibleSeconds);
        }
        const size_t next = last + 1;
        if (matched[first]) {
            // The span is counted from the group's own beginning in the recording: the output's
            // buffering moves each beginning by up to a buffer.
            const double begins = sounds[*matched[first]].begin;
            const double expectedEnd = begins + ends - plays[first].at;
            double searchEnd = static_cast<double>(levels.size()) / rate;
            if (next < plays.size()) {
                searchEnd = matched[next] ? sounds[*matched[next]].begin - beforeNextGroup
                                          : plays[next].at + offset - matchEarly;
            }
            const auto from = static_cast<size_t>(std::max(0.0, begins) * rate);
            const auto to = std::min(levels.size(), static_cast<size_t>(std::max(0.0, searchEnd) * rate));
            double peak = 0;
            for (size_t i = from; i < to; ++i) peak = std::max(peak, levels[i]);
            size_t lastAudible = from;
            for (size_t i = from; i < to; ++i) {
                if (levels[i] >= audibleShareOfPeak * peak) lastAudible = i;
            }
            const double sounded = static_cast<double>(lastAudible + 1) / rate - begins;
            std::string names;  // the group's samples, each named once: "reveal", "sweep+place"
            for (size_t k = first; k <= last; ++k) {
                if (("+" + names + "+").find("+" + plays[k].name + "+") == std::string::npos) {
                    names += (names.empty() ? "" : "+") + plays[k].name;
                }
            }
            if (expectedEnd > begins) shares[names].push_back(sounded / (expectedEnd - begins));
        }
        first = next;
    }
    for (const auto& [name, list] : shares) {
        const auto [low, high] = std::minmax_element(list.begin(), list.end());
        f["recording.sounded." + name + ".lowest"] = *low;
        f["recording.sounded." + name + ".highest"] = *high;
        f["recording.sounded." + name + ".count"] = static_cast<double>(list.size());
    }
}

// How late the output sounded after each opening: from where the first sample played after it
// would begin in a running output (its call and the usual offset) to the first sound the recording
// holds from then on, whichever sample it is. Each opening before the next.
void addStartAfterReopening(const Reading& reading, const std::vector<Sound>& sounds, double steady, Figures& f)
{
    std::vector<double> delays;
    for (size_t r = 0; r < reading.reopenings.size(); ++r) {
        const double opened = reading.reopenings[r];
        const double next = r + 1 < reading.reopenings.size() ? reading.reopenings[r + 1]
                                                               : std::numeric_limits<double>::infinity();
        const auto play = std::find_if(reading.plays.begin(), reading.plays.end(), [&](const Play& p) {
            return p.started && p.at >= opened - matchEarly && p.at < next;
        });
        if (play == reading.plays.end()) continue;
        const double due = play->at + steady;
        const auto sound = std::find_if(sounds.begin(), sounds.end(),
                                        [&](const Sound& s) { return s.begin >= play->at - matchEarly; });
        if (sound == sounds.end()) continue;
        delays.push_back(sound->begin - due);
    }
    f["recording.reopeningsWithSound"] = static_cast<double>(delays.size());
    if (delays.empty()) return;
    const auto [low, high] = std::minmax_element(delays.begin(), delays.end());
    f["recording.startAfterReopeningMs.lowest"] = millisecondsPerSecond * *low;
    f["recording.startAfterReopeningMs.highest"] = millisecondsPerSecond * *high;
}

}  // namespace

void addSoundFigures(const std::string& recordPath, const Recording& recording, Figures& figures)
{
    const Reading reading = readPlays(recordPath, recording);
    const std::vector<double> levels = readLevels(recording);
    const std::vector<Sound> sounds = findSounds(levels, recording.rate);
    const std::vector<Play>& plays = reading.plays;
    Figures& f = figures;
    f["recording.seconds"] = static_cast<double>(recording.stopNs - recording.startNs) / nanosecondsPerSecond;
    f["recording.lostMs"] = millisecondsPerSecond * recording.lostSeconds;
    f["recording.plays"] = static_cast<double>(plays.size());
    const auto started = std::count_if(plays.begin(), plays.end(), [](const Play& p) { return p.started; });
    f["recording.playsStarted"] = static_cast<double>(started);
    if (!plays.empty()) f["recording.startedShare"] = static_cast<double>(started) / static_cast<double>(plays.size());
    f["recording.soundsFound"] = static_cast<double>(sounds.size());
    f["recording.outputReopened"] = reading.reopened;
    f["session.outputClosed"] = reading.closedInSession;
    // The whole session: also the first deal, whose output is reopened while the sink idles (the
    // stream of zeros plays only while parec records).
    f["session.plays"] = reading.playedInSession;
    f["session.playsStarted"] = reading.startedInSession;
    if (reading.playedInSession > 0) {
        f["session.startedShare"] = static_cast<double>(reading.startedInSession) / reading.playedInSession;
    }
    f["session.longestReopenMs"] = millisecondsPerSecond * reading.longestReopen;
    f["session.samplesGaveWay"] = reading.gaveWayInSession;
    f["recording.samplesGaveWay"] = reading.gaveWay;
    if (reading.gaveWay > 0) f["recording.gaveWayFurthestMs"] = millisecondsPerSecond * reading.furthestGaveWay;
    f["recording.idleSink"] = recording.idleSink ? 1 : 0;
    if (plays.empty()) return;

    // Each play takes the first unclaimed sound in its range, which ends where the next play's begins.
    const double usual = usualOffset(plays, sounds);
    if (std::getenv("BENCH_SOUND_DEBUG") != nullptr) {  // every play and every sound found, to check the matching
        for (const Play& p : plays) std::fprintf(stderr, "play %s %.4f %.4f started %d silence %d reopened %d separable %d\n", p.name.c_str(), p.at, p.audibleSeconds, p.started, p.afterSilence, p.outputReopened, p.separable);
        for (const Sound& s : sounds) std::fprintf(stderr, "sound %.4f %.4f\n", s.begin, s.end);
        std::fprintf(stderr, "usual %.4f\n", usual);
    }
    std::vector<std::optional<size_t>> matched(plays.size());
    std::vector<bool> claimed(sounds.size(), false);
    for (size_t k = 0; k < plays.size(); ++k) {
        // No sound begins before the game asks for it; a reopened output, its buffer empty, may
        // begin well before the usual offset.
        const double from = plays[k].at + std::min(usual, 0.0) - matchEarly;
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
    // A sample that begins while another still sounds may be lost in it (two swishes): only the
    // others are sure to be found.
    int separable = 0, separableHeard = 0, heard = 0;
    for (size_t k = 0; k < plays.size(); ++k) {
        heard += matched[k].has_value();
        separable += plays[k].separable;
        separableHeard += plays[k].separable && matched[k].has_value();
    }
    f["recording.playsHeard"] = heard;
    f["recording.playsSeparable"] = separable;
    f["recording.playsSeparableHeard"] = separableHeard;
    if (separable > 0) f["recording.heardShare"] = static_cast<double>(separableHeard) / separable;
    f["recording.usualOffsetMs"] = millisecondsPerSecond * steady;
    if (!steadyOffsets.empty()) {
        const auto [low, high] = std::minmax_element(steadyOffsets.begin(), steadyOffsets.end());
        f["recording.usualOffsetSpreadMs"] = millisecondsPerSecond * (*high - *low);
    }

    // The plays that follow silence: how much later than usual each began.
    double latest = -std::numeric_limits<double>::infinity();
    int afterSilence = 0, afterSilenceHeard = 0;
    for (size_t k = 0; k < plays.size(); ++k) {
        const Play& p = plays[k];
        if (!p.afterSilence) continue;
        ++afterSilence;
        if (!matched[k]) continue;
        ++afterSilenceHeard;
        const double lateBy = sounds[*matched[k]].begin - p.at - steady;
        latest = std::max(latest, lateBy);
        const std::string key = "recording.lateAfterSilenceMs." + p.name;  // the latest of its kind
        f[key] = f.count(key) != 0 ? std::max(f[key], millisecondsPerSecond * lateBy) : millisecondsPerSecond * lateBy;
    }
    f["recording.afterSilence"] = afterSilence;
    f["recording.afterSilenceHeard"] = afterSilenceHeard;
    if (afterSilenceHeard > 0) f["recording.latestAfterSilenceMs"] = millisecondsPerSecond * latest;
    addStartAfterReopening(reading, sounds, steady, f);
    addWholeness(plays, matched, sounds, levels, recording.rate, steady, f);
    for (const Play& p : plays) f["recording.sampleAudibleSeconds." + p.name] = p.audibleSeconds;
}

}  // namespace bench
