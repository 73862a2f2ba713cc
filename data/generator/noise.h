// Seeded pseudo-random numbers and smooth value noise, so textures come out the same on
// every run and every machine.
#pragma once

#include <cmath>
#include <cstdint>

namespace gen {

// SplitMix64: tiny, fast and fully specified, unlike rand().
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    float uniform() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }
    // Uniform in [-1, 1).
    float signedUniform() { return uniform() * 2.0f - 1.0f; }

private:
    uint64_t state_;
};

// A lattice value in [-1, 1) that depends only on the seed and the lattice point.
inline float latticeValue(uint64_t seed, int x, int y)
{
    Rng r(seed ^ (static_cast<uint64_t>(static_cast<uint32_t>(x)) * 0x9E3779B1ull) ^
          (static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32));
    return r.signedUniform();
}

// Smoothly interpolated value noise with period `period` lattice cells (so it tiles).
inline float valueNoise(uint64_t seed, float x, float y, int periodX, int periodY)
{
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    auto v = [&](int i, int j) {
        return latticeValue(seed, ((x0 + i) % periodX + periodX) % periodX, ((y0 + j) % periodY + periodY) % periodY);
    };
    const float top = v(0, 0) + (v(1, 0) - v(0, 0)) * sx;
    const float bottom = v(0, 1) + (v(1, 1) - v(0, 1)) * sx;
    return top + (bottom - top) * sy;
}

}  // namespace gen
