// Resumable routines on C++20 coroutines.
//
// A routine starts eagerly: calling a routine function runs its body at once up to the first
// wait. Handing the returned Routine to StartRoutine(owner, ...) makes the scheduler step it
// once per frame until it ends, or until the owner object is destroyed or the routine is
// stopped; its frame (and every local in it) is freed then. Awaiting a Routine value directly
// (`co_await C_Sub()`) runs it as a child of the awaiting routine, stepped through its parent.
// Awaiting a RoutineHandle waits for a routine started elsewhere.
//
// Waits: Seconds(s) accumulates frame times from the next frame on; NextFrame(); EndOfFrame()
// (resumed in the end-of-frame phase); WaitUntil / WaitWhile (tested at once, then once per
// frame). Every wait but a satisfied condition suspends for at least one step.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>
#include <utility>

#include "runtime/clock.h"
#include "runtime/guard.h"
#include "runtime/object.h"

namespace rt {

class Routine;
class Scheduler;

namespace detail {

enum class WaitKind { None, NextFrame, Seconds, EndOfFrame, Condition, Handle, Child };

struct RoutineState {
  bool done = false;
};

struct RoutinePromise;
using RoutineCoro = std::coroutine_handle<RoutinePromise>;

struct Wait {
  WaitKind kind = WaitKind::None;
  std::uint64_t setFrame = 0;  // frame in which the wait began
  bool setInEndPhase = false;
  double seconds = 0;
  double elapsed = 0;
  std::uint64_t lastAccumulated = 0;
  std::function<bool()> condition;
  std::shared_ptr<RoutineState> target;
  RoutineCoro child;
};

struct RoutinePromise {
  Wait wait;
  std::coroutine_handle<> continuation;  // the parent awaiting this one as a child
  std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();

  Routine get_return_object();
  std::suspend_never initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(RoutineCoro h) noexcept;
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();
};

// Frame counters the awaiters stamp their waits with.
std::uint64_t CurrentFrame();
bool InEndPhase();

}  // namespace detail

// Owns its coroutine frame; destroying a Routine destroys the frame and its locals.
class [[nodiscard]] Routine {
 public:
  using promise_type = detail::RoutinePromise;

  Routine() = default;
  explicit Routine(detail::RoutineCoro h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool done() const { return !h_ || h_.done(); }
  explicit operator bool() const { return static_cast<bool>(h_); }

  struct ChildAwaiter;

 private:
  friend class Scheduler;
  friend struct ChildAwaiter;
  void Reset() {
    if (h_) {
      h_.promise().state->done = true;
      h_.destroy();
      h_ = {};
    }
  }
  detail::RoutineCoro h_;
};

// Awaiting a routine value runs it as a child of the awaiting routine.
struct Routine::ChildAwaiter {
  Routine routine;
  bool await_ready() const noexcept { return routine.done(); }
  void await_suspend(detail::RoutineCoro parent) noexcept;
  void await_resume() noexcept {}
};
inline Routine::ChildAwaiter operator co_await(Routine&& r) noexcept { return Routine::ChildAwaiter{std::move(r)}; }

// A started routine, seen from outside: done once it has ended, been stopped or lost its owner.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
  bool done() const { return !state_ || state_->done; }
  bool running() const { return !done(); }
  const std::shared_ptr<detail::RoutineState>& state() const { return state_; }

  struct Awaiter {
    std::shared_ptr<detail::RoutineState> state;
    bool await_ready() const noexcept { return !state || state->done; }
    void await_suspend(detail::RoutineCoro h) noexcept;
    void await_resume() noexcept {}
  };
  Awaiter operator co_await() const noexcept { return Awaiter{state_}; }

 private:
  std::shared_ptr<detail::RoutineState> state_;
};

namespace detail {
struct SimpleAwaiter {
  WaitKind kind;
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(RoutineCoro h) noexcept;
  void await_resume() noexcept {}
};
struct SecondsOrUntilAwaiter {
  double seconds;
  std::function<bool()> until;
  bool await_ready() const noexcept { return false; }
  void await_suspend(RoutineCoro h) noexcept;
  void await_resume() noexcept {}
};
struct ConditionAwaiter {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(RoutineCoro h) noexcept;
  void await_resume() noexcept {}
};
// Waits like WaitWhile(flag) and takes the flag in the same step it sees it clear, so no other
// routine can slip in between; the guard it hands back holds the flag in the awaiting frame.
struct TakeFlagAwaiter {
  ConditionAwaiter clear;
  const Component* owner;
  bool* flag;
  bool await_ready() const { return clear.await_ready(); }
  void await_suspend(RoutineCoro h) noexcept { clear.await_suspend(h); }
  [[nodiscard]] FlagGuard await_resume() const { return FlagGuard(*owner, *flag); }
};
}  // namespace detail

inline detail::SimpleAwaiter NextFrame() { return {detail::WaitKind::NextFrame}; }
inline detail::SimpleAwaiter EndOfFrame() { return {detail::WaitKind::EndOfFrame}; }
inline detail::SimpleAwaiter Seconds(double s) { return {detail::WaitKind::Seconds, s}; }
// Seconds(s), cut short on the first frame on which `until` holds. The condition must read only
// game state (flags that steps set), not the world outside: the frame loop may sleep through
// such a wait on a still picture as through Seconds, and it is tested on the frames stepped.
// For small animations that need not move every frame (a blinking marker).
inline detail::SecondsOrUntilAwaiter SecondsOrUntil(double s, std::function<bool()> until) {
  return {s, std::move(until)};
}
inline detail::ConditionAwaiter WaitUntil(std::function<bool()> c) { return {std::move(c)}; }
inline detail::ConditionAwaiter WaitWhile(std::function<bool()> c) {
  return {[c = std::move(c)] { return !c(); }};
}
// `rt::FlagGuard busy = co_await TakeFlag(*this, b_busy);` waits, checking once per frame, until
// the flag is clear, then holds it until `busy` is released or the routine's frame goes (it ends,
// returns early or is stopped). `flag` must belong to `owner`.
inline detail::TakeFlagAwaiter TakeFlag(const Component& owner, bool& flag) {
  bool* f = &flag;
  return {{[f] { return !*f; }}, &owner, f};
}

// Steps the started routines in the order they were started.
class Scheduler {
 public:
  ~Scheduler();

  RoutineHandle Start(Object& owner, Routine r);
  // Stops a routine now; safe from inside the routine itself (it is freed when it next yields).
  void Stop(const RoutineHandle& h);
  void StopAllOwnedBy(const Object& owner);
  // Those of `top` and every object below it, in one pass.
  void StopAllWithin(const Object& top);
  void StopAll();

  // Frame phases, called by the engine.
  void ResumePhase(double dt);
  void EndOfFramePhase();
  // Frees routines whose owners are gone.
  void Sweep();

  std::size_t runningCount() const;
  // How long the frame loop may leave the routines unstepped without any of them noticing: the
  // shortest time left on a Seconds wait; 0 when one waits for the next frame, the end of a
  // frame or a condition (it is tested every frame); infinity when none needs time to pass.
  double SecondsUntilWake() const;

 private:
  struct Entry {
    Routine routine;
    ObjectRef owner;
    std::shared_ptr<detail::RoutineState> state;
    bool stopped = false;
  };
  // Steps one routine chain for the phase; true when its innermost wait let it resume.
  static void StepChain(detail::RoutineCoro h, bool endPhase, double dt);
  void Compact();

  std::vector<Entry> entries_;
  int walking_ = 0;
};

// The one timed-fade pattern: elapsed starts at 0; each frame the frame time is added, `apply`
// gets elapsed / duration clamped to 0..1, then one frame passes; the fade ends on the first
// frame whose elapsed, tested before the addition, exceeds the duration. When `alive` is given,
// the fade ends as soon as that object is gone.
Routine Fade(double duration, std::function<void(float)> apply, ObjectRef alive = {});

// Starts a routine on an owner object or on a component's object.
RoutineHandle StartRoutine(Object& owner, Routine r);
RoutineHandle StartRoutine(Component& owner, Routine r);
void StopRoutine(const RoutineHandle& h);
void StopAllRoutines(Component& owner);

}  // namespace rt
