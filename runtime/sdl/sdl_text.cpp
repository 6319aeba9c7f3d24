#include "runtime/sdl/sdl_text.h"

#include <algorithm>
#include <vector>

#include "runtime/log.h"
#include "runtime/sdl/sdl_canvas.h"

namespace rt::sdl {

namespace {
constexpr int kMaxPixelSize = 2048;
constexpr int kFirstSize = 36;

std::uint32_t FontKey(int px, bool bold) { return static_cast<std::uint32_t>(px) << 1 | (bold ? 1u : 0u); }
std::uint64_t GlyphKey(char32_t cp, int px, bool bold) {
  return static_cast<std::uint64_t>(cp) | static_cast<std::uint64_t>(px) << 21 | (bold ? 1ull : 0ull) << 40;
}
// What a texture costs the driver beyond its pixels, about: its objects, and rows padded to the
// cache line (OpenGL on Mesa's llvmpipe). A glyph is small, so this is most of what it costs.
constexpr std::size_t kTextureCost = 4096;
std::size_t GlyphBytes(const Glyph& g) {
  return static_cast<std::size_t>(g.w) * static_cast<std::size_t>(g.h) * 4 + kTextureCost;
}
}  // namespace

TtfFonts::TtfFonts(std::string regularPath, std::string boldPath)
    : regular_(std::move(regularPath)), bold_(std::move(boldPath)) {
  if (TTF_Init() != 0) {
    Debug(std::string("SDL_ttf cannot start: ") + TTF_GetError());
    return;
  }
  ttf_ = true;
  if (TTF_Font* f = TTF_OpenFont(regular_.c_str(), kFirstSize)) {
    ok_ = true;
    first_ = f;
  } else {
    Debug("글꼴을 열 수 없습니다: " + regular_ + " (" + TTF_GetError() + ")");
  }
}

TtfFonts::~TtfFonts() {
  if (first_) TTF_CloseFont(first_);
  for (Face& face : faces_)
    if (face.font) TTF_CloseFont(face.font);
  if (ttf_) TTF_Quit();
}

TTF_Font* TtfFonts::Font(int px, bool bold) const {
  if (!ok_) return nullptr;
  px = std::clamp(px, 1, kMaxPixelSize);
  if (px == kFirstSize && !bold) return first_;
  Face& face = faces_[bold ? 1 : 0];
  if (face.failed) return nullptr;
  if (!face.font) {
    face.font = TTF_OpenFont((bold ? bold_ : regular_).c_str(), px);
    if (!face.font && bold) face.font = TTF_OpenFont(regular_.c_str(), px);  // no bold face: the regular one
    if (!face.font) {
      face.failed = true;
      return nullptr;
    }
    TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
    face.px = px;
  } else if (face.px != px) {
    if (TTF_SetFontSize(face.font, px) != 0) return nullptr;
    face.px = px;
  }
  return face.font;
}

const std::pair<float, float>* TtfFonts::Lines(int size) const {
  const auto key = FontKey(std::clamp(size, 1, kMaxPixelSize), false);
  if (auto it = lines_.find(key); it != lines_.end()) return &it->second;
  TTF_Font* f = Font(size, false);
  if (!f) return nullptr;
  return &lines_.emplace(key, std::pair{static_cast<float>(TTF_FontLineSkip(f)), static_cast<float>(TTF_FontAscent(f))})
              .first->second;
}

float TtfFonts::Advance(char32_t cp, int size, bool bold) const {
  if (cp == U'\n' || cp == U'\r') return 0;
  const auto key = GlyphKey(cp, size, bold);
  if (auto it = advances_.find(key); it != advances_.end()) return it->second;
  TTF_Font* f = Font(size, bold);
  if (!f) return fallback_.Advance(cp, size, bold);
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  float a = 0;
  if (TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) == 0) a = static_cast<float>(adv);
  advances_[key] = a;
  return a;
}

float TtfFonts::LineHeight(int size) const {
  const auto* lines = Lines(size);
  return lines ? lines->first : fallback_.LineHeight(size);
}

float TtfFonts::Ascent(int size) const {
  const auto* lines = Lines(size);
  return lines ? lines->second : fallback_.Ascent(size);
}

const Glyph& GlyphCache::Get(SDL_Renderer* r, char32_t cp, int px, bool bold, std::uint64_t frame) {
  px = std::clamp(px, 1, kMaxPixelSize);
  const auto key = GlyphKey(cp, px, bold);
  auto [it, made] = glyphs_.try_emplace(key);
  Glyph& g = it->second;
  g.lastUse = frame;
  if (!made) return g;
  TTF_Font* f = fonts_.Font(px, bold);
  if (!f || cp == U' ' || cp < 0x20) return g;
  SDL_Surface* s = TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
  if (!s) return g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv);
  // SDL_ttf puts the pen where a glyph that reaches left of it still fits.
  g.originX = minx < 0 ? -minx : 0;
  g.ascent = TTF_FontAscent(f);
  g.w = s->w;
  g.h = s->h;
  g.texture = NewTexture(r, s);
  SDL_FreeSurface(s);
  if (g.texture) {
    SDL_SetTextureBlendMode(g.texture, SDL_BLENDMODE_BLEND);
    bytes_ += GlyphBytes(g);
  }
  return g;
}

void GlyphCache::Trim(std::uint64_t frame) {
  if (bytes_ <= budget_) return;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> byAge;  // last use, key
  byAge.reserve(glyphs_.size());
  for (const auto& [key, g] : glyphs_)
    if (g.lastUse != frame) byAge.emplace_back(g.lastUse, key);
  std::sort(byAge.begin(), byAge.end());
  for (const auto& [used, key] : byAge) {
    if (bytes_ <= budget_ * 3 / 4) break;  // some room, so the next new glyphs do not trim again
    auto it = glyphs_.find(key);
    if (it->second.texture) {
      bytes_ -= GlyphBytes(it->second);
      SDL_DestroyTexture(it->second.texture);
    }
    glyphs_.erase(it);
  }
}

void GlyphCache::Clear() {
  for (auto& [k, g] : glyphs_)
    if (g.texture) SDL_DestroyTexture(g.texture);
  glyphs_.clear();
  bytes_ = 0;
}

}  // namespace rt::sdl
