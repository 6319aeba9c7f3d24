#include "runtime/random.h"

namespace rt {

Random& Random::Instance() {
  static Random r;
  return r;
}

void Random::Seed(std::uint64_t seed) {
  seed_ = seed;
  engine_.seed(seed);
}

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Done by hand rather than with std::uniform_int_distribution, whose results differ between
  // standard libraries: a seed must replay the same run everywhere.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t x;
  do {
    x = engine_();
  } while (x >= limit);
  return static_cast<int>(lo + static_cast<std::int64_t>(x % span));
}

int Random::RangeExclusive(int lo, int hi) { return hi <= lo ? lo : Range(lo, hi - 1); }

float Random::Value() {
  return static_cast<float>((engine_() >> 40) * (1.0 / 16777216.0));
}

}  // namespace rt
