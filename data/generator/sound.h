// Synthesised sound effects and a minimal 16-bit PCM WAV writer for the data generator.
#pragma once

#include <string>
#include <vector>

namespace gen {

constexpr int sampleRate = 44100;

// Each sound is mono at sampleRate, in -1..1, faded in and out and normalised to a safe peak.
std::vector<float> cardSnap();   // a card laid on the table
std::vector<float> cardSwish();  // cards swept off the table
std::vector<float> chime();      // the reveal

// Mono, 16-bit, sampleRate; returns false if the file cannot be written.
bool writeWav(const std::string& path, const std::vector<float>& samples);

}  // namespace gen
