// Text on SDL_ttf: the font measures the shared layout (runtime/rich_text.h) is made with, and
// a cache of glyph textures the renderer draws each glyph from at the x the layout gives.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <unordered_map>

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
  SDL_Texture* texture = nullptr;  // null: nothing to draw (a space)
  int w = 0, h = 0;
  int originX = 0;  // pen position inside the texture
  int ascent = 0;   // baseline inside the texture
  std::uint64_t lastUse = 0;
};

// Glyph textures per (code point, pixel size, bold), so a line that is being typed costs one
// new small texture per new character, not a new picture of the whole box.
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
  std::size_t bytes() const { return bytes_; }
  // Bytes the glyph textures may take, their pixels (4 bytes each) and what each texture costs
  // beside them (2 MB by default: some two hundred and fifty glyphs of the lines' size in a
  // window of 1280x720; the first line's screen takes under 0.5 MB, the first minutes of a run
  // about 1.5 MB). A story of several thousand distinct syllables at a few sizes would otherwise
  // keep every one of them; a glyph let go costs one rasterising when it is drawn again.
  void SetBudget(std::size_t bytes) { budget_ = bytes; }

 private:
  const TtfFonts& fonts_;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::size_t bytes_ = 0;
  std::size_t budget_ = 2u << 20;
};

}  // namespace rt::sdl
