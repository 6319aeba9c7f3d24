// The one random source of the game, seedable so a run can be replayed.
#pragma once

#include <cstdint>
#include <random>

namespace rt {

class Random {
 public:
  static Random& Instance();

  void Seed(std::uint64_t seed);
  std::uint64_t seed() const { return seed_; }

  // Uniform integer in [lo, hi], both ends included. hi < lo returns lo.
  int Range(int lo, int hi);
  // Uniform integer in [lo, hi), the half-open form most draws are written in.
  int RangeExclusive(int lo, int hi);
  // Uniform float in [0, 1).
  float Value();

 private:
  std::uint64_t seed_ = 0;
  std::mt19937_64 engine_{0};
};

}  // namespace rt
