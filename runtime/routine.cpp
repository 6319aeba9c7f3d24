/*
 * Steps coroutine routines through two phases of each frame. When a routine awaits something, the
 * awaiter's await_suspend writes a Wait into its promise; ResumePhase and EndOfFramePhase then
 * walk entries_ in start order, and StepChain follows Child links down to the innermost routine,
 * tests its Wait and resumes it if it is ready. A child that ends passes control straight back to
 * its parent. Stopping only marks an entry, and Compact destroys marked and finished frames once
 * no walk is under way, so a running routine never has its frame freed under it.
 */
#include "runtime/routine.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "runtime/clock.h"
#include "runtime/engine.h"
#include "runtime/log.h"

namespace rt {

namespace detail {

std::uint64_t CurrentFrame() { return Clock::Instance().frame(); }
bool InEndPhase() { return Clock::Instance().inEndPhase(); }

Routine RoutinePromise::get_return_object() { return Routine(RoutineCoro::from_promise(*this)); }

void RoutinePromise::unhandled_exception() {
  // Failures are not exceptions in this game; one escaping a routine is a bug. Say so and let
  // the routine end as if it had finished, so its awaiter is not left waiting forever.
  try {
    // Rethrows the exception in flight so that the clauses below can sort it by type.
    throw;
  } catch (const std::exception& e) {
    Debug(std::string("루틴이 예외로 끝났습니다: ") + e.what());
  } catch (...) {
    Debug("루틴이 알 수 없는 예외로 끝났습니다");
  }
}

// Runs when a routine's body has ended. Returning the parent's handle resumes the parent at once,
// in the same step, without deepening the stack; with no parent, the no-op coroutine returns
// control to whoever resumed this one. The parent's Child wait is cleared first, since its child
// has nothing left to step.
std::coroutine_handle<> RoutinePromise::FinalAwaiter::await_suspend(RoutineCoro h) noexcept {
  auto& p = h.promise();
  p.state->done = true;
  if (p.continuation) {
    auto parent = RoutineCoro::from_address(p.continuation.address());
    parent.promise().wait = Wait{};
    return parent;
  }
  return std::noop_coroutine();
}

// Starts a wait from a blank Wait, so no elapsed time, condition or target of the previous one
// survives. Callers must fill in their own fields after this call, not before.
static void Stamp(Wait& w, WaitKind kind) {
  w = Wait{};
  w.kind = kind;
  w.setFrame = CurrentFrame();
  w.setInEndPhase = InEndPhase();
  w.lastAccumulated = w.setFrame;
}

void SimpleAwaiter::await_suspend(RoutineCoro h) noexcept {
  auto& w = h.promise().wait;
  Stamp(w, kind);
  w.seconds = seconds;
}

void SecondsOrUntilAwaiter::await_suspend(RoutineCoro h) noexcept {
  auto& w = h.promise().wait;
  Stamp(w, WaitKind::Seconds);
  w.seconds = seconds;
  w.condition = std::move(until);
}

void ConditionAwaiter::await_suspend(RoutineCoro h) noexcept {
  auto& w = h.promise().wait;
  Stamp(w, WaitKind::Condition);
  w.condition = std::move(condition);
}

}  // namespace detail

// Links the two both ways: the parent's wait leads StepChain down to the child, and the child's
// continuation leads back up when it ends. The child has already run to its first wait by now; one
// that finished in that stretch is caught by await_ready and never gets here.
void Routine::ChildAwaiter::await_suspend(detail::RoutineCoro parent) noexcept {
  auto& w = parent.promise().wait;
  detail::Stamp(w, detail::WaitKind::Child);
  w.child = routine.h_;
  routine.h_.promise().continuation = parent;
}

void RoutineHandle::Awaiter::await_suspend(detail::RoutineCoro h) noexcept {
  auto& w = h.promise().wait;
  detail::Stamp(w, detail::WaitKind::Handle);
  // Sharing the state, not the frame, lets the waiter see the end even after the target's frame is
  // destroyed.
  w.target = state;
}

Scheduler::~Scheduler() { StopAll(); }

RoutineHandle Scheduler::Start(Object& owner, Routine r) {
  if (r.done()) {
    // It ran to its end during its eager start; nothing to step.
    auto s = r.h_ ? r.h_.promise().state : std::make_shared<detail::RoutineState>();
    s->done = true;
    return RoutineHandle(s);
  }
  auto state = r.h_.promise().state;
  // During a walk this may reallocate entries_, which is why the walks use indices and copy the
  // coroutine handle before stepping.
  entries_.push_back(Entry{std::move(r), owner.ref(), state, false});
  return RoutineHandle(state);
}

// Sets done at once, so handles and waiters see the stop immediately, while the frame stays until
// Compact. An empty handle is ignored.
void Scheduler::Stop(const RoutineHandle& h) {
  if (!h.state()) return;
  for (auto& e : entries_) {
    if (e.state == h.state() && !e.stopped) {
      e.stopped = true;
      e.state->done = true;
    }
  }
  if (walking_ == 0) Compact();
}

void Scheduler::StopAllOwnedBy(const Object& owner) {
  const ObjectRef ref = owner.ref();
  for (auto& e : entries_) {
    if (e.owner == ref && !e.stopped) {
      e.stopped = true;
      e.state->done = true;
    }
  }
  if (walking_ == 0) Compact();
}

void Scheduler::StopAllWithin(const Object& top) {
  // The routines running are few: each owner's way up to the root is shorter than the subtree.
  auto within = [&top](const Object* o) {
    for (; o; o = o->parent())
      if (o == &top) return true;
    return false;
  };
  for (auto& e : entries_) {
    // Entries whose owner is already gone have no parents to climb; ResumePhase or Sweep marks
    // those.
    if (!e.stopped && e.owner && within(e.owner.get())) {
      e.stopped = true;
      e.state->done = true;
    }
  }
  if (walking_ == 0) Compact();
}

void Scheduler::StopAll() {
  for (auto& e : entries_) {
    e.stopped = true;
    e.state->done = true;
  }
  if (walking_ == 0) Compact();
}

void Scheduler::StepChain(detail::RoutineCoro h, bool endPhase, double dt) {
  using detail::WaitKind;
  auto& w = h.promise().wait;
  const std::uint64_t frame = detail::CurrentFrame();
  bool ready = false;
  switch (w.kind) {
    // A resumed routine keeps None until it waits again, so one that is running or has finished is
    // not resumed here.
    case WaitKind::None:
      return;
    case WaitKind::NextFrame:
      ready = !endPhase && frame > w.setFrame;
      break;
    case WaitKind::Seconds:
      if (!endPhase && frame > w.setFrame) {
        // Adds a frame's time at most once, however often the phase runs in it. Seconds(0.05)
        // begun in frame 10 with steps of 0.02 has 0.02, 0.04 and 0.06 after frames 11, 12 and 13,
        // and resumes in 13.
        if (w.lastAccumulated != frame) {
          w.elapsed += dt;
          w.lastAccumulated = frame;
        }
        // A hair of tolerance: 15 steps of 1/60 must make 0.25 seconds.
        ready = w.elapsed + 1e-9 >= w.seconds || (w.condition && w.condition());
      }
      break;
    case WaitKind::EndOfFrame:
      // A wait begun earlier in the frame ends in that frame's end phase; one begun inside the end
      // phase holds until the next frame's.
      ready = endPhase && (frame > w.setFrame || !w.setInEndPhase);
      break;
    case WaitKind::Condition:
      ready = !endPhase && frame > w.setFrame && w.condition();
      break;
    case WaitKind::Handle:
      // Has no frame or phase test: if the target sits earlier in entries_, its waiter resumes in
      // the same walk, otherwise in a later one.
      ready = !w.target || w.target->done;
      break;
    case WaitKind::Child:
      // The child resumes its parent itself when it ends.
      StepChain(w.child, endPhase, dt);
      return;
  }
  if (ready) {
    // Cleared before resuming, because the routine may write its next wait here, or a child's
    // frame may be destroyed by its parent during the call. Neither w nor h may be touched
    // afterwards.
    w = detail::Wait{};
    h.resume();
  }
}

void Scheduler::ResumePhase(double dt) {
  ++walking_;
  // Routines started during the walk land beyond n and are first stepped by a later walk. Nothing
  // is erased while walking_ is above zero, so the indices hold.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (entries_[i].stopped) continue;
    if (!entries_[i].owner) {
      entries_[i].stopped = true;
      entries_[i].state->done = true;
      continue;
    }
    auto h = entries_[i].routine.h_;
    StepChain(h, false, dt);
    if (h.done()) entries_[i].state->done = true;
  }
  --walking_;
  Compact();
}

// Passes a dt of 0, as Seconds waits gain time only in ResumePhase. Entries without an owner are
// skipped here but not marked.
void Scheduler::EndOfFramePhase() {
  ++walking_;
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (entries_[i].stopped || !entries_[i].owner) continue;
    auto h = entries_[i].routine.h_;
    StepChain(h, true, 0);
    if (h.done()) entries_[i].state->done = true;
  }
  --walking_;
  Compact();
}

void Scheduler::Sweep() {
  for (auto& e : entries_) {
    if (!e.owner && !e.stopped) {
      e.stopped = true;
      e.state->done = true;
    }
  }
  if (walking_ == 0) Compact();
}

void Scheduler::Compact() {
  // Most steps end no routine: nothing to move then.
  if (std::none_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.stopped || e.state->done; })) return;
  // Moved out first: destroying a frame can run destructors that start or stop routines.
  std::vector<Entry> dead;
  // Stable, because the order of entries_ is the order in which routines are stepped.
  auto it = std::stable_partition(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return !e.stopped && !e.state->done; });
  std::move(it, entries_.end(), std::back_inserter(dead));
  entries_.erase(it, entries_.end());
  dead.clear();
}

std::size_t Scheduler::runningCount() const {
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped && !e.state->done; }));
}

double Scheduler::SecondsUntilWake() const {
  using detail::WaitKind;
  double soonest = std::numeric_limits<double>::infinity();
  for (const Entry& e : entries_) {
    if (e.stopped || e.state->done || !e.owner) continue;
    detail::RoutineCoro h = e.routine.h_;
    // The innermost child is the one whose wait counts.
    while (h && h.promise().wait.kind == WaitKind::Child) h = h.promise().wait.child;
    if (!h) continue;
    const detail::Wait& w = h.promise().wait;
    switch (w.kind) {
      // With 1.5 seconds left on one wait and 0.75 on another, the answer is 0.75. A
      // SecondsOrUntil counts by its time alone.
      case WaitKind::Seconds: soonest = std::min(soonest, std::max(0.0, w.seconds - w.elapsed)); break;
      // Another routine's end comes in a step that something else asked for.
      case WaitKind::Handle:
      case WaitKind::None: break;
      // NextFrame, EndOfFrame and Condition need the very next frame, and no other entry can lower
      // the answer below 0.
      default: return 0;
    }
  }
  return soonest;
}

Routine Fade(double duration, std::function<void(float)> apply, ObjectRef alive) {
  // Read once at the start: an empty reference means there is nothing to watch, which must stay
  // distinct from an object that goes away later.
  const bool watch = static_cast<bool>(alive);
  double elapsed = 0;
  // With a duration of 0.1 and frames of 0.04, apply gets 0.4, 0.8 and 1, and the fade ends a
  // frame later. Unless alive goes first, the last value applied is 1; a duration of 0 applies 1
  // straight away, and a negative one applies nothing.
  while (!(elapsed > duration)) {
    if (watch && !alive) co_return;
    elapsed += DeltaTime();
    apply(duration > 0 ? Clamp01(static_cast<float>(elapsed / duration)) : 1.0f);
    co_await NextFrame();
  }
}

RoutineHandle StartRoutine(Object& owner, Routine r) {
  return Engine::Current().scheduler().Start(owner, std::move(r));
}
RoutineHandle StartRoutine(Component& owner, Routine r) { return StartRoutine(owner.object(), std::move(r)); }
void StopRoutine(const RoutineHandle& h) { Engine::Current().scheduler().Stop(h); }
// Ownership is by object, so this also stops routines started through other components of the same
// object.
void StopAllRoutines(Component& owner) { Engine::Current().scheduler().StopAllOwnedBy(owner.object()); }

}  // namespace rt
