// The window backend as the frame loop sees it. It lives in a module of its own (SDL with it;
// FFmpeg it opens for the first video), opened only when a window is: a headless run or a --help
// loads none of it.
#pragma once

#include <memory>
#include <string>

namespace rt {
class Engine;
class Platform;
}  // namespace rt

namespace app {

struct WindowSettings {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool hidden = false;
  bool paceFrames = true;
};

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;
  virtual rt::Platform& platform() = 0;
  // False when there is no display.
  virtual bool Open(const WindowSettings& settings) = 0;
  // False once the window was closed.
  virtual bool PumpEvents(rt::Engine& engine) = 0;
  virtual double FrameSeconds() = 0;
  virtual bool SaveScreenshot(const std::string& path) = 0;
  // F5 since the last call: the writer asks for the playing scenario again.
  virtual bool TakeReloadKey() = 0;
  // The size the window had last while it was not fullscreen; false before it opened.
  virtual bool WindowedSize(int& width, int& height) const = 0;
  virtual void SetWindowSize(int width, int height) = 0;
};

// The file name of the module, installed beside the game's executable.
inline constexpr const char* kWindowModuleName = "libgame_window.so";
// The C name of the module's factory: a new backend the caller owns.
inline constexpr const char* kWindowFactoryName = "game_window_backend_create";

// Opens the module beside the running executable and makes a backend; nullptr with the reason
// in `error`. The module stays loaded for the life of the process.
std::unique_ptr<WindowBackend> LoadWindowBackend(std::string& error);

}  // namespace app
