// Draws a frame's draw list with an SDL_Renderer: pictures from per-picture textures (with
// pre-scaled copies for pictures that keep their size on screen), text glyph by glyph at the
// shared layout's positions, weather from the list's particles.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/draw_list.h"
#include "runtime/sdl/sdl_canvas.h"
#include "runtime/sdl/sdl_text.h"
#include "runtime/sdl/sdl_weather.h"

namespace rt::sdl {

class CanvasRenderer {
 public:
  CanvasRenderer(SDL_Renderer* renderer, const TtfFonts& fonts);
  ~CanvasRenderer();
  CanvasRenderer(const CanvasRenderer&) = delete;
  CanvasRenderer& operator=(const CanvasRenderer&) = delete;

  // Draws onto the current target: clears it black, clips to the canvas. Drawing a list again
  // (a screenshot) draws the same picture: the list carries everything, particles included.
  // With `only`, the target keeps its pixels outside that rectangle (target pixels): the items
  // are drawn clipped to it, which paints the same pixels there as a whole frame would.
  void Draw(const DrawList& list, const View& view, const SDL_Rect* only = nullptr);
  // The texture of a picture whose last holder let go.
  void Release(std::uint64_t pictureId);
  // Draws as Draw does, except that a picture whose texture was made smaller to fit the window
  // and is drawn larger here is decoded again whole for it (on this thread, by `decodeWhole`):
  // a canvas-sized screenshot shows every picture as its file has it. The whole copies stay
  // until ReleaseWholeCopies, once the target was read.
  void DrawWhole(const DrawList& list, const View& view);
  void ReleaseWholeCopies();
  std::function<std::shared_ptr<SurfacePixels>(const std::string& file)> decodeWhole;
  // What the loaders decode the largest pictures to fit (see SdlPlatform): a picture drawn
  // larger than its texture is decoded again at this, or whole when that is not enough.
  void SetFit(float fit) { fit_ = fit; }

  std::size_t pictureTextureCount() const { return textures_.size(); }
  bool software() const { return software_; }
  std::size_t glyphBytes() const { return glyphs_.bytes(); }
  // Pixels the picture textures hold, 4 bytes each (their scaled copies left out).
  std::size_t pictureTextureBytes() const;
  void SetUnseenMs(Uint64 ms) { unseenMs_ = ms; }
  void SetCoveredMs(Uint64 ms) { coveredMs_ = ms; }
  // Decodes a picture file now, on this thread, as the loaders would (fitted to the window when
  // asked): a picture whose texture went while it lay under an opaque cover is back for the frame
  // that shows it again.
  std::function<std::shared_ptr<SurfacePixels>(const std::string& file, bool fit)> decodeNow;
  void SetUnseenBytes(std::size_t bytes) { unseenBytes_ = bytes; }
  // Whether decoded copies were let go of since the last call.
  bool TakeFreedCopies() { return std::exchange(freedCopies_, false); }
  std::size_t glyphTextureCount() const { return glyphs_.size(); }
  // Textures made for pictures decoded on need (each after a decode), and frames that had a
  // picture on screen with nothing to draw it from yet (a decode still on its way), so far.
  std::uint64_t onNeedTexturesMade() const { return onNeedMade_; }
  std::uint64_t framesMissingAPicture() const { return framesMissing_; }

 private:
  // A copy of a picture at the pixel size and tint it is drawn with, for the software renderer,
  // which copies such a copy far faster (and better filtered) than it scales and tints.
  struct Scaled {
    int w = 0, h = 0;
    std::uint32_t tint = 0xFFFFFFFF;  // ARGB bytes baked in
    SDL_Texture* texture = nullptr;  // null until the size was asked for on two frames
    std::uint64_t firstAsked = 0, lastUse = 0;
  };
  struct Entry {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    int w = 0, h = 0;  // the texture's pixels
    // The decoded picture the texture holds the visible box of (at boxX, boxY), or all of.
    int fullW = 0, fullH = 0;
    int boxX = 0, boxY = 0;
    bool trimmed() const { return w != fullW || h != fullH; }
    bool opaque = false;
    bool changing = false;  // its pixels have changed (video): no scaled copies
    std::vector<Scaled> scaled;
    // A picture decoded on need, whose texture goes when it has not been drawn for a while.
    std::weak_ptr<PictureData> onNeed;
    Uint64 lastDrawn = 0;  // SDL ticks
    std::uint64_t drawnFrame = 0;
    // Made smaller than the picture to fit the window: its file, to decode it again larger.
    bool fitted = false;
    bool askedLarger = false;
    std::string file;  // also kept for a picture decoded on need: it can be decoded again now
    Uint64 coveredSince = 0;  // SDL ticks since it lay under an opaque cover; 0 while it shows
  };
  // A picture decoded on need whose texture went while covered: decoded again when it shows.
  struct Covered {
    std::string file;
    bool fit = false;
  };

  void DrawPicture(const DrawItem& d, const View& view);
  // A fitted picture drawn larger than its texture: decoded again larger for the next frames,
  // or (drawing whole) now, for this draw only.
  struct Whole {
    SDL_Texture* texture = nullptr;
    bool opaque = false;
  };
  const Whole* Larger(Entry& e, PictureData& p, const SDL_Rect& dst);
  void DrawRect(const DrawItem& d, const View& view);
  void DrawText(const DrawItem& d, const View& view);
  Entry* EntryFor(const Picture& p);
  void EvictUnseen();
  std::size_t FirstShown(const DrawList& list, const View& view, const View& cover, const SDL_Rect& canvas);
  void ReleaseCovered(const DrawList& list, std::size_t firstShown, Uint64 now);
  void Uncover(const DrawList& list, std::size_t firstShown);
  SDL_Texture* ScaledFor(Entry& e, const SurfacePixels& px, int w, int h, std::uint32_t tint);
  static void DestroyEntry(Entry& e);
  static bool SameShape(const Entry& e, const SurfacePixels& px);
  static void TakeShape(Entry& e, const SurfacePixels& px);

  SDL_Renderer* r_;
  bool software_ = false;
  GlyphCache glyphs_;
  WeatherRenderer weather_;
  std::unordered_map<std::uint64_t, Entry> textures_;
  float fit_ = 1;
  bool whole_ = false;
  std::unordered_map<std::uint64_t, Whole> wholeCopies_;
  std::uint64_t frame_ = 0;
  bool freedCopies_ = false;
  std::uint64_t onNeedMade_ = 0, framesMissing_ = 0;
  bool missing_ = false;  // this frame
  // A picture not drawn for this long gives its texture back; drawing it again decodes it again
  // (a few milliseconds on a loader thread, the element showing its old picture meanwhile).
  // Long enough that a face or an emoticon used a line or two apart stays.
  Uint64 unseenMs_ = 10000;
  // But only so many pixels of pictures off screen stay meanwhile (4 bytes each), the ones drawn
  // longest ago going first: a busy stretch (backgrounds, bodies, phone screens in turn) would
  // otherwise keep every picture of the last seconds, and a small face or emoticon stays all the
  // same. About one background at the window's size.
  std::size_t unseenBytes_ = 4u << 20;
  // Pictures decoded on need that lie this long under a picture or box painting the whole window
  // opaque (the background and the bodies under an event picture) give their textures back;
  // shown again, they are decoded on the spot for that frame. Long enough that a curtain drawn
  // over a change of scene keeps what it covers.
  Uint64 coveredMs_ = 3000;
  std::unordered_map<std::uint64_t, Covered> covered_;
};

}  // namespace rt::sdl
