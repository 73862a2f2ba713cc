// Seeded pseudo-random numbers and smooth value noise, so textures and sounds come out the
// same on every run and every machine.
#pragma once

#include <cmath>
#include <cstdint>

namespace gen {

// SplitMix64: tiny, fast and fully specified, unlike rand(). The constants are its own.
class Rng {
public:
    explicit Rng(uint64_t seed) : state(seed) {}
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1): the top 24 bits, as many as a float's mantissa holds exactly.
    float uniform()
    {
        constexpr int floatBits = 24;
        return static_cast<float>(next() >> (64 - floatBits)) / static_cast<float>(1ull << floatBits);
    }
    // Uniform in [-1, 1).
    float signedUniform() { return uniform() * 2.0f - 1.0f; }

private:
    uint64_t state;
};

// A lattice value in [-1, 1) that depends only on the seed and the lattice point: x is
// spread by a large odd multiplier, y goes to the high word, and both are mixed into the seed.
inline float latticeValue(uint64_t seed, int x, int y)
{
    constexpr uint64_t spreadX = 0x9E3779B1ull;
    Rng r(seed ^ (static_cast<uint64_t>(static_cast<uint32_t>(x)) * spreadX) ^
          (static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32));
    return r.signedUniform();
}

// Hermite smoothstep 3f^2 - 2f^3, so the noise has no creases at lattice lines.
inline float smoothStep(float f) { return f * f * (3 - 2 * f); }

// v wrapped into 0 .. period - 1, negative values included.
inline int wrapped(int v, int period) { return (v % period + period) % period; }

// Smoothly interpolated value noise with a period of periodX by periodY lattice cells (so
// it tiles).
inline float valueNoise(uint64_t seed, float x, float y, int periodX, int periodY)
{
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float sx = smoothStep(x - static_cast<float>(x0)), sy = smoothStep(y - static_cast<float>(y0));
    auto v = [&](int i, int j) { return latticeValue(seed, wrapped(x0 + i, periodX), wrapped(y0 + j, periodY)); };
    const float top = v(0, 0) + (v(1, 0) - v(0, 0)) * sx;
    const float bottom = v(0, 1) + (v(1, 1) - v(0, 1)) * sx;
    return top + (bottom - top) * sy;
}

}  // namespace gen
