// The base of the window tests: a hidden SDL window, an engine on it, a small scene built by
// the test, and the canvas read back as pixels.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "runtime/components.h"
#include "runtime/engine.h"
#include "runtime/log.h"
#include "runtime/sdl/sdl_platform.h"
#include "tests/support/game_test.h"

namespace testing_support {

struct Rgb {
  int r = 0, g = 0, b = 0;
};
inline Rgb ToRgb(std::uint32_t argb) {
  return Rgb{static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF), static_cast<int>(argb & 0xFF)};
}
inline bool Near(Rgb a, Rgb b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Runs a shell command; its exit status.
inline int RunCommand(const std::string& command) {
  const int s = std::system(command.c_str());
  return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
}

class SdlTest : public ::testing::Test {
 protected:
  static constexpr int kTestScene = 90;
  static constexpr double kFrame = 1.0 / 60;

  void SetUp() override {
    rt::Log::Instance().ClearSinks();
    log = std::make_shared<rt::CaptureSink>();
    rt::Log::Instance().AddSink(log);
    dir = MakeTempDir("sdl");
    platform = std::make_unique<rt::sdl::SdlPlatform>();
    rt::sdl::WindowOptions wo;
    wo.width = windowWidth;
    wo.height = windowHeight;
    wo.hidden = true;
    wo.paceFrames = false;
    wo.renderer = renderer;
    ASSERT_TRUE(platform->Open(wo)) << "no window; DISPLAY=" << (getenv("DISPLAY") ? getenv("DISPLAY") : "");
    engine = std::make_unique<rt::Engine>(*platform);
    engine->assets().SetRoot(dir);
    engine->RegisterScene(kTestScene, "sdl-test", [this](rt::Scene& s) {
      if (build) build(s);
    });
  }

  void TearDown() override {
    engine.reset();
    platform.reset();
    rt::Log::Instance().ClearSinks();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  void Load(std::function<void(rt::Scene&)> b) {
    build = std::move(b);
    engine->LoadSceneNow(kTestScene);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine->Step(kFrame);
  }
  rt::sdl::CanvasImage Capture() {
    rt::sdl::CanvasImage img;
    EXPECT_TRUE(platform->CaptureCanvas(img));
    return img;
  }
  // Keeps the canvas as a PNG in $SDL_TEST_SHOTS, when set, for a person to look at.
  void Keep(const std::string& name) {
    const char* where = getenv("SDL_TEST_SHOTS");
    if (where && *where) platform->SaveScreenshot((std::filesystem::path(where) / (name + ".png")).string());
  }
  // The canvas pixel under a canvas point (origin centre, y up).
  static Rgb At(const rt::sdl::CanvasImage& img, float cx, float cy) {
    const int x = static_cast<int>(std::floor(cx + rt::kCanvasWidth / 2));
    const int y = static_cast<int>(std::floor(rt::kCanvasHeight / 2 - cy));
    return ToRgb(img.At(std::clamp(x, 0, img.width - 1), std::clamp(y, 0, img.height - 1)));
  }

  static rt::Object& Box(rt::Object& parent, const std::string& name, rt::Vec2 at, rt::Vec2 size) {
    rt::Object& o = parent.AddChild(name);
    o.position = {at.x, at.y, 0};
    o.size = size;
    return o;
  }
  static rt::Image& Plain(rt::Object& o, rt::Color c) {
    auto& img = o.Add<rt::Image>();
    img.color = c;
    return img;
  }
  // A full-canvas backdrop of one colour, first in draw order.
  static void Backdrop(rt::Scene& s, rt::Color c) {
    Plain(Box(s.root(), "Backdrop", {0, 0}, {rt::kCanvasWidth, rt::kCanvasHeight}), c);
  }

  // Writes a one-colour picture file with SDL_image.
  std::filesystem::path WritePicture(const std::string& name, int w, int h, Uint32 argb, bool jpg = false) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    const auto path = dir / name;
    if (jpg) IMG_SaveJPG(s, path.c_str(), 95);
    else IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
  }

  int windowWidth = 960, windowHeight = 540;
  std::string renderer;  // empty: SDL_RENDER_DRIVER (the software renderer under test)
  std::shared_ptr<rt::CaptureSink> log;
  std::filesystem::path dir;
  std::unique_ptr<rt::sdl::SdlPlatform> platform;
  std::unique_ptr<rt::Engine> engine;
  std::function<void(rt::Scene&)> build;
};

}  // namespace testing_support
