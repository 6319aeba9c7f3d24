// The desktop backend: a window on SDL2 that draws the runtime's draw list onto a 1920x1080
// canvas letterboxed into the window, plays audio on SDL_mixer, decodes video with FFmpeg and
// turns mouse, touch, keys and window events into the engine's input and lifecycle calls.
// This header keeps SDL out of its includers (app/, tests); the SDL types live in the sources.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/math.h"
#include "runtime/platform.h"

namespace rt {
class Engine;
}

namespace rt::sdl {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool hidden = false;
  // Holds the loop to 60 frames a second when the renderer's present does not wait for the
  // display (the software renderer, Xvfb). Tests that render a few frames turn it off.
  bool paceFrames = true;
  bool vsync = true;
  // An SDL render driver ("software", "opengl", ...); empty: SDL_RENDER_DRIVER or SDL's choice.
  std::string renderer;
  std::string title = "마지막 학년";
};

// The canvas read back from the renderer: 0xAARRGGBB per pixel, rows from the top.
struct CanvasImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class SdlPlatform : public Platform {
 public:
  SdlPlatform();
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Opens the window and its renderer; false (with a log line) when there is no display.
  bool Open(const WindowOptions& options);
  // Delivers the window's events to the engine; false once the window was closed (the engine
  // has been sent its quit notification then).
  bool PumpEvents(Engine& engine);
  // True when F5 (the writers' reload of the playing scenario) was pressed since the last call.
  bool TakeReloadKey();
  // Real seconds since the previous call, clamped to 0.1 so a stall does not jump the story.
  double FrameSeconds();
  // Draws the last frame's list again onto a 1920x1080 canvas and writes it as a PNG.
  bool SaveScreenshot(const std::string& path);
  // The same as the window shows it, bars and safe area included.
  bool SaveWindowScreenshot(const std::string& path);
  // The same canvas, for tests.
  bool CaptureCanvas(CanvasImage& out);
  // The last frame as the window shows it, letterbox and all, for tests.
  bool CaptureWindow(CanvasImage& out);
  // The pixels last presented, as frames drawn in part left them (not drawn again), for tests.
  bool CapturePresented(CanvasImage& out);

  void SetFullscreen(bool on);
  bool fullscreen() const;
  bool audioOpen() const;
  const char* rendererName() const;
  // A point of the window (SDL's window coordinates) on the canvas: origin centre, y up.
  Vec2 WindowToCanvas(float x, float y) const;
  // And back: a canvas point in the window's coordinates.
  Vec2 CanvasToWindow(Vec2 p) const;
  // The window's size in its coordinates, for remembering it: the last size it had while it was
  // neither fullscreen nor maximised; false before it had one.
  bool WindowedSize(int& width, int& height) const;
  void SetWindowSize(int width, int height);
  // Frames presented so far (a still frame is not), and the textures the renderer holds
  // (pictures, glyphs); for tests.
  std::uint64_t framesRendered() const;
  std::size_t pictureTextureCount() const;
  std::size_t glyphTextureCount() const;
  // Pixels the picture textures hold, 4 bytes each; for tests.
  std::size_t pictureTextureBytes() const;
  // How long a picture decoded on need stays in its texture undrawn (default 10 s); for tests.
  void SetUnseenPictureSeconds(double seconds);
  // How many bytes of such pictures stay meanwhile (default 4 MB, 4 bytes a pixel); for tests.
  void SetUnseenPictureBytes(std::size_t bytes);
  // How long such a picture lies under an opaque cover of the whole window before its texture
  // goes (default 3 s); for tests.
  void SetCoveredPictureSeconds(double seconds);

  // A picture from 0xAARRGGBB pixels, rows from the top, as DecodePicture would make it.
  static Picture MakePicture(int width, int height, const std::uint32_t* argb);

  // Platform
  const char* name() const override { return "sdl"; }
  const FontMetrics& fontMetrics() const override;
  std::unique_ptr<AudioChannel> CreateAudioChannel() override;
  std::unique_ptr<VideoDecoder> CreateVideoDecoder() override;
  bool DecodePicture(const std::string& path, PictureData& out, std::string& error) override;
  bool DecodeAudio(const std::string& path, AudioClipData& out, std::string& error) override;
  bool OpenAudioStream(const std::string& path, AudioClipData& out, std::string& error) override;
  bool decodesOnWorkerThreads() const override { return true; }
  void Tick(double dt) override;
  void Render(const DrawList& list) override;
  bool wantsDrawList() const override { return true; }
  void SetNeverSleep(bool on) override;

 private:
  bool OpenWindow(const WindowOptions& options);
  bool WritePng(CanvasImage& img, const std::string& path);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rt::sdl
