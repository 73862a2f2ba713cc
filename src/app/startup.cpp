// Start-up and shutdown: the library, the window, every resource, the empty table, and the
// closing fade; and every picture made anew when the window comes to want art of another scale.
// A file that cannot serve the game stops it here with a message, never later: a sheet of a
// larger scale that cannot serve only leaves the pictures at a smaller one.
#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/data_files.h"
#include "core/data_names.h"
#include "core/game_state.h"
#include "platform/platform.h"
#include "gfx/gfx.h"

namespace {

constexpr const char* programName = "magiczne-pary";
// Said once at start-up, in place of the sound libraries' own reasons.
constexpr const char* playingSilent = "no sound device found; the game plays without sound.";
constexpr int largeFontSize = 24;
constexpr int mediumFontSize = 20;
constexpr int smallFontSize = 16;

// Closing fade: black laid over the window, darker at every step, each step resting before it flips.
constexpr double fadeStepRest = 0.03;

// The window goes first, so that a message box is not left behind it.
[[noreturn]] void stopStartup(const std::string& why)
{
    if (display != nullptr) al_destroy_display(display);
    display = nullptr;
    reportStartupFailure(programName, why);
    std::exit(EXIT_FAILURE);
}

// Where the data files are looked for, and the one they are read from: the first place that
// holds them all.
std::vector<DataPlace> dataPlaces;
std::string dataDirectory;

std::string dataPath(const char* name) { return dataDirectory + "/" + name; }

// Why the files are read from where they are, for a player who put them somewhere else.
std::string lookedIn()
{
    return "The data files are read from the first of these that holds all of them: " +
           describeDataPlaces(dataPlaces) + ".";
}

// Tells a missing file from one that is there but cannot serve, and names the directory.
[[noreturn]] void stopOnFile(const char* name, const std::string& problem)
{
    std::string why = "cannot load \"" + std::string(name) + "\" from " + dataDirectory + ": ";
    if (!al_filename_exists(dataPath(name).c_str())) {
        why += "the file is missing. " + lookedIn();
    } else {
        why += problem + ".";
    }
    stopStartup(why);
}

void locateDataFiles()
{
    dataPlaces = dataSearchPlaces();
    dataDirectory = findDataDirectory(dataPlaces);
    if (!dataDirectory.empty()) return;
    // None holds them all: a file missing from the place that came nearest is named with it.
    dataDirectory = nearestDataPlace(dataPlaces);
    if (dataDirectory.empty()) {
        stopStartup("cannot load \"" + std::string(dataFile::sheet) + "\": the file is missing. " + lookedIn());
    }
    stopOnFile(firstMissingDataFile(dataDirectory), "the file is missing");
}

void openGameWindow()
{
    if (!openWindow()) stopStartup("cannot open the game window: no display is available (is DISPLAY set?).");
}

// New bitmaps get a known content: the library leaves it undefined, and the title's fade and
// the background's margin would otherwise show whatever was there.
ALLEGRO_BITMAP* createBitmap(int w, int h, ALLEGRO_COLOR fill)
{
    ALLEGRO_BITMAP* bitmap = al_create_bitmap(w, h);
    al_set_target_bitmap(bitmap);
    al_clear_to_color(fill);
    return bitmap;
}

ALLEGRO_FONT* loadFont(int size)
{
    // Read once for every size. Every font reads these bytes for as long as it lives, and fonts
    // of some scale live until the process ends, so the bytes are never freed.
    static const DataBytes* const bytes = new DataBytes(readDataFile(dataPath(dataFile::font).c_str()));
    ALLEGRO_FONT* font = loadFontBytes(*bytes, size);
    if (font == nullptr) stopOnFile(dataFile::font, "the file is damaged or not a TrueType font");
    return font;
}

// The three fonts at the art scale's sizes, in place of any loaded before.
void loadFonts()
{
    for (ALLEGRO_FONT* old : {fontLarge, fontMedium, fontSmall}) {
        if (old != nullptr) al_destroy_font(old);
    }
    fontLarge = loadFont(largeFontSize * artScale);
    fontMedium = loadFont(mediumFontSize * artScale);
    fontSmall = loadFont(smallFontSize * artScale);
}

// Why the sheet of a scale cannot serve, or nothing when it can.
std::string sheetProblem(const LoadedSheet& loaded, const char* name)
{
    const std::string size = std::to_string(loaded.width) + " x " + std::to_string(loaded.height) + " pixels";
    if (!al_filename_exists(dataPath(name).c_str())) return "the file is missing";
    if (loaded.tooSmall()) {
        return "the sheet is " + size + ", smaller than the " + std::to_string(atlas::sheetMinWidth * loaded.scale) +
               " x " + std::to_string(atlas::sheetMinHeight * loaded.scale) + " the game needs";
    }
    if (loaded.tooLarge()) {
        return "the sheet is " + size + ", larger than the " + std::to_string(sheetMaxSide) + " x " +
               std::to_string(sheetMaxSide) + " the game takes";
    }
    if (loaded.bitmap == nullptr) return "the file is damaged or not a PNG image";
    return "";
}

// The sheet at 1 must serve: without it the game stops.
ALLEGRO_BITMAP* loadSheet()
{
    const LoadedSheet loaded = loadSheetBytes(readDataFile(dataPath(dataFile::sheet).c_str()));
    const std::string problem = sheetProblem(loaded, dataFile::sheet);
    if (!problem.empty()) stopOnFile(dataFile::sheet, problem);
    return loaded.bitmap;
}

// A sheet of a larger scale that once could not serve is not read again; the player is told once.
bool artRefused[atlas::largestArtScale + 1] = {};

// The sheet at scale k, fetched first where the platform keeps it elsewhere; null, with a word on
// standard error, when it cannot serve.
ALLEGRO_BITMAP* loadSheetAtScale(int k)
{
    if (k == 1) return loadSheet();
    if (artRefused[k]) return nullptr;
    const char* name = dataFile::sheetAtScale[k - 1];
    fetchDataFile(dataDirectory, name);
    const LoadedSheet loaded = loadSheetBytes(readDataFile(dataPath(name).c_str()), k);
    const std::string problem = sheetProblem(loaded, name);
    if (problem.empty()) return loaded.bitmap;
    artRefused[k] = true;
    std::fprintf(stderr, "%s: cannot load \"%s\" from %s: %s; the pictures are drawn from a smaller sheet.\n",
                 programName, name, dataDirectory.c_str(), problem.c_str());
    return nullptr;
}

// The game's own pictures at artScale's size, each with the content it starts with.
void createPictures()
{
    canvas = createBitmap(windowWidth * artScale, windowHeight * artScale, al_map_rgb(0, 0, 0));
    background = createBitmap(windowWidth * artScale, windowHeight * artScale, al_map_rgb(0, 0, 0));
    for (ALLEGRO_BITMAP*& card : cardFaces) {
        card = createBitmap(atlas::cardWidth * artScale, atlas::cardHeight * artScale, al_map_rgba(0, 0, 0, 0));
    }
    remakeBackBuffer();
}

void destroyPictures()
{
    al_destroy_bitmap(background);
    al_destroy_bitmap(canvas);
    for (ALLEGRO_BITMAP*& card : cardFaces) {
        al_destroy_bitmap(card);
        card = nullptr;
    }
    background = canvas = nullptr;
}

// Which of the game's pictures is the drawing target, by name, to be found again once the
// pictures are made anew.
enum class Target { backBuffer, canvas, background };
Target currentTarget()
{
    ALLEGRO_BITMAP* const target = al_get_target_bitmap();
    if (target == canvas) return Target::canvas;
    if (target == background) return Target::background;
    return Target::backBuffer;
}

void setTarget(Target target)
{
    if (target == Target::canvas) al_set_target_bitmap(canvas);
    if (target == Target::background) al_set_target_bitmap(background);
    if (target == Target::backBuffer) targetBackBuffer();
}

// The sheet and the fonts of the new scale, every picture made at its size and drawn again as it
// was: the picture stays the same but for its sharpness.
void useArtScale(int k, ALLEGRO_BITMAP* art)
{
    const Target target = currentTarget();
    targetBackBuffer();
    al_destroy_bitmap(sheet);
    sheet = art;
    artScale = k;
    loadFonts();
    destroyPictures();
    createPictures();
    redrawPictures();
    setTarget(target);
}

// At start-up: the sheet of the scale the window wants, or of the largest smaller one that
// serves (the sheet at 1 at least, or the game stops).
void loadArtForWindow()
{
    for (int k = wantedArtScale(); k >= 1; --k) {
        if (ALLEGRO_BITMAP* art = loadSheetAtScale(k)) {
            sheet = art;
            artScale = k;
            return;
        }
    }
}


ALLEGRO_SAMPLE* loadSample(const char* name)
{
    ALLEGRO_SAMPLE* sample = loadSampleBytes(readDataFile(dataPath(name).c_str()));
    if (sample == nullptr) stopOnFile(name, "the file is damaged or not a WAV sample");
    return sample;
}

// The empty table: the felt from (6, 6) to (795, 595) and the deck pile at the deck point. The
// felt is 790 x 590, so the margin is 6 pixels at the left and top but 4 at the right and bottom.
constexpr float feltLeft = 6, feltTop = 6, feltWidth = 790, feltHeight = 590;
void composeBackground()
{
    al_set_target_bitmap(background);
    drawPieceScaled(atlas::felt, feltLeft, feltTop, feltWidth, feltHeight);
    drawPiece(atlas::deckPiece, deckPointX, deckPointY);
}

}  // namespace

void initGame()
{
    if (!al_install_system(ALLEGRO_VERSION_INT, atexit)) stopStartup("cannot start the Allegro library.");
    const bool keyboardReady = al_install_keyboard();
    const bool mouseReady = al_install_mouse();
    al_init_image_addon();
    al_init_font_addon();
    al_init_ttf_addon();
    al_init_primitives_addon();
    // Without a sound device the audio set-up fails, and reserving samples then would abort
    // the process: the game runs silent instead.
    soundDeviceReady = installAudio();
    al_init_acodec_addon();
    if (soundDeviceReady) soundDeviceReady = al_reserve_samples(reservedSamples);
    if (!soundDeviceReady) std::fprintf(stderr, "%s: %s\n", programName, playingSilent);
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    openGameWindow();
    if (!keyboardReady || !mouseReady) stopStartup("cannot read the keyboard and the mouse.");

    // In a web page the loads below take a good part of a second: the page gets its turn
    // between them (nothing on the desktop).
    letPageBreathe();
    locateDataFiles();
    loadArtForWindow();
    loadFonts();
    letPageBreathe();
    placeSound = loadSample(dataFile::placeSound);
    sweepSound = loadSample(dataFile::sweepSound);
    revealSound = loadSample(dataFile::revealSound);
    letPageBreathe();
    createPictures();
    composeBackground();
    picturesFollowWindow();
}

void remakePictures(int wanted, bool lost)
{
    for (int k = wanted; k >= 1; --k) {
        if (k == artScale && !lost) return;
        if (ALLEGRO_BITMAP* art = loadSheetAtScale(k)) {
            useArtScale(k, art);
            return;
        }
    }
}

void fadeOutAndShutDown()
{
    for (int a = darkeningFirstAlpha; a <= darkeningLastAlpha; ++a) {
        drawPieceTinted(atlas::fillPatchLarge, blackTint(a), 0, 0, windowWidth, windowHeight);
        restFrame(fadeStepRest);
        flipDisplay();
    }
    if (windowOutlivesGame()) return;
    al_set_target_bitmap(nullptr);  // the bitmaps about to go include the current target
    closeWindow();
    al_destroy_bitmap(background);
    al_destroy_bitmap(sheet);
    al_destroy_bitmap(canvas);
    for (ALLEGRO_BITMAP*& card : cardFaces) {
        al_destroy_bitmap(card);
        card = nullptr;
    }
    background = sheet = canvas = nullptr;
}
