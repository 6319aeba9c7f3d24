/*
 * Draws one frame of weather from the particles of a WeatherFrame: snow as tinted sprites, rain
 * and showers as streaks, smoke as a low-resolution density field coloured into one streaming
 * texture. Draw is the entry: it makes sure the textures belong to the renderer it is given, lays
 * the darkening under snow and rain, then hands over to the routine for the kind. The particles
 * are only read here, and what moves at draw time (sway, drifting grain) is worked out from the
 * frame's time. The software renderer gets its own path for rain and smoke, chosen by a flag set
 * along with the textures. Scratch buffers are members, so their memory is reused from frame to
 * frame.
 */
#include "runtime/sdl/sdl_weather.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string_view>

namespace rt::sdl {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kFlakeTexture = 32;
constexpr int kFieldW = 320, kFieldH = 180;  // 6 canvas units a cell
// This width serves both axes, so kFieldW and kFieldH must keep the canvas's proportions or the
// field no longer matches its height.
constexpr float kCell = kCanvasWidth / kFieldW;
constexpr int kNoiseTile = 128;
// With 128 samples to a tile, a sample covers about 5.6 units, slightly finer than a field cell.
constexpr float kNoiseSpan = 720;  // canvas units one noise tile covers

float Smooth(float t) { return t * t * (3 - 2 * t); }

// Value noise on a small lattice, summed over octaves: the grain of the smoke.
float Lattice(int x, int y, int period) {
  // The double remainder brings negative coordinates into range too: with period 4, -1 gives -1,
  // then 3. This wrapping is what makes the noise repeat without a seam.
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  // The hash must stay unsigned: its products overflow on purpose, and unsigned overflow wraps
  // where signed would be undefined.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}
float Noise(float x, float y, int period) {
  // Floor, not a cast, so that the fractions stay in 0..1 for negative coordinates as well.
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float fx = Smooth(x - static_cast<float>(ix)), fy = Smooth(y - static_cast<float>(iy));
  const float a = Lattice(ix, iy, period), b = Lattice(ix + 1, iy, period);
  const float c = Lattice(ix, iy + 1, period), d = Lattice(ix + 1, iy + 1, period);
  return Lerp(Lerp(a, b, fx), Lerp(c, d, fx), fy);
}
// Takes x and y in tiles. Each octave's frequency equals its lattice period, so x = 1 reads the
// same lattice points as x = 0 (1 * 4 wraps to 0) and the sum tiles. Dividing by the summed
// amplitudes, 0.9375 for four octaves, brings the result back to 0..1.
float Fbm(float x, float y) {
  float sum = 0, amp = 0.5f, norm = 0;
  int period = 4;
  for (int o = 0; o < 4; ++o) {
    sum += amp * Noise(x * static_cast<float>(period), y * static_cast<float>(period), period);
    norm += amp;
    amp *= 0.5f;
    period *= 2;
  }
  return sum / norm;
}

// White with an alpha shape, tinted by the colour mods when drawn.
SDL_Texture* MakeSprite(SDL_Renderer* r, int size, float edgePower) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  const float half = static_cast<float>(size) / 2;
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < size; ++x) {
      // Distances are taken from pixel centres, so the sprite is symmetric: at size 32 the first
      // and last columns lie at -0.97 and +0.97.
      const float dx = (static_cast<float>(x) + 0.5f - half) / half, dy = (static_cast<float>(y) + 0.5f - half) / half;
      const float d = std::sqrt(dx * dx + dy * dy);
      // The test also keeps a negative base out of pow, which would give NaN for a fractional
      // power in the corners.
      float a = d >= 1 ? 0 : std::pow(1 - d, edgePower);
      const auto ab = static_cast<Uint32>(std::lround(Clamp01(a) * 255));
      // Transparent pixels are white too, so linear filtering does not bleed a dark rim into the
      // flake's edge.
      row[x] = ab << 24 | 0xFFFFFFu;
    }
  }
  SDL_Texture* t = NewTexture(r, s);
  SDL_FreeSurface(s);
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

// Two ARGB pixels mixed by f/256, two channels at a time.
inline Uint32 Mix(Uint32 a, Uint32 b, Uint32 f) {
  // f runs from 0 to 256. Each channel has eight spare bits above it, so a product with a weight
  // cannot spill into its neighbour. For channels 100 and 200 with f = 64: (100 * 192 + 200 * 64)
  // >> 8 = 125. Alpha and green are shifted down before the product, which leaves their results
  // already in place, so they are only masked.
  const Uint32 g = 256 - f;
  const Uint32 rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  const Uint32 ag = (((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
  return rb | ag;
}

}  // namespace

// Has to run while the renderer is still alive, since SDL destroys a renderer's textures along
// with it.
WeatherRenderer::~WeatherRenderer() {
  for (SDL_Texture* t : {flake_, haze_})
    if (t) SDL_DestroyTexture(t);
}

// Does its work only when the renderer changes. The haze texture is just forgotten here, as
// DrawSmoke makes it at the size it needs; the noise is plain memory, so it is computed once and
// outlives a change of renderer. A flake that could not be made is not tried again for the same
// renderer, and DrawSnow then draws nothing.
void WeatherRenderer::MakeTextures(SDL_Renderer* r) {
  if (texturesOf_ == r) return;
  for (SDL_Texture* t : {flake_, haze_})
    if (t) SDL_DestroyTexture(t);
  haze_ = nullptr;
  hazeW_ = hazeH_ = 0;
  texturesOf_ = r;
  SDL_RendererInfo info;
  // Must be known before the flake's scale mode is chosen below.
  software_ = SDL_GetRendererInfo(r, &info) == 0 && std::string_view(info.name) == "software";
  flake_ = MakeSprite(r, kFlakeTexture, 1.6f);
  // The software renderer filters only through scratch surfaces, far too slow for particles.
  if (flake_) SDL_SetTextureScaleMode(flake_, software_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  if (noise_.empty()) {
    noise_.resize(static_cast<std::size_t>(kNoiseTile) * kNoiseTile);
    for (int y = 0; y < kNoiseTile; ++y)
      for (int x = 0; x < kNoiseTile; ++x)
        noise_[static_cast<std::size_t>(y) * kNoiseTile + x] =
            Fbm(static_cast<float>(x) / kNoiseTile, static_cast<float>(y) / kNoiseTile);
  }
}

void WeatherRenderer::Draw(SDL_Renderer* r, const DrawItem& d, const View& view) {
  // The item must carry a weather frame; the pointer is not tested.
  const WeatherFrame& w = *d.weather;
  MakeTextures(r);
  const Color& c = d.color;
  // How far the item is faded relative to the weather's own tint, so the darkening fades with it:
  // a tint alpha of 0.8 drawn at 0.4 gives 0.5, and a darkening of 0.3 becomes 0.15. A fully
  // transparent tint gives 0 instead of a division by zero.
  const float fade = w.tint.a > 0 ? c.a / w.tint.a : 0;
  // Smoke is left out because DrawSmoke blends the darkening into the haze itself; filling here as
  // well would darken the picture twice.
  if (w.darkening > 0 && fade > 0 && w.kind != WeatherKind::Smoke) {
    const SDL_Rect all = view.CanvasPixels();
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 0, 0, 0, ToByte(w.darkening * fade));
    SDL_RenderFillRect(r, &all);
  }
  switch (w.kind) {
    case WeatherKind::Snow: DrawSnow(r, w, c, view); break;
    case WeatherKind::Rain:
    case WeatherKind::Shower: DrawRain(r, w, c, view); break;
    case WeatherKind::Smoke: DrawSmoke(r, w, c, view, w.darkening * fade); break;
  }
}

void WeatherRenderer::DrawSnow(SDL_Renderer* r, const WeatherFrame& w, const Color& c, const View& v) {
  const Vec2 shift = w.shift;
  if (!flake_) return;
  SDL_SetTextureColorMod(flake_, ToByte(c.r), ToByte(c.g), ToByte(c.b));
  const float t = static_cast<float>(w.time);
  for (const WeatherParticle& p : w.particles) {
    // Depth makes a flake larger, quicker to sway and more opaque: at size 1 the radius goes from
    // 2.25 at depth 0 to 6.25 at depth 1.
    const float radius = 5 * w.size * (0.45f + 0.8f * p.depth);
    const float sway = std::sin(t * (0.7f + p.depth) + p.phase) * 18 * w.size;
    const float x = p.x + sway + shift.x, y = p.y + shift.y;
    // Canvas y points up and SDL's down, so the top edge of the rectangle is y + radius.
    const SDL_FRect dst{v.X(x - radius), v.Y(y + radius), 2 * radius * v.scale, 2 * radius * v.scale};
    SDL_SetTextureAlphaMod(flake_, ToByte(c.a * (0.45f + 0.55f * p.depth)));
    SDL_RenderCopyF(r, flake_, nullptr, &dst);
  }
}

void WeatherRenderer::DrawRain(SDL_Renderer* r, const WeatherFrame& w, const Color& c, const View& v) {
  const Vec2 shift = w.shift;
  // Degrees, counter-clockwise from the right with y up: 270 falls straight down.
  const float rad = w.direction * kPi / 180;
  const float dx = std::cos(rad), dy = std::sin(rad);
  // Without a set length a streak is as long as the way covered in 0.04 seconds: a speed of 1000
  // gives 40 units, which depth then shortens to no less than 22 for plain rain.
  const float baseLength = w.streakLength > 0 ? w.streakLength : w.speed * 0.04f;
  const bool shower = w.kind == WeatherKind::Shower;
  const Uint8 cr = ToByte(c.r), cg = ToByte(c.g), cb = ToByte(c.b);
  auto alpha = [&](const WeatherParticle& p) {
    return c.a * (shower ? 0.45f + 0.55f * p.depth : 0.3f + 0.5f * p.depth);
  };
  auto length = [&](const WeatherParticle& p) {
    return baseLength * (0.55f + 0.45f * p.depth) * (shower ? 1.15f : 1.0f);
  };
  if (software_) {
    // Thin triangles cost the software rasteriser their whole bounding box; lines do not. A
    // bright head and a faint tail stand in for the fading streak.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (const WeatherParticle& p : w.particles) {
      const float hx = p.x + shift.x, hy = p.y + shift.y, len = length(p);
      // The bright part covers the first 45% of the streak behind the head; the rest is drawn at
      // 40% of its alpha.
      const float mx = hx - dx * len * 0.45f, my = hy - dy * len * 0.45f;
      const float tx = hx - dx * len, ty = hy - dy * len;
      const float a = alpha(p);
      SDL_SetRenderDrawColor(r, cr, cg, cb, ToByte(a));
      SDL_RenderDrawLineF(r, v.X(hx), v.Y(hy), v.X(mx), v.Y(my));
      SDL_SetRenderDrawColor(r, cr, cg, cb, ToByte(a * 0.4f));
      SDL_RenderDrawLineF(r, v.X(mx), v.Y(my), v.X(tx), v.Y(ty));
    }
    return;
  }
  // All streaks go into one geometry call, four vertices and two triangles each. Clearing keeps
  // the capacity of earlier frames.
  vertices_.clear();
  indices_.clear();
  vertices_.reserve(w.particles.size() * 4);
  indices_.reserve(w.particles.size() * 6);
  for (const WeatherParticle& p : w.particles) {
    const float len = length(p);
    // At least a pixel wide, or thin streaks vanish between pixels.
    const float half = std::max(w.size * (0.6f + 0.9f * p.depth), 0.6f / v.scale);
    const float hx = p.x + shift.x, hy = p.y + shift.y;  // head of the streak
    const float tx = hx - dx * len, ty = hy - dy * len;
    // The direction turned by a quarter and scaled to half the width, to offset both ends
    // sideways.
    const float nx = -dy * half, ny = dx * half;
    const int base = static_cast<int>(vertices_.size());
    // The tail has the head's colour with alpha 0, so the interpolation between them changes only
    // the alpha.
    const SDL_Color head{cr, cg, cb, ToByte(alpha(p))}, tail{cr, cg, cb, 0};
    vertices_.push_back(SDL_Vertex{{v.X(hx + nx), v.Y(hy + ny)}, head, {0, 0}});
    vertices_.push_back(SDL_Vertex{{v.X(hx - nx), v.Y(hy - ny)}, head, {0, 0}});
    vertices_.push_back(SDL_Vertex{{v.X(tx - nx), v.Y(ty - ny)}, tail, {0, 0}});
    vertices_.push_back(SDL_Vertex{{v.X(tx + nx), v.Y(ty + ny)}, tail, {0, 0}});
    // Offsets go by the push order above: 0 and 1 at the head, 2 and 3 at the tail, with the
    // diagonal 0-2 shared.
    for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
  }
  if (vertices_.empty()) return;
  SDL_RenderGeometry(r, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
}

void WeatherRenderer::DrawSmoke(SDL_Renderer* r, const WeatherFrame& w, const Color& c, const View& v,
                                float darkening) {
  const Vec2 shift = w.shift;
  // 1. The haze density of each cell: puffs as soft discs that fade in and out over their life.
  field_.assign(static_cast<std::size_t>(kFieldW) * kFieldH, 0);
  for (const WeatherParticle& p : w.particles) {
    // Zero at birth, full at half the life and zero again at its end, so puffs neither pop in nor
    // vanish at once.
    const float life = std::sin(kPi * std::clamp(p.age / p.life, 0.0f, 1.0f));
    const float peak = life * (0.45f + 0.55f * p.depth);
    if (peak <= 0) continue;
    const float radius = 260 * w.size * (0.6f + 0.8f * p.depth) / kCell;
    // From canvas units, with the origin in the centre and y up, to cells from the top left: x = 0
    // lands at cell 160.
    const float fx = (p.x + shift.x + kCanvasWidth / 2) / kCell, fy = (kCanvasHeight / 2 - p.y - shift.y) / kCell;
    // Clipped to the field, so the writes below stay inside it; a puff wholly past the right or
    // bottom edge gets an empty range.
    const int x0 = std::max(0, static_cast<int>(fx - radius)), x1 = std::min(kFieldW - 1, static_cast<int>(fx + radius));
    const int y0 = std::max(0, static_cast<int>(fy - radius)), y1 = std::min(kFieldH - 1, static_cast<int>(fy + radius));
    const float inv = 1 / (radius * radius);
    for (int y = y0; y <= y1; ++y) {
      const float ddy = (static_cast<float>(y) + 0.5f - fy) * (static_cast<float>(y) + 0.5f - fy);
      float* row = &field_[static_cast<std::size_t>(y) * kFieldW];
      for (int x = x0; x <= x1; ++x) {
        const float ddx = static_cast<float>(x) + 0.5f - fx;
        const float d2 = (ddx * ddx + ddy) * inv;
        // The squared falloff reaches the rim with no slope, so no edge shows: halfway out d2 is
        // 0.25 and the weight 0.56. Overlapping puffs add up and are capped at 1 later.
        if (d2 < 1) row[x] += peak * (1 - d2) * (1 - d2);
      }
    }
  }
  // 2. Grain that drifts with the haze, then the cell's colour and alpha: the haze over the
  // darkened picture, as one blend.
  const float rad = w.direction * kPi / 180;
  // The grain moves at half of w.speed. The offset is subtracted from x but added to y below,
  // because rows count downwards while the direction has y up.
  const float drift = static_cast<float>(w.time) * w.speed * 0.5f;
  const float ox = std::cos(rad) * drift, oy = std::sin(rad) * drift;
  const float haze = c.a, dark = darkening;
  const SDL_Rect all = v.CanvasPixels();
  // The software path needs a texture of exactly the output's size; at least 1, as SDL refuses an
  // empty texture.
  const int tw = software_ ? std::max(1, all.w) : kFieldW;
  const int th = software_ ? std::max(1, all.h) : kFieldH;
  // After a failed creation haze_ is null, so the next draw tries again even at the same size.
  if (!haze_ || hazeW_ != tw || hazeH_ != th) {
    if (haze_) SDL_DestroyTexture(haze_);
    haze_ = NewTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, tw, th);
    hazeW_ = tw;
    hazeH_ = th;
    if (!haze_) return;
    SDL_SetTextureBlendMode(haze_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(haze_, software_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  }
  cells_.resize(static_cast<std::size_t>(kFieldW) * kFieldH);
  Uint32* cells = cells_.data();
  for (int y = 0; y < kFieldH; ++y)
    for (int x = 0; x < kFieldW; ++x) {
      float h = std::min(1.0f, field_[static_cast<std::size_t>(y) * kFieldW + x]);
      if (w.noise) {
        const float cx = static_cast<float>(x) * kCell - ox, cy = static_cast<float>(y) * kCell + oy;
        // Wrapped twice for negative positions: cx = -90 gives sample -16, then 112.
        const int nx = ((static_cast<int>(cx / kNoiseSpan * kNoiseTile) % kNoiseTile) + kNoiseTile) % kNoiseTile;
        const int ny = ((static_cast<int>(cy / kNoiseSpan * kNoiseTile) % kNoiseTile) + kNoiseTile) % kNoiseTile;
        h *= 0.35f + 0.65f * noise_[static_cast<std::size_t>(ny) * kNoiseTile + nx];
      }
      h *= haze;
      // Black at alpha dark followed by the haze at alpha h, folded into one layer. Blending
      // multiplies the colour by a, so it is scaled by h / a beforehand: dark and h of 0.5 give a
      // = 0.75 and k = 0.67, hence half the haze colour plus a quarter of the picture, as two
      // blends would.
      const float a = 1 - (1 - dark) * (1 - h);
      const float k = a > 0 ? h / a : 0;
      cells[static_cast<std::size_t>(y) * kFieldW + x] = Uint32{ToByte(a)} << 24 | Uint32{ToByte(c.r * k)} << 16 |
                                                         Uint32{ToByte(c.g * k)} << 8 | ToByte(c.b * k);
    }
  void* pixels = nullptr;
  int pitch = 0;
  // Locked pixels are write-only and may hold anything, so both branches fill the whole texture.
  // Rows are addressed by the pitch, which can be wider than the pixels.
  if (SDL_LockTexture(haze_, nullptr, &pixels, &pitch) != 0) return;
  if (tw == kFieldW && th == kFieldH) {
    for (int y = 0; y < th; ++y)
      std::memcpy(static_cast<Uint8*>(pixels) + y * pitch, &cells_[static_cast<std::size_t>(y) * kFieldW],
                  static_cast<std::size_t>(tw) * 4);
  } else {
    // The software renderer scales by nearest pixel and slowly: filter up to the output here, so
    // the haze is copied one to one. Rows are filtered across once per field row, then down.
    columns_.resize(static_cast<std::size_t>(tw));
    for (int x = 0; x < tw; ++x) {
      // Maps pixel centres to cell centres: at a width of 1280, x = 2 falls at 0.125, so cell 0 is
      // mixed with cell 1 at weight 32 of 256. The clamp repeats the border cells at the edges.
      const float sx = std::clamp((static_cast<float>(x) + 0.5f) * kFieldW / static_cast<float>(tw) - 0.5f, 0.0f,
                                  static_cast<float>(kFieldW - 1));
      const int x0 = static_cast<int>(sx);
      columns_[static_cast<std::size_t>(x)] = {x0, std::min(x0 + 1, kFieldW - 1),
                                               static_cast<Uint32>((sx - static_cast<float>(x0)) * 256)};
    }
    // Holds kFieldH rows at full output width; the pass down mixes two of them for each output
    // row, so the filtering across is not repeated per output row.
    wide_.resize(static_cast<std::size_t>(tw) * kFieldH);
    for (int y = 0; y < kFieldH; ++y) {
      const Uint32* in = cells + static_cast<std::size_t>(y) * kFieldW;
      Uint32* out = &wide_[static_cast<std::size_t>(y) * tw];
      for (int x = 0; x < tw; ++x) {
        const auto& col = columns_[static_cast<std::size_t>(x)];
        out[x] = Mix(in[col.x0], in[col.x1], col.f);
      }
    }
    for (int y = 0; y < th; ++y) {
      const float sy = std::clamp((static_cast<float>(y) + 0.5f) * kFieldH / static_cast<float>(th) - 0.5f, 0.0f,
                                  static_cast<float>(kFieldH - 1));
      const int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, kFieldH - 1);
      const auto f = static_cast<Uint32>((sy - static_cast<float>(y0)) * 256);
      const Uint32* a0 = &wide_[static_cast<std::size_t>(y0) * tw];
      const Uint32* a1 = &wide_[static_cast<std::size_t>(y1) * tw];
      auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
      for (int x = 0; x < tw; ++x) out[x] = Mix(a0[x], a1[x], f);
    }
  }
  // The new pixels reach the texture only on unlocking, so this has to come before the copy.
  SDL_UnlockTexture(haze_);
  SDL_RenderCopy(r, haze_, nullptr, &all);
}

}  // namespace rt::sdl
