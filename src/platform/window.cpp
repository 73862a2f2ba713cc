// Opening and closing the window: the kind of window each platform asks for (windowRecipe), its
// event queue, and the back buffer the game draws on.
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/game_state.h"
#include "platform/backend.h"

namespace {

// Flips must not wait for the monitor's refresh: every animation is paced by its rests alone.
constexpr int vsyncOff = 2;

std::optional<bool> singleBufferAsked;  // a test's choice; else the platform's (WindowRecipe)

struct Size {
    int width, height;
};

// The picture's size times the desktop's scale, so that the picture looks as large as the
// desktop's own texts and windows do; never smaller than the picture's own size, and never larger
// than the room the desktop leaves, the picture's shape kept.
Size openingSize()
{
    const DesktopRoom room = desktopRoom();
    double scale = std::max(room.scale, 1.0);
    if (room.width > 0 && room.height > 0) {
        scale = std::min({scale, static_cast<double>(room.width) / windowWidth,
                          static_cast<double>(room.height) / windowHeight});
    }
    return {static_cast<int>(std::lround(windowWidth * scale)), static_cast<int>(std::lround(windowHeight * scale))};
}

void createBackBuffer()
{
    backBuffer = al_create_bitmap(windowWidth * artScale, windowHeight * artScale);
    al_set_target_bitmap(backBuffer);
    al_clear_to_color(al_map_rgb(0, 0, 0));
}

ALLEGRO_DISPLAY* createDisplay(const WindowRecipe& recipe)
{
    const Size size = openingSize();
    ALLEGRO_DISPLAY* created = nullptr;
    if (singleBufferAsked.value_or(recipe.singleBuffered)) {
        al_set_new_display_option(ALLEGRO_SINGLE_BUFFER, 1, ALLEGRO_REQUIRE);
        created = al_create_display(size.width, size.height);
        al_set_new_display_option(ALLEGRO_SINGLE_BUFFER, 0, ALLEGRO_DONTCARE);
    }
    if (created == nullptr) created = al_create_display(size.width, size.height);
    if (created == nullptr && recipe.fallbackRenderer != 0) {
        al_set_new_display_flags((al_get_new_display_flags() & ~recipe.renderer) | recipe.fallbackRenderer);
        created = al_create_display(size.width, size.height);
    }
    return created;
}

}  // namespace

bool openWindow()
{
    const WindowRecipe recipe = windowRecipe();
    prepareWindow();
    al_set_new_display_option(ALLEGRO_VSYNC, vsyncOff, ALLEGRO_SUGGEST);
    al_set_new_display_flags(al_get_new_display_flags() | recipe.flags | recipe.renderer);
    if (recipe.title != nullptr) al_set_new_window_title(recipe.title);
    display = createDisplay(recipe);
    if (display == nullptr) return false;
    singleBuffered = al_get_display_option(display, ALLEGRO_SINGLE_BUFFER) == 1 ||
                     (recipe.keepsPicture && singleBufferAsked.value_or(true));
    windowEvents = al_create_event_queue();
    al_register_event_source(windowEvents, al_get_display_event_source(display));
    if (al_is_keyboard_installed()) al_register_event_source(windowEvents, al_get_keyboard_event_source());
    if (al_is_mouse_installed()) al_register_event_source(windowEvents, al_get_mouse_event_source());
    // The desktop's GL context is never lost, so the library need not keep a copy in memory of
    // every picture it holds as a texture. A Direct3D device can be lost (a locked screen, say):
    // drawing with it, the library keeps its copies, to put the pictures back.
    if ((al_get_display_flags(display) & ALLEGRO_OPENGL) != 0) {
        al_set_new_bitmap_flags(al_get_new_bitmap_flags() | ALLEGRO_NO_PRESERVE_TEXTURE);
    }
    createBackBuffer();
    placePicture();
    return true;
}

void closeWindow()
{
    al_set_target_bitmap(nullptr);  // the bitmaps about to go may include the current target
    al_destroy_bitmap(backBuffer);  // before the display, which would first copy it to memory
    backBuffer = nullptr;
    al_destroy_event_queue(windowEvents);
    windowEvents = nullptr;
    al_destroy_display(display);
    display = nullptr;
}

void askForSingleBuffer(bool on) { singleBufferAsked = on; }
