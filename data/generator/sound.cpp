// Sound effects built from seeded noise and sine partials, written as 16-bit PCM WAV.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "noise.h"
#include "numbers.h"
#include "sound.h"

namespace gen {

namespace {

// ---- Card snap: a card laid on the table ----
constexpr float snapLength = 0.11f;  // seconds
constexpr uint64_t snapSeed = 0xCA4D5A1Aull;
// The edge hitting first, then the flat of the card a few milliseconds later.
constexpr float edgeDecay = 0.0035f;  // seconds to fall to 1/e
constexpr float flatDelay = 0.006f;
constexpr float flatLevel = 0.45f;
constexpr float flatDecay = 0.005f;
// The papery body of the snap, and a lower knock under the slap.
constexpr float paperHz = 2300.0f;
constexpr float paperDamping = 0.9f;
constexpr float paperDecay = 0.012f;
constexpr float knockHz = 700.0f;
constexpr float knockDamping = 0.5f;
// A short falling-pitch thump of the table: phase 150 t + 400 t^2 cycles.
constexpr float thumpHz = 150.0f;
constexpr float thumpSweep = 400.0f;
constexpr float thumpDecay = 0.016f;
// Levels of crack, body, thump and knock in the mix.
constexpr float crackLevel = 0.5f, bodyLevel = 0.8f, thumpLevel = 0.35f, knockLevel = 0.2f;
constexpr float snapFadeIn = 0.0004f, snapFadeOut = 0.02f;
constexpr float snapPeak = 0.75f;

// ---- Card swish: cards swept off the table ----
constexpr float swishLength = 0.5f;
constexpr uint64_t swishSeed = 0x5315A1ull;
// The band rises and falls as the cards pass; played slower it only deepens. It sweeps up
// from and back down to airLowHz, a little faster than the swish lasts.
constexpr float airLowHz = 900.0f;
constexpr float airSweepHz = 3400.0f;
constexpr float airSweepRate = 1.15f;
constexpr float airDamping = 0.7f;
constexpr float rumbleHz = 420.0f;
constexpr float rumbleDamping = 0.9f;
constexpr float rumbleLevel = 0.5f;
// The loudness swells over the first 35% and dies away over the remaining 65%.
constexpr float swellRise = 0.35f;
constexpr float swellFall = 0.65f;
constexpr float swishFadeIn = 0.005f, swishFadeOut = 0.03f;
constexpr float swishPeak = 0.7f;

// ---- Chime: the reveal ----
// A rising C major arpeggio, each note a small bell: a few partials, upper ones slightly
// stretched and dying faster. The last note is the loudest.
constexpr float chimeLength = 1.1f;
constexpr float chimeNotes[] = {1046.50f, 1318.51f, 1567.98f, 2093.00f};  // C6 E6 G6 C7
constexpr float noteSpacing = 0.075f;  // seconds between note starts
constexpr float noteLevel = 0.8f;
constexpr float lastNoteLevel = 1.0f;
constexpr float bellAttack = 0.002f;
struct Partial {
    float ratio, level, decay;  // frequency ratio to the note, level, seconds to fall to 1/e
};
constexpr Partial bellPartials[] = {
    {1.0f, 1.0f, 0.38f},
    {2.0f, 0.32f, 0.2f},
    {3.01f, 0.12f, 0.12f},
    {4.23f, 0.07f, 0.07f},
};
constexpr float chimeFadeIn = 0.001f, chimeFadeOut = 0.12f;
constexpr float chimePeak = 0.75f;

// ---- WAV ----
constexpr float pcmFullScale = 32767.0f;
constexpr uint16_t pcmFormat = 1;
constexpr uint16_t monoChannels = 1;
constexpr uint16_t bitsPerSample = 16;
constexpr uint16_t bytesPerSample = bitsPerSample / 8;
constexpr uint32_t fmtChunkSize = 16;
// The RIFF size counts everything after its own field: "WAVE", the fmt chunk and the data
// chunk's header come to 36 bytes before the samples.
constexpr uint32_t riffHeaderRest = 36;

size_t samplesFor(float seconds) { return static_cast<size_t>(seconds * sampleRate + 0.5f); }

float secondsAt(size_t i) { return static_cast<float>(i) / sampleRate; }

// Chamberlin state-variable filter; band-pass output, stable for the cutoffs used here.
class BandPass {
public:
    float step(float in, float cutoff, float damping)
    {
        const float f = 2.0f * std::sin(pi * cutoff / sampleRate);
        low += f * band;
        const float high = in - low - damping * band;
        band += f * high;
        return band;
    }

private:
    float low = 0.0f, band = 0.0f;
};

// Raised-cosine ramps at both ends so a sample never starts or stops on a jump.
void fadeEnds(std::vector<float>& s, float fadeIn, float fadeOut)
{
    const size_t in = samplesFor(fadeIn), out = samplesFor(fadeOut);
    auto ramp = [](size_t i, size_t n) {
        return 0.5f - 0.5f * std::cos(pi * static_cast<float>(i) / static_cast<float>(n));
    };
    for (size_t i = 0; i < in && i < s.size(); ++i) {
        s[i] *= ramp(i, in);
    }
    for (size_t i = 0; i < out && i < s.size(); ++i) {
        s[s.size() - 1 - i] *= ramp(i, out);
    }
}

// Scales the samples so the loudest is at `peak` of full scale.
void normalise(std::vector<float>& samples, float peak)
{
    float top = 0.0f;
    for (float v : samples) {
        top = std::max(top, std::abs(v));
    }
    if (top <= 0.0f) {
        return;
    }
    for (float& v : samples) {
        v *= peak / top;
    }
}

void finish(std::vector<float>& s, float fadeIn, float fadeOut, float peak)
{
    fadeEnds(s, fadeIn, fadeOut);
    normalise(s, peak);
}

// The loudness of the card's impact at time t: the edge, then the flat.
float snapSlap(float t)
{
    return std::exp(-t / edgeDecay) + flatLevel * (t > flatDelay ? std::exp(-(t - flatDelay) / flatDecay) : 0.0f);
}

float snapThump(float t)
{
    return std::sin(2 * pi * (thumpHz * t + thumpSweep * t * t)) * std::exp(-t / thumpDecay);
}

// The swish's loudness at u, 0..1 through it: a sine-squared rise and a cosine-squared fall.
float swishSwell(float u)
{
    return u < swellRise ? std::pow(std::sin(0.5f * pi * u / swellRise), 2.0f)
                         : std::pow(std::cos(0.5f * pi * (u - swellRise) / swellFall), 2.0f);
}

float swishCutoff(float u) { return airLowHz + airSweepHz * std::sin(pi * std::min(1.0f, u * airSweepRate)); }

// A bell at `frequency` struck at `start` seconds, added into s.
void addBell(std::vector<float>& s, float frequency, float start, float level)
{
    for (size_t i = samplesFor(start); i < s.size(); ++i) {
        const float t = secondsAt(i) - start;
        const float attack = std::min(1.0f, t / bellAttack);
        float v = 0.0f;
        for (const Partial& p : bellPartials) {
            v += p.level * std::exp(-t / p.decay) * std::sin(2 * pi * frequency * p.ratio * t);
        }
        s[i] += level * attack * v;
    }
}

void putTag(std::vector<unsigned char>& bytes, const char* tag) { bytes.insert(bytes.end(), tag, tag + 4); }

void put16(std::vector<unsigned char>& bytes, uint16_t v)
{
    bytes.push_back(static_cast<unsigned char>(v));
    bytes.push_back(static_cast<unsigned char>(v >> 8));
}

void put32(std::vector<unsigned char>& bytes, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
}

// The RIFF header, the fmt chunk and the data chunk's header, little-endian.
void putWavHeader(std::vector<unsigned char>& bytes, uint32_t dataBytes)
{
    putTag(bytes, "RIFF");
    put32(bytes, riffHeaderRest + dataBytes);
    putTag(bytes, "WAVE");
    putTag(bytes, "fmt ");
    put32(bytes, fmtChunkSize);
    put16(bytes, pcmFormat);
    put16(bytes, monoChannels);
    put32(bytes, sampleRate);
    put32(bytes, sampleRate * bytesPerSample);  // bytes a second
    put16(bytes, bytesPerSample);               // bytes a frame
    put16(bytes, bitsPerSample);
    putTag(bytes, "data");
    put32(bytes, dataBytes);
}

int16_t toPcm(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * pcmFullScale)); }

}  // namespace

std::vector<float> cardSnap()
{
    std::vector<float> s(samplesFor(snapLength));
    Rng noise(snapSeed);
    BandPass paper, knock;
    float previous = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = secondsAt(i);
        const float white = noise.signedUniform();
        const float crack = white - previous;  // first difference: a bright, papery click
        previous = white;
        const float slap = snapSlap(t);
        const float body = paper.step(white, paperHz, paperDamping) * std::exp(-t / paperDecay);
        const float knocked = knock.step(white, knockHz, knockDamping);
        s[i] = crackLevel * crack * slap + bodyLevel * body + thumpLevel * snapThump(t) + knockLevel * knocked * slap;
    }
    finish(s, snapFadeIn, snapFadeOut, snapPeak);
    return s;
}

std::vector<float> cardSwish()
{
    std::vector<float> s(samplesFor(swishLength));
    Rng noise(swishSeed);
    BandPass air, rumble;
    for (size_t i = 0; i < s.size(); ++i) {
        const float u = secondsAt(i) / swishLength;
        const float white = noise.signedUniform();
        const float hiss = air.step(white, swishCutoff(u), airDamping);
        const float low = rumble.step(white, rumbleHz, rumbleDamping);
        s[i] = swishSwell(u) * (hiss + rumbleLevel * low);
    }
    finish(s, swishFadeIn, swishFadeOut, swishPeak);
    return s;
}

std::vector<float> chime()
{
    std::vector<float> s(samplesFor(chimeLength), 0.0f);
    const int noteCount = static_cast<int>(std::size(chimeNotes));
    for (int n = 0; n < noteCount; ++n) {
        const float level = n == noteCount - 1 ? lastNoteLevel : noteLevel;
        addBell(s, chimeNotes[n], noteSpacing * static_cast<float>(n), level);
    }
    finish(s, chimeFadeIn, chimeFadeOut, chimePeak);
    return s;
}

bool writeWav(const std::string& path, const std::vector<float>& samples)
{
    std::vector<unsigned char> bytes;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * bytesPerSample);
    putWavHeader(bytes, dataBytes);
    for (float v : samples) {
        put16(bytes, static_cast<uint16_t>(toPcm(v)));
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace gen
