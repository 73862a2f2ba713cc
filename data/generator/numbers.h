// Small numeric helpers shared by the generator's painters and synthesisers.
#pragma once

namespace gen {

constexpr float pi = 3.14159265358979f;

constexpr float fl(int v) { return static_cast<float>(v); }

}  // namespace gen
