// Pieces the SDL backend's sources share: the pixels a picture keeps, and the mapping from the
// canvas (1920x1080, origin at the centre, y up) onto the pixels of a render target.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "runtime/assets_types.h"
#include "runtime/math.h"

namespace rt::sdl {

// What PictureData::pixels holds in this backend: an ARGB8888 surface, and whether every pixel
// is opaque (such pictures are copied without blending, which the software renderer does fast).
struct SurfacePixels {
  SDL_Surface* surface = nullptr;
  bool opaque = false;
  std::string file;  // the file it was decoded from, if any: it can be decoded again whole
  // Cut down to the box around its visible pixels (TrimClearMargins): the surface is the part of
  // a decoded picture of fullW x fullH pixels at boxX, boxY. fullW is 0 when it is the whole.
  int fullW = 0, fullH = 0;
  int boxX = 0, boxY = 0;
  explicit SurfacePixels(SDL_Surface* s);
  ~SurfacePixels();
  SurfacePixels(const SurfacePixels&) = delete;
  SurfacePixels& operator=(const SurfacePixels&) = delete;
};

inline const SurfacePixels* PixelsOf(const PictureData& p) {
  return static_cast<const SurfacePixels*>(p.pixels.get());
}

// Takes ownership of `s` (any format); converts it to ARGB8888. Null when it cannot.
std::shared_ptr<SurfacePixels> AdoptSurface(SDL_Surface* s);
// The same for a surface known to be ARGB8888 already (made so by this code): not converted.
std::shared_ptr<SurfacePixels> AdoptArgbSurface(SDL_Surface* s);

// Every texture of the backend is made through these, which leave the renderer's kept state
// true to the driver's (see the definition). Null when SDL cannot make one.
SDL_Texture* NewTexture(SDL_Renderer* r, Uint32 format, int access, int w, int h);
SDL_Texture* NewTexture(SDL_Renderer* r, SDL_Surface* s);

// Canvas to target pixels: scaled to fit the target less its insets (the safe area) and
// centred there; what is left over is bars.
struct View {
  float scale = 1;
  float ox = 0, oy = 0;  // target pixel of the canvas's upper-left corner
  int targetW = static_cast<int>(kCanvasWidth), targetH = static_cast<int>(kCanvasHeight);

  static View Fit(int w, int h, float top = 0, float right = 0, float bottom = 0, float left = 0) {
    View v;
    v.targetW = w;
    v.targetH = h;
    // Insets that leave no room are ignored rather than shrinking the canvas to nothing.
    const float aw = static_cast<float>(w) - left - right, ah = static_cast<float>(h) - top - bottom;
    if (aw < 1 || ah < 1) return Fit(w, h);
    v.scale = std::min(aw / kCanvasWidth, ah / kCanvasHeight);
    v.ox = left + (aw - kCanvasWidth * v.scale) / 2;
    v.oy = top + (ah - kCanvasHeight * v.scale) / 2;
    return v;
  }
  // The same canvas centre, scaled up until the canvas covers the whole target: where the
  // pictures of the whole stage are drawn, so they fill the bars.
  View Cover() const {
    View v = *this;
    const float cx = ox + kCanvasWidth * scale / 2, cy = oy + kCanvasHeight * scale / 2;
    const float halfW = std::max(cx, static_cast<float>(targetW) - cx);
    const float halfH = std::max(cy, static_cast<float>(targetH) - cy);
    v.scale = std::max({scale, 2 * halfW / kCanvasWidth, 2 * halfH / kCanvasHeight});
    v.ox = cx - kCanvasWidth * v.scale / 2;
    v.oy = cy - kCanvasHeight * v.scale / 2;
    return v;
  }
  float X(float cx) const { return ox + (cx + kCanvasWidth / 2) * scale; }
  float Y(float cy) const { return oy + (kCanvasHeight / 2 - cy) * scale; }
  // A canvas rectangle (lower-left corner, y up) as whole pixels; edges are rounded one by one so
  // neighbouring rectangles tile without gaps.
  SDL_Rect Pixels(const Rect& r) const {
    const int x0 = static_cast<int>(std::lround(X(r.x))), x1 = static_cast<int>(std::lround(X(r.x + r.w)));
    const int y0 = static_cast<int>(std::lround(Y(r.y + r.h))), y1 = static_cast<int>(std::lround(Y(r.y)));
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
  }
  SDL_Rect CanvasPixels() const {
    return Pixels(Rect{-kCanvasWidth / 2, -kCanvasHeight / 2, kCanvasWidth, kCanvasHeight});
  }
  Vec2 ToCanvas(float px, float py) const {
    return Vec2{(px - ox) / scale - kCanvasWidth / 2, kCanvasHeight / 2 - (py - oy) / scale};
  }
};

inline Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

}  // namespace rt::sdl
