/*
 * Draws its random values from one engine, created on first use from the stored seed, so the same
 * seed followed by the same calls repeats the same results.
 */
#include "platform/Random.h"

#include <chrono>

namespace platform {
namespace {
uint64_t& SeedValue() {
  static uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return seed;
}
}  // namespace

std::mt19937_64& Random::Engine() {
  static std::mt19937_64 engine(SeedValue());
  return engine;
}

void Random::Seed(uint64_t seed) {
  // Stored as well, so CurrentSeed reports it and an engine not yet created starts from it.
  SeedValue() = seed;
  Engine().seed(seed);
}

uint64_t Random::CurrentSeed() { return SeedValue(); }

float Random::Value() {
  // 24 random bits over 2^24 - 1 gives both 0 and 1 exactly.
  uint64_t bits = Engine()() >> 40;
  return static_cast<float>(static_cast<double>(bits) / static_cast<double>((1u << 24) - 1));
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // The distribution includes both ends, hence max - 1: Range(0, 3) draws 0, 1 or 2.
  std::uniform_int_distribution<int64_t> d(min, static_cast<int64_t>(max) - 1);
  return static_cast<int>(d(Engine()));
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace platform
