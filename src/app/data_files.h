// The data files: where they are read from, and, in memory, their structural checks and their
// loading from bytes, the one path that start-up and the fuzz targets both take. The font and
// sample loaders accept a truncated file and fail only later, silently, while drawing or playing,
// so the checks refuse it first. The checks and loads know nothing of where the files are:
// start-up finds the directory, reads them and hands over the bytes.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>

#include <string>
#include <vector>

// A directory the data files may lie in, and what it is to the player ("the working directory").
struct DataPlace {
    std::string directory;  // absolute
    const char* role;
};

// The places the data files are looked for, in order: the working directory, the installed data
// directory found from the executable's path, and data/ beside the executable.
std::vector<DataPlace> dataSearchPlaces();

// The first place that holds every data file the game needs (dataFile::all), or an empty string
// when none does. Every data file is read from there: a stray copy of one of them elsewhere, in
// the working directory say, does not decide where the others are looked for.
std::string findDataDirectory(const std::vector<DataPlace>& places);

// The first needed data file the directory does not hold, in the table's order; null when it
// holds them all.
const char* firstMissingDataFile(const std::string& directory);

// When no place holds them all, the one to name in the message: the first of those that lack the
// fewest, or an empty string when none holds any of them.
std::string nearestDataPlace(const std::vector<DataPlace>& places);

// The places for a message: "DIR (ROLE), DIR (ROLE), ...".
std::string describeDataPlaces(const std::vector<DataPlace>& places);

using DataBytes = std::vector<unsigned char>;

// The whole file; empty when it is missing, unreadable or empty.
DataBytes readDataFile(const char* path);

// A TrueType font whose table directory lies inside the bytes, and every table with it.
bool trueTypeBytesComplete(const DataBytes& bytes);

// A RIFF WAVE file with a format chunk, then a data chunk, every chunk inside the bytes and
// every one before the data of even length.
bool waveBytesComplete(const DataBytes& bytes);

// How far a letter of the font may reach, in times the pixel size: its width, height, advance and
// offsets from the pen, and the line's ascent and height. A text font's letters stay well inside.
constexpr int letterReach = 4;

// The font at the given pixel size, or null when the bytes are no whole TrueType font or a letter
// the game draws (printable ASCII and the Polish letters) is missing, blank, or far from the
// size, as are the line's ascent and height. The font reads the bytes for as long as it lives, so
// they must outlive it.
ALLEGRO_FONT* loadFontBytes(const DataBytes& bytes, int size);

// A sheet larger than this on either side is refused: beyond the atlas it would only cost
// memory, four bytes a pixel in memory and again on the display.
constexpr int sheetMaxSide = 4096;

// What loading the sprite sheet gave: a bitmap on the current display, or null with the size
// its header gives (0 x 0 when the bytes are no PNG image at all).
struct LoadedSheet {
    ALLEGRO_BITMAP* bitmap = nullptr;
    int width = 0;
    int height = 0;
    int scale = 1;          // the art scale it was read for
    bool tooSmall() const;  // smaller than the atlas needs at that scale
    bool tooLarge() const;  // larger than sheetMaxSide
};

// The sheet's size read from its header and checked against the atlas's minimum at the art
// scale (gfx/atlas.h) and sheetMaxSide, then the sheet decoded in memory by libpng, which refuses
// any damage it meets on the way (a checksum, a length, the pixel data), and cloned to the current
// display. Leaves the new-bitmap flags as they were.
LoadedSheet loadSheetBytes(const DataBytes& bytes, int scale = 1);

// The sample, or null when the bytes are no whole WAV file.
ALLEGRO_SAMPLE* loadSampleBytes(const DataBytes& bytes);
