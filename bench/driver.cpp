// The benchmark driver: plays the same session on the baseline revision and on the current tree,
// each timed game on an X server of its own, as many runs as asked (the order alternating from run
// to run, so that a change in the machine's load falls on both alike), and prints and writes the
// comparison. Each run plays both revisions twice: without a sound device, the whole session; and
// with a sound server of their own, the waiting screens and a recorded deal and reveal.
// With --idle-sink the sound server's sink has nothing else to play while the deal and the reveal
// are recorded, as on a desktop where nothing else plays (SessionPlan::idleSink).
// With --window, each run plays the sessions in windows of each size given, from the start (the
// desktop's scale set to match); with --resize, it also times resizes from the picture's size to
// the given one and back, on each revision.
// Usage: bench-driver [--runs N] [--deals N] [--without-sound | --sound-only] [--idle-sink]
//                     [--window WxH[,WxH...]] [--resize WxH] [results.json]
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench.h"

namespace {

constexpr const char* defaultResultsPath = "bench/results.json";

struct Options {
    int runs = 1;
    int deals = bench::sessionDeals;
    bool withSound = true;
    bool soundOnly = false;
    bool idleSink = false;
    std::vector<bench::WindowSize> windows;  // none: the picture's size, reported as ever
    std::optional<bench::WindowSize> resizeTo;
    std::string resultsPath = defaultResultsPath;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: bench-driver [--runs N] [--deals N] [--without-sound | --sound-only] [--idle-sink]\n"
                         "                    [--window WxH[,WxH...]] [--resize WxH] [results.json]\n");
    std::exit(2);
}

// "1600x1200": the picture's shape, at least its size.
bench::WindowSize windowSizeOf(const std::string& text)
{
    bench::WindowSize size;
    if (std::sscanf(text.c_str(), "%dx%d", &size.width, &size.height) != 2 || size.width < windowWidth ||
        size.width * windowHeight != size.height * windowWidth) {
        std::fprintf(stderr, "bench-driver: %s is not a window of the picture's shape (800x600, 1600x1200, ...)\n",
                     text.c_str());
        usage();
    }
    return size;
}

std::vector<bench::WindowSize> windowSizesOf(const std::string& list)
{
    std::vector<bench::WindowSize> sizes;
    size_t from = 0;
    for (size_t comma = list.find(','); ; comma = list.find(',', from)) {
        sizes.push_back(windowSizeOf(list.substr(from, comma - from)));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return sizes;
}

Options parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--runs" && i + 1 < argc) {
            options.runs = std::atoi(argv[++i]);
            if (options.runs < 1) usage();
        } else if (argument == "--deals" && i + 1 < argc) {
            options.deals = std::atoi(argv[++i]);
            if (options.deals < 1) usage();
        } else if (argument == "--without-sound") {
            options.withSound = false;
        } else if (argument == "--sound-only") {
            options.soundOnly = true;
        } else if (argument == "--idle-sink") {
            options.idleSink = true;
        } else if (argument == "--window" && i + 1 < argc) {
            options.windows = windowSizesOf(argv[++i]);
        } else if (argument == "--resize" && i + 1 < argc) {
            options.resizeTo = windowSizeOf(argv[++i]);
        } else if (argument.rfind("--", 0) == 0) {
            usage();
        } else {
            options.resultsPath = argument;
        }
    }
    return options;
}

// Only the current tree is profiled, and only in the first run without sound: perf's sampling
// weighs on the figures of the session it samples.
void playOne(bench::Comparison& c, const Options& options, const bench::WindowSize& window, bool before, int run)
{
    const bench::Revision& revision = before ? c.before : c.after;
    std::fprintf(stderr, "session on %s in a window of %s\n", revision.label.c_str(), window.name().c_str());
    const bench::SessionPlan plan{options.deals, !before && run == 0, false, false, window};
    bench::SessionResult result = bench::playSession(revision, plan);
    (before ? c.beforeRuns : c.afterRuns).push_back(std::move(result));
}

// The session with a sound server joins the same run's figures, its keys prefixed.
void playOneWithSound(bench::Comparison& c, const Options& options, const bench::WindowSize& window, bool before)
{
    const bench::Revision& revision = before ? c.before : c.after;
    std::fprintf(stderr, "session on %s in a window of %s with a sound server\n", revision.label.c_str(),
                 window.name().c_str());
    const bench::SessionPlan plan{options.deals, false, true, options.idleSink, window};
    const bench::SessionResult result = bench::playSession(revision, plan);
    std::vector<bench::SessionResult>& runs = before ? c.beforeRuns : c.afterRuns;
    if (options.soundOnly) runs.emplace_back();
    bench::SessionResult& run = runs.back();
    for (const auto& [key, value] : result.figures) run.figures[bench::soundKeyPrefix + key] = value;
}

// The first run plays the baseline first, the second the current tree first, and so on.
void playRun(bench::Comparison& c, const Options& options, const bench::WindowSize& window, int run)
{
    if (c.loadAtStart.empty()) c.loadAtStart = bench::readLoadAverage();
    const bool baselineFirst = run % 2 == 0;
    if (!options.soundOnly) {
        playOne(c, options, window, baselineFirst, run);
        playOne(c, options, window, !baselineFirst, run);
    }
    if (options.withSound) {
        playOneWithSound(c, options, window, baselineFirst);
        playOneWithSound(c, options, window, !baselineFirst);
    }
    c.loadAtEnd = bench::readLoadAverage();
}

void playResizes(bench::Comparison& c, const bench::WindowSize& to, int run)
{
    if (c.loadAtStart.empty()) c.loadAtStart = bench::readLoadAverage();
    bench::ResizePlan plan;
    plan.to = to;
    plan.sheetDirectory = AFTER_DATA_DIR;  // the baseline may have no sheet at the larger scale
    for (const bool before : {run % 2 == 0, run % 2 != 0}) {
        const bench::Revision& revision = before ? c.before : c.after;
        std::fprintf(stderr, "resizes on %s, to %s and back\n", revision.label.c_str(), to.name().c_str());
        (before ? c.beforeRuns : c.afterRuns).push_back(bench::playResizeSession(revision, plan));
    }
    c.loadAtEnd = bench::readLoadAverage();
}

bench::Comparison comparisonOfTheTwo()
{
    bench::Comparison c;
    c.before = {BEFORE_LABEL, BEFORE_EXECUTABLE, BEFORE_DATA_DIR};
    c.after = {AFTER_LABEL, AFTER_EXECUTABLE, AFTER_DATA_DIR};
    return c;
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = parseOptions(argc, argv);
    bench::ScaledComparison scaled;
    for (const bench::WindowSize& window : options.windows.empty() ? std::vector<bench::WindowSize>{{}} : options.windows) {
        scaled.byWindow.emplace_back(window, comparisonOfTheTwo());
    }
    scaled.resize = comparisonOfTheTwo();
    if (options.resizeTo) scaled.resizedTo = *options.resizeTo;
    for (int run = 0; run < options.runs; ++run) {
        std::fprintf(stderr, "run %d of %d\n", run + 1, options.runs);
        for (auto& [window, comparison] : scaled.byWindow) playRun(comparison, options, window, run);
        if (options.resizeTo) playResizes(scaled.resize, *options.resizeTo, run);
    }
    // A single session at the picture's size is reported as it always was.
    if (options.windows.empty() && !options.resizeTo) {
        bench::printReport(scaled.byWindow.front().second);
        bench::writeJson(scaled.byWindow.front().second, options.resultsPath);
    } else {
        bench::printScaledReport(scaled);
        bench::writeScaledJson(scaled, options.resultsPath);
    }
    std::printf("\nwritten to %s\n", options.resultsPath.c_str());
    return 0;
}
