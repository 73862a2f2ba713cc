// Start-up and shutdown: the library, the window, every resource, the empty table, and the
// closing fade. A file that cannot serve the game stops it here with a message, never later.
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

#include "app/app.h"
#include "app/data_files.h"
#include "core/game_state.h"
#include "core/platform.h"
#include "gfx/gfx.h"

namespace {

constexpr const char* programName = "magiczne-pary";
constexpr const char* sheetFile = "grafika1.png";
constexpr const char* fontFile = "arialbd.ttf";
constexpr const char* placeSoundFile = "ss1.wav";
constexpr const char* sweepSoundFile = "ss2.wav";
constexpr const char* revealSoundFile = "snd1.wav";
constexpr int largeFontSize = 24;
constexpr int mediumFontSize = 20;
constexpr int smallFontSize = 16;
constexpr int reservedSamples = 3;  // at most three samples sound at once

// Closing fade: black laid over the window at alphas 33..62, each step resting before it flips.
constexpr int fadeFirstAlpha = 33;
constexpr int fadeLastAlpha = 62;
constexpr double fadeStepRest = 0.03;

[[noreturn]] void stopStartup(const std::string& why)
{
    std::fprintf(stderr, "%s: %s\n", programName, why.c_str());
    if (display != nullptr) al_destroy_display(display);
    display = nullptr;
    std::exit(EXIT_FAILURE);
}

std::string workingDirectory()
{
    char* path = al_get_current_directory();
    std::string result = path != nullptr ? path : "(unknown)";
    al_free(path);
    return result;
}

// Tells a missing file from one that is there but cannot serve, and names the directory,
// since the game reads its files from wherever it was started.
[[noreturn]] void stopOnFile(const char* name, const std::string& problem)
{
    std::string why = "cannot load \"" + std::string(name) + "\" from the working directory " +
                      workingDirectory() + ": ";
    if (!al_filename_exists(name)) {
        why += "the file is missing.";
    } else {
        why += problem + ".";
    }
    stopStartup(why);
}

void openWindow()
{
    // Flips must not wait for the monitor's refresh: every animation is paced by its rests
    // alone, and would otherwise run several times slower on a synchronised desktop.
    al_set_new_display_option(ALLEGRO_VSYNC, 2, ALLEGRO_SUGGEST);
    display = al_create_display(windowWidth, windowHeight);
    if (display == nullptr) {
        stopStartup("cannot open the game window: no display is available (is DISPLAY set?).");
    }
    windowEvents = al_create_event_queue();
    al_register_event_source(windowEvents, al_get_display_event_source(display));
    createBackBuffer();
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
    // Read once for the three sizes. Every font reads these bytes for as long as it lives, and
    // fonts live until the process ends, so the bytes are never freed.
    static const DataBytes* const bytes = new DataBytes(readDataFile(fontFile));
    ALLEGRO_FONT* font = loadFontBytes(*bytes, size);
    if (font == nullptr) stopOnFile(fontFile, "the file is damaged or not a TrueType font");
    return font;
}

ALLEGRO_BITMAP* loadSheet()
{
    const LoadedSheet loaded = loadSheetBytes(readDataFile(sheetFile));
    const int w = loaded.width;
    const int h = loaded.height;
    if (loaded.tooSmall()) {
        stopOnFile(sheetFile, "the sheet is " + std::to_string(w) + " x " + std::to_string(h) +
                                  " pixels, smaller than the " + std::to_string(atlas::sheetMinWidth) +
                                  " x " + std::to_string(atlas::sheetMinHeight) + " the game needs");
    }
    if (loaded.tooLarge()) {
        stopOnFile(sheetFile, "the sheet is " + std::to_string(w) + " x " + std::to_string(h) +
                                  " pixels, larger than the " + std::to_string(sheetMaxSide) + " x " +
                                  std::to_string(sheetMaxSide) + " the game takes");
    }
    if (loaded.bitmap == nullptr) stopOnFile(sheetFile, "the file is damaged or not a PNG image");
    return loaded.bitmap;
}

ALLEGRO_SAMPLE* loadSample(const char* name)
{
    ALLEGRO_SAMPLE* sample = loadSampleBytes(readDataFile(name));
    if (sample == nullptr) stopOnFile(name, "the file is damaged or not a WAV sample");
    return sample;
}

// The empty table: the felt inside a 6-pixel margin and the deck pile at the deck point.
void composeBackground()
{
    al_set_target_bitmap(background);
    drawPieceScaled(atlas::felt, 6, 6, 790, 590);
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
    soundDeviceReady = al_install_audio();
    al_init_acodec_addon();
    if (soundDeviceReady) soundDeviceReady = al_reserve_samples(reservedSamples);
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    openWindow();
    if (!keyboardReady || !mouseReady) stopStartup("cannot read the keyboard and the mouse.");
    canvas = createBitmap(windowWidth, windowHeight, al_map_rgb(0, 0, 0));
    background = createBitmap(windowWidth, windowHeight, al_map_rgb(0, 0, 0));

    fontLarge = loadFont(largeFontSize);
    fontMedium = loadFont(mediumFontSize);
    fontSmall = loadFont(smallFontSize);
    sheet = loadSheet();
    placeSound = loadSample(placeSoundFile);
    sweepSound = loadSample(sweepSoundFile);
    revealSound = loadSample(revealSoundFile);
    for (ALLEGRO_BITMAP*& card : cardFaces) {
        card = createBitmap(atlas::cardWidth, atlas::cardHeight, al_map_rgba(0, 0, 0, 0));
    }
    composeBackground();
}

void fadeOutAndShutDown()
{
    for (int a = fadeFirstAlpha; a <= fadeLastAlpha; ++a) {
        drawPieceTinted(atlas::fillPatchLarge, al_map_rgba(0, 0, 0, static_cast<unsigned char>(a)), 0,
                        0, windowWidth, windowHeight);
        al_rest(fadeStepRest);
        flipDisplay();
    }
    al_set_target_bitmap(nullptr);  // the bitmaps about to go include the current target
    al_destroy_event_queue(windowEvents);
    windowEvents = nullptr;
    al_destroy_display(display);
    display = nullptr;
    al_destroy_bitmap(background);
    al_destroy_bitmap(sheet);
    al_destroy_bitmap(canvas);
    al_destroy_bitmap(backBuffer);
    for (ALLEGRO_BITMAP*& card : cardFaces) {
        al_destroy_bitmap(card);
        card = nullptr;
    }
    background = sheet = canvas = backBuffer = nullptr;
}
