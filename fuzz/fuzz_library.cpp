// The library set-up shared by the fuzz targets, done once per process in LLVMFuzzerInitialize.
#include "fuzz_library.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_ttf.h>

#include <cstdio>
#include <cstdlib>

#include "core/game_state.h"

namespace {

[[noreturn]] void cannotStart(const char* what)
{
    std::fprintf(stderr, "fuzz target: cannot %s\n", what);
    std::exit(EXIT_FAILURE);
}

}  // namespace

void startLibrary(bool withWindow)
{
    if (!al_install_system(ALLEGRO_VERSION_INT, nullptr)) cannotStart("start the library");
    if (!al_init_image_addon() || !al_init_font_addon() || !al_init_ttf_addon()) cannotStart("start the add-ons");
    // As at start-up: samples need the audio add-on installed, even when no sound device is there.
    al_install_audio();
    if (!al_init_acodec_addon()) cannotStart("start the audio codecs");
    if (withWindow && al_create_display(windowWidth, windowHeight) == nullptr) {
        cannotStart("open a window (run under an X server, e.g. xvfb-run -a)");
    }
}

void unusable(const char* what)
{
    std::fprintf(stderr, "loaded, but unusable: %s\n", what);
    std::abort();
}
