#include "runtime/sdl/sdl_presenter.h"

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "runtime/log.h"

namespace rt::sdl {

namespace {
// A change covering more of the window than this is drawn whole: clipping buys nothing then.
constexpr double kPartialShare = 0.5;
// Small changes seen kept in the back buffer before it is trusted to keep them.
constexpr int kKeptToTrust = 3;
// The longest frames wait for their pictures before they are presented without them: a decode
// that takes longer must not stop the window.
constexpr Uint64 kPictureWaitMs = 100;

// Whether the list shows, inside the window, a picture whose decode on need is still in flight:
// drawn now, the frame would have a hole where it goes.
bool AwaitsPicture(const DrawList& list, const View& v) {
  const SDL_Rect all{0, 0, v.targetW, v.targetH};
  for (const DrawItem& d : list.items) {
    if (d.kind != DrawItem::Kind::Picture || !d.picture) continue;
    const PictureData& p = *d.picture;
    if (!p.onNeed || !p.decoding || p.pixels || p.inTexture) continue;
    const SDL_Rect dst = (d.fillsScreen ? v.Cover() : v).Pixels(d.rect);
    if (SDL_HasIntersection(&dst, &all)) return true;
  }
  return false;
}
}  // namespace

Presenter::Presenter(SDL_Renderer* renderer) : r_(renderer) {
  if (const char* log = std::getenv("GAME_FRAME_LOG"); log && *log) {
    frameLog_ = std::fopen(log, "a");
    if (!frameLog_) Debug(std::string("프레임 기록 파일을 열 수 없습니다: ") + log);
  }
}

Presenter::~Presenter() {
  if (frameLog_) std::fclose(frameLog_);
  if (shown_) SDL_DestroyTexture(shown_);
}

bool Presenter::Present(CanvasRenderer& canvas, const DrawList& before, const DrawList& now, const View& v) {
  held_ = false;
  Rect area;
  if (!Damage(before, now, area) && !drawWhole_) return false;
  // The window's first frame is not held: there is no frame before it to keep showing.
  if (frames_ > 0 && AwaitsPicture(now, v)) {
    const Uint64 t = SDL_GetTicks64();
    if (waitingSince_ == 0) waitingSince_ = t;
    if (!waitSpent_ && t - waitingSince_ < kPictureWaitMs) {
      // What the window shows is older than `before`: the frame that ends the wait is drawn whole.
      drawWhole_ = true;
      held_ = true;
      return false;
    }
    waitSpent_ = true;
  } else {
    waitingSince_ = 0;
    waitSpent_ = false;
  }
  SDL_Rect part = v.Pixels(area);
  // Edges rounded outwards, and a pixel more for filtering at a scaled picture's border.
  part.x -= 2;
  part.y -= 2;
  part.w += 4;
  part.h += 4;
  const double share = static_cast<double>(part.w) * part.h / (static_cast<double>(v.targetW) * v.targetH);
  // A new texture (first frame, new window size) holds nothing yet: it is drawn whole.
  SDL_Texture* target = kept_ == Kept::Yes ? nullptr : Shown(v);
  const bool whole = drawWhole_ || share > kPartialShare;
  drawWhole_ = false;
  if (kept_ == Kept::Yes) {
    canvas.Draw(now, v, whole ? nullptr : &part);
  } else if (target && SDL_SetRenderTarget(r_, target) == 0) {
    canvas.Draw(now, v, whole ? nullptr : &part);
    SDL_SetRenderTarget(r_, nullptr);
    SDL_RenderCopy(r_, target, nullptr, nullptr);
  } else {
    canvas.Draw(now, v);
  }
  if (showWith_) SDL_ShowWindow(std::exchange(showWith_, nullptr));
  SDL_RenderPresent(r_);
  ++frames_;
  LogFrame(canvas);
  // Decoded copies are large and were mostly made on a loader thread, whose heap keeps freed
  // pages unless asked: the memory a texture took over is given back.
  if (canvas.TakeFreedCopies()) malloc_trim(0);
  if (kept_ == Kept::Unknown && !whole && shown_) CheckBackBufferKept(part);
  return true;
}

SDL_Texture* Presenter::Shown(const View& v) {
  if (shown_ && shownW_ == v.targetW && shownH_ == v.targetH) return shown_;
  if (shown_) SDL_DestroyTexture(shown_);
  shown_ = NewTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, v.targetW, v.targetH);
  shownW_ = v.targetW;
  shownH_ = v.targetH;
  drawWhole_ = true;
  if (shown_) SDL_SetTextureBlendMode(shown_, SDL_BLENDMODE_NONE);
  return shown_;
}

// After a present of a small change: whether the back buffer still holds what was presented in
// that rectangle (which differs from the frame before, so an older buffer cannot pass for it).
void Presenter::CheckBackBufferKept(const SDL_Rect& part) {
  SDL_Rect r;
  const SDL_Rect all{0, 0, shownW_, shownH_};
  if (!SDL_IntersectRect(&part, &all, &r)) return;
  std::vector<Uint32> back(static_cast<std::size_t>(r.w) * r.h), want(back.size());
  bool ok = SDL_RenderReadPixels(r_, &r, SDL_PIXELFORMAT_ARGB8888, back.data(), r.w * 4) == 0;
  ok = ok && SDL_SetRenderTarget(r_, shown_) == 0;
  ok = ok && SDL_RenderReadPixels(r_, &r, SDL_PIXELFORMAT_ARGB8888, want.data(), r.w * 4) == 0;
  SDL_SetRenderTarget(r_, nullptr);
  if (!ok || back != want) {
    kept_ = Kept::No;
    return;
  }
  if (++keptSeen_ < kKeptToTrust) return;
  kept_ = Kept::Yes;
  SDL_DestroyTexture(shown_);
  shown_ = nullptr;
  shownW_ = shownH_ = 0;
}

bool Presenter::ReadPresented(const View& v, std::uint32_t* argb) {
  const bool ok = (!shown_ || SDL_SetRenderTarget(r_, shown_) == 0) &&
                  SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb, v.targetW * 4) == 0;
  SDL_SetRenderTarget(r_, nullptr);
  return ok;
}

void Presenter::LogFrame(const CanvasRenderer& canvas) {
  if (!frameLog_) return;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  std::fprintf(frameLog_, "%.6f %llu %zu %zu %zu %llu %llu\n", std::chrono::duration<double>(now).count(),
               static_cast<unsigned long long>(frames_), canvas.pictureTextureCount(),
               canvas.pictureTextureBytes() >> 10, canvas.glyphBytes() >> 10,
               static_cast<unsigned long long>(canvas.onNeedTexturesMade()),
               static_cast<unsigned long long>(canvas.framesMissingAPicture()));
  std::fflush(frameLog_);
}

}  // namespace rt::sdl
