// The persistent back buffer and the flip that shows it; the one place that plays samples.
#include "core/platform.h"

#include "core/game_state.h"

void createBackBuffer()
{
    backBuffer = al_create_bitmap(windowWidth, windowHeight);
    al_set_target_bitmap(backBuffer);
    al_clear_to_color(al_map_rgb(0, 0, 0));
}

void targetBackBuffer() { al_set_target_bitmap(backBuffer); }

void flipDisplay()
{
    ALLEGRO_BITMAP* target = al_get_target_bitmap();
    al_set_target_backbuffer(display);
    al_draw_bitmap(backBuffer, 0, 0, 0);
    al_flip_display();
    al_set_target_bitmap(target);
}

void playOnce(ALLEGRO_SAMPLE* sample, float gain, float speed)
{
    if (!soundDeviceReady) return;
    al_play_sample(sample, gain, 0.0f, speed, ALLEGRO_PLAYMODE_ONCE, nullptr);
}
