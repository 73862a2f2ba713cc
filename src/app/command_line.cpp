// The command line: --help and --version answer and end the program before anything of the
// library starts, so they work without a display; the game itself takes no options.
#include "app/app.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/data_files.h"
#include "core/data_names.h"

namespace {

// Compares the arguments with two exact options and turns them into either an exit status or an
// empty result that lets the game start. Help goes beyond fixed text: it runs the data directory
// search and prints its outcome. Answers go to standard output, complaints to standard error.
constexpr const char* programName = "magiczne-pary";
constexpr const char* version = GAME_VERSION;
constexpr int usageErrorStatus = 2;  // as getopt-style programs report a bad command line

constexpr const char* usage = "Usage: magiczne-pary [--help | --version]\n";

constexpr const char* description =
    "Magiczne Pary is a card trick for one spectator. Twenty cards drawn from a 24, 32 or 52\n"
    "card deck are dealt face up in ten pairs; you memorise one pair and press \"Dalej\". The\n"
    "cards are laid out again in four rows; tick the row, or the two rows, that hold your two\n"
    "cards and press \"Odkryj\": the game turns your pair back up. It plays in one 800 x 600\n"
    "window with the mouse, in Polish; Escape ends it from any screen.\n";

constexpr const char* options =
    "Options:\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

void printHelp()
{
    // Each text already ends in a newline, so the one added here leaves a blank line after it.
    std::printf("%s\n%s\n%s\n", usage, description, options);
    const std::vector<DataPlace> places = dataSearchPlaces();
    // An empty result means that no place holds all the files; help reports that and still exits
    // with 0.
    const std::string directory = findDataDirectory(places);
    std::string names;
    // The separator goes before every name but the first, so the list has no trailing comma.
    for (const char* name : dataFile::all) names += (names.empty() ? "" : ", ") + std::string(name);
    std::printf("Data files (%s) are read from\nthe first of these directories that holds them all:\n", names.c_str());
    for (const DataPlace& place : places) std::printf("  %s (%s)\n", place.directory.c_str(), place.role);
    if (directory.empty()) {
        std::printf("None of them holds them all now: the game would not start.\n");
    } else {
        std::printf("Data directory: %s\n", directory.c_str());
    }
}

}  // namespace

std::optional<int> answerCommandLine(int argc, char** argv)
{
    // Also covers an argc of 0, so argv[1] is read only when an argument exists.
    if (argc <= 1) return std::nullopt;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        printHelp();
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", programName, version);
        return 0;
    }
    // Options are not combined: --help followed by --version ends here with status 2. In the other
    // branch argc is exactly 2, so argv[1] is the unknown option.
    if (argc > 2) {
        std::fprintf(stderr, "%s: one option at most\n", programName);
    } else {
        std::fprintf(stderr, "%s: unknown option \"%s\"\n", programName, argv[1]);
    }
    std::fprintf(stderr, "%sTry \"%s --help\" for more.\n", usage, programName);
    return usageErrorStatus;
}
