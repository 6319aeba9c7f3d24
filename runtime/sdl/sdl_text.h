// Text on SDL_ttf: the font measures the shared layout (runtime/rich_text.h) is made with, and
// a cache of glyph textures the renderer draws each glyph from at the x the layout gives.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/rich_text.h"

namespace rt::sdl {

// Measures in canvas units: a size-N glyph is measured in the font opened at N pixels, so the
// layout does not depend on the window. Falls back to fixed measures without a font file.
class TtfFonts : public FontMetrics {
 public:
  TtfFonts(std::string regularPath, std::string boldPath);
  ~TtfFonts() override;
  TtfFonts(const TtfFonts&) = delete;
  TtfFonts& operator=(const TtfFonts&) = delete;

  float Advance(char32_t cp, int size, bool bold) const override;
  float LineHeight(int size) const override;
  float Ascent(int size) const override;

  // The face at a pixel size, valid until the next call; null when the font file cannot be
  // opened.
  TTF_Font* Font(int px, bool bold) const;
  bool ok() const { return ok_; }

 private:
  std::string regular_, bold_;
  bool ttf_ = false;
  bool ok_ = false;
  FixedFontMetrics fallback_;
  // The regular face as first opened, at its size and the library's own hinting.
  TTF_Font* first_ = nullptr;
  // One face per style, set to whichever size is asked for: a face of a large Korean font holds
  // its tables and caches, a few hundred kilobytes, and the window asks for dozens of sizes (the
  // layout's and the window's). A face that cannot be opened is not tried again.
  struct Face {
    TTF_Font* font = nullptr;
    int px = 0;
    bool failed = false;
  };
  mutable Face faces_[2];
  mutable std::unordered_map<std::uint64_t, float> advances_;
  // Line skip and ascent by size, so measuring a layout does not switch the face's size.
  mutable std::unordered_map<std::uint32_t, std::pair<float, float>> lines_;
  const std::pair<float, float>* Lines(int size) const;
};

// One glyph rendered white at a pixel size; the renderer tints it with colour and alpha mods.
struct Glyph {
  SDL_Texture* texture = nullptr;  // the page it is on (or its own texture); null: nothing to draw
  SDL_Rect src{};                  // its pixels in that texture
  int w = 0, h = 0;
  int originX = 0;  // pen position inside the glyph's box
  int ascent = 0;   // baseline inside the glyph's box
  std::uint64_t lastUse = 0;
  int page = -1;    // the page's index; -1 for a glyph too large for a page, in a texture of its own
};

// Glyphs per (code point, pixel size, bold), so a line that is being typed costs one new glyph
// per new character, not a new picture of the whole box. They share a few page textures: text
// drawn glyph by glyph from one texture leaves the driver's state as it is between the glyphs,
// where a texture each made the driver keep a copy of its state for every glyph of the frame
// (several megabytes a frame under a software GL).
class GlyphCache {
 public:
  explicit GlyphCache(const TtfFonts& fonts) : fonts_(fonts) {}
  ~GlyphCache() { Clear(); }
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  const Glyph& Get(SDL_Renderer* r, char32_t cp, int px, bool bold, std::uint64_t frame);
  // Drops the glyphs drawn longest ago until the cache is within its budget again; the glyphs
  // of frame `frame` stay, so a screen full of text is never drawn with holes.
  void Trim(std::uint64_t frame);
  void Clear();
  std::size_t size() const { return glyphs_.size(); }
  std::size_t bytes() const;
  // Bytes the glyph textures may take: whole pages of 512x512 pixels (1 MB each), and what a
  // glyph too large for a page takes (2 MB by default: some two hundred and fifty glyphs of the
  // lines' size in a window of 1280x720). A story of several thousand distinct syllables at a
  // few sizes would otherwise keep every one of them; the page drawn from longest ago is
  // emptied for new glyphs, and a glyph let go costs one rasterising when it is drawn again.
  void SetBudget(std::size_t bytes) { budget_ = bytes; }
  static constexpr int kPageSide = 512;
  static constexpr std::size_t kPageBytes = std::size_t{kPageSide} * kPageSide * 4;

 private:
  struct Shelf {
    int y = 0, h = 0, x = 0;  // a row of glyphs of about one height, filled from the left
  };
  struct Page {
    SDL_Texture* texture = nullptr;
    std::vector<Shelf> shelves;
    int bottom = 0;  // the first row no shelf holds
    std::uint64_t lastUse = 0;
    std::vector<std::uint64_t> keys;  // its glyphs
  };
  bool Place(SDL_Renderer* r, int w, int h, std::uint64_t frame, int& page, SDL_Rect& at);
  static bool PlaceOn(Page& p, int w, int h, SDL_Rect& at);
  int NewPage(SDL_Renderer* r);
  void EmptyPage(Page& p);  // its glyphs go; the texture stays for new ones
  Page* OldestPageNotDrawnIn(std::uint64_t frame);  // null when this frame draws from every page
  std::size_t PagesAllowed() const;
  std::size_t PageCount() const;
  const TtfFonts& fonts_;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::vector<Page> pages_;  // a slot without a texture is free
  std::size_t ownBytes_ = 0;  // glyphs in textures of their own
  std::size_t budget_ = 2u << 20;
};

}  // namespace rt::sdl
