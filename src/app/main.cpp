// Magiczne Pary: a card trick for one spectator. Start-up, title, the table, and out.
#include "app/app.h"
#include "gfx/gfx.h"
#include "screens/screens.h"

int main()
{
    initGame();
    buildCardFaces();
    showTitleScreen();
    runMainTableScreen();
    return 0;
}
