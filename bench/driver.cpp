// The benchmark driver: plays the same session on the baseline revision and on the current tree,
// each timed game on an X server of its own, as many runs as asked (the order alternating from run
// to run, so that a change in the machine's load falls on both alike), and prints and writes the
// comparison. Usage: bench-driver [--runs N] [--deals N] [results.json]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench.h"

namespace {

constexpr const char* defaultResultsPath = "bench/results.json";

struct Options {
    int runs = 1;
    int deals = bench::sessionDeals;
    std::string resultsPath = defaultResultsPath;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: bench-driver [--runs N] [--deals N] [results.json]\n");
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
        } else if (argument.rfind("--", 0) == 0) {
            usage();
        } else {
            options.resultsPath = argument;
        }
    }
    return options;
}

// Only the current tree is profiled, and only in the first run: perf's sampling weighs on the
// figures of the session it samples.
void playOne(bench::Comparison& c, const Options& options, bool before, int run)
{
    const bench::Revision& revision = before ? c.before : c.after;
    std::fprintf(stderr, "session on %s\n", revision.label.c_str());
    const bench::SessionPlan plan{options.deals, !before && run == 0};
    bench::SessionResult result = bench::playSession(revision, plan);
    (before ? c.beforeRuns : c.afterRuns).push_back(std::move(result));
}

// The first run plays the baseline first, the second the current tree first, and so on.
void playRun(bench::Comparison& c, const Options& options, int run)
{
    const bool baselineFirst = run % 2 == 0;
    playOne(c, options, baselineFirst, run);
    playOne(c, options, !baselineFirst, run);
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
