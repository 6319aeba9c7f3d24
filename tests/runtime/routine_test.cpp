#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "runtime/clock.h"
#include "runtime/components.h"
#include "runtime/engine.h"
#include "runtime/guard.h"
#include "runtime/headless/headless_platform.h"
#include "runtime/routine.h"

namespace {

class RoutineTest : public ::testing::Test {
 protected:
  rt::HeadlessPlatform platform;
  rt::Engine engine{platform};
  rt::Object& owner = MakeScene();

  rt::Object& MakeScene() {
    engine.RegisterScene(0, "t", [](rt::Scene& s) { s.CreateObject("Owner"); });
    engine.LoadSceneNow(0);
    return *engine.Find("Owner");
  }
  void Step(int n = 1, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) engine.Step(dt);
  }
};

// Counts live instances so a test can see a routine's locals freed.
struct Counted {
  static inline int alive = 0;
  Counted() { ++alive; }
  Counted(const Counted&) { ++alive; }
  ~Counted() { --alive; }
};

rt::Routine Record(std::vector<std::string>& log, double seconds) {
  log.push_back("start");
  co_await rt::Seconds(seconds);
  log.push_back("after");
}

TEST_F(RoutineTest, StartsEagerlyUpToTheFirstWait) {
  std::vector<std::string> log;
  auto h = rt::StartRoutine(owner, Record(log, 0.1));
  EXPECT_EQ(log, std::vector<std::string>{"start"});
  EXPECT_TRUE(h.running());
}

TEST_F(RoutineTest, ARoutineWithoutWaitsIsDoneWhenStarted) {
  int runs = 0;
  auto body = [&]() -> rt::Routine {
    ++runs;
    co_return;
  };
  auto h = rt::StartRoutine(owner, body());
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(h.done());
  EXPECT_EQ(engine.scheduler().runningCount(), 0u);
}

TEST_F(RoutineTest, SecondsAccumulateFrameTimesFromTheNextFrame) {
  struct Case {
    double seconds, dt;
    int frames;
  };
  // 0.25 s at 60 frames a second is 15 frames even though 15 * (1/60) is not exactly 0.25.
  for (Case c : {Case{0.25, 1.0 / 60, 15}, Case{0.5, 0.125, 4}, Case{0.0, 1.0 / 60, 1}, Case{1.0, 0.3, 4}}) {
    std::vector<std::string> log;
    auto h = rt::StartRoutine(owner, Record(log, c.seconds));
    int frames = 0;
    while (h.running() && frames < 1000) {
      Step(1, c.dt);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames) << c.seconds << " s at " << c.dt;
  }
}

TEST_F(RoutineTest, NextFrameAndEndOfFrameAndConditions) {
  std::vector<std::string> log;
  bool flag = false;
  auto body = [&]() -> rt::Routine {
    co_await rt::NextFrame();
    log.push_back("next " + std::to_string(rt::Clock::Instance().frame()));
    co_await rt::EndOfFrame();
    log.push_back(std::string("end ") + (rt::Clock::Instance().inEndPhase() ? "phase" : "early"));
    co_await rt::WaitUntil([&] { return flag; });
    log.push_back("flag " + std::to_string(rt::Clock::Instance().frame()));
    co_await rt::WaitWhile([&] { return !flag; });  // already satisfied: no frame passes
    log.push_back("same " + std::to_string(rt::Clock::Instance().frame()));
  };
  const auto f0 = rt::Clock::Instance().frame();
  rt::StartRoutine(owner, body());
  Step();  // f0+1: next frame resumes, then the end of that same frame
  Step();
  flag = true;
  Step();
  const std::vector<std::string> want = {"next " + std::to_string(f0 + 1), "end phase",
                                         "flag " + std::to_string(f0 + 3), "same " + std::to_string(f0 + 3)};
  EXPECT_EQ(log, want);
}

TEST_F(RoutineTest, TimedFadeHasExactValuesAndEndsOnTheFrameAfterTheDuration) {
  // dt = 0.125 keeps the arithmetic exact. Started inside a frame, the first step adds that
  // frame's time at once; elapsed 0.5 is not past 0.5, so one more step clamps to 1, and the fade
  // ends when 0.625 is tested.
  engine.Step(0.125);
  std::vector<float> values;
  auto h = rt::StartRoutine(owner, rt::Fade(0.5, [&](float t) { values.push_back(t); }));
  int frames = 0;
  while (h.running() && frames < 100) {
    engine.Step(0.125);
    ++frames;
  }
  EXPECT_EQ(values, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
  EXPECT_EQ(frames, 5);
}

TEST_F(RoutineTest, TimedFadeValuesAtSixtyFramesASecond) {
  engine.Step(1.0 / 60);  // so the eager first step sees a frame time
  std::vector<float> values;
  auto h = rt::StartRoutine(owner, rt::Fade(0.1, [&](float t) { values.push_back(t); }));
  while (h.running()) engine.Step(1.0 / 60);
  // 0.1 s: six steps reach 0.1 (clamped to 1); the seventh begins past it only if rounding says so.
  ASSERT_GE(values.size(), 6u);
  EXPECT_NEAR(values[0], 1.0f / 6, 1e-5);
  EXPECT_FLOAT_EQ(values.back(), 1.0f);
  for (std::size_t i = 1; i < values.size(); ++i) EXPECT_GE(values[i], values[i - 1]);
}

TEST_F(RoutineTest, ZeroDurationFadeSetsTheEndValueAndTakesOneFrame) {
  Step();  // started inside a running game, as stage routines are
  float v = 0;
  auto h = rt::StartRoutine(owner, rt::Fade(0, [&](float t) { v = t; }));
  EXPECT_FLOAT_EQ(v, 1.0f);
  EXPECT_TRUE(h.running());
  Step();
  EXPECT_TRUE(h.done());
}

TEST_F(RoutineTest, FadeEndsWhenItsObjectIsDestroyed) {
  rt::Object& target = owner.AddChild("Target");
  int calls = 0;
  auto h = rt::StartRoutine(owner, rt::Fade(10, [&](float) { ++calls; }, target.ref()));
  Step(2);
  rt::Destroy(target);
  Step(2);
  EXPECT_TRUE(h.done());
  EXPECT_LE(calls, 4);
}

TEST_F(RoutineTest, AwaitingAChildRoutineAndAStartedHandle) {
  std::vector<std::string> log;
  auto child = [&](std::string name, double s) -> rt::Routine {
    log.push_back(name + " begins");
    co_await rt::Seconds(s);
    log.push_back(name + " ends");
  };
  auto parent = [&]() -> rt::Routine {
    co_await child("child", 0.05);  // runs as part of this routine
    log.push_back("after child");
    auto other = rt::StartRoutine(owner, child("other", 0.05));
    co_await other;
    log.push_back("after other");
  };
  auto h = rt::StartRoutine(owner, parent());
  for (int i = 0; i < 30 && h.running(); ++i) Step();
  const std::vector<std::string> want = {"child begins", "child ends",  "after child",
                                         "other begins", "other ends", "after other"};
  EXPECT_EQ(log, want);
  EXPECT_TRUE(h.done());
}

TEST_F(RoutineTest, ARoutineStopsWithItsOwnerAndFreesItsLocals) {
  rt::Object& holder = owner.AddChild("Holder");
  bool resumed = false;
  auto body = [&]() -> rt::Routine {
    Counted local;
    co_await rt::Seconds(1);
    resumed = true;
  };
  auto nested = [&]() -> rt::Routine {
    Counted outer;
    co_await body();
  };
  Counted::alive = 0;
  auto h = rt::StartRoutine(holder, nested());
  EXPECT_EQ(Counted::alive, 2);
  rt::Destroy(holder);
  EXPECT_TRUE(h.running());  // destruction waits for the end of the frame
  Step();
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_TRUE(h.done());
  Step(120);
  EXPECT_FALSE(resumed);
}

TEST_F(RoutineTest, StoppingARoutineFromInsideItselfIsSafe) {
  rt::RoutineHandle self;
  int after = 0;
  auto body = [&]() -> rt::Routine {
    Counted local;
    co_await rt::NextFrame();
    rt::StopRoutine(self);
    co_await rt::NextFrame();
    ++after;
  };
  Counted::alive = 0;
  self = rt::StartRoutine(owner, body());
  Step(3);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_TRUE(self.done());
}

TEST_F(RoutineTest, RoutinesResumeInTheOrderTheyWereStarted) {
  std::vector<int> order;
  auto body = [&](int id) -> rt::Routine {
    co_await rt::NextFrame();
    order.push_back(id);
  };
  for (int i = 0; i < 5; ++i) rt::StartRoutine(owner, body(i));
  Step();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(RoutineTest, DestroyingObjectsInsideARoutineMidWalkIsSafe) {
  for (int i = 0; i < 10; ++i) owner.AddChild("c" + std::to_string(i));
  int steps = 0;
  auto killer = [&]() -> rt::Routine {
    while (owner.childCount() > 0) {
      for (auto& c : owner.children()) rt::Destroy(*c);
      // A routine owned by a child being destroyed is running in the same walk.
      ++steps;
      co_await rt::NextFrame();
    }
  };
  for (auto& c : owner.children())
    rt::StartRoutine(*c, [](int& n) -> rt::Routine {
      for (;;) {
        ++n;
        co_await rt::NextFrame();
      }
    }(steps));
  rt::StartRoutine(owner, killer());
  Step(3);
  EXPECT_EQ(owner.childCount(), 0u);
  EXPECT_EQ(engine.scheduler().runningCount(), 0u);
}

}  // namespace

namespace {

struct LockHolder : rt::Behaviour {
  bool busy = false;
  int inFlight = 0;
};

rt::Routine HoldFlag(LockHolder& h, double seconds) {
  rt::FlagGuard lock(h, h.busy);
  co_await rt::Seconds(seconds);
}

rt::Routine HoldCount(LockHolder& h, double seconds) {
  rt::CountGuard lock(h, h.inFlight);
  co_await rt::Seconds(seconds);
}

TEST_F(RoutineTest, AGuardLetsGoWhenItsRoutineEndsOrIsStopped) {
  auto& holder = owner.Add<LockHolder>();
  auto finished = rt::StartRoutine(owner, HoldFlag(holder, 0.05));
  EXPECT_TRUE(holder.busy);
  Step(5);
  EXPECT_TRUE(finished.done());
  EXPECT_FALSE(holder.busy);

  auto stopped = rt::StartRoutine(owner, HoldFlag(holder, 10));
  Step(2);
  ASSERT_TRUE(holder.busy);
  rt::StopRoutine(stopped);
  EXPECT_FALSE(holder.busy) << "a routine stopped part-way must not leave its lock taken";
}

TEST_F(RoutineTest, ACountedLockIsHeldUntilTheLastOverlappingHolderEnds) {
  auto& holder = owner.Add<LockHolder>();
  auto shortOne = rt::StartRoutine(owner, HoldCount(holder, 0.05));
  auto longOne = rt::StartRoutine(owner, HoldCount(holder, 0.5));
  EXPECT_EQ(holder.inFlight, 2);
  Step(6);
  EXPECT_TRUE(shortOne.done());
  EXPECT_EQ(holder.inFlight, 1) << "the first holder out must not clear the others' lock";
  Step(40);
  EXPECT_EQ(holder.inFlight, 0);
}

struct Taker {
  std::vector<int> order;
  int holding = 0;
  int mostAtOnce = 0;
};

rt::Routine TakeThenHold(LockHolder& h, Taker& t, int who, double seconds) {
  rt::FlagGuard lock = co_await rt::TakeFlag(h, h.busy);
  t.order.push_back(who);
  t.mostAtOnce = std::max(t.mostAtOnce, ++t.holding);
  co_await rt::Seconds(seconds);
  --t.holding;
}

TEST_F(RoutineTest, TakingAFlagWaitsForItAndHandsItOnOneHolderAtATime) {
  auto& holder = owner.Add<LockHolder>();
  Taker t;
  auto first = rt::StartRoutine(owner, TakeThenHold(holder, t, 1, 0.1));
  EXPECT_EQ(t.order, std::vector<int>{1}) << "a clear flag is taken at once";
  auto second = rt::StartRoutine(owner, TakeThenHold(holder, t, 2, 0.1));
  auto stopped = rt::StartRoutine(owner, TakeThenHold(holder, t, 3, 0.1));
  auto fourth = rt::StartRoutine(owner, TakeThenHold(holder, t, 4, 0.1));
  Step(2);
  rt::StopRoutine(stopped);  // a waiter stopped before its turn takes nothing with it
  for (int i = 0; i < 60 && !fourth.done(); ++i) Step();
  // The waiters all see the flag clear in the same frame; only the first to look takes it.
  EXPECT_EQ(t.order, (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(t.mostAtOnce, 1);
  EXPECT_TRUE(first.done() && second.done() && fourth.done());
  EXPECT_FALSE(holder.busy);
}

TEST_F(RoutineTest, AGuardWhoseFlagOwnerIsGoneTouchesNothing) {
  rt::Object& other = engine.activeScene()->CreateObject("Other");
  auto& holder = other.Add<LockHolder>();
  auto h = rt::StartRoutine(owner, HoldFlag(holder, 10));
  engine.Destroy(other);
  Step(1);  // the holder's object is freed at the end of this frame
  rt::StopRoutine(h);  // must not write into the freed component
  SUCCEED();
}

TEST_F(RoutineTest, AFindOnlyLookUpNeverCreates) {
  EXPECT_EQ(rt::FindInstance<LockHolder>(), nullptr);
  EXPECT_EQ(engine.Find("LockHolder"), nullptr);
  auto& made = engine.GetInstance<LockHolder>("LockHolder");
  EXPECT_EQ(rt::FindInstance<LockHolder>(), &made);
}

}  // namespace

namespace {

// What the window's loop may sleep through: the time left on the soonest timer, nothing while
// a routine is tested every frame, and no limit while only another routine's end is awaited.
TEST_F(RoutineTest, TheTimeUntilTheNextWakeIsTheSoonestTimerUnlessSomethingPollsEveryFrame) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(engine.scheduler().SecondsUntilWake(), inf) << "nothing waits";
  // A routine that only waits for another's end needs no step of its own: the other's wait counts.
  rt::RoutineHandle longTimer = rt::StartRoutine(owner, []() -> rt::Routine { co_await rt::Seconds(100); }());
  struct Case {
    const char* what;
    std::function<rt::Routine()> make;
    double expected;  // after one frame of 1/10 s
  };
  const Case cases[] = {
      {"seconds", [] { return []() -> rt::Routine { co_await rt::Seconds(0.5); }(); }, 0.4},
      {"seconds or until",
       [] { return []() -> rt::Routine { co_await rt::SecondsOrUntil(0.3, [] { return false; }); }(); }, 0.2},
      {"a child's timer",
       [] { return []() -> rt::Routine { co_await []() -> rt::Routine { co_await rt::Seconds(0.25); }(); }(); }, 0.15},
      {"next frame", [] { return []() -> rt::Routine { for (;;) co_await rt::NextFrame(); }(); }, 0},
      {"end of frame", [] { return []() -> rt::Routine { for (;;) co_await rt::EndOfFrame(); }(); }, 0},
      {"condition", [] { return []() -> rt::Routine { co_await rt::WaitUntil([] { return false; }); }(); }, 0},
      {"another routine", [longTimer] { return [](rt::RoutineHandle h) -> rt::Routine { co_await h; }(longTimer); },
       -1},
  };
  for (const Case& c : cases) {
    auto h = rt::StartRoutine(owner, c.make());
    Step(1, 0.1);
    const double wake = engine.scheduler().SecondsUntilWake();
    if (c.expected < 0) EXPECT_GT(wake, 90) << c.what;
    else EXPECT_NEAR(wake, c.expected, 1e-9) << c.what;
    rt::StopRoutine(h);
  }
}

TEST_F(RoutineTest, SecondsOrUntilEndsOnTheFirstFrameItsConditionHoldsOrWhenTheTimeIsUp) {
  bool now = false;
  int ended = 0;
  auto body = [&]() -> rt::Routine {
    co_await rt::SecondsOrUntil(1.0, [&] { return now; });
    ++ended;
  };
  rt::StartRoutine(owner, body());
  Step(3);
  EXPECT_EQ(ended, 0);
  now = true;
  Step();
  EXPECT_EQ(ended, 1);
  now = false;
  rt::StartRoutine(owner, body());
  Step(59);
  EXPECT_EQ(ended, 1);
  Step();
  EXPECT_EQ(ended, 2) << "a second of frames";
}

// The engine adds what the routines cannot know: loads in flight and a behaviour still to start.
TEST_F(RoutineTest, TheEngineStepsEveryFrameWhileALoadIsInFlight) {
  rt::StartRoutine(owner, []() -> rt::Routine { co_await rt::Seconds(2); }());
  Step();
  EXPECT_GT(engine.SecondsUntilNextStep(), 1.9);
  auto load = engine.assets().LoadText("nothing-here.json");
  EXPECT_EQ(engine.SecondsUntilNextStep(), 0);
  Step();
  EXPECT_GT(engine.SecondsUntilNextStep(), 1.9);
}

// A template kept out of the scene (a list item copied when needed) waits to be woken for as long
// as it is not placed; it must not keep the loop stepping every frame meanwhile. Its copy placed
// in the scene is woken by the very next step.
TEST_F(RoutineTest, ATemplateOutsideTheSceneDoesNotKeepTheLoopAwake) {
  struct Item : rt::Behaviour {
    int* awoken = nullptr;
    void Awake() override { ++*awoken; }
    std::unique_ptr<rt::Component> Clone() const override { return std::make_unique<Item>(*this); }
  };
  int awoken = 0;
  auto tmpl = std::make_unique<rt::Object>("ItemTemplate");
  tmpl->Add<Item>().awoken = &awoken;
  rt::StartRoutine(owner, []() -> rt::Routine { co_await rt::Seconds(2); }());
  Step();
  EXPECT_GT(engine.SecondsUntilNextStep(), 1.9);
  engine.Instantiate(*tmpl, owner);
  EXPECT_EQ(awoken, 1) << "the copy in the scene is woken as it is placed";
  Step();
  EXPECT_GT(engine.SecondsUntilNextStep(), 1.9);
}

// Something outside the routines (a file being saved) shortens the sleep until the next step.
TEST_F(RoutineTest, AWakeAskedForShortensTheSleepUntilTheNextStep) {
  rt::StartRoutine(owner, []() -> rt::Routine { co_await rt::Seconds(2); }());
  Step();
  engine.WakeWithin(0.25);
  engine.WakeWithin(0.5);
  EXPECT_NEAR(engine.SecondsUntilNextStep(), 0.25, 1e-9);
  Step();
  EXPECT_GT(engine.SecondsUntilNextStep(), 1.9) << "asked anew on every step";
}

}  // namespace
