// The Windows packages from outside, under Wine (scripts/test-windows.sh runs these in a Wine
// prefix of its own): what the zip holds, how the executable is made, the command line from a
// console, start-up failures shown in a message box, and the setup program installed silently,
// the game started from its Start-menu shortcut and uninstalled again. The whole trick, every way
// out and the held presses are the end-to-end tests of e2e_test.cpp, run on the unpacked zip.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/data_names.h"
#include "e2e/game_screens.h"
#include "e2e/x_session.h"

namespace fs = std::filesystem;
using e2e::GameProcess;
using e2e::Image;
using e2e::hangTimeout;

namespace {

const std::string packageName = "magiczne-pary-" GAME_VERSION "-win64";
const fs::path zipFile = fs::path(DIST_DIR) / (packageName + ".zip");
const fs::path setupProgram = fs::path(DIST_DIR) / (packageName + "-setup.exe");

// Folders named as a Polish player might name them: the game's own, and one to start it from.
constexpr const char* gameFolderName = "Łukasz gra";
constexpr const char* elsewhereName = "Zażółć gęślą jaźń";

struct CommandRun {
    int status = -1;
    std::string output;  // standard output
    std::string errors;  // standard error
};

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Runs a shell command, its standard output and error apart.
CommandRun run(const std::string& command)
{
    const fs::path errorFile = fs::temp_directory_path() / ("magiczne-pary-windows-" + std::to_string(getpid()));
    CommandRun result;
    FILE* pipe = popen((command + " 2>" + quoted(errorFile)).c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) result.output += buffer;
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.errors = readFile(errorFile);
    fs::remove(errorFile);
    return result;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Wine's own path for a Linux one (its Z: drive is the Linux root), as the game reports paths.
std::string windowsPath(const fs::path& path)
{
    std::string text = "Z:" + fs::weakly_canonical(path).string();
    for (char& c : text) c = c == '/' ? '\\' : c;
    return text;
}

fs::path winePrefix()
{
    const char* prefix = std::getenv("WINEPREFIX");
    return prefix != nullptr ? fs::path(prefix) : fs::path();
}

// A folder of this test's own, removed at its end.
class WindowsPackage : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(winePrefix().empty()) << "WINEPREFIX names no Wine prefix: run scripts/test-windows.sh";
        root = fs::temp_directory_path() / ("magiczne-pary-windows-" + std::to_string(getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        elsewhere = root / elsewhereName;
        fs::create_directories(elsewhere);
    }
    void TearDown() override
    {
        e2e::endWineSession();
        fs::remove_all(root);
    }

    // The zip unpacked into a folder with Polish letters; its executable.
    fs::path unpack()
    {
        const CommandRun unzip = run("unzip -q " + quoted(zipFile) + " -d " + quoted(root / "zip"));
        EXPECT_EQ(unzip.status, 0) << unzip.errors;
        fs::rename(root / "zip" / packageName, root / gameFolderName);
        return root / gameFolderName / "magiczne-pary.exe";
    }

    fs::path root, elsewhere;
};

}  // namespace

// ---- The zip ----

TEST_F(WindowsPackage, TheZipHoldsTheGameItsDataTheReadmeAndEveryLicence)
{
    const CommandRun listing = run("unzip -Z1 " + quoted(zipFile));
    ASSERT_EQ(listing.status, 0) << listing.errors;
    std::set<std::string> files;
    std::istringstream lines(listing.output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() != '/') files.insert(line.substr(packageName.size() + 1));
    }
    std::set<std::string> expected = {"magiczne-pary.exe",
                                      "README.txt",
                                      "licenses/magiczne-pary.txt",
                                      "licenses/allegro/LICENSE.txt",
                                      "licenses/freetype/LICENSE.TXT",
                                      "licenses/freetype/FTL.TXT",
                                      "licenses/libpng/LICENSE",
                                      "licenses/zlib/LICENSE"};
    std::vector<const char*> data(std::begin(dataFile::all), std::end(dataFile::all));
    data.insert(data.end(), std::begin(dataFile::sheetAtScale) + 1, std::end(dataFile::sheetAtScale));
    for (const char* name : data) expected.insert(std::string("data/") + name);
    expected.insert(std::string("data/") + dataFile::fontLicence);
    EXPECT_EQ(files, expected);

    // The data is the Linux build's, byte for byte, the sheet at every art scale too; the readme
    // gives FreeType its credit.
    const fs::path game = unpack().parent_path();
    for (const char* name : data) {
        EXPECT_EQ(readFile(game / "data" / name), readFile(fs::path(GAME_DATA_DIR) / name)) << name;
    }
    const std::string readme = readFile(game / "README.txt");
    EXPECT_TRUE(contains(readme, "The FreeType Project (www.freetype.org)")) << readme;
    EXPECT_TRUE(contains(readme, "\r\n")) << "Windows line ends";
}

// A windowed program (no console), every library linked in (only Windows' own DLLs imported),
// with the game's icon and version among its resources.
TEST_F(WindowsPackage, TheExecutableIsAWindowedProgramWithItsIconAndVersionAndNoLibraryBesideIt)
{
    const fs::path exe = unpack();
    const CommandRun headers = run("x86_64-w64-mingw32-objdump -p " + quoted(exe));
    ASSERT_EQ(headers.status, 0) << headers.errors;
    EXPECT_TRUE(contains(headers.output, "(Windows GUI)")) << "the subsystem";
    const std::set<std::string> windowsOwn = {"comdlg32.dll", "gdi32.dll",   "kernel32.dll", "msvcrt.dll",
                                              "ole32.dll",    "opengl32.dll", "shell32.dll",  "shlwapi.dll",
                                              "user32.dll",   "winmm.dll",    "dsound.dll",   "psapi.dll",
                                              "d3d9.dll",     "dinput8.dll",  "glu32.dll"};
    std::istringstream lines(headers.output);
    int imported = 0;
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find("DLL Name: ");
        if (at == std::string::npos) continue;
        std::string dll = line.substr(at + 10);
        for (char& c : dll) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(windowsOwn.count(dll), 1u) << dll << " is not part of Windows";
        ++imported;
    }
    EXPECT_GT(imported, 0);

    const std::string image = readFile(exe);
    // The largest icon is kept whole as its PNG; the version strings are UTF-16.
    const std::string largestIcon = readFile(fs::path(GAME_ICON_DIR) / "hicolor/256x256/apps/magiczne-pary.png");
    ASSERT_FALSE(largestIcon.empty());
    EXPECT_TRUE(contains(image, largestIcon)) << "the game's icon";
    auto utf16 = [](const std::string& ascii) {
        std::string wide;
        for (char c : ascii) wide += std::string{c, '\0'};
        return wide;
    };
    EXPECT_TRUE(contains(image, utf16("ProductVersion") + std::string(2, '\0') + utf16(GAME_VERSION)));
    EXPECT_TRUE(contains(image, utf16("Magiczne Pary")));
}

// ---- The command line ----

// Answered on the streams a console would show, without a window (no display at all), with the
// data directory's Polish letters in UTF-8.
TEST_F(WindowsPackage, HelpAndVersionAnswerOnTheConsoleStreamsAndAnythingElseIsAUsageError)
{
    const fs::path exe = unpack();
    auto game = [&](const std::string& arguments) {
        return run("cd " + quoted(elsewhere) + " && env -u DISPLAY wine " + quoted(exe) + " " + arguments);
    };
    const CommandRun version = game("--version");
    EXPECT_EQ(version.status, 0) << version.errors;
    EXPECT_EQ(version.output, "magiczne-pary " GAME_VERSION "\r\n");

    const CommandRun help = game("--help");
    EXPECT_EQ(help.status, 0) << help.errors;
    EXPECT_TRUE(contains(help.output, "Usage: magiczne-pary [--help | --version]")) << help.output;
    EXPECT_TRUE(contains(help.output, "Data directory: " + windowsPath(exe.parent_path() / "data")))
        << help.output;

    const CommandRun unknown = game("--fullscreen");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(contains(unknown.errors, "unknown option \"--fullscreen\"")) << unknown.errors;
    EXPECT_TRUE(unknown.output.empty()) << unknown.output;
}

// ---- Start-up failures ----

namespace {

struct Failure {
    const char* name;
    const char* file;     // removed, or replaced by the bytes below
    const char* damaged;  // nullptr: removed
    const char* message;  // part of the message, after the data directory it names
};

void PrintTo(const Failure& f, std::ostream* out) { *out << f.name; }

const Failure failures[] = {
    {"MissingSheet", dataFile::sheet, nullptr, "the file is missing"},
    {"DamagedSample", dataFile::sweepSound, "RIFF", "the file is damaged or not a WAV sample"},
};

class StartupFailure : public WindowsPackage, public testing::WithParamInterface<Failure> {};

// The window of the process titled as the game once its message is out: the game has closed its
// own window before it writes the message, so this is the message box.
Window messageBoxOf(const e2e::XServer& server, GameProcess& game, double timeoutSeconds)
{
    const auto start = e2e::Clock::now();
    while (e2e::secondsSince(start) < timeoutSeconds && game.running() && !contains(game.output(), "cannot load")) {
        e2e::pause(0.1);
    }
    const pid_t pid = game.pid();
    while (e2e::secondsSince(start) < timeoutSeconds) {
        std::istringstream ids(server.xdotool("search --onlyvisible --pid " + std::to_string(pid)));
        for (std::string id; ids >> id;) {
            if (server.xdotool("getwindowname " + id) == "Magiczne Pary\n") return std::stoul(id);
        }
        e2e::pause(0.1);
    }
    return 0;
}

}  // namespace

// The message names the file and the directory with its Polish letters, on standard error and in
// a message box titled as the game; the game waits for the box, then ends with status 1.
TEST_P(StartupFailure, IsShownInAMessageBoxAndOnStandardError)
{
    const Failure& failure = GetParam();
    const fs::path exe = unpack();
    const fs::path data = exe.parent_path() / "data";
    fs::remove(data / failure.file);
    if (failure.damaged != nullptr) std::ofstream(data / failure.file, std::ios::binary) << failure.damaged;

    e2e::XServer server;
    GameProcess game(server, exe.string(), elsewhere.string());
    const Window box = messageBoxOf(server, game, hangTimeout);
    ASSERT_NE(box, 0u) << "no message box\n" << game.output();
    EXPECT_TRUE(game.running()) << "the game waits until the box is closed";
    for (const std::string& part : {std::string("cannot load \"") + failure.file + "\"", windowsPath(data),
                                    std::string(failure.message)}) {
        EXPECT_TRUE(contains(game.output(), part)) << part << " in\n" << game.output();
    }

    server.xdotool("windowfocus --sync " + std::to_string(box) + " key Return");
    EXPECT_EQ(game.waitForExit(hangTimeout), 1) << game.output();
}

INSTANTIATE_TEST_SUITE_P(DataFiles, StartupFailure, testing::ValuesIn(failures),
                         [](const testing::TestParamInfo<Failure>& f) { return std::string(f.param.name); });

TEST_F(WindowsPackage, WithoutADisplayTheGameSaysSoAndEnds)
{
    const fs::path exe = unpack();
    const CommandRun game = run("cd " + quoted(elsewhere) + " && env -u DISPLAY timeout -s KILL 60 wine " + quoted(exe));
    EXPECT_EQ(game.status, 1) << game.errors;
    EXPECT_TRUE(contains(game.errors, "no display is available")) << game.errors;
}

// ---- A desktop scaled up ----

namespace {

// Windows' scale for the desktop, in dots per inch (96 at 100 %), as its display settings set it,
// for the programs started after.
void setDesktopDpi(int dpi)
{
    const CommandRun set = run("wine reg add 'HKCU\\Control Panel\\Desktop' /v LogPixels /t REG_DWORD /d " +
                               std::to_string(dpi) + " /f");
    EXPECT_EQ(set.status, 0) << set.errors;
    e2e::endWineSession();
}

}  // namespace

// On a desktop at 150 % and 200 % (dots per inch 144 and 192) the game, aware of each monitor's
// scale through its manifest, opens at 800 x 600 times that scale, and draws its picture in the
// window's own pixels: at 200 % the dealt cards are the sheet's at twice its size, pixel for pixel.
TEST_F(WindowsPackage, OnADesktopScaledUpTheWindowOpensAsLargeAndDrawsInItsOwnPixels)
{
    const fs::path exe = unpack();
    const struct {
        int dpi, width, height;
    } scales[] = {{144, 1200, 900}, {192, 1600, 1200}};
    for (const auto& s : scales) {
        SCOPED_TRACE(testing::Message() << s.dpi << " dots per inch");
        setDesktopDpi(s.dpi);
        const e2e::XServer server(2000, 1500);
        GameProcess game(server, exe.string(), elsewhere.string());
        ASSERT_TRUE(game.findWindow(hangTimeout, s.width, s.height))
            << "no " << s.width << " x " << s.height << " game window\n" << game.output();
        if (s.width % 800 == 0) {
            const int scale = s.width / 800;
            auto atScale = [scale](Image shot) {
                shot.scale = scale;
                return shot;
            };
            game.click(s.width / 2, s.height / 2);
            const Image dealt = atScale(game.waitFor([&](const Image& shot) { return e2e::dealingWait(atScale(shot)); },
                                                     hangTimeout));
            ASSERT_FALSE(dealt.empty()) << "never saw the dealing wait\n" << game.output();
            int recognised = 0;
            for (const e2e::DealtCard& card : e2e::recogniseDeal(dealt, e2e::sheet(scale))) recognised += card.face >= 0;
            EXPECT_EQ(recognised, 20) << "twenty cards dealt, drawn at " << scale << " times the picture's size";
        }
        game.pressKey("Escape");
        EXPECT_EQ(game.waitForExit(hangTimeout), 0) << game.output();
    }
    setDesktopDpi(96);
}

// Installed silently (/S) under Program Files

namespace {

// The target and the working directory of a Windows shortcut (.lnk): after the header and the
// optional item list, the link information holds the target's local path; the working directory
// is among the counted strings that follow.
struct Shortcut {
    std::string target;
    std::string workingDirectory;
};

uint32_t le32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes.at(at + static_cast<size_t>(i)));
    return value;
}
uint16_t le16(const std::string& bytes, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes.at(at)) | static_cast<uint8_t>(bytes.at(at + 1)) << 8);
}

Shortcut readShortcut(const fs::path& path)
{
    constexpr uint32_t hasItemList = 0x1, hasLinkInfo = 0x2, hasName = 0x4, hasRelativePath = 0x8,
                       hasWorkingDir = 0x10, isUnicode = 0x80;
    constexpr size_t headerSize = 0x4c, flagsAt = 20;
    const std::string bytes = readFile(path);
    Shortcut shortcut;
    if (bytes.size() < headerSize || le32(bytes, 0) != headerSize) return shortcut;
    const uint32_t flags = le32(bytes, flagsAt);
    size_t at = headerSize;
    if (flags & hasItemList) at += 2 + le16(bytes, at);
    if (flags & hasLinkInfo) {
        const size_t info = at;
        const size_t localPath = info + le32(bytes, info + 16);
        shortcut.target = bytes.substr(localPath, bytes.find('\0', localPath) - localPath);
        at += le32(bytes, info);
    }
    auto countedString = [&]() {
        const size_t count = le16(bytes, at);
        at += 2;
        std::string text;
        for (size_t i = 0; i < count; ++i) {
            text += bytes.at(at);  // the paths here are ASCII
            at += (flags & isUnicode) ? 2 : 1;
        }
        return text;
    };
    if (flags & hasName) countedString();
    if (flags & hasRelativePath) countedString();
    if (flags & hasWorkingDir) shortcut.workingDirectory = countedString();
    return shortcut;
}

// A path on Wine's C: drive, in the prefix.
fs::path onDriveC(std::string windows)
{
    if (windows.rfind("C:\\", 0) != 0 && windows.rfind("c:\\", 0) != 0) return {};
    for (char& c : windows) c = c == '\\' ? '/' : c;
    return winePrefix() / "drive_c" / windows.substr(3);
}

}  // namespace

// Installed silently (/S) under Program Files with its Start-menu entries; the entry's target
// started from the entry's folder shows the title and deals; the uninstaller removes it all.
TEST_F(WindowsPackage, TheSetupProgramInstallsSilentlyAndItsStartMenuEntryStartsTheGame)
{
    const CommandRun setup = run("timeout -s KILL 120 wine " + quoted(setupProgram) + " /S");
    ASSERT_EQ(setup.status, 0) << setup.errors;
    const fs::path installed = winePrefix() / "drive_c/Program Files/Magiczne Pary";
    for (const char* file : {"magiczne-pary.exe", "README.txt", "Uninstall.exe", "licenses/freetype/FTL.TXT"}) {
        EXPECT_TRUE(fs::is_regular_file(installed / file)) << file;
    }
    for (const char* name : dataFile::all) EXPECT_TRUE(fs::is_regular_file(installed / "data" / name)) << name;
    const fs::path menu = winePrefix() / "drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Magiczne Pary";
    ASSERT_TRUE(fs::is_regular_file(menu / "Magiczne Pary.lnk"));
    EXPECT_TRUE(fs::is_regular_file(menu / "Uninstall.lnk"));

    e2e::endWineSession();  // the setup's session has no X server

    const Shortcut shortcut = readShortcut(menu / "Magiczne Pary.lnk");
    EXPECT_EQ(shortcut.target, "C:\\Program Files\\Magiczne Pary\\magiczne-pary.exe");
    const fs::path target = onDriveC(shortcut.target);
    ASSERT_TRUE(fs::is_regular_file(target)) << shortcut.target;
    const fs::path startIn = shortcut.workingDirectory.empty() ? elsewhere : onDriveC(shortcut.workingDirectory);
    {
        e2e::XServer server;
        GameProcess game(server, target.string(), startIn.string());
        ASSERT_TRUE(game.findWindow(hangTimeout)) << "no game window\n" << game.output();
        ASSERT_FALSE(game.waitForSteadyPicture(0.25, hangTimeout).empty()) << "the title never held still";
        game.click(400, 300);
        const Image dealt = game.waitFor(e2e::dealingWait, hangTimeout);
        ASSERT_FALSE(dealt.empty()) << "never saw the dealing wait\n" << game.output();
        int recognised = 0;
        for (const e2e::DealtCard& card : e2e::recogniseDeal(dealt, e2e::sheet())) recognised += card.face >= 0;
        EXPECT_EQ(recognised, 20) << "twenty cards dealt";
        game.pressKey("Escape");
        EXPECT_EQ(game.waitForExit(hangTimeout), 0) << game.output();
    }

    const CommandRun uninstall =
        run("timeout -s KILL 120 wine " + quoted(installed / "Uninstall.exe") + " /S '_?=C:\\Program Files\\Magiczne Pary'");
    EXPECT_EQ(uninstall.status, 0) << uninstall.errors;
    EXPECT_FALSE(fs::exists(installed / "magiczne-pary.exe"));
    EXPECT_FALSE(fs::exists(installed / "data"));
    EXPECT_FALSE(fs::exists(menu));
}
