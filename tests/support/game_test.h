// The base of tests that run real managers: a headless engine, a fresh data folder, the log
// captured, the preferences open in that folder.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "app/scenes/scenes.h"
#include "runtime/ads.h"
#include "runtime/clock.h"
#include "runtime/engine.h"
#include "runtime/headless/headless_platform.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "runtime/transcript.h"

namespace testing_support {

inline std::filesystem::path MakeTempDir(const std::string& tag) {
  std::string templ = (std::filesystem::temp_directory_path() / ("game-" + tag + "-XXXXXX")).string();
  char* made = mkdtemp(templ.data());
  return made ? std::filesystem::path(made) : std::filesystem::path();
}

class GameTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  void SetUp() override {
    dataDir = MakeTempDir("data");
    rt::Log::Instance().ClearSinks();
    log = std::make_shared<rt::CaptureSink>();
    rt::Log::Instance().AddSink(log);
    rt::Autoplay::Instance().Reset();
    rt::SimulatedAds::Instance().Reset();
    rt::Random::Instance().Seed(1234);
    engine = std::make_unique<rt::Engine>(platform);
    engine->assets().SetRoot(ContentRoot());
    engine->files().SetResourceDir(ContentRoot() / "Resources");
    engine->files().SetDataDir(dataDir);
    engine->prefs().Open((dataDir / "prefs.sqlite3").string());
  }

  void TearDown() override {
    engine.reset();
    rt::Log::Instance().ClearSinks();
    rt::Transcript::Instance().SetSink(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  // The content folder the test reads; the demo content unless a test says otherwise.
  virtual std::filesystem::path ContentRoot() const { return GAME_CONTENT_DIR; }

  void Step(int frames = 1, double dt = kFrame) {
    for (int i = 0; i < frames; ++i) engine->Step(dt);
  }
  // Enough frames of `dt` to cover `seconds`.
  void StepSeconds(double seconds, double dt = kFrame) {
    Step(static_cast<int>(std::ceil(seconds / dt - 1e-9)), dt);
  }
  void LoadScene(int index) {
    scenes::RegisterScenes(*engine);
    engine->LoadSceneNow(index);
  }
  // Steps until `done` holds or `maxSeconds` pass; true when it held.
  template <class F>
  bool StepUntil(F&& done, double maxSeconds = 60, double dt = kFrame) {
    for (double t = 0; t <= maxSeconds; t += dt) {
      if (done()) return true;
      engine->Step(dt);
    }
    return done();
  }

  rt::HeadlessPlatform platform;
  std::unique_ptr<rt::Engine> engine;
  std::filesystem::path dataDir;
  std::shared_ptr<rt::CaptureSink> log;
};

}  // namespace testing_support
