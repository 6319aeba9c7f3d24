// Locks held by routines. A flag that holds other actions back is taken by a guard that lives in
// the routine's frame: when the routine ends, returns early or is stopped (its owner destroyed, a
// scene change), the frame is destroyed and the guard lets go. A flag several overlapping actions
// hold is a count, so the last one out releases it, not the first.
#pragma once

#include <utility>

#include "runtime/object.h"

namespace rt {

// Holds a bool set for as long as it lives. The owner is the component the flag belongs to; if
// that object is destroyed first, the guard lets go of nothing.
class FlagGuard {
 public:
  FlagGuard() = default;
  FlagGuard(const Component& owner, bool& flag) : owner_(owner.object().ref()), flag_(&flag) { flag = true; }
  FlagGuard(FlagGuard&& o) noexcept : owner_(o.owner_), flag_(std::exchange(o.flag_, nullptr)) {}
  FlagGuard& operator=(FlagGuard&& o) noexcept {
    if (this != &o) {
      Release();
      owner_ = o.owner_;
      flag_ = std::exchange(o.flag_, nullptr);
    }
    return *this;
  }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;
  ~FlagGuard() { Release(); }

  // Lets go early; a later release does nothing.
  void Release() {
    if (flag_ && owner_) *flag_ = false;
    flag_ = nullptr;
  }
  bool held() const { return flag_ != nullptr; }

 private:
  ObjectRef owner_;
  bool* flag_ = nullptr;
};

// Counts one holder of a shared lock for as long as it lives.
class CountGuard {
 public:
  CountGuard() = default;
  CountGuard(const Component& owner, int& count) : owner_(owner.object().ref()), count_(&count) { ++count; }
  CountGuard(CountGuard&& o) noexcept : owner_(o.owner_), count_(std::exchange(o.count_, nullptr)) {}
  CountGuard& operator=(CountGuard&& o) noexcept {
    if (this != &o) {
      Release();
      owner_ = o.owner_;
      count_ = std::exchange(o.count_, nullptr);
    }
    return *this;
  }
  CountGuard(const CountGuard&) = delete;
  CountGuard& operator=(const CountGuard&) = delete;
  ~CountGuard() { Release(); }

  void Release() {
    if (count_ && owner_ && *count_ > 0) --*count_;
    count_ = nullptr;
  }
  bool held() const { return count_ != nullptr; }

 private:
  ObjectRef owner_;
  int* count_ = nullptr;
};

}  // namespace rt
