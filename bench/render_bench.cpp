// Frame time of the window front end: one engine frame (draw list, render, present) of a full
// game scene (background, three characters, overlay layers, a dialogue box of 80 Hangul
// syllables, status bar and buttons, weather on), in a 1280x720 and a 1920x1080 window.
// Without a DISPLAY it starts a private Xvfb. Each case runs on SDL's software renderer and on
// OpenGL (under Xvfb: Mesa's llvmpipe, what SDL picks first when it is installed). Times are
// wall-clock, vsync and the 60 Hz pacing off, so they are the work of a frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "runtime/engine.h"
#include "runtime/log.h"
#include "runtime/sdl/sdl_platform.h"
#include "runtime/utf8.h"
#include "tests/sdl/full_scene.h"
#include "tests/sdl/xvfb.h"

namespace {

constexpr int kScene = 90;

struct Window {
  testing_support::PrivateXServer x;
  std::unique_ptr<rt::sdl::SdlPlatform> platform;
  std::unique_ptr<rt::Engine> engine;
  testing_support::FullScene scene;
  bool ok = false;

  Window(int w, int h, rt::WeatherKind weather, const char* renderer) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    rt::Log::Instance().ClearSinks();
    std::string error;
    if (!x.EnsureDisplay(error)) return;
    platform = std::make_unique<rt::sdl::SdlPlatform>();
    rt::sdl::WindowOptions wo;
    wo.width = w;
    wo.height = h;
    wo.paceFrames = false;  // measure the work, not the 60 Hz wait
    wo.vsync = false;
    wo.renderer = renderer;
    if (!platform->Open(wo) || std::string(platform->rendererName()) != renderer) return;
    engine = std::make_unique<rt::Engine>(*platform);
    engine->RegisterScene(kScene, "bench", [&](rt::Scene& s) { scene = testing_support::BuildFullScene(s, weather); });
    engine->LoadSceneNow(kScene);
    for (int i = 0; i < 5; ++i) engine->Step(1.0 / 60);  // textures, glyphs and scaled copies made
    ok = true;
  }
  ~Window() {
    engine.reset();
    platform.reset();
  }
};

const char* const kRenderers[] = {"software", "opengl"};

void FullSceneFrame(benchmark::State& state) {
  const auto weather = static_cast<rt::WeatherKind>(state.range(2));
  Window win(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), weather,
             kRenderers[state.range(3)]);
  if (!win.ok) {
    state.SkipWithError("no window with this renderer");
    return;
  }
  for (auto _ : state) win.engine->Step(1.0 / 60);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The same scene while the dialogue line is typed, one syllable more each frame.
void TypingFrame(benchmark::State& state) {
  Window win(1280, 720, rt::WeatherKind::Rain, kRenderers[state.range(0)]);
  if (!win.ok) {
    state.SkipWithError("no window with this renderer");
    return;
  }
  const std::vector<std::string> chars = rt::SplitCharacters(testing_support::EightySyllables());
  std::size_t n = 0;
  for (auto _ : state) {
    n = n % chars.size() + 1;
    std::string shown;
    for (std::size_t i = 0; i < n; ++i) shown += chars[i];
    win.scene.dialogue->text = shown;
    win.engine->Step(1.0 / 60);
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void WeatherArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "weather", "gl"});
  for (int gl = 0; gl < 2; ++gl) {
    for (int kind = 0; kind < 4; ++kind) b->Args({1280, 720, kind, gl});
    b->Args({1920, 1080, static_cast<int>(rt::WeatherKind::Shower), gl});
  }
}

}  // namespace

BENCHMARK(FullSceneFrame)->Apply(WeatherArgs)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(TypingFrame)->ArgName("gl")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
