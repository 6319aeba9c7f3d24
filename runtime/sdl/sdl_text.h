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

  // The face at a pixel size; null when the font file cannot be opened.
  TTF_Font* Font(int px, bool bold) const;
  bool ok() const { return ok_; }

 private:
  std::string regular_, bold_;
  bool ttf_ = false;
  bool ok_ = false;
  FixedFontMetrics fallback_;
  mutable std::unordered_map<std::uint32_t, TTF_Font*> fonts_;
  mutable std::unordered_map<std::uint64_t, float> advances_;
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
  // Pixels the glyph textures may hold, 4 bytes each. A story of several thousand distinct
  // syllables at a few sizes would otherwise keep every one of them.
  void SetBudget(std::size_t bytes) { budget_ = bytes; }

 private:
  const TtfFonts& fonts_;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::size_t bytes_ = 0;
  std::size_t budget_ = 8u << 20;
};

}  // namespace rt::sdl
