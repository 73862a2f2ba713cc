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

// The sanitizer runtime of clang 14, which the fuzz build uses, watches __tls_get_addr to learn
// where each thread's dynamic TLS blocks lie. A block that malloc placed 16 bytes into a page it
// takes for the kind older glibc (before 2.25) headed with the block's bounds, and reads the two
// words before it, which belong to the allocator's own chunk header, as the block's start and
// size. The next leak check then scans from an address near zero and its tracer dies ("Tracer
// caught signal 11"). Mesa's block on the main thread, made by the first input that draws, lands
// there in some runs. Without the watch the leak check still sees what dynamic TLS points to: the
// blocks are chunks the dynamic linker allocated, which it counts as reachable and scans.
// Options given in ASAN_OPTIONS still override this.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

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
