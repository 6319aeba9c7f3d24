/*
 * Draws into an in-memory RGBA byte buffer and saves it as PNG or JPEG. Shapes describe themselves
 * as a signed distance, negative inside, and hand it to FillSdf, which turns distance into edge
 * coverage and passes pixels to Blend. Text takes a face from Fonts, lets SDL_ttf render it, and
 * BlitSurface sends the glyph alpha through Blend as well. Clipping and alpha mixing therefore
 * live in Blend alone, and only Clear writes pixels without it. Rng is separate: it turns a name
 * into a repeatable number sequence.
 */
#include "tools/asset_gen/canvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>

namespace asset_gen {

namespace {

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// Projects p onto the line and clamps the position to the segment, so points past an end measure
// to that end. For a = (0,0), b = (10,0), p = (13,4), t is 1.3, clamped to 1, and the distance is
// 5. A zero-length segment uses t = 0, the distance to a.
float SegmentDistance(Vec p, Vec a, Vec b) {
  const float bx = b.x - a.x, by = b.y - a.y;
  const float len2 = bx * bx + by * by;
  float t = len2 > 0 ? ((p.x - a.x) * bx + (p.y - a.y) * by) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  return Length(p.x - (a.x + bx * t), p.y - (a.y + by * t));
}

float PolygonSdf(const std::vector<Vec>& pts, Vec p) {
  float d = 1e9f;
  bool inside = false;
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const Vec a = pts[j], b = pts[i];
    d = std::min(d, SegmentDistance(p, a, b));
    // Even-odd test: each edge that crosses the horizontal ray to the right of p flips `inside`.
    // The first comparison is true only when the ends lie on different sides of p.y, so horizontal
    // edges are skipped and the division never has a zero divisor.
    if (((b.y > p.y) != (a.y > p.y)) && (p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x)) inside = !inside;
  }
  return inside ? -d : d;
}

// An estimate of the distance, exact for circles: with rx = ry = 10 and a point 12 from the
// centre, k = 1.2, g = 0.12 and the result is 2. At the centre g is zero, so the smaller radius is
// returned as the depth instead.
float EllipseSdf(float px, float py, float rx, float ry) {
  const float k = Length(px / rx, py / ry);
  const float g = Length(px / (rx * rx), py / (ry * ry));
  if (g < 1e-6f) return -std::min(rx, ry);
  return k * (k - 1) / g;
}

}  // namespace

Color Hsl(float hue, float s, float l, float alpha) {
  // Wraps any hue into 0..360, negatives included: -30 becomes 330. The second fmod brings a sum
  // of 360 or more back into range.
  hue = std::fmod(std::fmod(hue, 360.0f) + 360.0f, 360.0f);
  const float c = (1 - std::fabs(2 * l - 1)) * s;
  const float x = c * (1 - std::fabs(std::fmod(hue / 60.0f, 2.0f) - 1));
  const float m = l - c / 2;
  float r = 0, g = 0, b = 0;
  if (hue < 60) r = c, g = x;
  else if (hue < 120) r = x, g = c;
  else if (hue < 180) g = c, b = x;
  else if (hue < 240) g = x, b = c;
  else if (hue < 300) r = x, b = c;
  else r = c, b = x;
  return {r + m, g + m, b + m, alpha};
}

Color Rgb(int r, int g, int b, float alpha) { return {r / 255.0f, g / 255.0f, b / 255.0f, alpha}; }

// ---- fonts ----

Fonts::Fonts(std::filesystem::path regular, std::filesystem::path bold)
    : regular_(std::move(regular)), bold_(std::move(bold)) {
  // SDL_ttf is started only if nothing else has done so. On an early return ok_ stays false and
  // error_ holds the reason, so check Ok() before drawing text.
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    error_ = std::string("SDL_ttf cannot start: ") + TTF_GetError();
    return;
  }
  if (TTF_Font* probe = TTF_OpenFont(regular_.c_str(), 20)) {
    TTF_CloseFont(probe);
  } else {
    error_ = "font cannot be opened: " + regular_.string() + " (" + TTF_GetError() + ")";
    return;
  }
  // A missing bold face is no reason to stop: the regular one labels just as well.
  if (TTF_Font* probe = TTF_OpenFont(bold_.c_str(), 20)) TTF_CloseFont(probe);
  else bold_ = regular_;
  ok_ = true;
}

Fonts::~Fonts() {
  for (auto& [key, font] : open_) TTF_CloseFont(font);
}

// Faces are cached by clamped size and weight, so sizes 3 and 8 share one face. The cache owns the
// pointer and the destructor closes it; callers must not. A failed open returns null and is not
// remembered, so the next call tries again.
TTF_Font* Fonts::Get(int size, bool bold) {
  size = std::clamp(size, 8, 400);
  auto key = std::make_pair(size, bold);
  if (auto it = open_.find(key); it != open_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont((bold ? bold_ : regular_).c_str(), size);
  if (f) open_[key] = f;
  return f;
}

// ---- canvas ----

Canvas::Canvas(int width, int height, Color fill) : w_(width), h_(height), px_(std::size_t(width) * height * 4) {
  Clear(fill);
}

// Overwrites every pixel, alpha included. Blend cannot do this, since drawing a transparent colour
// there changes nothing.
void Canvas::Clear(Color c) {
  const std::uint8_t r = std::uint8_t(std::lround(Clamp01(c.r) * 255)), g = std::uint8_t(std::lround(Clamp01(c.g) * 255)),
                     b = std::uint8_t(std::lround(Clamp01(c.b) * 255)), a = std::uint8_t(std::lround(Clamp01(c.a) * 255));
  for (std::size_t i = 0; i < px_.size(); i += 4) {
    px_[i] = r;
    px_[i + 1] = g;
    px_[i + 2] = b;
    px_[i + 3] = a;
  }
}

// Source-over mixing for straight alpha. Pixels outside the canvas are ignored, which lets shapes
// and text hang over the edges.
void Canvas::Blend(int x, int y, Color c, float coverage) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  const float sa = Clamp01(c.a) * Clamp01(coverage);
  if (sa <= 0) return;
  std::uint8_t* p = &px_[(std::size_t(y) * w_ + x) * 4];
  auto byte = [](float v) { return std::uint8_t(Clamp01(v) * 255.0f + 0.5f); };
  if (sa >= 0.999f) {
    p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b), p[3] = 255;
    return;
  }
  constexpr float k = 1.0f / 255.0f;
  const float da = p[3] * k;
  if (da >= 0.999f) {  // over an opaque pixel: a plain mix
    p[0] = byte(c.r * sa + p[0] * k * (1 - sa));
    p[1] = byte(c.g * sa + p[1] * k * (1 - sa));
    p[2] = byte(c.b * sa + p[2] * k * (1 - sa));
    return;
  }
  // The backdrop is partly transparent, so colours are weighted by their share of the resulting
  // alpha. Half-opaque red on an empty pixel gives oa = 0.5 and ws = 1, so the red stays pure
  // instead of darkening towards the empty pixel's black. oa is at least sa, which is above zero
  // here.
  const float oa = sa + da * (1 - sa);
  const float w = da * (1 - sa) / oa, ws = sa / oa;
  p[0] = byte(c.r * ws + p[0] * k * w);
  p[1] = byte(c.g * ws + p[1] * k * w);
  p[2] = byte(c.b * ws + p[2] * k * w);
  p[3] = byte(oa);
}

template <class Sdf>
void Canvas::FillSdf(float x0, float y0, float x1, float y1, Color c, Sdf&& sdf) {
  // The box grows by a pixel on each side to leave room for the soft rim, then is cut to the
  // canvas. Callers must pass bounds that cover the shape, because nothing outside them is tested.
  const int ix0 = std::max(0, int(std::floor(x0)) - 1), iy0 = std::max(0, int(std::floor(y0)) - 1);
  const int ix1 = std::min(w_ - 1, int(std::ceil(x1)) + 1), iy1 = std::min(h_ - 1, int(std::ceil(y1)) + 1);
  for (int y = iy0; y <= iy1; ++y)
    for (int x = ix0; x <= ix1; ++x) {
      // Measured at the pixel centre: a distance of -0.5 or less gives full coverage, 0 gives
      // half, 0.5 or more gives none.
      const float cov = Clamp01(0.5f - sdf(Vec{x + 0.5f, y + 0.5f}));
      if (cov > 0) Blend(x, y, c, cov);
    }
}

void Canvas::VerticalGradient(float x, float y, float w, float h, Color top, Color bottom) {
  const int iy0 = std::max(0, int(y)), iy1 = std::min(h_, int(y + h));
  const int ix0 = std::max(0, int(x)), ix1 = std::min(w_, int(x + w));
  for (int yy = iy0; yy < iy1; ++yy) {
    // Dividing by h - 1 makes the last row reach `bottom` exactly: with y = 0 and h = 5, rows 0 to
    // 4 use t = 0, 0.25, 0.5, 0.75, 1. The offset is taken from y, not from the clipped iy0, so a
    // rectangle starting above the canvas keeps its colours in place.
    const Color c = top.Mix(bottom, h > 1 ? (yy - y) / (h - 1) : 0);
    for (int xx = ix0; xx < ix1; ++xx) Blend(xx, yy, c, 1);
  }
}

void Canvas::HorizontalGradient(float x, float y, float w, float h, Color left, Color right) {
  const int iy0 = std::max(0, int(y)), iy1 = std::min(h_, int(y + h));
  const int ix0 = std::max(0, int(x)), ix1 = std::min(w_, int(x + w));
  for (int xx = ix0; xx < ix1; ++xx) {
    const Color c = left.Mix(right, w > 1 ? (xx - x) / (w - 1) : 0);
    for (int yy = iy0; yy < iy1; ++yy) Blend(xx, yy, c, 1);
  }
}

void Canvas::RoundRect(float x, float y, float w, float h, float radius, Color c) {
  const float hw = w / 2, hh = h / 2, cx = x + hw, cy = y + hh;
  // A radius over half the shorter side would turn the inner box inside out, so it is capped; a
  // large radius gives a pill shape. Zero gives the square corners Rect relies on.
  radius = std::min({radius, hw, hh});
  FillSdf(x, y, x + w, y + h, c, [&](Vec p) {
    const float qx = std::fabs(p.x - cx) - (hw - radius), qy = std::fabs(p.y - cy) - (hh - radius);
    // The first term measures distance outside the inner box, the second depth within it;
    // subtracting the radius pushes the edge out and rounds the corners.
    return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
  });
}

void Canvas::RoundRectFrame(float x, float y, float w, float h, float radius, float width, Color c) {
  const float hw = w / 2, hh = h / 2, cx = x + hw, cy = y + hh;
  radius = std::min({radius, hw, hh});
  FillSdf(x, y, x + w, y + h, c, [&](Vec p) {
    const float qx = std::fabs(p.x - cx) - (hw - radius), qy = std::fabs(p.y - cy) - (hh - radius);
    const float d = Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    // Keeps only the band from the edge inwards. With width 4, a point at d = -1 gives max(-1, -3)
    // = -1 and is filled; at d = -6 it gives max(-6, 2) = 2 and stays empty.
    return std::max(d, -d - width);
  });
}

void Canvas::Ellipse(float cx, float cy, float rx, float ry, Color c) {
  // EllipseSdf divides by both radii, so a flat ellipse is dropped before it gets there.
  if (rx <= 0 || ry <= 0) return;
  FillSdf(cx - rx, cy - ry, cx + rx, cy + ry, c, [&](Vec p) { return EllipseSdf(p.x - cx, p.y - cy, rx, ry); });
}

// The stroke is centred on r, half inside and half outside, unlike RoundRectFrame, which stays
// within its edge.
void Canvas::Ring(float cx, float cy, float r, float width, Color c) {
  FillSdf(cx - r - width, cy - r - width, cx + r + width, cy + r + width, c,
          [&](Vec p) { return std::fabs(Length(p.x - cx, p.y - cy) - r) - width / 2; });
}

void Canvas::Capsule(Vec a, Vec b, float radius, Color c) {
  FillSdf(std::min(a.x, b.x) - radius, std::min(a.y, b.y) - radius, std::max(a.x, b.x) + radius,
          std::max(a.y, b.y) + radius, c, [&](Vec p) { return SegmentDistance(p, a, b) - radius; });
}

void Canvas::Polygon(const std::vector<Vec>& pts, Color c) {
  if (pts.size() < 3) return;
  float x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
  for (const Vec& p : pts) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  FillSdf(x0, y0, x1, y1, c, [&](Vec p) { return PolygonSdf(pts, p); });
}

void Canvas::Arc(float cx, float cy, float r, float a0, float a1, float width, Color c) {
  const Vec e0{cx + r * std::cos(a0), cy + r * std::sin(a0)}, e1{cx + r * std::cos(a1), cy + r * std::sin(a1)};
  const float span = a1 - a0;
  FillSdf(cx - r - width, cy - r - width, cx + r + width, cy + r + width, c, [&](Vec p) {
    // The angle is measured from a0 and wrapped to one turn, so an arc may cross the point where
    // atan2 jumps. With a0 = 5.5 and a1 = 7, a point at angle 0.2 becomes about 0.98, within the
    // span of 1.5. This needs a1 >= a0.
    float ang = std::atan2(p.y - cy, p.x - cx) - a0;
    const float twoPi = 6.2831853f;
    ang = std::fmod(std::fmod(ang, twoPi) + twoPi, twoPi);
    if (ang <= span) return std::fabs(Length(p.x - cx, p.y - cy) - r) - width / 2;
    // Outside the span the nearest end point counts, which gives the stroke round caps.
    return std::min(Length(p.x - e0.x, p.y - e0.y), Length(p.x - e1.x, p.y - e1.y)) - width / 2;
  });
}

void Canvas::Heart(float cx, float cy, float size, Color c) {
  // Two lobes and a point, filled as one shape so a translucent heart has no seams.
  const float r = size * 0.3f;
  const Vec l{cx - r * 0.95f, cy - size * 0.12f}, rr{cx + r * 0.95f, cy - size * 0.12f};
  const std::vector<Vec> tip = {{cx - r * 1.85f, cy - size * 0.02f}, {cx + r * 1.85f, cy - size * 0.02f}, {cx, cy + size * 0.5f}};
  FillSdf(cx - size, cy - size, cx + size, cy + size, c, [&](Vec p) {
    const float d1 = Length(p.x - l.x, p.y - l.y) - r, d2 = Length(p.x - rr.x, p.y - rr.y) - r;
    // The smallest distance is the union of the three parts, so each pixel is blended once. At
    // size 100 the lobes have radius 30 and sit 28.5 either side of cx, so they overlap in the
    // middle.
    return std::min({d1, d2, PolygonSdf(tip, p)});
  });
}

void Canvas::Star(float cx, float cy, float outer, float inner, int points, Color c, float rotation) {
  std::vector<Vec> pts;
  for (int i = 0; i < points * 2; ++i) {
    // Starts a quarter turn back so the first point faces up, then alternates outer and inner
    // corners. Five points make ten corners 36 degrees apart.
    const float a = rotation - 1.5707963f + i * 3.14159265f / points;
    const float rad = i % 2 == 0 ? outer : inner;
    pts.push_back({cx + rad * std::cos(a), cy + rad * std::sin(a)});
  }
  Polygon(pts, c);
}

// ---- text ----

void Canvas::BlitSurface(void* s, int x, int y, Color tint, float revealRight, float fade) {
  auto* surf = static_cast<SDL_Surface*>(s);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return;
  SDL_LockSurface(argb);
  for (int sy = 0; sy < argb->h; ++sy) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + sy * argb->pitch);
    for (int sx = 0; sx < argb->w; ++sx) {
      // Only the alpha of the rendered text is used; the colour comes from `tint`. The top byte is
      // alpha in ARGB8888, and rows are stepped by pitch because they may be padded.
      float a = float(row[sx] >> 24) / 255.0f;
      if (a <= 0) continue;
      if (revealRight >= 0) {
        const float px = float(x + sx);
        if (px > revealRight) continue;
        // Alpha falls in a straight line to zero at the edge: with revealRight 100 and fade 24, a
        // pixel at 88 keeps half its alpha.
        if (fade > 0 && px > revealRight - fade) a *= (revealRight - px) / fade;
      }
      Blend(x + sx, y + sy, tint, a);
    }
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
}

int Canvas::LineHeight(Fonts& fonts, int size, bool bold) {
  TTF_Font* f = fonts.Get(size, bold);
  return f ? TTF_FontHeight(f) : size;
}

int Canvas::Text(Fonts& fonts, const std::string& text, float x, float y, TextStyle st, float maxWidth) {
  if (text.empty()) return 0;
  TTF_Font* f = fonts.Get(st.size, st.bold);
  if (!f) return 0;
  int tw = 0, th = 0;
  TTF_SizeUTF8(f, text.c_str(), &tw, &th);
  if (maxWidth > 0 && tw > maxWidth) {
    // Scales the size by the overshoot and measures again, since alignment needs the new width.
    // Text 400 wide at size 32 with a maxWidth of 200 drops to 16. The floor of 10 wins over
    // maxWidth, so very long text can still run past it.
    st.size = std::max(10, int(st.size * maxWidth / tw));
    f = fonts.Get(st.size, st.bold);
    if (!f) return 0;
    TTF_SizeUTF8(f, text.c_str(), &tw, &th);
  }
  float left = x;
  if (st.align == Align::Center) left = x - tw / 2.0f;
  else if (st.align == Align::Right) left = x - tw;
  const SDL_Color white{255, 255, 255, 255};
  if (st.outlineWidth > 0 && st.outline.a > 0) {
    // The outline goes down first so the fill covers its middle. Its surface is larger by the
    // outline width on every side, hence the shifted position. The face is shared through the
    // cache, so the outline must be set back to 0 or later text using it would be outlined too.
    TTF_SetFontOutline(f, st.outlineWidth);
    if (SDL_Surface* o = TTF_RenderUTF8_Blended(f, text.c_str(), white)) {
      BlitSurface(o, int(left) - st.outlineWidth, int(y) - st.outlineWidth, st.outline);
      SDL_FreeSurface(o);
    }
    TTF_SetFontOutline(f, 0);
  }
  if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), white)) {
    BlitSurface(s, int(left), int(y), st.color);
    SDL_FreeSurface(s);
  }
  return tw;
}

void Canvas::TextReveal(Fonts& fonts, const std::string& text, float cx, float y, TextStyle st, float fraction) {
  TTF_Font* f = fonts.Get(st.size, st.bold);
  if (!f || text.empty()) return;
  int tw = 0, th = 0;
  TTF_SizeUTF8(f, text.c_str(), &tw, &th);
  const float left = cx - tw / 2.0f;
  // The edge moves with the full text width and is shared by outline and fill, so both appear
  // together. Text 200 wide centred on 300 at fraction 0.5 is cut at 300. The style's align and
  // any width limit play no part here.
  const float edge = left + tw * Clamp01(fraction);
  const SDL_Color white{255, 255, 255, 255};
  if (st.outlineWidth > 0) {
    TTF_SetFontOutline(f, st.outlineWidth);
    if (SDL_Surface* o = TTF_RenderUTF8_Blended(f, text.c_str(), white)) {
      BlitSurface(o, int(left) - st.outlineWidth, int(y) - st.outlineWidth, st.outline, edge, 24);
      SDL_FreeSurface(o);
    }
    TTF_SetFontOutline(f, 0);
  }
  if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), white)) {
    BlitSurface(s, int(left), int(y), st.color, edge, 24);
    SDL_FreeSurface(s);
  }
}

namespace {

// PNG through libpng directly: SDL_image always compresses at zlib's default level, which is
// most of the generator's time on full-screen pictures; level 1 is several times faster and
// the flat placeholder colours still pack small.
bool SavePng(const std::filesystem::path& path, int w, int h, const std::uint8_t* px, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot open for writing";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info;
  // libpng reports errors by jumping back to this setjmp, which then returns non-zero. The failure
  // path falls through to the same clean-up as success, so the structs are destroyed and the file
  // closed either way.
  if (ok && setjmp(png_jmpbuf(png))) {
    ok = false;
  } else if (ok) {
    png_init_io(png, f);
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_SUB);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, const_cast<png_bytep>(px + std::size_t(y) * w * 4));
    png_write_end(png, nullptr);
  }
  if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  // Buffered bytes may only reach the disk at fclose, so a full disk can first show up here.
  if (std::fclose(f) != 0) ok = false;
  if (!ok) error = "PNG encoding failed";
  return ok;
}

}  // namespace

bool Canvas::Save(const std::filesystem::path& path, Format format, std::string& error) const {
  if (format == Format::Png) return SavePng(path, w_, h_, px_.data(), error);
  // The surface borrows the canvas's pixels without copying them, so it must not outlive px_.
  // RGBA32 means R, G, B, A in byte order on any machine, matching the buffer.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(px_.data()), w_, h_, 32, w_ * 4,
                                                       SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    error = SDL_GetError();
    return false;
  }
  // JPEG has no alpha: flatten onto black so a stray translucent pixel cannot turn odd.
  int rc = -1;
  if (SDL_Surface* flat = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 24, SDL_PIXELFORMAT_RGB24)) {
    SDL_FillRect(flat, nullptr, 0);
    SDL_BlitSurface(s, nullptr, flat, nullptr);
    rc = IMG_SaveJPG(flat, path.c_str(), 88);
    SDL_FreeSurface(flat);
  }
  if (rc != 0) error = IMG_GetError();
  SDL_FreeSurface(s);
  return rc == 0;
}

// ---- random ----

std::uint64_t HashName(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  // Reading bytes as unsigned keeps non-ASCII names hashing alike whether or not plain char is
  // signed. Changing this function changes every sequence seeded from a name.
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

Rng::Rng(const std::string& seed) : Rng(HashName(seed)) {}

// A SplitMix64 step: the state advances by a fixed odd constant and the output is a scrambled
// copy, so equal seeds give equal sequences.
std::uint64_t Rng::Next() {
  std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Keeps the top 24 bits, which a float holds exactly, as a fraction from 0 up to but not including
// 1.
float Rng::Uniform(float lo, float hi) { return lo + (hi - lo) * float(Next() >> 40) / float(1ull << 24); }

// Needs hi >= lo: with hi = lo - 1 the modulus would be zero. Int(1, 6) takes a remainder of 0 to
// 5 and adds 1.
int Rng::Int(int lo, int hi) { return lo + int(Next() % std::uint64_t(hi - lo + 1)); }

}  // namespace asset_gen
