#include "runtime/sdl/sdl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>

#include "runtime/sdl/sdl_picture.h"


namespace rt::sdl {

namespace {
constexpr std::size_t kScaledPerPicture = 4;
// Counted in Draw calls, not in time: a copy last used on frame 100 is still kept on frame 190 and
// goes on frame 191.
constexpr std::uint64_t kScaledIdleFrames = 90;
// About 16.8 million pixels, 64 MiB at 4 bytes each; a larger destination is drawn from the main
// texture instead.
constexpr long long kScaledMaxPixels = 4096LL * 4096LL;

}  // namespace

// "software" is the name SDL gives its CPU renderer. The flag decides the texture filter, whether
// scaled copies are made and whether decoded pixels are kept after upload; it stays false when the
// query fails.
CanvasRenderer::CanvasRenderer(SDL_Renderer* renderer, const TtfFonts& fonts) : r_(renderer), glyphs_(fonts) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r_, &info) == 0) software_ = std::strcmp(info.name, "software") == 0;
}

// The SDL renderer must still exist here, since destroying it takes its textures with it.
CanvasRenderer::~CanvasRenderer() {
  ReleaseWholeCopies();
  for (auto& [id, e] : textures_) DestroyEntry(e);
}

void CanvasRenderer::DrawWhole(const DrawList& list, const View& view) {
  whole_ = true;
  Draw(list, view);
  whole_ = false;
}

void CanvasRenderer::ReleaseWholeCopies() {
  for (auto& [id, w] : wholeCopies_)
    if (w.texture) SDL_DestroyTexture(w.texture);
  wholeCopies_.clear();
}

// Resetting the entry clears its pointers as well, so destroying it twice does nothing. Removing
// it from the map is left to the caller.
void CanvasRenderer::DestroyEntry(Entry& e) {
  if (e.texture) SDL_DestroyTexture(e.texture);
  for (auto& s : e.scaled)
    if (s.texture) SDL_DestroyTexture(s.texture);
  e = Entry{};
}

bool CanvasRenderer::SameShape(const Entry& e, const SurfacePixels& px) {
  Entry shape;
  TakeShape(shape, px);
  return e.w == shape.w && e.h == shape.h && e.fullW == shape.fullW && e.fullH == shape.fullH &&
         e.boxX == shape.boxX && e.boxY == shape.boxY;
}

void CanvasRenderer::TakeShape(Entry& e, const SurfacePixels& px) {
  e.w = px.surface->w;
  e.h = px.surface->h;
  e.fullW = px.fullW > 0 ? px.fullW : e.w;
  e.fullH = px.fullW > 0 ? px.fullH : e.h;
  e.boxX = px.fullW > 0 ? px.boxX : 0;
  e.boxY = px.fullW > 0 ? px.boxY : 0;
}

void CanvasRenderer::Release(std::uint64_t pictureId) {
  covered_.erase(pictureId);
  auto it = textures_.find(pictureId);
  if (it == textures_.end()) return;
  DestroyEntry(it->second);
  textures_.erase(it);
}

void CanvasRenderer::Draw(const DrawList& list, const View& view, const SDL_Rect* only) {
  ++frame_;
  missing_ = false;
  SDL_RenderSetClipRect(r_, nullptr);
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
  SDL_Rect canvas = view.CanvasPixels();
  const View cover = view.Cover();
  if (only) {
    SDL_Rect area;
    if (!SDL_IntersectRect(only, &canvas, &area)) return;
    canvas = area;
    SDL_RenderSetClipRect(r_, &canvas);
    SDL_RenderFillRect(r_, &canvas);
  } else {
    SDL_RenderClear(r_);
    SDL_RenderSetClipRect(r_, &canvas);
  }
  // A whole frame lets stage pictures run into the bars; a partial one stays in its area (a
  // change to such a picture is always drawn whole).
  const SDL_Rect* screenClip = only ? &canvas : nullptr;
  // What lies under an item that paints the whole target opaque cannot show: not drawn.
  const std::size_t firstShown = FirstShown(list, view, cover, canvas);
  if (decodeNow) Uncover(list, firstShown);
  // Everything on screen counts as drawn, clipped away or covered or not.
  const Uint64 now = SDL_GetTicks64();
  for (const DrawItem& d : list.items)
    if (d.picture)
      if (auto it = textures_.find(d.picture->id); it != textures_.end()) {
        it->second.lastDrawn = now;
        it->second.drawnFrame = frame_;
      }
  for (std::size_t i = firstShown; i < list.items.size(); ++i) {
    const DrawItem& d = list.items[i];
    switch (d.kind) {
      case DrawItem::Kind::Picture:
        if (d.fillsScreen) {
          // Stage pictures run into the bars; nothing else is drawn outside the canvas.
          SDL_RenderSetClipRect(r_, screenClip);
          if (d.picture) DrawPicture(d, cover);
          else DrawRect(d, cover);
          SDL_RenderSetClipRect(r_, &canvas);
        } else if (d.picture) {
          DrawPicture(d, view);
        } else {
          DrawRect(d, view);
        }
        break;
      case DrawItem::Kind::Text:
        if (d.text) DrawText(d, view);
        break;
      case DrawItem::Kind::Weather:
        if (d.weather) weather_.Draw(r_, d, view);
        break;
    }
  }
  SDL_RenderSetClipRect(r_, nullptr);
  framesMissing_ += missing_;
  if (!whole_) ReleaseCovered(list, firstShown, now);
  glyphs_.Trim(frame_);
  EvictUnseen();
  // Scaled copies nobody asked for lately go, so a picture that moved on frees its copies.
  for (auto& [id, e] : textures_)
    std::erase_if(e.scaled, [&](Scaled& s) {
      if (frame_ - s.lastUse <= kScaledIdleFrames) return false;
      if (s.texture) SDL_DestroyTexture(s.texture);
      return true;
    });
}

std::size_t CanvasRenderer::FirstShown(const DrawList& list, const View& view, const View& cover,
                                      const SDL_Rect& canvas) {
  const SDL_Rect all{0, 0, view.targetW, view.targetH};
  for (std::size_t i = list.items.size(); i-- > 0;) {
    const DrawItem& d = list.items[i];
    if (d.kind != DrawItem::Kind::Picture || ToByte(d.color.a) != 255) continue;
    if (d.picture) {
      const auto it = textures_.find(d.picture->id);
      // A texture still to be made does not count yet, nor one whose pixels are in question.
      if (it == textures_.end() || !it->second.texture || !it->second.opaque || it->second.version != d.picture->version)
        continue;
    }
    // Stage pictures run into the bars; anything else is clipped to the canvas.
    SDL_Rect painted = (d.fillsScreen ? cover : view).Pixels(d.rect);
    if (!d.fillsScreen && !SDL_IntersectRect(&painted, &canvas, &painted)) continue;
    SDL_Rect inside;
    if (SDL_IntersectRect(&painted, &all, &inside) && SDL_RectEquals(&inside, &all)) return i;
  }
  return 0;
}

void CanvasRenderer::ReleaseCovered(const DrawList& list, std::size_t firstShown, Uint64 now) {
  if (software_) return;
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    const DrawItem& d = list.items[i];
    if (!d.picture) continue;
    const auto it = textures_.find(d.picture->id);
    if (it == textures_.end()) continue;
    Entry& e = it->second;
    if (i >= firstShown) {
      e.coveredSince = 0;
      continue;
    }
    PictureData& p = *d.picture;
    if (e.onNeed.expired() || e.changing || e.file.empty() || !p.fromFile || p.decoding || !decodeNow) continue;
    if (e.coveredSince == 0) e.coveredSince = now;
    if (now - e.coveredSince < coveredMs_) continue;
    covered_[p.id] = Covered{e.file, p.fitToWindow};
    // Still "in a texture" to the list builder, which would otherwise have it decoded again at
    // once; Uncover brings it back for the frame that shows it.
    p.pixels.reset();
    p.inTexture = true;
    freedCopies_ = true;
    DestroyEntry(e);
    textures_.erase(it);
  }
}

void CanvasRenderer::Uncover(const DrawList& list, std::size_t firstShown) {
  if (covered_.empty()) return;
  std::vector<std::pair<PictureData*, Covered>> back;
  for (std::size_t i = firstShown; i < list.items.size(); ++i)
    if (PictureData* p = list.items[i].picture.get())
      if (const auto it = covered_.find(p->id); it != covered_.end()) {
        back.emplace_back(p, std::move(it->second));
        covered_.erase(it);
      }
  if (back.empty()) return;
  // A cover going shows everything under it at once (a background and the bodies on it): they
  // are decoded side by side, so the frame waits for the slowest only (each on this thread when
  // no other can be had). The decoders share nothing but SDL_image's lock.
  std::vector<std::future<std::shared_ptr<SurfacePixels>>> rest;
  for (std::size_t i = 1; i < back.size(); ++i)
    rest.push_back(std::async(std::launch::async | std::launch::deferred, decodeNow, back[i].second.file, back[i].second.fit));
  std::vector<std::shared_ptr<SurfacePixels>> pixels{decodeNow(back[0].second.file, back[0].second.fit)};
  for (auto& f : rest) pixels.push_back(f.get());
  for (std::size_t i = 0; i < back.size(); ++i) {
    PictureData& p = *back[i].first;
    if (pixels[i] && pixels[i]->surface) p.pixels = std::move(pixels[i]);
    else p.inTexture = false;  // left to the loaders, as a picture never drawn is
  }
}

CanvasRenderer::Entry* CanvasRenderer::EntryFor(const Picture& pic) {
  PictureData& p = *pic;
  const SurfacePixels* px = PixelsOf(p);
  auto found = textures_.find(p.id);
  if (found != textures_.end() && found->second.texture) {
    Entry& e = found->second;
    if (px && px->surface && e.version != p.version) {
      e.changing = true;
      for (auto& s : e.scaled)
        if (s.texture) SDL_DestroyTexture(s.texture);
      e.scaled.clear();
      if (SameShape(e, *px)) {
        SDL_UpdateTexture(e.texture, nullptr, px->surface->pixels, px->surface->pitch);
        e.opaque = px->opaque;
        e.version = p.version;
        return &e;
      }
      SDL_DestroyTexture(e.texture);
      e.texture = nullptr;
    } else {
      return &e;
    }
  }
  if (!px || !px->surface) return nullptr;
  Entry& e = textures_[p.id];
  e.texture = NewTexture(r_, px->surface);
  e.version = p.version;
  if (!e.texture) {
    textures_.erase(p.id);
    return nullptr;
  }
  TakeShape(e, *px);
  e.opaque = px->opaque;
  // One pixel of one colour stands for any size; anything else smaller than the picture was fitted.
  e.fitted = !px->file.empty() && (e.fullW < p.width || e.fullH < p.height) && !(e.fullW == 1 && e.fullH == 1);
  e.askedLarger = false;
  e.file = e.fitted || p.onNeed ? px->file : std::string();
  // The software renderer filters only through scratch surfaces; it scales by nearest pixel
  // and the scaled copies below carry the filtering.
  SDL_SetTextureScaleMode(e.texture, software_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  if (p.onNeed) {
    e.onNeed = pic;
    ++onNeedMade_;
  }
  // A picture from a file is in the texture now; the decoded copy would only double it. The
  // software renderer keeps it: its scaled copies are made from it.
  if (p.fromFile && !software_) {
    p.pixels.reset();
    p.inTexture = true;
    freedCopies_ = true;
  }
  return &e;
}

// The whole copies are left out too. A 1280 x 720 texture counts as 3,686,400 bytes.
std::size_t CanvasRenderer::pictureTextureBytes() const {
  std::size_t bytes = 0;
  for (const auto& [id, e] : textures_) bytes += static_cast<std::size_t>(e.w) * static_cast<std::size_t>(e.h) * 4;
  return bytes;
}

// Works in two passes over pictures decoded on need: the first drops those unseen for too long and
// adds up the rest, the second drops the longest unseen until the sum fits. With a limit of
// 4,194,304 bytes and three hidden 1280 x 720 pictures (11,059,200), two go and 3,686,400 bytes
// stay.
void CanvasRenderer::EvictUnseen() {
  const Uint64 now = SDL_GetTicks64();
  const auto evict = [&](std::unordered_map<std::uint64_t, Entry>::iterator it) {
    if (Picture p = it->second.onNeed.lock()) {
      // The picture must not go on claiming a texture once it is gone. Pixels kept for the
      // software renderer are let go as well.
      p->inTexture = false;
      p->pixels.reset();
    }
    freedCopies_ = true;
    DestroyEntry(it->second);
    return textures_.erase(it);
  };
  std::size_t unseen = 0;
  for (auto it = textures_.begin(); it != textures_.end();) {
    Entry& e = it->second;
    if (e.onNeed.expired() || e.drawnFrame == frame_) {
      ++it;
    } else if (now - e.lastDrawn > unseenMs_) {
      it = evict(it);
    } else {
      unseen += static_cast<std::size_t>(e.w) * static_cast<std::size_t>(e.h) * 4;
      ++it;
    }
  }
  while (unseen > unseenBytes_) {
    auto oldest = textures_.end();
    for (auto it = textures_.begin(); it != textures_.end(); ++it)
      if (!it->second.onNeed.expired() && it->second.drawnFrame != frame_ &&
          (oldest == textures_.end() || it->second.drawnFrame < oldest->second.drawnFrame))
        oldest = it;
    if (oldest == textures_.end()) break;
    // Subtracted before evict, which erases the entry and its size.
    unseen -= static_cast<std::size_t>(oldest->second.w) * static_cast<std::size_t>(oldest->second.h) * 4;
    evict(oldest);
  }
}

SDL_Texture* CanvasRenderer::ScaledFor(Entry& e, const SurfacePixels& px, int w, int h, std::uint32_t tint) {
  if (e.changing || static_cast<long long>(w) * h > kScaledMaxPixels) return nullptr;
  auto it = std::find_if(e.scaled.begin(), e.scaled.end(),
                         [&](const Scaled& s) { return s.w == w && s.h == h && s.tint == tint; });
  if (it == e.scaled.end()) {
    // A size or tint seen once may be a step of a zoom or a fade; copy only what is asked again.
    if (e.scaled.size() >= kScaledPerPicture) {
      auto oldest = std::min_element(e.scaled.begin(), e.scaled.end(),
                                     [](const Scaled& a, const Scaled& b) { return a.lastUse < b.lastUse; });
      if (oldest->texture) SDL_DestroyTexture(oldest->texture);
      e.scaled.erase(oldest);
    }
    e.scaled.push_back(Scaled{w, h, tint, nullptr, frame_, frame_});
    return nullptr;
  }
  it->lastUse = frame_;
  if (it->texture) return it->texture;
  if (it->firstAsked == frame_) return nullptr;
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!dst) return nullptr;
  SDL_Surface* src = px.surface;
  bool ok = true;
  if (w == src->w && h == src->h) {
    for (int y = 0; y < h; ++y)
      std::memcpy(static_cast<Uint8*>(dst->pixels) + y * dst->pitch, static_cast<Uint8*>(src->pixels) + y * src->pitch,
                  static_cast<std::size_t>(w) * 4);
  } else {
    ok = SDL_SoftStretchLinear(src, nullptr, dst, nullptr) == 0;
  }
  if (ok && tint != 0xFFFFFFFF) {
    const Uint32 ta = tint >> 24, tr = (tint >> 16) & 0xFF, tg = (tint >> 8) & 0xFF, tb = tint & 0xFF;
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + y * dst->pitch);
      for (int x = 0; x < w; ++x) {
        const Uint32 p = row[x];
        row[x] = ((p >> 24) * ta / 255) << 24 | (((p >> 16) & 0xFF) * tr / 255) << 16 |
                 (((p >> 8) & 0xFF) * tg / 255) << 8 | ((p & 0xFF) * tb / 255);
      }
    }
  }
  if (ok) it->texture = NewTexture(r_, dst);
  SDL_FreeSurface(dst);
  return it->texture;
}

void CanvasRenderer::DrawPicture(const DrawItem& d, const View& view) {
  const SDL_Rect dst = view.Pixels(d.rect);
  if (dst.w <= 0 || dst.h <= 0) return;
  SDL_Rect clip{0, 0, view.targetW, view.targetH};
  if (SDL_RenderIsClipEnabled(r_)) SDL_RenderGetClipRect(r_, &clip);
  if (!SDL_HasIntersection(&dst, &clip)) return;
  Entry* e = EntryFor(d.picture);
  if (!e) {
    missing_ = missing_ || d.picture->onNeed;
    return;
  }
  e->lastDrawn = SDL_GetTicks64();
  e->drawnFrame = frame_;
  const SurfacePixels* px = PixelsOf(*d.picture);
  const Uint8 r = ToByte(d.color.r), g = ToByte(d.color.g), b = ToByte(d.color.b), a = ToByte(d.color.a);
  const Uint32 tint = Uint32{a} << 24 | Uint32{r} << 16 | Uint32{g} << 8 | b;
  SDL_Texture* tex = e->texture;
  bool opaque = e->opaque && a == 255;
  bool box = e->trimmed();
  // Two pixels of slack: the canvas's edges are rounded one by one.
  if (e->fitted && (dst.w > e->fullW + 2 || dst.h > e->fullH + 2))
    if (const Whole* whole = Larger(*e, *d.picture, dst)) {
      tex = whole->texture;
      opaque = whole->opaque && a == 255;
      box = false;
    }
  if (software_ && !box && px && px->surface && (dst.w != e->w || dst.h != e->h || tint != 0xFFFFFFFF)) {
    if (SDL_Texture* s = ScaledFor(*e, *px, dst.w, dst.h, tint)) {
      SDL_SetTextureBlendMode(s, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_RenderCopy(r_, s, nullptr, &dst);
      return;
    }
  }
  SDL_SetTextureColorMod(tex, r, g, b);
  SDL_SetTextureAlphaMod(tex, a);
  SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (!box) {
    SDL_RenderCopy(r_, tex, nullptr, &dst);
    return;
  }
  // The box at its share of the whole picture's place: every pixel the whole covers there samples
  // the same texels (the filter's weights may round a level apart), and those outside it only
  // clear ones, which paint nothing.
  const double sx = static_cast<double>(dst.w) / e->fullW, sy = static_cast<double>(dst.h) / e->fullH;
  const SDL_FRect part{static_cast<float>(dst.x + e->boxX * sx), static_cast<float>(dst.y + e->boxY * sy),
                       static_cast<float>(e->w * sx), static_cast<float>(e->h * sy)};
  SDL_RenderCopyF(r_, tex, nullptr, &part);
}

const CanvasRenderer::Whole* CanvasRenderer::Larger(Entry& e, PictureData& p, const SDL_Rect& dst) {
  if (whole_) {
    auto [it, made] = wholeCopies_.try_emplace(p.id);
    if (made && decodeWhole)
      if (auto px = decodeWhole(e.file); px && px->surface) {
        it->second.texture = NewTexture(r_, px->surface);
        it->second.opaque = px->opaque;
        if (it->second.texture) SDL_SetTextureScaleMode(it->second.texture, SDL_ScaleModeLinear);
      }
    return it->second.texture ? &it->second : nullptr;
  }
  // Once per texture: the next one is made at the new size, and a decode already asked for is
  // not asked again.
  if (e.askedLarger || !p.onNeed || p.decoding) return nullptr;
  e.askedLarger = true;
  const SDL_Point fitted = FittedSize(p.width, p.height, fit_);
  // Not enough at the window's fit (a picture zoomed past the window): decoded whole from now on.
  if (fitted.x + 2 < dst.w || fitted.y + 2 < dst.h || (fitted.x <= e.fullW && fitted.y <= e.fullH)) p.fitToWindow = false;
  // The texture stays and shows until the new pixels come: the element never shows a hole.
  p.inTexture = false;
  return nullptr;
}

void CanvasRenderer::DrawRect(const DrawItem& d, const View& view) {
  const SDL_Rect dst = view.Pixels(d.rect);
  if (dst.w <= 0 || dst.h <= 0) return;
  const Uint8 a = ToByte(d.color.a);
  if (a == 0) return;
  SDL_SetRenderDrawBlendMode(r_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r_, ToByte(d.color.r), ToByte(d.color.g), ToByte(d.color.b), a);
  SDL_RenderFillRect(r_, &dst);
}

void CanvasRenderer::DrawText(const DrawItem& d, const View& view) {
  const TextLayout& layout = *d.text;
  if (layout.rows.empty()) return;
  const Rect& r = d.rect;
  const int anchor = static_cast<int>(d.alignment);
  const int column = anchor % 3, line = anchor / 3;  // left/centre/right; upper/middle/lower
  float top = r.y + r.h;  // canvas y of the text's top, y up
  if (line == 1) top = r.y + r.h / 2 + layout.height / 2;
  else if (line == 2) top = r.y + layout.height;
  const float fade = d.tagFade;
  for (const TextRow& row : layout.rows) {
    float left = r.x;
    if (column == 1) left = r.x + (r.w - row.width) / 2;
    else if (column == 2) left = r.x + r.w - row.width;
    const int baseline = static_cast<int>(std::lround(view.Y(top - row.top - row.ascent)));
    for (const PlacedGlyph& g : row.glyphs) {
      if (g.cp == U' ' || g.cp < 0x20) continue;
      const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(g.size) * view.scale)));
      const Glyph& gl = glyphs_.Get(r_, g.cp, px, d.bold, frame_);
      if (!gl.texture) continue;
      Color c = d.color;
      if (g.hasColor) {
        const Color tag = g.named && d.onLight ? NamedColorOnLight(g.named) : g.color;
        c = Color{tag.r, tag.g, tag.b, g.color.a * fade};
      }
      const Uint8 a = ToByte(c.a);
      if (a == 0) continue;
      const SDL_Rect dst{static_cast<int>(std::lround(view.X(left + g.x))) - gl.originX, baseline - gl.ascent, gl.w,
                         gl.h};
      SDL_SetTextureColorMod(gl.texture, ToByte(c.r), ToByte(c.g), ToByte(c.b));
      SDL_SetTextureAlphaMod(gl.texture, a);
      SDL_RenderCopy(r_, gl.texture, &gl.src, &dst);
    }
  }
}

}  // namespace rt::sdl
