#include "runtime/sdl/sdl_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/log.h"
#include "runtime/sdl/sdl_canvas.h"

namespace rt::sdl {

namespace {
constexpr int kMaxPixelSize = 2048;
constexpr int kFirstSize = 36;

// Size 36 gives 72 for regular and 73 for bold.
std::uint32_t FontKey(int px, bool bold) { return static_cast<std::uint32_t>(px) << 1 | (bold ? 1u : 0u); }
// A code point fits in the low 21 bits, the size starts at bit 21 and bold is bit 40. 'A' (65) at
// size 36, regular, gives 36 * 2097152 + 65 = 75497537.
std::uint64_t GlyphKey(char32_t cp, int px, bool bold) {
  return static_cast<std::uint64_t>(cp) | static_cast<std::uint64_t>(px) << 21 | (bold ? 1ull : 0ull) << 40;
}
// What a texture costs the driver beyond its pixels, about: its objects, and rows padded to the
// cache line (OpenGL on Mesa's llvmpipe). A glyph is small, so this is most of what it costs.
constexpr std::size_t kTextureCost = 4096;
// A 20 x 30 glyph counts as 2400 + 4096 = 6496 bytes. Get adds this and Trim subtracts it, so a
// glyph's size must not change in between.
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
  // ttf_ says the library has to be shut down again, ok_ that the regular font opened; Font gives
  // nothing without the latter.
  ttf_ = true;
  if (TTF_Font* f = TTF_OpenFont(regular_.c_str(), kFirstSize)) {
    ok_ = true;
    first_ = f;
  } else {
    Debug("글꼴을 열 수 없습니다: " + regular_ + " (" + TTF_GetError() + ")");
  }
}

TtfFonts::~TtfFonts() {
  // Fonts have to be closed before TTF_Quit.
  if (first_) TTF_CloseFont(first_);
  for (Face& face : faces_)
    if (face.font) TTF_CloseFont(face.font);
  if (ttf_) TTF_Quit();
}

// The result keeps its size only until the next call for the same weight with another size, so
// callers use it at once and do not store it.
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
      // Remembered, so a missing font is not looked for on disk again with every glyph.
      face.failed = true;
      return nullptr;
    }
    TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
    face.px = px;
  } else if (face.px != px) {
    // On failure face.px keeps its old value, so the next call tries to resize again.
    if (TTF_SetFontSize(face.font, px) != 0) return nullptr;
    face.px = px;
  }
  return face.font;
}

// Line skip and ascent, cached by clamped size and taken from the regular face only. Null sends
// the callers to fallback_, and nothing is cached then.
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
  // A glyph without metrics gets width 0, which is cached like any other.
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
  if (!made) {
    if (g.page >= 0) pages_[static_cast<std::size_t>(g.page)].lastUse = frame;
    return g;
  }
  TTF_Font* f = fonts_.Font(px, bold);
  if (!f || cp == U' ' || cp < 0x20) return g;
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
  if (!rendered) return g;
  SDL_Surface* s = rendered->format->format == SDL_PIXELFORMAT_ARGB8888
                       ? rendered
                       : SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  if (s != rendered) SDL_FreeSurface(rendered);
  if (!s) return g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv);
  // SDL_ttf puts the pen where a glyph that reaches left of it still fits.
  g.originX = minx < 0 ? -minx : 0;
  g.ascent = TTF_FontAscent(f);
  g.w = s->w;
  g.h = s->h;
  // On a page each glyph keeps a clear pixel all round, so filtering at its edge reads nothing of
  // its neighbours.
  SDL_Rect at{};
  if (Place(r, g.w + 2, g.h + 2, frame, g.page, at)) {
    Page& page = pages_[static_cast<std::size_t>(g.page)];
    std::vector<Uint32> padded(static_cast<std::size_t>(at.w) * static_cast<std::size_t>(at.h), 0);
    for (int y = 0; y < g.h; ++y)
      std::memcpy(&padded[static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(at.w) + 1],
                  static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                  static_cast<std::size_t>(g.w) * 4);
    if (SDL_UpdateTexture(page.texture, &at, padded.data(), at.w * 4) == 0) {
      g.texture = page.texture;
      g.src = SDL_Rect{at.x + 1, at.y + 1, g.w, g.h};
      page.keys.push_back(key);
      page.lastUse = frame;
    } else {
      g.page = -1;
    }
  } else if (g.w + 2 > kPageSide || g.h + 2 > kPageSide) {
    g.page = -1;
    g.texture = NewTexture(r, s);
    if (g.texture) {
      SDL_SetTextureBlendMode(g.texture, SDL_BLENDMODE_BLEND);
      g.src = SDL_Rect{0, 0, g.w, g.h};
      ownBytes_ += GlyphBytes(g);
    }
  }
  SDL_FreeSurface(s);
  return g;
}

bool GlyphCache::PlaceOn(Page& p, int w, int h, SDL_Rect& at) {
  // A shelf takes glyphs up to a quarter shorter than itself, so rows of one size stay packed.
  for (Shelf& shelf : p.shelves)
    if (h <= shelf.h && h * 5 >= shelf.h * 4 && shelf.x + w <= kPageSide) {
      at = SDL_Rect{shelf.x, shelf.y, w, h};
      shelf.x += w;
      return true;
    }
  if (p.bottom + h > kPageSide) return false;
  p.shelves.push_back(Shelf{p.bottom, h, w});
  at = SDL_Rect{0, p.bottom, w, h};
  p.bottom += h;
  return true;
}

bool GlyphCache::Place(SDL_Renderer* r, int w, int h, std::uint64_t frame, int& page, SDL_Rect& at) {
  if (w > kPageSide || h > kPageSide) return false;
  for (std::size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i].texture && PlaceOn(pages_[i], w, h, at)) {
      page = static_cast<int>(i);
      return true;
    }
  // All pages full: a new one within the budget, else the page drawn from longest ago is emptied;
  // one that this frame draws from never is (a screen full of text is never drawn with holes),
  // so such a frame takes a page more, which Trim gives back once it is not drawn.
  if (PageCount() >= PagesAllowed()) {
    if (Page* oldest = OldestPageNotDrawnIn(frame)) {
      EmptyPage(*oldest);
      page = static_cast<int>(oldest - pages_.data());
      return PlaceOn(*oldest, w, h, at);
    }
  }
  page = NewPage(r);
  return page >= 0 && PlaceOn(pages_[static_cast<std::size_t>(page)], w, h, at);
}

int GlyphCache::NewPage(SDL_Renderer* r) {
  SDL_Texture* t = NewTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kPageSide, kPageSide);
  if (!t) return -1;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  auto slot = std::find_if(pages_.begin(), pages_.end(), [](const Page& p) { return !p.texture; });
  if (slot == pages_.end()) slot = pages_.insert(pages_.end(), Page{});
  *slot = Page{};
  slot->texture = t;
  return static_cast<int>(slot - pages_.begin());
}

GlyphCache::Page* GlyphCache::OldestPageNotDrawnIn(std::uint64_t frame) {
  Page* oldest = nullptr;
  for (Page& p : pages_)
    if (p.texture && p.lastUse != frame && (!oldest || p.lastUse < oldest->lastUse)) oldest = &p;
  return oldest;
}

void GlyphCache::EmptyPage(Page& p) {
  for (const std::uint64_t key : p.keys) glyphs_.erase(key);
  p.keys.clear();
  p.shelves.clear();
  p.bottom = 0;
}

std::size_t GlyphCache::PagesAllowed() const {
  return std::max<std::size_t>(1, budget_ / kPageBytes);
}

std::size_t GlyphCache::PageCount() const {
  return static_cast<std::size_t>(std::count_if(pages_.begin(), pages_.end(), [](const Page& p) { return p.texture; }));
}

std::size_t GlyphCache::bytes() const {
  return PageCount() * kPageBytes + ownBytes_;
}

void GlyphCache::Trim(std::uint64_t frame) {
  // Pages beyond the budget that this frame did not draw from go, the oldest first.
  while (PageCount() > PagesAllowed()) {
    Page* oldest = OldestPageNotDrawnIn(frame);
    if (!oldest) break;
    EmptyPage(*oldest);
    SDL_DestroyTexture(oldest->texture);
    oldest->texture = nullptr;
  }
  // Glyphs too large for a page: the ones drawn longest ago, while they are over the budget.
  if (ownBytes_ <= budget_) return;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> byAge;  // last use, key
  for (const auto& [key, g] : glyphs_)
    if (g.page < 0 && g.texture && g.lastUse != frame) byAge.emplace_back(g.lastUse, key);
  std::sort(byAge.begin(), byAge.end());
  for (const auto& [used, key] : byAge) {
    if (ownBytes_ <= budget_ * 3 / 4) break;
    auto it = glyphs_.find(key);
    ownBytes_ -= GlyphBytes(it->second);
    SDL_DestroyTexture(it->second.texture);
    glyphs_.erase(it);
  }
}

void GlyphCache::Clear() {
  for (auto& [k, g] : glyphs_)
    if (g.page < 0 && g.texture) SDL_DestroyTexture(g.texture);
  glyphs_.clear();
  for (Page& p : pages_)
    if (p.texture) SDL_DestroyTexture(p.texture);
  pages_.clear();
  ownBytes_ = 0;
}

}  // namespace rt::sdl
