// A small software canvas for the placeholder pictures: straight-alpha RGBA pixels, shapes
// drawn through signed distances so every edge is anti-aliased, and Korean text through
// SDL_ttf. Nothing here needs a window or a display.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct _TTF_Font;

namespace asset_gen {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;  // 0..1
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  Color Mix(const Color& o, float t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
  }
  Color Lighter(float t) const { return Mix({1, 1, 1, a}, t); }
  Color Darker(float t) const { return Mix({0, 0, 0, a}, t); }
};

// Hue in degrees, saturation and lightness 0..1.
Color Hsl(float hueDegrees, float saturation, float lightness, float alpha = 1);
Color Rgb(int r, int g, int b, float alpha = 1);

struct Vec {
  float x = 0, y = 0;
};

// The fonts the pictures are labelled with; one face per size and weight, opened on demand.
class Fonts {
 public:
  Fonts(std::filesystem::path regular, std::filesystem::path bold);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  bool Ok() const { return ok_; }
  const std::string& error() const { return error_; }
  _TTF_Font* Get(int size, bool bold);

 private:
  std::filesystem::path regular_, bold_;
  std::map<std::pair<int, bool>, _TTF_Font*> open_;
  bool ok_ = false;
  std::string error_;
};

enum class Align { Left, Center, Right };

struct TextStyle {
  int size = 32;
  bool bold = false;
  Color color{1, 1, 1, 1};
  Color outline{0, 0, 0, 0.85f};
  int outlineWidth = 0;  // pixels; 0 draws no outline
  Align align = Align::Center;
};

class Canvas {
 public:
  Canvas(int width, int height, Color fill = {0, 0, 0, 0});
  int width() const { return w_; }
  int height() const { return h_; }
  const std::vector<std::uint8_t>& pixels() const { return px_; }  // R, G, B, A bytes, row by row

  void Clear(Color c);
  void Blend(int x, int y, Color c, float coverage);
  // Top-to-bottom gradient over a rectangle.
  void VerticalGradient(float x, float y, float w, float h, Color top, Color bottom);
  void HorizontalGradient(float x, float y, float w, float h, Color left, Color right);

  void Rect(float x, float y, float w, float h, Color c) { RoundRect(x, y, w, h, 0, c); }
  void RoundRect(float x, float y, float w, float h, float radius, Color c);
  // An outline of the given width drawn inside the rectangle's edge.
  void RoundRectFrame(float x, float y, float w, float h, float radius, float width, Color c);
  void Circle(float cx, float cy, float r, Color c) { Ellipse(cx, cy, r, r, c); }
  void Ellipse(float cx, float cy, float rx, float ry, Color c);
  void Ring(float cx, float cy, float r, float width, Color c);
  // A line segment with round ends: limbs, strokes, rays.
  void Capsule(Vec a, Vec b, float radius, Color c);
  // A filled polygon, any winding; convex or not (even-odd rule).
  void Polygon(const std::vector<Vec>& points, Color c);
  // A circular arc stroke from angle a0 to a1 (radians, 0 = right, clockwise on screen).
  void Arc(float cx, float cy, float r, float a0, float a1, float width, Color c);
  void Heart(float cx, float cy, float size, Color c);
  void Star(float cx, float cy, float outer, float inner, int points, Color c, float rotation = 0);

  // Draws UTF-8 text with its top at y; x is the left edge, centre or right edge by style.
  // Returns the drawn width; long lines shrink to fit maxWidth when it is above 0.
  int Text(Fonts& fonts, const std::string& utf8, float x, float y, TextStyle style, float maxWidth = 0);
  // Height of one line of text at a size.
  int LineHeight(Fonts& fonts, int size, bool bold);
  // Reveals only the left `fraction` of a line of text (a pen writing it), with a soft edge.
  void TextReveal(Fonts& fonts, const std::string& utf8, float cx, float y, TextStyle style, float fraction);

  enum class Format { Png, Jpeg };
  // PNG keeps the alpha; JPEG is for the opaque backgrounds. False with a reason.
  bool Save(const std::filesystem::path& path, Format format, std::string& error) const;

 private:
  template <class Sdf>
  void FillSdf(float x0, float y0, float x1, float y1, Color c, Sdf&& sdf);
  void BlitSurface(void* surface, int x, int y, Color tint, float revealRight = -1, float fade = 0);

  int w_, h_;
  std::vector<std::uint8_t> px_;
};

// A deterministic generator seeded from a name, so a picture looks the same on every build.
class Rng {
 public:
  explicit Rng(const std::string& seed);
  explicit Rng(std::uint64_t seed) : s_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  std::uint64_t Next();
  float Uniform(float lo, float hi);
  int Int(int lo, int hi);  // inclusive

 private:
  std::uint64_t s_;
};

std::uint64_t HashName(const std::string& s);

}  // namespace asset_gen
