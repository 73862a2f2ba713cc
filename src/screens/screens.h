// Screens: the title, the settings panel and the reveal of the spectator's pair.
#pragma once

// Composes the title picture on canvas, fades it in, waits about three seconds or for a click
// or Escape, and fades it out. Leaves the back buffer as the drawing target.
void showTitleScreen();

// The settings panel over the table: deck size, animations, sounds. Returns when closed by its
// button or Escape, with the table restored on the back buffer and no flip.
void runSettingsScreen();

// Finds the pair of the ticked rows, dims the grid, shows the pair's two cards and waits for
// its continue button or Escape; then clears the ticks and undims the grid.
void revealPair();
