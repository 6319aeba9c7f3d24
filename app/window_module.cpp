// The window module: the SDL backend behind the frame loop's small interface. Built as a shared
// module that the game opens only for a window; its runtime symbols come from the executable.
#include "app/window_backend.h"
#include "runtime/sdl/sdl_platform.h"

namespace {

class SdlWindowBackend final : public app::WindowBackend {
 public:
  rt::Platform& platform() override { return platform_; }
  bool Open(const app::WindowSettings& s) override {
    rt::sdl::WindowOptions wo;
    wo.width = s.width;
    wo.height = s.height;
    wo.fullscreen = s.fullscreen;
    wo.hidden = s.hidden;
    wo.paceFrames = s.paceFrames;
    return platform_.Open(wo);
  }
  bool PumpEvents(rt::Engine& engine) override { return platform_.PumpEvents(engine); }
  double FrameSeconds() override { return platform_.FrameSeconds(); }
  bool SaveScreenshot(const std::string& path) override { return platform_.SaveScreenshot(path); }
  bool TakeReloadKey() override { return platform_.TakeReloadKey(); }
  bool WindowedSize(int& width, int& height) const override { return platform_.WindowedSize(width, height); }
  void SetWindowSize(int width, int height) override { platform_.SetWindowSize(width, height); }

 private:
  rt::sdl::SdlPlatform platform_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) app::WindowBackend* game_window_backend_create() {
  return new SdlWindowBackend();
}
