// The comparison of the two revisions: medians over the runs of every figure, the table of the
// team's goals (before, after, their ratio, the goal, whether it is met and by how much it is
// missed), the split behind each figure, and the same as JSON. Played in windows of several sizes,
// also a table per art scale of the goals for larger screens, and the resizes timed.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench.h"

namespace bench {
namespace {

// The team's goals, each for the current tree.
constexpr double waitingCoresGoal = 0.03;     // game + X server while a screen waits
// Compared with a stretch's summed real time over its summed rests in a session, so one slow run
// can hide in it; the worst single run stands in the split as "worst". Rests of 2.00 s may take up
// to 2.06 s.
constexpr double animationRatioGoal = 1.03;   // real time over the rests asked
// The row for art scale 1 in scaleGoals holds the same 0.25 as its own number, so a change here
// does not reach the per-scale table.
constexpr double startupSecondsGoal = 0.25;   // fork to the title's first flip
// goalRows applies this to the window of any size it is asked about; the per-scale table takes its
// memory goal from scaleGoals instead.
constexpr double ownMemoryMegabytesGoal = 30; // the game's anonymous resident memory
// A waiting screen sleeps: the whole game (all its threads) wakes at most this often with the
// mouse still, with or without a sound device, and its CPU is next to nothing.
constexpr double waitingWakeupsGoal = 5;        // per second
// CPU "indistinguishable from zero": less than one clock tick of /proc/PID/stat (0.01 s) over the
// 4 s window, read more finely from schedstat.
constexpr double waitingGameCoresGoal = 0.0025;
// The sound server idles while the game waits: an idle PulseAudio with a null sink and no client
// stream wakes 0 times a second here.
constexpr double soundServerWakeupsGoal = 1;    // per second
// A sample played after the output slept begins no later than this beyond the usual delay.
constexpr double soundStartLateGoalMs = 30;
// Every sample played while recording starts and is found in the recording, each sounding its
// whole span.
constexpr double startedShareGoal = 1.0;
// A floor that only a full share reaches: 19 samples of 20 give 0.95, and the verdict reads "no,
// 0.05 share under".
constexpr double heardShareGoal = 1.0;
// Held against the lowest figure of each sample name, so a single playing cut short decides the
// session's figure.
constexpr double soundedShareGoal = 0.95;

// On a larger screen the waiting screens still wake about once a second, as at the picture's own
// size (0.8-1.25 there: the library's X11 event thread, which the game has wait 1 s).
constexpr double largerWaitingWakeupsGoal = 1.5;
// Start-up and the game's own memory at each art scale, where the team set a goal: its anonymous
// resident memory, as at the picture's size (the rest of the resident memory is the libraries'
// mapped files, about 71 MB whatever the scale).
struct ScaleGoals {
    // The number goalsAt searches for; it is compared with WindowSize::artScale().
    int artScale;
    // Left empty, the row is still printed, but its verdict is "reported".
    std::optional<double> startupSeconds;
    std::optional<double> ownMemoryMegabytes;  // RssAnon
};
// Scale 1 has to stay first: goalsAt falls back to element 0 for a scale without a row. A
// 1600x1200 window has art scale 2 and so gets its start-up and memory reported without a verdict.
constexpr ScaleGoals scaleGoals[] = {
    {1, 0.25, std::nullopt},
    {2, std::nullopt, std::nullopt},
    {3, 0.5, 150.0},
};

// ---- Medians ----

std::optional<double> medianOf(const std::vector<SessionResult>& runs, const std::string& key)
{
    // A run without the key is left out and does not count as 0, so the median is over the runs
    // that measured the figure.
    std::vector<double> values;
    for (const SessionResult& run : runs) {
        const auto found = run.figures.find(key);
        if (found != run.figures.end()) values.push_back(found->second);
    }
    // An empty result keeps "not measured" apart from a measured 0, and the indexing below needs
    // at least one value.
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    // An even number of runs has no middle one, so the two around it are averaged: 1.0, 1.2, 1.4
    // and 2.0 give middle = 2 and (1.2 + 1.4) / 2 = 1.3.
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The lowest and the highest of the runs, to show how far the load moved a figure.
std::string rangeOf(const std::vector<SessionResult>& runs, const std::string& key)
{
    std::vector<double> values;
    for (const SessionResult& run : runs) {
        const auto found = run.figures.find(key);
        if (found != run.figures.end()) values.push_back(found->second);
    }
    // minmax_element on an empty vector returns its end, which must not be dereferenced below.
    if (values.empty()) return "-";
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    char text[48];
    std::snprintf(text, sizeof text, "%.3f-%.3f", *low, *high);
    return text;
}

// The union of the figures of all runs on both sides, so a figure that one revision alone has is
// still listed. The set drops repeats and sorts by key, which keeps the order the same from one
// report to the next.
std::set<std::string> allKeys(const Comparison& c)
{
    std::set<std::string> keys;
    for (const auto* runs : {&c.beforeRuns, &c.afterRuns}) {
        for (const SessionResult& run : *runs) {
            for (const auto& [key, value] : run.figures) keys.insert(key);
        }
    }
    return keys;
}

// ---- The rows of the goal table ----

struct GoalRow {
    // Goes into the printed table with the unit after it, and into the JSON as "figure".
    std::string label;
    // Looked up as it stands in each run's figures; a key that no run holds raises no error and
    // shows as "-" or null.
    std::string key;
    std::optional<double> goal;  // none: reported only
    // Held as a bare pointer, so it must outlive the row; the rows built here pass string
    // literals.
    const char* unit;
    // It turns around both the comparison and the wording in verdict, and the sign printed before
    // the goal. Rows that leave out this last field get a ceiling.
    bool atLeast = false;  // the goal is a floor, not a ceiling
};

// Every animation that either game played, with and without animations, against its rests.
void addAnimationRows(std::vector<GoalRow>& rows, const Comparison& c)
{
    for (const StretchName& s : stretchNames) {
        // Waits such as titleWait are timed for the record only, so they get no goal here;
        // printStretchSplit still lists them.
        if (!s.animation) continue;
        for (const char* animations : animationSettings) {
            const std::string key = std::string("stretch.") + s.stretch + "." + animations + ".ratio";
            // The row is dropped only when both sides lack the figure. If just one side played the
            // animation the row stays, with "-" for the other.
            if (!medianOf(c.beforeRuns, key) && !medianOf(c.afterRuns, key)) continue;
            rows.push_back({std::string("animation: ") + s.shown + ", animations " + animations + ", real / rests", key,
                            animationRatioGoal, "x"});
        }
    }
}

// Builds the rows in the order they are printed and written. The comparison is needed only to
// leave out groups that were not measured; the values themselves are looked up later from each
// row's key.
std::vector<GoalRow> goalRows(const Comparison& c)
{
    std::vector<GoalRow> rows;
    for (const WaitingLoop& w : waitingLoops) {
        // These rows and the ones without a sound device are added unconditionally, so a
        // comparison played with sound only shows them as "no figure".
        rows.push_back({std::string("waiting: ") + w.screen + ", game + Xvfb", std::string("wait.") + w.loop + ".cores",
                        waitingCoresGoal, "cores"});
    }
    // A std::string because the prefix is a const char*, and two character pointers cannot be
    // joined with +.
    const std::string sound = soundKeyPrefix;
    for (const WaitingLoop& w : waitingLoops) {
        const std::string key = std::string("wait.") + w.loop + ".";
        rows.push_back({std::string("no sound device: ") + w.screen + ", game wake-ups", key + "gameWakeups",
                        waitingWakeupsGoal, "/s"});
        rows.push_back({std::string("no sound device: ") + w.screen + ", game CPU", key + "gameCoresExact",
                        waitingGameCoresGoal, "cores"});
    }
    for (const WaitingLoop& w : waitingLoops) {
        const std::string key = sound + "wait." + w.loop + ".";
        // The wake-ups stand for the whole group: without them on either side all three rows of
        // this screen are left out, as when the sessions with a sound server were not played.
        if (!medianOf(c.beforeRuns, key + "gameWakeups") && !medianOf(c.afterRuns, key + "gameWakeups")) continue;
        rows.push_back({std::string("sound server: ") + w.screen + ", game wake-ups", key + "gameWakeups",
                        waitingWakeupsGoal, "/s"});
        rows.push_back({std::string("sound server: ") + w.screen + ", game CPU", key + "gameCoresExact",
                        waitingGameCoresGoal, "cores"});
        rows.push_back({std::string("sound server: ") + w.screen + ", the server's wake-ups",
                        key + "soundServerWakeups", soundServerWakeupsGoal, "/s"});
    }
    // Only the current tree is asked, since the goals are for it; a recording on the baseline
    // alone brings no sound rows into this table, though printSoundSplit still lists it.
    if (medianOf(c.afterRuns, sound + "recording.plays")) {
        rows.push_back({"sound: samples started by the library / played, whole session", sound + "session.startedShare",
                        startedShareGoal, "share", true});
        rows.push_back({"sound: samples started by the library / played, recorded", sound + "recording.startedShare",
                        startedShareGoal, "share", true});
        rows.push_back({"sound: samples heard in the recording / played apart", sound + "recording.heardShare",
                        heardShareGoal, "share", true});
        // The one ceiling among the sound rows: a delay must stay below its goal, where the shares
        // must reach theirs.
        rows.push_back({"sound: latest start after a silence, beyond the usual", sound + "recording.latestAfterSilenceMs",
                        soundStartLateGoalMs, "ms"});
        for (const char* name : {"place", "reveal"}) {  // the deal's snaps, the reveal's two chimes
            rows.push_back({std::string("sound: ") + name + ", shortest sounding / its sample's",
                            sound + "recording.sounded." + name + ".lowest", soundedShareGoal, "share", true});
        }
    }
    addAnimationRows(rows, c);
    rows.push_back({"start-up: fork to the title's first flip", "startup.firstFrame", startupSecondsGoal, "s"});
    rows.push_back({"memory: the game's own (RssAnon, peak)", "memory.anonPeakMb", ownMemoryMegabytesGoal, "MB"});
    rows.push_back({"memory: total resident (VmHWM, peak)", "memory.totalPeakMb", std::nullopt, "MB"});
    return rows;
}

// The format has to take exactly one double. The text is cut at 31 characters by snprintf, and a
// missing value becomes "-" whatever the format.
std::string formatted(std::optional<double> value, const char* format = "%.3f")
{
    if (!value) return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, *value);
    return text;
}

// The order of the checks matters: a row without a goal is "reported" even when its figure is
// missing, and only then does a missing figure count as "no figure". The same text goes into the
// table and into the JSON's "met".
std::string verdict(const GoalRow& row, std::optional<double> after)
{
    if (!row.goal) return "reported";
    if (!after) return "no figure";
    // Both bounds are inclusive, so a share of exactly 1 meets a floor of 1 and a ratio of 1.03
    // meets a ceiling of 1.03.
    if (row.atLeast ? *after >= *row.goal : *after <= *row.goal) return "yes";
    char text[64];
    if (row.atLeast) {
        std::snprintf(text, sizeof text, "no, %.3g %s under", *row.goal - *after, row.unit);
    } else {
        // A ratio of 1.05 against 1.03 reads "no, +0.02 x over".
        std::snprintf(text, sizeof text, "no, +%.3g %s over", *after - *row.goal, row.unit);
    }
    return text;
}

// After over before, so a figure that fell from 20 to 5 gives 0.25. A baseline of exactly 0 has no
// ratio, and the empty result prints as "-" and is written as null.
std::optional<double> ratioOf(std::optional<double> before, std::optional<double> after)
{
    if (!before || !after || *before == 0) return std::nullopt;
    return *after / *before;
}

// ---- Printing ----

void printGoals(const Comparison& c, const std::vector<GoalRow>& rows)
{
    std::printf("\n%-58s %9s %9s %7s %7s  %-22s %s\n", "figure (medians)", c.before.label.c_str(),
                c.after.label.c_str(), "ratio", "goal", "met", "after, lowest-highest run");
    // The medians are looked up anew for each row; the verdict and the range look at the current
    // tree alone.
    for (const GoalRow& row : rows) {
        const auto before = medianOf(c.beforeRuns, row.key);
        const auto after = medianOf(c.afterRuns, row.key);
        // The shorter %.3g leaves a goal as it was set: "<= 30" and "<= 0.0025", where the default
        // format would give 30.000 and 0.003 or 0.002.
        const std::string goal = row.goal ? (row.atLeast ? ">= " : "<= ") + formatted(row.goal, "%.3g") : "-";
        // The strings behind these c_str() calls are temporaries that live until the whole printf
        // statement ends, so the pointers hold while it prints.
        std::printf("%-74s %9s %9s %7s %7s  %-22s %s\n", (row.label + ", " + row.unit).c_str(),
                    formatted(before).c_str(), formatted(after).c_str(),
                    formatted(ratioOf(before, after), "%.2f").c_str(), goal.c_str(), verdict(row, after).c_str(),
                    rangeOf(c.afterRuns, row.key).c_str());
    }
}

// One line per key: before and after side by side.
void printPairs(const Comparison& c, const std::string& title, const std::vector<std::pair<std::string, std::string>>& rows)
{
    std::printf("\n%-60s %12s %12s\n", title.c_str(), c.before.label.c_str(), c.after.label.c_str());
    for (const auto& [label, key] : rows) {
        const auto before = medianOf(c.beforeRuns, key);
        const auto after = medianOf(c.afterRuns, key);
        // Callers may therefore list every field that could exist without checking first; what
        // neither side measured leaves no line.
        if (!before && !after) continue;
        std::printf("%-60s %12s %12s\n", label.c_str(), formatted(before, "%.4f").c_str(), formatted(after, "%.4f").c_str());
    }
}

void printStretchSplit(const Comparison& c)
{
    // Ten stretches, two animation settings and eight fields make 160 candidate lines, from which
    // printPairs drops those without a figure.
    std::vector<std::pair<std::string, std::string>> rows;
    // The second of each pair must match a suffix that addStretchFigures in record.cpp appends. A
    // misspelt one gives no error: its line simply disappears from the report.
    const std::pair<const char*, const char*> fields[] = {
        {"runs in a session", "count"}, {"rests asked, s", "asked"},   {"real, s", "real"},
        {"rests taken, s", "taken"},    {"flips", "flips"},           {"ms per flip", "msPerFlip"},
        {"other (drawing, sound), s", "other"}, {"worst real / rests", "worst"},
    };
    for (const StretchName& s : stretchNames) {
        for (const char* animations : animationSettings) {
            for (const auto& [label, field] : fields) {
                rows.emplace_back(std::string(s.shown) + " (" + animations + "): " + label,
                                  std::string("stretch.") + s.stretch + "." + animations + "." + field);
            }
        }
    }
    printPairs(c, "stretches, each run: the split", rows);
}

void printWaitSplit(const Comparison& c)
{
    const std::pair<const char*, const char*> fields[] = {
        {"game, cores", "gameCores"},  {"Xvfb, cores", "xvfbCores"},         {"frames per s", "framesPerSecond"},
        {"flips per s", "flipsPerSecond"}, {"ms per flip", "msPerFlip"}, {"ms per rest", "restMsPerFrame"},
        {"game CPU per frame, us", "cpuMicrosecondsPerFrame"},
        {"sleeps on the event queue per s", "sleepsPerSecond"}, {"game threads", "gameThreads"},
        {"game wake-ups per s", "gameWakeups"}, {"game CPU (schedstat), cores", "gameCoresExact"},
        {"Xvfb wake-ups per s", "xvfbWakeups"}, {"sound server wake-ups per s", "soundServerWakeups"},
        {"sound server CPU (schedstat), cores", "soundServerCoresExact"},
    };
    // Collected once before the loops, as it walks every figure of every run.
    const std::set<std::string> keys = allKeys(c);
    // The elements are const char*, and each becomes a std::string here, which the joining below
    // needs. The first pass covers the session without a sound device, the second the one with a
    // server.
    for (const std::string prefix : {"", soundKeyPrefix}) {
        std::vector<std::pair<std::string, std::string>> rows;
        for (const WaitingLoop& w : waitingLoops) {
            const std::string loopKey = prefix + "wait." + w.loop + ".";
            for (const auto& [label, field] : fields) rows.emplace_back(std::string(w.screen) + ": " + label, loopKey + field);
            // The game's wake-ups by thread name.
            for (const std::string& key : keys) {
                // Thread names are not known beforehand, so they are found by scanning the keys.
                // rfind with position 0 tests only the start of the key, which keeps
                // "sound.wait.table.thread." out of the pass with the empty prefix.
                if (key.rfind(loopKey + "thread.", 0) != 0) continue;
                // The 7 is the length of "thread." and must change with it: in
                // "wait.table.thread.x" the loop's key takes 11 characters, so the name begins at
                // 18.
                rows.emplace_back(std::string(w.screen) + ":   thread " + key.substr(loopKey.size() + 7) + ", wake-ups per s",
                                  key);
            }
        }
        printPairs(c, prefix.empty() ? "waiting screens, no sound device: the split"
                                     : "waiting screens, with a sound server: the split", rows);
    }
}

// Every figure of the recorded deal and reveal, and the sound device the game found.
void printSoundSplit(const Comparison& c)
{
    // The device figures are listed by hand because their keys lie outside the two groups scanned
    // below.
    std::vector<std::pair<std::string, std::string>> rows{{"sound device found, no server", "soundDevice"},
                                                          {"sound device found, with the server", std::string(soundKeyPrefix) + "soundDevice"}};
    const std::string recording = std::string(soundKeyPrefix) + "recording.";
    const std::string session = std::string(soundKeyPrefix) + "session.";
    for (const std::string& key : allKeys(c)) {
        // The label loses the prefix while the key keeps it: "sound.recording.plays" is shown as
        // "recording.plays" but must be looked up in full.
        if (key.rfind(recording, 0) == 0 || key.rfind(session, 0) == 0) rows.emplace_back(key.substr(std::string(soundKeyPrefix).size()), key);
    }
    printPairs(c, "sound: the recorded deal and reveal", rows);
}

void printStartupAndMemory(const Comparison& c)
{
    // The parts need not add up to the first line: each line is a median of its own, perhaps from
    // a different run, and time between initGame, buildCardFaces and the title is not listed.
    printPairs(c, "start-up, s",
               {{"fork to the title's first flip", "startup.firstFrame"},
                {"  exec and loading the libraries", "startup.execAndLoad"},
                {"  main before initGame", "startup.beforeInit"},
                {"  initGame", "startup.initGame"},
                {"    of it al_install_system", "startup.installSystem"},
                {"    of it al_install_audio", "startup.installAudio"},
                {"    of it al_create_display", "startup.createDisplay"},
                {"    of it al_load_ttf_font (3 fonts)", "startup.loadFonts"},
                {"    of it al_load_bitmap (the sheet)", "startup.loadSheet"},
                {"    of it al_load_sample (3 samples)", "startup.loadSamples"},
                {"  buildCardFaces", "startup.buildCardFaces"},
                {"  title begins to its first flip", "startup.titleToFirstFlip"},
                {"    of it the first al_flip_display", "startup.firstFlip"}});
    printPairs(c, "memory, MB",
               {{"RssAnon, highest sample", "memory.anonPeakMb"},
                {"RssAnon after the 50th deal", "memory.anonEndMb"},
                {"RssFile after the 50th deal", "memory.filesEndMb"},
                {"  of it in [heap]", "memory.anonHeapMb"},
                {"  of it in anonymous mappings", "memory.anonMappingsMb"},
                {"  of it written pages of libraries", "memory.anonInLibrariesMb"},
                {"VmRSS after the 50th deal", "memory.totalEndMb"},
                {"VmHWM", "memory.totalPeakMb"}});
}

void printProfiles(const Comparison& c)
{
    // The two arrays run in parallel: the same index picks a side's runs and its revision.
    const std::vector<SessionResult>* sides[] = {&c.beforeRuns, &c.afterRuns};
    const Revision* revisions[] = {&c.before, &c.after};
    for (int side = 0; side < 2; ++side) {
        for (const SessionResult& run : *sides[side]) {
            for (const auto& [loop, text] : run.profiles) {
                std::printf("\nperf, %s, %s wait:\n%s", revisions[side]->label.c_str(), loop.c_str(), text.c_str());
            }
            // Comparing addresses finds the first run without a counter, and works because run is
            // a reference into the vector. The memory map is printed for that run alone; writeRuns
            // writes it for all of them.
            if (&run == &sides[side]->front()) {
                std::printf("\nanonymous resident memory at the end, %s, largest holders:\n%s",
                            revisions[side]->label.c_str(), run.memoryMap.c_str());
            }
        }
    }
}

// ---- JSON ----

std::string quoted(const std::string& s)
{
    // Turns text into a JSON string with its quotes. Line ends become the two characters \n, which
    // JSON requires and on which indented also relies: a real line end inside a string would have
    // spaces put after it.
    std::string out = "\"";
    for (char ch : s) {
        if (ch == '\n') {
            out += "\\n";
            continue;
        }
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + "\"";
}

// A missing value becomes JSON's null. The stream's default precision keeps six significant
// digits, so 1234.5678 is written as 1234.57.
std::string number(std::optional<double> value)
{
    if (!value) return "null";
    std::ostringstream out;
    out << *value;
    return out.str();
}

// Writes the array with a comma after it, so the caller must write another field of the same
// object next: writeComparison goes on with the medians, writeScaledJson with the load.
void writeGoals(std::ostream& js, const Comparison& c, const std::vector<GoalRow>& rows)
{
    js << "  \"goals\": [\n";
    for (size_t i = 0; i < rows.size(); ++i) {
        const GoalRow& row = rows[i];
        const auto before = medianOf(c.beforeRuns, row.key);
        const auto after = medianOf(c.afterRuns, row.key);
        // "met" holds the verdict's words, such as "yes" or "no, +0.02 x over", and not a JSON
        // boolean. JSON allows no comma after the last element, hence the test on i + 1.
        js << "    {\"figure\": " << quoted(row.label) << ", \"key\": " << quoted(row.key) << ", \"unit\": "
           << quoted(row.unit) << ", \"before\": " << number(before) << ", \"after\": " << number(after)
           << ", \"ratio\": " << number(ratioOf(before, after)) << ", \"goal\": " << number(row.goal)
           << ", \"met\": " << quoted(verdict(row, after)) << "}" << (i + 1 < rows.size() ? ",\n" : "\n");
    }
    js << "  ],\n";
}

void writeMedians(std::ostream& js, const Comparison& c)
{
    js << "  \"medians\": {\n";
    const std::set<std::string> keys = allKeys(c);
    // A set has no index, so this counts the entries to tell the last: with three keys the first
    // two get a comma and the third does not.
    size_t written = 0;
    for (const std::string& key : keys) {
        js << "    " << quoted(key) << ": {\"before\": " << number(medianOf(c.beforeRuns, key))
           << ", \"after\": " << number(medianOf(c.afterRuns, key)) << "}" << (++written < keys.size() ? ",\n" : "\n");
    }
    js << "  },\n";
}

// The flag says whether this array is the object's last field and must go without a comma after
// it.
void writeRuns(std::ostream& js, const char* name, const std::vector<SessionResult>& runs, bool last)
{
    js << "  " << quoted(name) << ": [\n";
    for (size_t r = 0; r < runs.size(); ++r) {
        js << "    {\"load_at_start\": " << quoted(runs[r].loadAtStart) << ", \"load_at_end\": "
           << quoted(runs[r].loadAtEnd) << ", \"profiles\": {";
        size_t p = 0;
        for (const auto& [loop, text] : runs[r].profiles) {
            // Here the comma goes before each entry but the first, since a map's iterator does not
            // tell that it stands at the last.
            js << (p++ ? ", " : "") << quoted(loop) << ": " << quoted(text);
        }
        js << "}, \"memory_map\": " << quoted(runs[r].memoryMap) << ", \"figures\": {";
        size_t f = 0;
        for (const auto& [key, value] : runs[r].figures) js << (f++ ? ", " : "") << quoted(key) << ": " << value;
        js << "}}" << (r + 1 < runs.size() ? ",\n" : "\n");
    }
    js << "  ]" << (last ? "\n" : ",\n");
}

// One comparison's fields of the JSON object, as the file of a single window holds them.
void writeComparison(std::ostream& js, const Comparison& c, const std::vector<GoalRow>& rows)
{
    // Writes fields only, without the braces around them, so that the same text can fill the whole
    // file in writeJson or a nested object in writeScaledJson. The caller opens and closes the
    // object.
    js << "  \"before\": " << quoted(c.before.label) << ",\n  \"after\": " << quoted(c.after.label) << ",\n";
    // Counted on the current tree's side; the driver adds one result to each side per run.
    js << "  \"runs\": " << c.afterRuns.size() << ",\n";
    js << "  \"load_at_start\": " << quoted(c.loadAtStart) << ",\n  \"load_at_end\": " << quoted(c.loadAtEnd) << ",\n";
    writeGoals(js, c, rows);
    writeMedians(js, c);
    writeRuns(js, "before_runs", c.beforeRuns, false);
    // Last in the object, hence true; a field added after it needs false here.
    writeRuns(js, "after_runs", c.afterRuns, true);
}

// JSON lines nested one level deeper.
std::string indented(const std::string& text)
{
    std::string out;
    std::istringstream lines(text);
    // getline takes the line end away and it is put back, so a text whose last line lacks one
    // gains it, and an empty text stays empty.
    for (std::string line; std::getline(lines, line);) out += "  " + line + "\n";
    return out;
}

// ---- Per art scale ----

const ScaleGoals& goalsAt(int artScale)
{
    // The reference returned points into a constant table that lasts as long as the program, so
    // the caller may keep it.
    for (const ScaleGoals& goals : scaleGoals) {
        if (goals.artScale == artScale) return goals;
    }
    return scaleGoals[0];
}

// The figures the goals for larger screens name: every animation against its rests, the waiting
// screens' wake-ups and CPU, start-up, the peak of the resident memory; and the window's size as
// each game asked for it.
std::vector<GoalRow> scaleRows(const Comparison& c, int artScale)
{
    std::vector<GoalRow> rows;
    addAnimationRows(rows, c);
    for (const WaitingLoop& w : waitingLoops) {
        const std::string key = std::string("wait.") + w.loop + ".";
        // The tighter 1.5 a second applies here, not the 5 of goalRows; 3 wake-ups a second pass
        // in the full report and miss in this table.
        rows.push_back({std::string("waiting: ") + w.screen + ", game wake-ups", key + "gameWakeups",
                        largerWaitingWakeupsGoal, "/s"});
        rows.push_back({std::string("waiting: ") + w.screen + ", game CPU (schedstat)", key + "gameCoresExact",
                        waitingGameCoresGoal, "cores"});
        // Reported without a goal here, while goalRows holds the same key to waitingCoresGoal.
        rows.push_back({std::string("waiting: ") + w.screen + ", game + Xvfb (ticks)", key + "cores", std::nullopt,
                        "cores"});
    }
    const ScaleGoals& goals = goalsAt(artScale);
    // The goal depends on the scale: 0.5 s at scale 3, none at scale 2, where the row is only
    // reported.
    rows.push_back({"start-up: fork to the title's first flip", "startup.firstFrame", goals.startupSeconds, "s"});
    rows.push_back({"start-up: of it initGame", "startup.initGame", std::nullopt, "s"});
    rows.push_back({"start-up: of it buildCardFaces", "startup.buildCardFaces", std::nullopt, "s"});
    rows.push_back({"memory: the game's own (RssAnon, peak)", "memory.anonPeakMb", goals.ownMemoryMegabytes, "MB"});
    rows.push_back({"memory: total resident (VmHWM, peak)", "memory.totalPeakMb", std::nullopt, "MB"});
    // The two widths differ when the window did not open at the size the game asked for, so the
    // figures of a session can be read with the size it really ran at.
    rows.push_back({"window: width the game asked for", "window.window_asked_width", std::nullopt, "px"});
    rows.push_back({"window: width it opened at", "window.window_width", std::nullopt, "px"});
    return rows;
}

// ---- Resizes ----

// The figures of the resizes; the game's remakes to the larger size's art scale and to scale 1.
std::vector<GoalRow> resizeRows(int artScale)
{
    // The keys must match those addRemakes writes: for a resize to 1600x1200 the art scale is 2
    // and the key begins with "remake.to2.".
    const std::string remakeToLarger = "remake.to" + std::to_string(artScale) + ".";
    // None of these rows has a goal, so each verdict reads "reported" and the table serves only to
    // compare the two revisions.
    return {
        {"resize to the larger size: until the window shows its picture (median)", "resize.toLarger.seconds",
         std::nullopt, "s"},
        {"  lowest of the repetitions", "resize.toLarger.lowest", std::nullopt, "s"},
        {"  highest of the repetitions", "resize.toLarger.highest", std::nullopt, "s"},
        {"  the game's remake of every picture (median)",  remakeToLarger + "seconds", std::nullopt, "s"},
        {"  the remake's start to its first flip's end (median)",  remakeToLarger + "shownSeconds", std::nullopt, "s"},
        {"  dealt cards drawn from the sheet of the larger scale, of 20", "resize.cardsAtLargerSize", std::nullopt, "cards"},
        {"resize back: until the window shows its picture (median)", "resize.toSmaller.seconds", std::nullopt, "s"},
        {"  the game's remake at scale 1 (median)", "remake.to1.seconds", std::nullopt, "s"},
        {"  dealt cards drawn from the sheet of scale 1, of 20", "resize.cardsAtOwnSize", std::nullopt, "cards"},
    };
}

void printResizes(const Comparison& c, const WindowSize& to)
{
    std::printf("\n==== resized from %s to %s and back at the first dealing wait, watched from outside ====\n",
                WindowSize{}.name().c_str(), to.name().c_str());
    printGoals(c, resizeRows(to.artScale()));
}

}  // namespace

void printReport(const Comparison& c)
{
    printGoals(c, goalRows(c));
    printStretchSplit(c);
    printWaitSplit(c);
    printSoundSplit(c);
    printStartupAndMemory(c);
    printProfiles(c);
    std::printf("\nload average (1, 5, 15 min, running/all, last pid): at the start %s; at the end %s\n",
                c.loadAtStart.c_str(), c.loadAtEnd.c_str());
}

void writeJson(const Comparison& c, const std::string& path)
{
    // The text is put together in memory and the file opened only at the end, in one statement
    // whose temporary stream is flushed and closed when it finishes.
    std::ostringstream js;
    js << "{\n  \"machine\": {\"display\": \"Xvfb 1024x768x24, Mesa software GL\", \"build\": \"Release\"},\n";
    writeComparison(js, c, goalRows(c));
    js << "}\n";
    std::ofstream(path) << js.str();
}

void printScaledReport(const ScaledComparison& c)
{
    for (const auto& [window, comparison] : c.byWindow) {
        std::printf("\n==== window %s (art scale %d) ====\n", window.name().c_str(), window.artScale());
        printReport(comparison);
    }
    // A second pass over the windows, so that the short tables per scale stand together after all
    // the full reports.
    for (const auto& [window, comparison] : c.byWindow) {
        std::printf("\n==== per art scale: window %s, art scale %d ====\n", window.name().c_str(), window.artScale());
        printGoals(comparison, scaleRows(comparison, window.artScale()));
    }
    // No runs on the current tree means that no resize was asked for, and resizedTo then still has
    // its default size.
    if (!c.resize.afterRuns.empty()) printResizes(c.resize, c.resizedTo);
    // front() and back() need at least one window; the driver adds the picture's size when none is
    // given. The resizes come last in each run, so their closing load, when there is one, is that
    // of the whole run.
    std::printf("\nload average over the whole run (1, 5, 15 min, running/all, last pid): at the start %s; at the end %s\n",
                c.byWindow.front().second.loadAtStart.c_str(),
                (c.resize.loadAtEnd.empty() ? c.byWindow.back().second.loadAtEnd : c.resize.loadAtEnd).c_str());
}

void writeScaledJson(const ScaledComparison& c, const std::string& path)
{
    std::ostringstream js;
    // The labels and the number of runs are taken from the first window, as the driver compares
    // the same two revisions as many times in each.
    const Comparison& first = c.byWindow.front().second;
    js << "{\n  \"machine\": {\"display\": \"Xvfb, the screen 1.28 times the window, Mesa software GL\", "
          "\"build\": \"Release\"},\n";
    js << "  \"before\": " << quoted(first.before.label) << ",\n  \"after\": " << quoted(first.after.label) << ",\n";
    js << "  \"runs\": " << first.afterRuns.size() << ",\n";
    js << "  \"load_at_start\": " << quoted(first.loadAtStart) << ",\n  \"load_at_end\": "
       << quoted(c.byWindow.back().second.loadAtEnd) << ",\n";
    js << "  \"per_scale\": [\n";
    for (size_t i = 0; i < c.byWindow.size(); ++i) {
        const auto& [window, comparison] = c.byWindow[i];
        // Written to a stream of its own first, so that its lines can be indented before they join
        // the file.
        std::ostringstream goals;
        writeGoals(goals, comparison, scaleRows(comparison, window.artScale()));
        js << "    {\"window\": " << quoted(window.name()) << ", \"art_scale\": " << window.artScale() << ",\n"
           << indented(goals.str()) << "      \"load_at_start\": " << quoted(comparison.loadAtStart)
           << ", \"load_at_end\": " << quoted(comparison.loadAtEnd) << "\n    }"
           << (i + 1 < c.byWindow.size() ? ",\n" : "\n");
    }
    js << "  ],\n";
    // Without resizes the "resize" field is left out altogether. When present it may end in a
    // comma, because "windows" follows in either case.
    if (!c.resize.afterRuns.empty()) {
        std::ostringstream resize;
        writeComparison(resize, c.resize, resizeRows(c.resizedTo.artScale()));
        js << "  \"resize\": {\"from\": " << quoted(WindowSize{}.name()) << ", \"to\": " << quoted(c.resizedTo.name())
           << ",\n" << indented(resize.str()) << "  },\n";
    }
    js << "  \"windows\": {\n";
    for (size_t i = 0; i < c.byWindow.size(); ++i) {
        const auto& [window, comparison] = c.byWindow[i];
        std::ostringstream whole;
        // The full rows of goalRows, as in a single window's file; the shorter per-scale rows are
        // already under "per_scale".
        writeComparison(whole, comparison, goalRows(comparison));
        // Indented twice because these fields lie two levels deeper than in a single window's
        // file: their own two spaces become six, inside the window's entry at four.
        js << "    " << quoted(window.name()) << ": {\n" << indented(indented(whole.str())) << "    }"
           << (i + 1 < c.byWindow.size() ? ",\n" : "\n");
    }
    js << "  }\n}\n";
    std::ofstream(path) << js.str();
}

}  // namespace bench
