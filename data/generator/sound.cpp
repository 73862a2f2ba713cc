// Sound effects built from seeded noise and sine partials, written as 16-bit PCM WAV.

#include "sound.h"

#include "noise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace gen {

namespace {

constexpr float kPi = 3.14159265358979f;

size_t samplesFor(float seconds) { return static_cast<size_t>(seconds * kSampleRate + 0.5f); }

// Chamberlin state-variable filter; band-pass output, stable for the cutoffs used here.
class BandPass {
public:
    float step(float in, float cutoff, float damping)
    {
        const float f = 2.0f * std::sin(kPi * cutoff / kSampleRate);
        low_ += f * band_;
        const float high = in - low_ - damping * band_;
        band_ += f * high;
        return band_;
    }

private:
    float low_ = 0.0f, band_ = 0.0f;
};

// Raised-cosine ramps at both ends so a sample never starts or stops on a jump.
void fadeEnds(std::vector<float>& s, float fadeIn, float fadeOut)
{
    const size_t in = samplesFor(fadeIn), out = samplesFor(fadeOut);
    auto ramp = [](size_t i, size_t n) {
        return 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(n));
    };
    for (size_t i = 0; i < in && i < s.size(); ++i) s[i] *= ramp(i, in);
    for (size_t i = 0; i < out && i < s.size(); ++i) s[s.size() - 1 - i] *= ramp(i, out);
}

}  // namespace

std::vector<float> cardSnap()
{
    std::vector<float> s(samplesFor(0.11f));
    Rng noise(0xCA4D5A1Aull);
    BandPass paper, knock;
    float previous = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float white = noise.signedUniform();
        const float crack = white - previous;  // first difference: a bright, papery click
        previous = white;
        // The edge hitting first, then the flat of the card a few milliseconds later.
        const float slap = std::exp(-t / 0.0035f) + 0.45f * (t > 0.006f ? std::exp(-(t - 0.006f) / 0.005f) : 0.0f);
        const float body = paper.step(white, 2300.0f, 0.9f) * std::exp(-t / 0.012f);
        const float thump = std::sin(2 * kPi * (150.0f * t + 400.0f * t * t)) * std::exp(-t / 0.016f);
        s[i] = 0.5f * crack * slap + 0.8f * body + 0.35f * thump + 0.2f * knock.step(white, 700.0f, 0.5f) * slap;
    }
    fadeEnds(s, 0.0004f, 0.02f);
    normalise(s, 0.75f);
    return s;
}

std::vector<float> cardSwish()
{
    const float length = 0.5f;
    std::vector<float> s(samplesFor(length));
    Rng noise(0x5315A1ull);
    BandPass air, rumble;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float u = t / length;
        const float white = noise.signedUniform();
        // The band rises and falls as the cards pass; played slower it only deepens.
        const float cutoff = 900.0f + 3400.0f * std::sin(kPi * std::min(1.0f, u * 1.15f));
        const float swell = u < 0.35f ? std::pow(std::sin(0.5f * kPi * u / 0.35f), 2.0f)
                                      : std::pow(std::cos(0.5f * kPi * (u - 0.35f) / 0.65f), 2.0f);
        s[i] = swell * (air.step(white, cutoff, 0.7f) + 0.5f * rumble.step(white, 420.0f, 0.9f));
    }
    fadeEnds(s, 0.005f, 0.03f);
    normalise(s, 0.7f);
    return s;
}

std::vector<float> chime()
{
    const float length = 1.1f;
    std::vector<float> s(samplesFor(length), 0.0f);
    // A rising C major arpeggio, each note a small bell: a few partials, upper ones
    // slightly stretched and dying faster.
    const float notes[4] = {1046.50f, 1318.51f, 1567.98f, 2093.00f};
    const struct {
        float ratio, level, decay;
    } partials[] = {{1.0f, 1.0f, 0.38f}, {2.0f, 0.32f, 0.2f}, {3.01f, 0.12f, 0.12f}, {4.23f, 0.07f, 0.07f}};
    for (int n = 0; n < 4; ++n) {
        const float start = 0.075f * static_cast<float>(n);
        const float level = n == 3 ? 1.0f : 0.8f;
        for (size_t i = samplesFor(start); i < s.size(); ++i) {
            const float t = static_cast<float>(i) / kSampleRate - start;
            const float attack = std::min(1.0f, t / 0.002f);
            float v = 0.0f;
            for (const auto& p : partials)
                v += p.level * std::exp(-t / p.decay) * std::sin(2 * kPi * notes[n] * p.ratio * t);
            s[i] += level * attack * v;
        }
    }
    fadeEnds(s, 0.001f, 0.12f);
    normalise(s, 0.75f);
    return s;
}

void normalise(std::vector<float>& samples, float peak)
{
    float top = 0.0f;
    for (float v : samples) top = std::max(top, std::abs(v));
    if (top <= 0.0f) return;
    for (float& v : samples) v *= peak / top;
}

bool writeWav(const std::string& path, const std::vector<float>& samples)
{
    std::vector<unsigned char> bytes;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        bytes.push_back(static_cast<unsigned char>(v));
        bytes.push_back(static_cast<unsigned char>(v >> 8));
    };
    auto tag = [&](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    tag("RIFF");
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kSampleRate);
    put32(kSampleRate * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(dataBytes);
    for (float v : samples) {
        const long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        put16(static_cast<uint16_t>(static_cast<int16_t>(q)));
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace gen
