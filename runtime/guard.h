// Locks held by routines. A flag that holds other actions back is taken by a guard that lives in
// the routine's frame: when the routine ends, returns early or is stopped (its owner destroyed, a
// scene change), the frame is destroyed and the guard lets go. A flag several overlapping actions
// hold is a count, so the last one out releases it, not the first.
#pragma once

#include <type_traits>
#include <utility>

#include "runtime/object.h"

namespace rt {

// Holds a lock for as long as it lives: a bool is set and cleared, an int counts its holders.
// The owner is the component the lock belongs to; if that object is destroyed first, the guard
// lets go of nothing.
template <class Lock>
class LockGuard {
  static_assert(std::is_same_v<Lock, bool> || std::is_same_v<Lock, int>);

 public:
  LockGuard() = default;
  LockGuard(const Component& owner, Lock& lock) : owner_(owner.object().ref()), lock_(&lock) {
    if constexpr (std::is_same_v<Lock, bool>) lock = true;
    else ++lock;
  }
  LockGuard(LockGuard&& o) noexcept : owner_(o.owner_), lock_(std::exchange(o.lock_, nullptr)) {}
  LockGuard& operator=(LockGuard&& o) noexcept {
    if (this != &o) {
      Release();
      owner_ = o.owner_;
      lock_ = std::exchange(o.lock_, nullptr);
    }
    return *this;
  }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;
  ~LockGuard() { Release(); }

  // Lets go early; a later release does nothing.
  void Release() {
    if (lock_ && owner_) {
      if constexpr (std::is_same_v<Lock, bool>) *lock_ = false;
      else if (*lock_ > 0) --*lock_;
    }
    lock_ = nullptr;
  }
  bool held() const { return lock_ != nullptr; }

 private:
  ObjectRef owner_;
  Lock* lock_ = nullptr;
};

using FlagGuard = LockGuard<bool>;
using CountGuard = LockGuard<int>;

}  // namespace rt
