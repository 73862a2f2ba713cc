// The application shell: start-up, the main table screen and shutdown.
#pragma once

// Installs the library and its add-ons, seeds rand, opens the window, creates the bitmaps,
// loads the fonts, the sheet and the samples from the working directory and composes
// background. A file that is missing or damaged, or a window that cannot be opened, ends the
// process with a message on standard error and exit status 1. Without a sound device the game
// runs silent. Leaves background as the drawing target.
void initGame();

// The main table screen: deals, shows the menu and the row boxes and reacts to them, frame by
// frame, until Escape or the exit button; then runs fadeOutAndShutDown and returns.
void runMainTableScreen();

// Darkens the window in 30 steps and destroys the display and the bitmaps. Nothing of the
// library may be used afterwards.
void fadeOutAndShutDown();
