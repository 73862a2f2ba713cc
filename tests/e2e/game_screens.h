// The game's screens as the end-to-end tests recognise them in an 800 x 600 picture of the
// window: the generated sheet they are drawn from, where the controls lie, and one test per
// screen the tests wait for.
#pragma once

#include "e2e/x_session.h"

namespace e2e {

// Every wait is for a picture (or the end of the process). This limit only turns a game that
// never shows it into a failure with a message, long before ctest's timeout: no stretch of a
// healthy run comes near it, however loaded the machine.
constexpr double hangTimeout = 60.0;

// The game under test and the directory it starts in: the build's own executable in its data
// directory, unless MAGICZNE_PARY_E2E_GAME names another (the Windows build's .exe, which runs
// under Wine) and MAGICZNE_PARY_E2E_DIRECTORY the directory.
std::string gameExecutable();
std::string gameDirectory();

// The sheet the game under test loads, at an art scale, from the build's data directory (every
// build's is the same).
const Sheet& sheet(int scale = 1);

// The middle of a control's hit rectangle, in picture pixels.
int middleX(int hotId);
int middleY(int hotId);

bool dealingWait(const Image& picture);  // the dealing wait's continue button
bool revealWait(const Image& picture);   // the reveal screen's continue button
bool settingsOpen(const Image& picture); // the settings panel's close button
// Menu button i (0 reveal, 1 new deal, 2 settings, 3 exit) drawn as the sheet has it: the reveal
// button is greyed while no row is ticked.
bool menuButtonShown(const Image& picture, int i);
// The main table at rest: its menu drawn and the grid complete down to the last slot.
bool tableIdle(const Image& picture);
// Row box i (0: the top one) ticked; settings toggle j (0: animations, 1: sounds) ticked.
bool rowTicked(const Image& picture, int row);
bool toggleTicked(const Image& picture, int toggle);

}  // namespace e2e
