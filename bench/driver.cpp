// The benchmark driver: plays the same session on the baseline revision and on the current tree,
// each timed game on an X server of its own, as many runs as asked (the order alternating from run
// to run, so that a change in the machine's load falls on both alike), and prints and writes the
// comparison. Each run plays both revisions twice: without a sound device, the whole session; and
// with a sound server of their own, the waiting screens and a recorded deal and reveal.
// With --idle-sink the sound server's sink has nothing else to play while the deal and the reveal
// are recorded, as on a desktop where nothing else plays (SessionPlan::idleSink).
// Usage: bench-driver [--runs N] [--deals N] [--without-sound | --sound-only] [--idle-sink] [results.json]
#include <cstdio>
#include <cstdlib>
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
    std::string resultsPath = defaultResultsPath;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: bench-driver [--runs N] [--deals N] [--without-sound | --sound-only] [--idle-sink] [results.json]\n");
    std::exit(2);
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
void playOne(bench::Comparison& c, const Options& options, bool before, int run)
{
    const bench::Revision& revision = before ? c.before : c.after;
    std::fprintf(stderr, "session on %s\n", revision.label.c_str());
    const bench::SessionPlan plan{options.deals, !before && run == 0, false};
    bench::SessionResult result = bench::playSession(revision, plan);
    (before ? c.beforeRuns : c.afterRuns).push_back(std::move(result));
}

// The session with a sound server joins the same run's figures, its keys prefixed.
void playOneWithSound(bench::Comparison& c, const Options& options, bool before)
{
    const bench::Revision& revision = before ? c.before : c.after;
    std::fprintf(stderr, "session on %s with a sound server\n", revision.label.c_str());
    const bench::SessionPlan plan{options.deals, false, true, options.idleSink};
    const bench::SessionResult result = bench::playSession(revision, plan);
    std::vector<bench::SessionResult>& runs = before ? c.beforeRuns : c.afterRuns;
    if (options.soundOnly) runs.emplace_back();
    bench::SessionResult& run = runs.back();
    for (const auto& [key, value] : result.figures) run.figures[bench::soundKeyPrefix + key] = value;
}

// The first run plays the baseline first, the second the current tree first, and so on.
void playRun(bench::Comparison& c, const Options& options, int run)
{
    const bool baselineFirst = run % 2 == 0;
    if (!options.soundOnly) {
        playOne(c, options, baselineFirst, run);
        playOne(c, options, !baselineFirst, run);
    }
    if (!options.withSound) return;
    playOneWithSound(c, options, baselineFirst);
    playOneWithSound(c, options, !baselineFirst);
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = parseOptions(argc, argv);
    bench::Comparison comparison;
    comparison.before = {BEFORE_LABEL, BEFORE_EXECUTABLE, BEFORE_DATA_DIR};
    comparison.after = {AFTER_LABEL, AFTER_EXECUTABLE, AFTER_DATA_DIR};
    comparison.loadAtStart = bench::readLoadAverage();
    for (int run = 0; run < options.runs; ++run) {
        std::fprintf(stderr, "run %d of %d\n", run + 1, options.runs);
        playRun(comparison, options, run);
    }
    comparison.loadAtEnd = bench::readLoadAverage();
    bench::printReport(comparison);
    bench::writeJson(comparison, options.resultsPath);
    std::printf("\nwritten to %s\n", options.resultsPath.c_str());
    return 0;
}
