// The frame clock: frame number, frame time and game time, advanced by the engine.
#pragma once

#include <cstdint>

namespace rt {

class Clock {
 public:
  static Clock& Instance();

  std::uint64_t frame() const { return frame_; }
  double deltaTime() const { return dt_; }
  double gameTime() const { return time_; }
  bool inEndPhase() const { return endPhase_; }

  void BeginFrame(double dt) {
    ++frame_;
    dt_ = dt;
    time_ += dt;
    endPhase_ = false;
  }
  void SetEndPhase(bool on) { endPhase_ = on; }
  void Reset() { *this = Clock(); }

 private:
  std::uint64_t frame_ = 0;
  double dt_ = 0;
  double time_ = 0;
  bool endPhase_ = false;
};

inline double DeltaTime() { return Clock::Instance().deltaTime(); }

}  // namespace rt
