// The names of the files the game reads at start-up, all from one data directory. Free of the
// library, so that the data generator and the tests name them from here too. CMake reads the
// names from this file as well: keep one name to a line, in the form below.
#pragma once

namespace dataFile {

constexpr const char* sheet = "grafika1.png";    // the sprite sheet (gfx/atlas.h)
constexpr const char* sheetDouble = "grafika1@2x.png";  // the same art at twice its pixels
constexpr const char* sheetTriple = "grafika1@3x.png";  // and at three times
constexpr const char* font = "arialbd.ttf";      // the TrueType font of every text
constexpr const char* placeSound = "ss1.wav";    // a card lands on the table
constexpr const char* sweepSound = "ss2.wav";    // cards are taken off the table
constexpr const char* revealSound = "snd1.wav";  // a card of the spectator's pair is shown

// Every file the game needs, the sheet first: the data directory is the first place that holds
// them all (app/data_files.h).
constexpr const char* all[] = {sheet, font, placeSound, sweepSound, revealSound};

// The sheet at each art scale, 1 to 3 (gfx/atlas.h): the game reads the one its window's scale
// asks for, and the sheet at 1 where no other can serve.
constexpr const char* sheetAtScale[] = {sheet, sheetDouble, sheetTriple};

// Travels with the font in the data directory; the game itself does not read it.
constexpr const char* fontLicence = "arialbd-LICENSE.txt";

}  // namespace dataFile
