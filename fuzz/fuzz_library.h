// What every fuzz target shares: the library started as start-up starts it, and a way to stop
// the run on an input that loaded but cannot serve the game.
#pragma once

// Installs the library and the add-ons that start-up installs. With a window, new bitmaps go to
// the display, as in the game.
void startLibrary(bool withWindow);

// Reports the broken promise and aborts, which the fuzzer records as a finding.
[[noreturn]] void unusable(const char* what);
