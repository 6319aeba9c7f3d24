// One frame step of a full scene: 1,000 objects, behaviours on a tenth of them, 200 routines.
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/components.h"
#include "runtime/engine.h"
#include "runtime/headless/headless_platform.h"
#include "runtime/routine.h"

namespace {

struct Spinner : rt::Behaviour {
  float angle = 0;
  void Update() override { angle += static_cast<float>(rt::DeltaTime()); }
};

// Runs until something outside stops it, one cycle taking 0.5 + 0.25 seconds, about 45 steps of
// 1/60. The image is tested at each call because the reference may have gone empty since the
// routine began.
rt::Routine Pulse(rt::Ref<rt::Image> img) {
  for (;;) {
    co_await rt::Fade(0.5, [img](float t) {
      if (img) img->color.a = t;
    });
    co_await rt::Seconds(0.25);
  }
}

void BM_FrameStep(benchmark::State& state) {
  rt::HeadlessPlatform platform;
  rt::Engine engine(platform);
  engine.RegisterScene(3, "Game", [](rt::Scene& s) {
    rt::Object& canvas = s.CreateObject("Canvas");
    // 100 groups with 9 items each make the 1,000 objects below the canvas, and the spinner on
    // each group is the tenth with behaviours.
    for (int i = 0; i < 100; ++i) {
      rt::Object& group = canvas.AddChild("Group" + std::to_string(i));
      group.Add<rt::FadeGroup>();
      group.Add<Spinner>();
      for (int k = 0; k < 9; ++k) group.AddChild("Item" + std::to_string(k)).Add<rt::Image>();
    }
  });
  engine.LoadSceneNow(3);
  rt::Object& canvas = *engine.Find("Canvas");
  for (int i = 0; i < 200; ++i) {
    // Each group is picked twice, by i and i + 100, and since 100 % 9 is 1 the second pick lands
    // on the next item: group 0 gets items 0 and 1. So the 200 routines drive 200 different
    // images.
    rt::Object& item = *canvas.child(static_cast<std::size_t>(i % 100))->child(static_cast<std::size_t>(i % 9));
    rt::StartRoutine(item, Pulse(item.Get<rt::Image>()));
  }
  for (auto _ : state) engine.Step(1.0 / 60);
  // Read after the timed loop, it shows whether the routines were still running at the end.
  state.counters["routines"] = static_cast<double>(engine.scheduler().runningCount());
}
BENCHMARK(BM_FrameStep);

// The same frame with the draw list built, as the window backend does every frame.
void BM_FrameStepWithDrawList(benchmark::State& state) {
  rt::HeadlessPlatform platform;
  platform.captureDrawList = true;
  rt::Engine engine(platform);
  engine.RegisterScene(3, "Game", [](rt::Scene& s) {
    rt::Object& canvas = s.CreateObject("Canvas");
    // A flat scene without groups, spinners or routines, so the gap to BM_FrameStep is not the
    // cost of the draw list alone.
    for (int i = 0; i < 1000; ++i) canvas.AddChild("Item" + std::to_string(i)).Add<rt::Image>();
  });
  engine.LoadSceneNow(3);
  for (auto _ : state) engine.Step(1.0 / 60);
}
BENCHMARK(BM_FrameStepWithDrawList);

}  // namespace
