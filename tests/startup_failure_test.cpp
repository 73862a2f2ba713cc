// The real executable from outside: its command line; the places it reads its data from; bad
// data and a missing display, each giving a message that names the file and the directory it was
// read from, and exit status 1 - never a crash or a hang.
#include <gtest/gtest.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/data_names.h"

namespace fs = std::filesystem;

namespace {

const auto& dataFiles = dataFile::all;

struct GameRun {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string output;
    std::string errors;
};

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs an executable (the built game unless told otherwise) in the given directory with the
// given arguments, its standard output and error captured, with a time limit so that a game
// that wrongly starts cannot hang the test.
GameRun runGame(const fs::path& directory, const std::string& environment = "", const std::string& arguments = "",
                const fs::path& executable = GAME_EXECUTABLE)
{
    const fs::path errorFile = fs::temp_directory_path() / ("magiczne-pary-errors-" + std::to_string(getpid()));
    const std::string command = "cd '" + directory.string() + "' && " + environment + " timeout -s KILL 20 '" +
                                executable.string() + "' " + arguments + " 2>'" + errorFile.string() + "'";
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = readFile(errorFile);
    fs::remove(errorFile);
    return run;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

fs::path freshDirectory(const std::string& purpose)
{
    const fs::path directory = fs::temp_directory_path() /
                               ("magiczne-pary-" + std::to_string(::getpid()) + "-" + purpose + "-" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(directory);
    fs::create_directories(directory);
    return directory;
}

// The game in a root of its own, laid out as an install lays it out: a copy of the executable,
// so that the places it finds through its own path are this root's, and a working directory
// elsewhere in the root. The three places the data may lie in start empty.
class GameLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = freshDirectory("root");
        executable = root / GAME_INSTALL_BINDIR / "magiczne-pary";
        workingDirectory = root / "work";
        installedData = root / GAME_INSTALL_DATADIR;
        dataBeside = executable.parent_path() / "data";
        fs::create_directories(executable.parent_path());
        fs::create_directories(workingDirectory);
        fs::copy_file(GAME_EXECUTABLE, executable);
    }
    void TearDown() override { fs::remove_all(root); }

    // A fresh copy of the generated data files.
    static void fill(const fs::path& place)
    {
        fs::create_directories(place);
        for (const char* name : dataFiles) fs::copy_file(fs::path(GAME_DATA_DIR) / name, place / name);
    }
    GameRun run(const std::string& environment = "", const std::string& arguments = "") const
    {
        return runGame(workingDirectory, environment, arguments, executable);
    }

    fs::path root, executable, workingDirectory, installedData, dataBeside;
};

// The generated data files in the working directory, and nowhere else the game looks.
class BrokenData : public GameLayout {
protected:
    void SetUp() override
    {
        GameLayout::SetUp();
        directory = workingDirectory;
        fill(directory);
    }

    void replace(const char* name, const std::string& bytes)
    {
        std::ofstream(directory / name, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string contents(const char* name) { return readFile(directory / name); }

    void expectStartupFailure(const char* name)
    {
        const GameRun game = run();
        EXPECT_EQ(game.status, 1) << game.errors;
        EXPECT_NE(game.errors.find(std::string("\"") + name + "\""), std::string::npos) << game.errors;
        EXPECT_NE(game.errors.find(fs::canonical(directory).string()), std::string::npos) << game.errors;
    }

    fs::path directory;
};

}  // namespace

TEST_F(BrokenData, EveryDataFileMissingEmptyTruncatedOrOfTheWrongFormatStopsTheGameCleanly)
{
    for (const char* name : dataFiles) {
        SCOPED_TRACE(name);
        const std::string whole = contents(name);
        // A file of another kind in its place: the sheet for the others, a sample for the sheet.
        const std::string other =
            contents(std::string(name) == dataFile::sheet ? dataFile::placeSound : dataFile::sheet);

        fs::remove(directory / name);
        expectStartupFailure(name);
        replace(name, "");
        expectStartupFailure(name);
        replace(name, whole.substr(0, whole.size() / 2));
        expectStartupFailure(name);
        replace(name, whole.substr(0, whole.size() - 7));
        expectStartupFailure(name);
        replace(name, other);
        expectStartupFailure(name);
        replace(name, whole);
    }
}

TEST_F(BrokenData, MessageTellsAMissingFileFromADamagedOne)
{
    fs::remove(directory / dataFile::sweepSound);
    EXPECT_NE(run().errors.find("missing"), std::string::npos);
    replace(dataFile::sweepSound, "RIFF");
    const GameRun damaged = run();
    EXPECT_EQ(damaged.errors.find("missing"), std::string::npos) << damaged.errors;
    EXPECT_NE(damaged.errors.find("damaged"), std::string::npos) << damaged.errors;
}

TEST_F(BrokenData, ASheetSmallerThanTheAtlasStopsTheGame)
{
    al_install_system(ALLEGRO_VERSION_INT, nullptr);
    al_init_image_addon();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    // Wide enough, one row short; then a small square.
    for (auto [w, h] : {std::pair{1066, 714}, {1065, 715}, {100, 100}}) {
        ALLEGRO_BITMAP* small = al_create_bitmap(w, h);
        al_set_target_bitmap(small);
        al_clear_to_color(al_map_rgb(0, 128, 0));
        ASSERT_TRUE(al_save_bitmap((directory / dataFile::sheet).c_str(), small));
        al_destroy_bitmap(small);
        const GameRun game = run();
        EXPECT_EQ(game.status, 1) << game.errors;
        EXPECT_NE(game.errors.find(std::to_string(w) + " x " + std::to_string(h)), std::string::npos)
            << game.errors;
        EXPECT_NE(game.errors.find("1066 x 715"), std::string::npos) << game.errors;
    }
}

TEST_F(BrokenData, ASheetLargerThanTheGameTakesStopsTheGameBeforeItIsDecoded)
{
    // The header alone: a 5000 x 800 sheet is judged by its size before its pixel data is read.
    const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                    0, 0, 0x13, 0x88, 0, 0, 0x03, 0x20, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    replace("grafika1.png", std::string(std::begin(header), std::end(header)));
    const GameRun run = runGame(directory);
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_NE(run.errors.find("5000 x 800"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("larger than the 4096 x 4096"), std::string::npos) << run.errors;
}

TEST_F(BrokenData, NoDisplayGivesItsMessage)
{
    const GameRun game = run("env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(game.status, 1) << game.errors;
    EXPECT_NE(game.errors.find("no display"), std::string::npos) << game.errors;
}

// ---- Where the data is read from ----

namespace {

// What a place holds. Every copy of the sweep sample is damaged, so the game always stops, and
// its message names the directory it read from.
enum class Holds { nothing, everything, allButTheSheet, allButTheFont, theSheetOnly };

struct PlacesCase {
    const char* name;
    Holds working, installed, beside;
    int chosen;            // 0 working directory, 1 installed data, 2 beside the executable; -1 none
    const char* missing;   // the file reported missing, or nullptr when the damaged sample stops it
    int named;             // the place the missing file is reported from; -1 none
};

void PrintTo(const PlacesCase& c, std::ostream* out) { *out << c.name; }

const PlacesCase placesCases[] = {
    {"WorkingDirectoryFirst", Holds::everything, Holds::everything, Holds::everything, 0, nullptr, -1},
    {"InstalledDataNext", Holds::nothing, Holds::everything, Holds::everything, 1, nullptr, -1},
    {"DataBesideTheExecutableLast", Holds::nothing, Holds::nothing, Holds::everything, 2, nullptr, -1},
    {"AWorkingDirectoryWithoutTheSheetIsPassedOver", Holds::allButTheSheet, Holds::everything, Holds::nothing, 1,
     nullptr, -1},
    {"AStraySheetInTheWorkingDirectoryIsPassedOver", Holds::theSheetOnly, Holds::nothing, Holds::everything, 2,
     nullptr, -1},
    {"InstalledDataWithoutTheFontIsPassedOver", Holds::nothing, Holds::allButTheFont, Holds::everything, 2, nullptr,
     -1},
    // None holds them all: the message names a file missing from the place that lacks the fewest.
    {"NoSheetAnywhere", Holds::allButTheSheet, Holds::allButTheSheet, Holds::nothing, -1, dataFile::sheet, 0},
    {"NoPlaceWholeNamesTheNearest", Holds::theSheetOnly, Holds::allButTheFont, Holds::nothing, -1, dataFile::font, 1},
    {"NothingAnywhere", Holds::nothing, Holds::nothing, Holds::nothing, -1, dataFile::sheet, -1},
};

class DataPlaces : public GameLayout, public ::testing::WithParamInterface<PlacesCase> {
protected:
    void put(const fs::path& place, Holds holds)
    {
        if (holds == Holds::nothing) return;
        fill(place);
        for (const char* name : dataFiles) {
            const bool sheet = std::string(name) == dataFile::sheet;
            const bool font = std::string(name) == dataFile::font;
            if ((holds == Holds::allButTheSheet && sheet) || (holds == Holds::allButTheFont && font) ||
                (holds == Holds::theSheetOnly && !sheet)) {
                fs::remove(place / name);
            }
        }
        if (fs::exists(place / dataFile::sweepSound)) {
            std::ofstream(place / dataFile::sweepSound, std::ios::binary | std::ios::trunc) << "RIFF";
        }
    }
};

}  // namespace

TEST_P(DataPlaces, TheFirstPlaceHoldingEveryFileServesThemAll)
{
    const PlacesCase& c = GetParam();
    put(workingDirectory, c.working);
    put(installedData, c.installed);
    put(dataBeside, c.beside);
    const std::string places[] = {fs::weakly_canonical(workingDirectory).string(),
                                  fs::weakly_canonical(installedData).string(),
                                  fs::weakly_canonical(dataBeside).string()};

    const GameRun game = run();
    EXPECT_EQ(game.status, 1) << game.errors;
    const GameRun help = run("env -u DISPLAY -u WAYLAND_DISPLAY", "--help");
    EXPECT_EQ(help.status, 0) << help.errors;
    if (c.chosen >= 0) {
        EXPECT_TRUE(contains(help.output, "Data directory: " + places[c.chosen] + "\n")) << help.output;
    } else {
        EXPECT_TRUE(contains(help.output, "None of them holds them all")) << help.output;
    }
    if (c.missing == nullptr) {
        EXPECT_TRUE(contains(game.errors, std::string("\"") + dataFile::sweepSound + "\" from " + places[c.chosen] +
                                              ": the file is damaged"))
            << game.errors;
        return;
    }
    const std::string from = c.named >= 0 ? " from " + places[c.named] : "";
    EXPECT_TRUE(contains(game.errors, std::string("\"") + c.missing + "\"" + from + ": the file is missing"))
        << game.errors;
    for (const std::string& place : places) EXPECT_TRUE(contains(game.errors, place)) << game.errors;
}

INSTANTIATE_TEST_SUITE_P(Layouts, DataPlaces, ::testing::ValuesIn(placesCases),
                         [](const ::testing::TestParamInfo<PlacesCase>& c) { return std::string(c.param.name); });

// ---- The command line ----

// Run without a display, where starting the game would end in status 1 and "no display".
TEST(CommandLine, HelpAndVersionAnswerWithoutAWindowAndAnythingElseIsAUsageError)
{
    const struct {
        const char* arguments;
        int status;
        std::vector<std::string> inOutput;
        std::vector<std::string> inErrors;
    } cases[] = {
        {"--help", 0,
         {"Usage: magiczne-pary [--help | --version]\n", "card trick for one spectator", "--version",
          // the build's own data, found from wherever the game is started
          std::string("Data directory: ") + fs::canonical(GAME_DATA_DIR).string() + "\n"},
         {}},
        {"--version", 0, {"magiczne-pary " GAME_VERSION "\n"}, {}},
        {"--fullscreen", 2, {}, {"\"--fullscreen\"", "Usage: magiczne-pary"}},
        {"--help --version", 2, {}, {"one option at most", "Usage: magiczne-pary"}},
    };
    const fs::path elsewhere = freshDirectory("elsewhere");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const GameRun game = runGame(elsewhere, "env -u DISPLAY -u WAYLAND_DISPLAY", c.arguments);
        EXPECT_EQ(game.status, c.status) << game.errors;
        for (const std::string& part : c.inOutput) EXPECT_TRUE(contains(game.output, part)) << game.output;
        for (const std::string& part : c.inErrors) EXPECT_TRUE(contains(game.errors, part)) << game.errors;
        // Each answer goes to one stream only.
        EXPECT_TRUE(c.inOutput.empty() ? game.output.empty() : game.errors.empty()) << game.output << game.errors;
    }
    fs::remove_all(elsewhere);
}
