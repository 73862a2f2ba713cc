// The data files: where they are read from, and checks that a file is whole before the library
// loads it (the font and sample loaders accept a truncated file and fail only later, silently,
// while drawing or playing).
#pragma once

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

// The first place that holds the sheet, or an empty string when none does. Every data file is
// read from there.
std::string findDataDirectory(const std::vector<DataPlace>& places);

// The places for a message: "DIR (ROLE), DIR (ROLE), ...".
std::string describeDataPlaces(const std::vector<DataPlace>& places);

// A TrueType font whose table directory lies inside the file, and every table with it.
bool trueTypeFileComplete(const char* path);

// A RIFF WAVE file with a format chunk and a data chunk, every chunk inside the file.
bool waveFileComplete(const char* path);
