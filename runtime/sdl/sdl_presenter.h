// Puts frames on the window: draws only what changed since the last frame presented and counts
// what it presents. A frame that changes a small part of the picture redraws that rectangle
// only, in a texture that keeps what the window shows, then copied to the window whole: a
// renderer's back buffer is not promised to keep its pixels past a present. Where it does keep
// them (seen on the first few small changes by reading them back), small changes are drawn
// straight into it and the texture goes. A frame that would show a picture still being decoded
// on need is held back for a moment: the window keeps the frame before until the picture is in,
// so a figure and the line that brings it appear together.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>

#include "runtime/draw_list.h"
#include "runtime/sdl/sdl_canvas.h"
#include "runtime/sdl/sdl_renderer.h"

namespace rt::sdl {

class Presenter {
 public:
  explicit Presenter(SDL_Renderer* renderer);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Presents `now` when it draws differently from `before` (or a whole frame is due); false
  // when nothing was presented: the picture being still, or the frame held back (held()).
  bool Present(CanvasRenderer& canvas, const DrawList& before, const DrawList& now, const View& view);
  // The last frame was not presented because it waited for a picture: it is not still.
  bool held() const { return held_; }
  // Maps `window` once the first frame is drawn, just before it is presented: the window comes
  // up showing the game.
  void ShowWithFirstFrame(SDL_Window* window) { showWith_ = window; }
  // The next frame is drawn whole: the window was resized, exposed, or its textures lost.
  void DrawWholeNext() { drawWhole_ = true; }
  std::uint64_t framesPresented() const { return frames_; }
  // The pixels last presented, as frames drawn in part left them; for tests.
  bool ReadPresented(const View& view, std::uint32_t* argb);

 private:
  SDL_Texture* Shown(const View& v);
  void CheckBackBufferKept(const SDL_Rect& part);
  void LogFrame(const CanvasRenderer& canvas);

  SDL_Renderer* r_;
  SDL_Window* showWith_ = nullptr;
  SDL_Texture* shown_ = nullptr;
  int shownW_ = 0, shownH_ = 0;
  enum class Kept { Unknown, Yes, No } kept_ = Kept::Unknown;
  int keptSeen_ = 0;
  bool drawWhole_ = true;
  bool held_ = false;
  Uint64 waitingSince_ = 0;  // ticks of the first frame held for the pictures awaited now; 0: none
  bool waitSpent_ = false;   // held as long as allowed: presented as they are until none is awaited
  std::uint64_t frames_ = 0;
  // GAME_FRAME_LOG names a file that gets a line per frame presented, for the benchmarks: the
  // wall-clock time (seconds since 1970), the count so far, the picture textures held, their
  // kilobytes, the glyph textures' kilobytes, and so far the textures made for pictures decoded
  // on need and the frames that had such a picture on screen still undecoded.
  std::FILE* frameLog_ = nullptr;
};

}  // namespace rt::sdl
