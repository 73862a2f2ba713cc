// Checks that a data file is whole before the library loads it. The font and sample loaders
// accept a truncated file and fail only later, silently, while drawing or playing.
#pragma once

// A TrueType font whose table directory lies inside the file, and every table with it.
bool trueTypeFileComplete(const char* path);

// A RIFF WAVE file with a format chunk and a data chunk, every chunk inside the file.
bool waveFileComplete(const char* path);
