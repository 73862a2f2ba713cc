// The title screen. Interim form: only leaves the back buffer as the drawing target.
#include "app/platform.h"
#include "screens/screens.h"

void showTitleScreen() { targetBackBuffer(); }
