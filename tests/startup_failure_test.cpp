// The real executable against bad data and a missing display: each fault gives a message that
// names the file and the working directory, and exit status 1 - never a crash or a hang.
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

namespace fs = std::filesystem;

namespace {

const char* const dataFiles[] = {"grafika1.png", "arialbd.ttf", "ss1.wav", "ss2.wav", "snd1.wav"};

struct GameRun {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string errors;
};

// Runs the game in the given directory, standard error captured, with a time limit so that a
// game that wrongly starts cannot hang the test.
GameRun runGame(const fs::path& directory, const std::string& environment = "")
{
    const std::string command = "cd '" + directory.string() + "' && " + environment +
                                " timeout -s KILL 20 '" GAME_EXECUTABLE "' 2>&1 >/dev/null";
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.errors += buffer;
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A fresh copy of the generated data files in a directory of its own.
class BrokenData : public ::testing::Test {
protected:
    void SetUp() override
    {
        directory = fs::temp_directory_path() /
                    ("magiczne-pary-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory);
        fs::create_directories(directory);
        for (const char* name : dataFiles) fs::copy_file(fs::path(GAME_DATA_DIR) / name, directory / name);
    }
    void TearDown() override { fs::remove_all(directory); }

    void replace(const char* name, const std::string& bytes)
    {
        std::ofstream(directory / name, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string contents(const char* name)
    {
        std::ifstream in(directory / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    void expectStartupFailure(const char* name)
    {
        const GameRun run = runGame(directory);
        EXPECT_EQ(run.status, 1) << run.errors;
        EXPECT_NE(run.errors.find(std::string("\"") + name + "\""), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(fs::canonical(directory).string()), std::string::npos) << run.errors;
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
        const std::string other = contents(std::string(name) == "grafika1.png" ? "ss1.wav" : "grafika1.png");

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
    fs::remove(directory / "ss2.wav");
    EXPECT_NE(runGame(directory).errors.find("missing"), std::string::npos);
    replace("ss2.wav", "RIFF");
    const GameRun damaged = runGame(directory);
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
        ASSERT_TRUE(al_save_bitmap((directory / "grafika1.png").c_str(), small));
        al_destroy_bitmap(small);
        const GameRun run = runGame(directory);
        EXPECT_EQ(run.status, 1) << run.errors;
        EXPECT_NE(run.errors.find(std::to_string(w) + " x " + std::to_string(h)), std::string::npos)
            << run.errors;
        EXPECT_NE(run.errors.find("1066 x 715"), std::string::npos) << run.errors;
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
    const GameRun run = runGame(directory, "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_NE(run.errors.find("no display"), std::string::npos) << run.errors;
}
