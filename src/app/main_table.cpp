// The main table screen. Interim form: shows the empty table until Escape or the close box.
#include "app/app.h"
#include "app/game_state.h"
#include "app/platform.h"
#include "input/input.h"

void runMainTableScreen()
{
    targetBackBuffer();
    al_draw_bitmap(background, 0, 0, 0);
    for (;;) {
        if (escapeDown()) {
            fadeOutAndShutDown();
            return;
        }
        pollInput();
        flipDisplay();
        al_rest(0.001);
    }
}
