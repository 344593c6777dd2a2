#pragma once
// The game's one random source. Seeded from --seed (or the time) so a run can
// be repeated exactly.
#include <cstdint>
#include <random>

namespace platform {

class Random {
 public:
  static void Seed(uint64_t seed);
  static uint64_t CurrentSeed();
  // Uniform in [0, 1], both ends included.
  static float Value();
  // Uniform whole number in [min, max); min when max <= min.
  static int Range(int min, int max);
  // Uniform in [min, max], both ends included.
  static float Range(float min, float max);

 private:
  static std::mt19937_64& Engine();
};

}  // namespace platform
