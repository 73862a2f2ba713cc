// Magiczne Pary: a card trick for one spectator. The command line, start-up, title, the table,
// and out (in a web page, to the page's end panel, which may ask for another game).
#include "app/app.h"
#include "platform/platform.h"
#include "gfx/gfx.h"
#include "screens/screens.h"

int main(int argc, char** argv)
{
    useParentConsole();
    if (const std::optional<int> status = answerCommandLine(argc, argv)) return *status;
    initGame();
    buildCardFaces();
    do {
        showTitleScreen();
        runMainTableScreen();
    } while (playAgain());
    return 0;
}
