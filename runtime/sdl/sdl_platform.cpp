#include "runtime/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>

#include "runtime/engine.h"
#include "runtime/log.h"
#include "runtime/sdl/sdl_audio.h"
#include "runtime/sdl/sdl_canvas.h"
#include "runtime/sdl/sdl_picture.h"
#include "runtime/sdl/sdl_presenter.h"
#include "runtime/sdl/sdl_renderer.h"
#include "runtime/sdl/sdl_text.h"
#include "runtime/sdl/sdl_video.h"

#ifndef GAME_FONT
#define GAME_FONT "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"
#endif
#ifndef GAME_FONT_BOLD
#define GAME_FONT_BOLD "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf"
#endif

namespace rt::sdl {

namespace {
constexpr double kFrameRate = 60;
constexpr double kLongestFrame = 0.1;
constexpr int kOwnMappingBytes = 1 << 20;
constexpr int kHeapTopKeptBytes = 32 << 20;
// The longest the loop sleeps on a still picture with no timer due: behaviours that look at
// something outside the game (a sound channel, say) are looked at this often at least.
constexpr double kLongestSleep = 0.5;
}  // namespace

struct ReleaseQueue {
  std::mutex mu;
  std::vector<std::uint64_t> ids;
};

struct SdlPlatform::Impl {
  bool video = false;
  bool image = false;
  // SDL_image is not safe from two threads at once: every call into it holds this.
  std::mutex imageMu;
  TtfFonts fonts{GAME_FONT, GAME_FONT_BOLD};
  // Started once the window is open (or when a channel is first made, without one): the sound
  // device's thread reads SDL's hints as it starts, and opening the window sets hints, which
  // have no lock.
  std::mutex mixerMu;
  std::shared_ptr<Mixer> mixer;
  std::shared_ptr<ReleaseQueue> released = std::make_shared<ReleaseQueue>();
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<CanvasRenderer> canvas;
  WindowOptions options;
  // The last frame's list, drawn again for screenshots; it holds what it draws.
  DrawList last;
  std::unique_ptr<Presenter> presenter;
  bool still = false;  // the last frame drew nothing new
  // The window pixels a canvas pixel is drawn across at most (the stage's cover), which loader
  // threads read to decode the largest pictures no larger than the window shows them; 1 with the
  // software renderer, which keeps every picture's pixels for its scaled copies anyway.
  std::shared_ptr<std::atomic<float>> fit = std::make_shared<std::atomic<float>>(1.0f);
  // Whether loader threads cut pictures down to their visible box: not for the software
  // renderer, whose scaled copies are filtered from the whole picture.
  std::atomic<bool> trim{false};
  SDL_Rect shownCanvas{0, 0, 0, 0};  // where the canvas was on the last frame presented
  Uint64 lastFrameTime = 0;
  double idleWaited = 0;  // seconds the loop slept on a still picture since the last step
  bool paused = false;
  bool reloadKey = false;
  // The size the window had last while it was not fullscreen: the one worth remembering.
  int windowedW = 0, windowedH = 0;
  bool mouseDown = false;
  bool fingerDown = false;
  SDL_FingerID finger = 0;

  void Drain() {
    std::vector<std::uint64_t> ids;
    {
      std::lock_guard lock(released->mu);
      ids.swap(released->ids);
    }
    if (canvas)
      for (auto id : ids) canvas->Release(id);
  }

  // The canvas in the renderer's pixels, inside the safe area. The insets come in window
  // points, which differ from output pixels on high-density screens.
  View OutputView(const SafeArea& safe) const {
    int w = 0, h = 0, ww = 0, wh = 0;
    if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
    if (window) SDL_GetWindowSize(window, &ww, &wh);
    w = std::max(w, 1), h = std::max(h, 1);
    const float sx = ww > 0 ? static_cast<float>(w) / static_cast<float>(ww) : 1;
    const float sy = wh > 0 ? static_cast<float>(h) / static_cast<float>(wh) : 1;
    return View::Fit(w, h, static_cast<float>(std::max(safe.top, 0)) * sy, static_cast<float>(std::max(safe.right, 0)) * sx,
                     static_cast<float>(std::max(safe.bottom, 0)) * sy, static_cast<float>(std::max(safe.left, 0)) * sx);
  }

  void UpdateFit(const View& v) {
    *fit = !canvas || canvas->software() ? 1.0f : std::min(1.0f, v.Cover().scale);
    trim = canvas && !canvas->software();
    if (canvas) canvas->SetFit(*fit);
  }

  void RememberWindowedSize() {
    if (!window || (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) != 0) return;
    SDL_GetWindowSize(window, &windowedW, &windowedH);
  }

  // Before a step: waits out the rest of a 60th of a second after the last one (presenting may
  // not wait for the display: the software renderer, Xvfb) and, when the last frame was still,
  // until the engine's next timer, so a line waiting for a tap costs almost nothing. Any event
  // ends the wait at once.
  void WaitForStep(Engine& engine) {
    idleWaited = 0;
    if (!options.paceFrames || !renderer || lastFrameTime == 0) return;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    double wait = 1 / kFrameRate;
    if (still) wait = std::max(wait, std::min(engine.SecondsUntilNextStep(), kLongestSleep));
    const Uint64 deadline = lastFrameTime + static_cast<Uint64>(wait * static_cast<double>(freq));
    const Uint64 start = SDL_GetPerformanceCounter();
    for (Uint64 now = start; now < deadline; now = SDL_GetPerformanceCounter()) {
      const Uint64 ms = (deadline - now) * 1000 / freq;
      if (ms == 0) break;  // the step's own time absorbs the rest of a millisecond
      if (SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<Uint64>(ms, 1000))) == 1) break;
    }
    if (still) idleWaited = static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(freq);
  }

  // Draws the last list again into a target of the view's size and reads it back.
  bool Capture(const View& view, CanvasImage& out) {
    const int w = view.targetW, h = view.targetH;
    if (!renderer) return false;
    SDL_Texture* target = NewTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) {
      Debug(std::string("캡처할 캔버스가 없습니다: ") + SDL_GetError());
      return false;
    }
    bool ok = SDL_SetRenderTarget(renderer, target) == 0;
    if (ok) {
      canvas->DrawWhole(last, view);
      out.width = w;
      out.height = h;
      out.pixels.assign(static_cast<std::size_t>(w) * h, 0);
      ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.pixels.data(), w * 4) == 0;
      SDL_SetRenderTarget(renderer, nullptr);
    }
    SDL_DestroyTexture(target);
    canvas->ReleaseWholeCopies();
    if (!ok) Debug(std::string("캔버스를 읽을 수 없습니다: ") + SDL_GetError());
    return ok;
  }

  // Game thread.
  std::shared_ptr<Mixer> StartAudio() {
    std::lock_guard lock(mixerMu);
    if (!mixer) mixer = std::make_shared<Mixer>();
    return mixer;
  }
  // Any thread; null before the sound device was started.
  std::shared_ptr<Mixer> CurrentMixer() {
    std::lock_guard lock(mixerMu);
    return mixer;
  }

  void DrawWholeNext() {
    if (presenter) presenter->DrawWholeNext();
  }

  void SetPaused(Engine& engine, bool on) {
    if (paused == on) return;
    paused = on;
    engine.NotifyPause(on);
  }
};

SdlPlatform::SdlPlatform() {
  SDL_SetMainReady();
  // Decoded pictures, clips and the GL driver's textures are megabytes each and short-lived on
  // the heap. Left to itself, glibc raises its mapping threshold past the first such block freed
  // and serves the rest from the heaps, where a loader thread's arena keeps them after they are
  // freed; a fixed threshold maps each one of its own, given back whole when freed. Fixing it
  // also fixes the heap's trim threshold, which left small would hand the top of the heap back
  // and take it again on every frame: it stays where glibc would have raised it.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
  mallopt(M_TRIM_THRESHOLD, kHeapTopKeptBytes);
  // Hints are set before the sound device starts its thread, which reads them: SDL's hints have
  // no lock. The software renderer draws into the window's own surface; by default SDL would
  // show that surface through an OpenGL texture on X11, which costs several milliseconds a
  // frame under Mesa. X11's shared-memory image is the faster way.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // OpenGL through EGL rather than GLX on X11, where there is an EGL: under Mesa the context
  // comes up in about half the time, which is most of the start before the first frame (and it
  // is the way a phone's GL comes up anyway). The environment's own setting wins; without an EGL
  // library SDL keeps to GLX. The library stays loaded for SDL to find it so.
  static void* const egl = ::dlopen("libEGL.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (egl) SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "1", SDL_HINT_DEFAULT);
  // The desktop OpenGL renderer compiles a dozen shader programs when it starts, most of them
  // for video formats the game never hands it (its clips come as RGB frames); each one a
  // software GL keeps costs about a megabyte for the life of the window. The fixed pipeline
  // draws everything the game draws (textures tinted and faded, the four blend modes, coloured
  // geometry) and the driver builds only what is drawn. A phone's GLES renderer has no such
  // choice and ignores this.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_OPENGL_SHADERS, "0", SDL_HINT_DEFAULT);
  // The first start of any part of SDL looks for the session bus, once for the process, and no
  // hint stops it. Without a session (a build machine, a bare desktop), libdbus forks a helper to
  // launch a bus and reads its answer from a pipe; a child forked while another thread holds a
  // lock of the allocator (the sanitizers' allocator is not made safe across a fork) waits on it
  // for ever, and so does the game reading the pipe. Looked for here, before the game starts any
  // other thread (the engine's set-up runs beside the window's opening), the helper is forked
  // from a process of one thread.
  SDL_Init(0);
  impl_ = std::make_unique<Impl>();
  // Loaders decode on worker threads; SDL_image's first use of a format sets it up, so every
  // format we load is set up here, on the game thread, before any loader runs.
  constexpr int kFormats = IMG_INIT_PNG | IMG_INIT_JPG;
  const int started = IMG_Init(kFormats);
  impl_->image = (started & kFormats) != 0;
  if ((started & kFormats) != kFormats) Debug(std::string("그림 형식 일부를 읽을 수 없음 (PNG, JPEG): ") + IMG_GetError());
  std::weak_ptr<ReleaseQueue> q = impl_->released;
  PictureData::OnRelease() = [q](std::uint64_t id) {
    if (auto queue = q.lock()) {
      std::lock_guard lock(queue->mu);
      queue->ids.push_back(id);
    }
  };
}

SdlPlatform::~SdlPlatform() {
  PictureData::OnRelease() = nullptr;
  impl_->presenter.reset();
  impl_->canvas.reset();
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  const bool video = impl_->video, image = impl_->image;
  impl_.reset();
  if (image) IMG_Quit();
  if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlPlatform::Open(const WindowOptions& o) {
  const bool ok = OpenWindow(o);
  impl_->StartAudio();
  return ok;
}

bool SdlPlatform::OpenWindow(const WindowOptions& o) {
  auto& im = *impl_;
  im.options = o;
  if (!im.video) {
    // A hidden window is a check, not play: it leaves the screen saver as it is, which spares
    // SDL asking the session bus to hold it off when the video starts.
    if (o.hidden) SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    else SDL_ResetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      Debug(std::string("창을 띄울 디스플레이가 없습니다: ") + SDL_GetError());
      return false;
    }
    im.video = true;
  }
  // Shown with its first frame, not before: a window mapped before its first frame shows white
  // for as long as the first scene takes to load.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  im.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(o.width, 1),
                               std::max(o.height, 1), flags);
  if (!im.window) {
    Debug(std::string("창을 열 수 없습니다: ") + SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(im.window, 320, 180);
  // The driver asked for by its index, not by a hint: the sound thread is running by now.
  int driver = -1;
  for (int i = 0; !o.renderer.empty() && i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && o.renderer == info.name) driver = i;
  }
  im.renderer =
      SDL_CreateRenderer(im.window, driver, (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0) | SDL_RENDERER_TARGETTEXTURE);
  if (!im.renderer) im.renderer = SDL_CreateRenderer(im.window, -1, SDL_RENDERER_SOFTWARE);
  if (!im.renderer) {
    Debug(std::string("창의 렌더러를 만들 수 없습니다: ") + SDL_GetError());
    SDL_DestroyWindow(im.window);
    im.window = nullptr;
    return false;
  }
  im.canvas = std::make_unique<CanvasRenderer>(im.renderer, im.fonts);
  im.canvas->decodeWhole = [&im](const std::string& file) {
    int w = 0, h = 0;
    std::string error;
    auto px = DecodePictureFile(file, 1, im.imageMu, w, h, error);
    if (!px) Debug("그림을 풀 수 없습니다: " + file + " (" + error + ")");
    return px;
  };
  im.canvas->decodeNow = [&im](const std::string& file, bool fit) {
    int w = 0, h = 0;
    std::string error;
    auto px = DecodePictureFile(file, fit ? im.fit->load() : 1.0f, im.imageMu, w, h, error);
    if (!px) Debug("그림을 풀 수 없습니다: " + file + " (" + error + ")");
    else if (im.trim) TrimClearMargins(*px);
    return px;
  };
  im.UpdateFit(im.OutputView(safeArea));
  im.RememberWindowedSize();
  SetNeverSleep(neverSleep);
  im.lastFrameTime = SDL_GetPerformanceCounter();
  im.presenter = std::make_unique<Presenter>(im.renderer);
  // Presenting a black frame first would hold the game's own first frame back by two presents.
  if (!o.hidden) im.presenter->ShowWithFirstFrame(im.window);
  return true;
}

Vec2 SdlPlatform::WindowToCanvas(float x, float y) const {
  const auto& im = *impl_;
  int ww = 1, wh = 1;
  if (im.window) SDL_GetWindowSize(im.window, &ww, &wh);
  const View v = im.OutputView(safeArea);
  // Window points to output pixels (they differ on high-density screens).
  const float sx = static_cast<float>(v.targetW) / static_cast<float>(std::max(ww, 1));
  const float sy = static_cast<float>(v.targetH) / static_cast<float>(std::max(wh, 1));
  return v.ToCanvas(x * sx, y * sy);
}

Vec2 SdlPlatform::CanvasToWindow(Vec2 p) const {
  const auto& im = *impl_;
  int ww = 1, wh = 1;
  if (im.window) SDL_GetWindowSize(im.window, &ww, &wh);
  const View v = im.OutputView(safeArea);
  const float sx = static_cast<float>(std::max(ww, 1)) / static_cast<float>(v.targetW);
  const float sy = static_cast<float>(std::max(wh, 1)) / static_cast<float>(v.targetH);
  return Vec2{v.X(p.x) * sx, v.Y(p.y) * sy};
}

void SdlPlatform::SetWindowSize(int width, int height) {
  if (!impl_->window) return;
  SDL_SetWindowSize(impl_->window, std::max(width, 1), std::max(height, 1));
  SDL_SetWindowPosition(impl_->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  impl_->RememberWindowedSize();
}

bool SdlPlatform::WindowedSize(int& width, int& height) const {
  if (impl_->windowedW <= 0 || impl_->windowedH <= 0) return false;
  width = impl_->windowedW;
  height = impl_->windowedH;
  return true;
}

bool SdlPlatform::PumpEvents(Engine& engine) {
  auto& im = *impl_;
  im.WaitForStep(engine);
  bool quit = false;
  Input& input = engine.input();
  int ww = 1, wh = 1;
  if (im.window) SDL_GetWindowSize(im.window, &ww, &wh);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING: quit = true; break;
      case SDL_APP_WILLENTERBACKGROUND: im.SetPaused(engine, true); break;
      case SDL_APP_DIDENTERFOREGROUND: im.SetPaused(engine, false); break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET: im.DrawWholeNext(); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: quit = true; break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED: im.SetPaused(engine, true); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED: im.SetPaused(engine, false); break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            SDL_GetWindowSize(im.window, &ww, &wh);
            im.RememberWindowedSize();
            im.DrawWholeNext();
            break;
          case SDL_WINDOWEVENT_EXPOSED: im.DrawWholeNext(); break;
          // The mouse went away: nothing is hovered any more.
          case SDL_WINDOWEVENT_LEAVE: input.Push(PointerEvent{PointerEvent::Kind::Hover, {1e6f, 1e6f}}); break;
          default: break;
        }
        break;
      case SDL_KEYDOWN: {
        if (e.key.repeat) break;
        const SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) input.PushBackKey();
        else if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)))
          SetFullscreen(!fullscreen());
        else if (k == SDLK_F5)
          im.reloadKey = true;
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        // Touches come as finger events; SDL's mouse copies of them would press twice.
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        // A right click goes back, as the phone's back key does.
        if (e.button.button == SDL_BUTTON_RIGHT && !im.mouseDown) input.PushBackKey();
        if (e.button.button != SDL_BUTTON_LEFT) break;
        im.mouseDown = true;
        input.Push(PointerEvent{PointerEvent::Kind::Down, WindowToCanvas(static_cast<float>(e.button.x),
                                                                         static_cast<float>(e.button.y))});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !im.mouseDown) break;
        im.mouseDown = false;
        input.Push(PointerEvent{PointerEvent::Kind::Up, WindowToCanvas(static_cast<float>(e.button.x),
                                                                       static_cast<float>(e.button.y))});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        input.Push(PointerEvent{im.mouseDown ? PointerEvent::Kind::Move : PointerEvent::Kind::Hover,
                                WindowToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
        break;
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) break;
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        const float notches = static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
        input.Push(PointerEvent{PointerEvent::Kind::Wheel,
                                WindowToCanvas(static_cast<float>(mx), static_cast<float>(my)), notches});
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        // The first finger down is the pointer until it lifts; other fingers are ignored.
        if (e.type == SDL_FINGERDOWN) {
          if (im.fingerDown) break;
          im.fingerDown = true;
          im.finger = e.tfinger.fingerId;
        } else if (!im.fingerDown || e.tfinger.fingerId != im.finger) {
          break;
        }
        const Vec2 p = WindowToCanvas(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
        PointerEvent::Kind kind = PointerEvent::Kind::Move;
        if (e.type == SDL_FINGERDOWN) kind = PointerEvent::Kind::Down;
        if (e.type == SDL_FINGERUP) {
          kind = PointerEvent::Kind::Up;
          im.fingerDown = false;
        }
        input.Push(PointerEvent{kind, p});
        break;
      }
      default: break;
    }
  }
  if (quit) {
    engine.NotifyQuit();
    return false;
  }
  return true;
}

bool SdlPlatform::TakeReloadKey() { return std::exchange(impl_->reloadKey, false); }

double SdlPlatform::FrameSeconds() {
  auto& im = *impl_;
  const Uint64 now = SDL_GetPerformanceCounter();
  if (im.lastFrameTime == 0) im.lastFrameTime = now;
  const double s = static_cast<double>(now - im.lastFrameTime) / static_cast<double>(SDL_GetPerformanceFrequency());
  im.lastFrameTime = now;
  if (s <= 0) return 1 / kFrameRate;
  // Time slept on a still picture runs on as the clock says, so timers fire when they should;
  // only a stall of the game itself is cut short.
  return std::min(s, kLongestFrame + im.idleWaited);
}

void SdlPlatform::Tick(double) {
  impl_->Drain();
}

void SdlPlatform::Render(const DrawList& list) {
  auto& im = *impl_;
  // The last list is kept until this one is drawn: it is what the window shows.
  DrawList before = std::move(im.last);
  im.last = list;
  // The list before this one held its pictures; let go of first, so a picture nobody holds
  // now frees its texture on this frame.
  if (!im.renderer) {
    before.Clear();
    im.Drain();
    return;
  }
  const View view = im.OutputView(safeArea);
  im.UpdateFit(view);
  // New insets (a rotation, a notch) move the canvas without changing the list.
  if (const SDL_Rect c = view.CanvasPixels(); !SDL_RectEquals(&c, &im.shownCanvas)) {
    im.shownCanvas = c;
    im.DrawWholeNext();
  }
  im.still = !im.presenter->Present(*im.canvas, before, list, view) && !im.presenter->held();
  before.Clear();
  im.Drain();
}

bool SdlPlatform::CaptureCanvas(CanvasImage& out) {
  return impl_->Capture(View::Fit(static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight)), out);
}

bool SdlPlatform::CaptureWindow(CanvasImage& out) { return impl_->Capture(impl_->OutputView(safeArea), out); }

bool SdlPlatform::SaveWindowScreenshot(const std::string& path) {
  CanvasImage img;
  return CaptureWindow(img) && WritePng(img, path);
}

bool SdlPlatform::CapturePresented(CanvasImage& out) {
  auto& im = *impl_;
  if (!im.renderer) return false;
  const View v = im.OutputView(safeArea);
  out.width = v.targetW;
  out.height = v.targetH;
  out.pixels.assign(static_cast<std::size_t>(v.targetW) * v.targetH, 0);
  return im.presenter->ReadPresented(v, out.pixels.data());
}

void SdlPlatform::SetUnseenPictureSeconds(double seconds) {
  if (impl_->canvas) impl_->canvas->SetUnseenMs(static_cast<Uint64>(seconds * 1000));
}

void SdlPlatform::SetCoveredPictureSeconds(double seconds) {
  if (impl_->canvas) impl_->canvas->SetCoveredMs(static_cast<Uint64>(seconds * 1000));
}

void SdlPlatform::SetUnseenPictureBytes(std::size_t bytes) {
  if (impl_->canvas) impl_->canvas->SetUnseenBytes(bytes);
}

bool SdlPlatform::SaveScreenshot(const std::string& path) {
  CanvasImage img;
  return CaptureCanvas(img) && WritePng(img, path);
}

bool SdlPlatform::WritePng(CanvasImage& img, const std::string& path) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img.pixels.data(), img.width, img.height, 32, img.width * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  std::unique_lock lock(impl_->imageMu);
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  const std::string error = ok ? "" : IMG_GetError();
  lock.unlock();
  if (!ok) Debug("스크린샷을 저장할 수 없습니다: " + path + " (" + error + ")");
  SDL_FreeSurface(s);
  return ok;
}

void SdlPlatform::SetFullscreen(bool on) {
  if (!impl_->window) return;
  SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool SdlPlatform::fullscreen() const {
  return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool SdlPlatform::audioOpen() const {
  const auto mixer = impl_->CurrentMixer();
  return mixer && mixer->open();
}

const char* SdlPlatform::rendererName() const {
  static thread_local SDL_RendererInfo info;
  if (!impl_->renderer || SDL_GetRendererInfo(impl_->renderer, &info) != 0) return "none";
  return info.name;
}

std::uint64_t SdlPlatform::framesRendered() const {
  return impl_->presenter ? impl_->presenter->framesPresented() : 0;
}
std::size_t SdlPlatform::pictureTextureCount() const {
  return impl_->canvas ? impl_->canvas->pictureTextureCount() : 0;
}
std::size_t SdlPlatform::pictureTextureBytes() const {
  return impl_->canvas ? impl_->canvas->pictureTextureBytes() : 0;
}
std::size_t SdlPlatform::glyphTextureCount() const { return impl_->canvas ? impl_->canvas->glyphTextureCount() : 0; }

Picture SdlPlatform::MakePicture(int width, int height, const std::uint32_t* argb) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  for (int y = 0; y < height; ++y)
    std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch, argb + static_cast<std::size_t>(y) * width,
                static_cast<std::size_t>(width) * 4);
  auto pic = std::make_shared<PictureData>();
  pic->width = width;
  pic->height = height;
  pic->pixels = AdoptSurface(s);
  return pic;
}

const FontMetrics& SdlPlatform::fontMetrics() const { return impl_->fonts; }

std::unique_ptr<AudioChannel> SdlPlatform::CreateAudioChannel() {
  return std::make_unique<SdlAudioChannel>(impl_->StartAudio());
}

std::unique_ptr<VideoDecoder> SdlPlatform::CreateVideoDecoder() {
  return std::make_unique<FfmpegVideoDecoder>(impl_->fit);
}

bool SdlPlatform::DecodePicture(const std::string& path, PictureData& out, std::string& error) {
  int w = 0, h = 0;
  auto px = DecodePictureFile(path, out.fitToWindow ? impl_->fit->load() : 1.0f, impl_->imageMu, w, h, error);
  if (!px) return false;
  if (impl_->trim) TrimClearMargins(*px);
  out.width = w;
  out.height = h;
  out.pixels = std::move(px);
  return true;
}

bool SdlPlatform::DecodeAudio(const std::string& path, AudioClipData& out, std::string& error) {
  if (const auto mixer = impl_->CurrentMixer()) return mixer->Decode(path, out, error);
  return Mixer::DecodeSilently(path, out, error);
}

bool SdlPlatform::OpenAudioStream(const std::string& path, AudioClipData& out, std::string& error) {
  if (const auto mixer = impl_->CurrentMixer()) return mixer->OpenStream(path, out, error);
  return Mixer::DecodeSilently(path, out, error);
}

void SdlPlatform::SetNeverSleep(bool on) {
  neverSleep = on;
  if (!impl_->video || impl_->options.hidden) return;
  if (on) SDL_DisableScreenSaver();
  else SDL_EnableScreenSaver();
}

}  // namespace rt::sdl
