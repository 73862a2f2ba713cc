// Synthesised sound effects and a minimal 16-bit PCM WAV writer for the data generator.
#pragma once

#include <string>
#include <vector>

namespace gen {

constexpr int kSampleRate = 44100;

std::vector<float> cardSnap();   // a card laid on the table
std::vector<float> cardSwish();  // cards swept off the table
std::vector<float> chime();      // the reveal

// Scales the samples so the loudest is at `peak` of full scale.
void normalise(std::vector<float>& samples, float peak);
// Mono, 16-bit, kSampleRate; returns false if the file cannot be written.
bool writeWav(const std::string& path, const std::vector<float>& samples);

}  // namespace gen
