/*
 * Steps a headless engine through two frames and checks the order in which input, updates,
 * coroutine resumptions and destruction happen. Two behaviours and the input hook append to one
 * shared log, which is then compared with the expected sequence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/engine.h"
#include "runtime/headless/headless_platform.h"

namespace {

struct Recorder : rt::Behaviour {
  std::vector<std::string>* log = nullptr;
  void Update() override {
    log->push_back("update");
    if (!started) {
      started = true;
      rt::StartRoutine(*this, Watch());
    }
  }
  rt::Routine Watch() {
    for (int i = 0; i < 2; ++i) {
      co_await rt::NextFrame();
      log->push_back("resume");
      co_await rt::EndOfFrame();
      log->push_back("end of frame");
      // Destruction is deferred: the expected log has "destroy" after "end of frame" but before
      // the step returns.
      if (i == 0) rt::Destroy(*doomed);
    }
  }
  rt::Object* doomed = nullptr;
  bool started = false;
};

struct Dying : rt::Behaviour {
  std::vector<std::string>* log = nullptr;
  void OnDestroy() override { log->push_back("destroy"); }
};

TEST(EngineFrame, PhasesRunInTheFixedOrder) {
  rt::HeadlessPlatform platform;
  platform.captureDrawList = true;
  rt::Engine engine(platform);
  std::vector<std::string> log;
  engine.RegisterScene(0, "t", [&](rt::Scene& s) {
    auto& r = s.CreateObject("R").Add<Recorder>();
    r.log = &log;
    rt::Object& d = s.CreateObject("D");
    d.Add<Dying>().log = &log;
    r.doomed = &d;
  });
  engine.LoadSceneNow(0);
  engine.inputHook = [&] { log.push_back("input"); };
  engine.Step(1.0 / 60);
  log.push_back("frame");
  engine.Step(1.0 / 60);
  log.push_back("frame");
  // The first update starts the routine, which waits at once, so frame one has no "resume". In
  // frame two it resumes ahead of the update.
  const std::vector<std::string> want = {"input", "update", "frame",
                                         "input", "resume", "update", "end of frame", "destroy", "frame"};
  EXPECT_EQ(log, want);
}

}  // namespace
