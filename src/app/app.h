// The application shell: the command line, start-up, the main table screen and shutdown.
#pragma once

#include <optional>

// Answers --help (usage, what the game is, the data directory it would use) and --version on
// standard output, or reports anything else on standard error with the usage. Returns the exit
// status when the program should end here (0, or 2 for a bad command line), nothing when the
// game should start. Touches nothing of the library.
std::optional<int> answerCommandLine(int argc, char** argv);

// Installs the library and its add-ons, seeds rand, opens the window, creates the bitmaps,
// loads the fonts, the sheet and the samples and composes background. The data files are read
// from the first of the working directory, the installed data directory and data/ beside the
// executable that holds them all. A file that is missing or damaged, or a window that cannot
// be opened, ends the process with a message on standard error and exit status 1. Without a
// sound device the game runs silent. Leaves background as the drawing target.
void initGame();

// The main table screen: deals, shows the menu and the row boxes and reacts to them, frame by
// frame, until Escape or the exit button; then runs fadeOutAndShutDown and returns.
void runMainTableScreen();

// The pictures made anew at the art scale wanted, or the largest smaller one whose sheet serves,
// drawn again as they were; nothing when that is the scale in use already, unless the display lost
// them (`lost`): then all are made again. Called by the platform seam (platform/platform.h).
void remakePictures(int wanted, bool lost);

// Darkens the window in 30 steps and destroys the display and the bitmaps; nothing of the
// library may be used afterwards. Where the window outlives the game (windowOutlivesGame, a web
// page), everything is left for another game instead.
void fadeOutAndShutDown();
