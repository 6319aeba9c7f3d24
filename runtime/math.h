// Small value types of the canvas: positions, sizes, colours, rectangles.
#pragma once

#include <algorithm>

namespace rt {

struct Vec2 {
  float x = 0, y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
  static Color White(float a = 1) { return {1, 1, 1, a}; }
  static Color Black(float a = 1) { return {0, 0, 0, a}; }
};

// An axis-aligned rectangle on the canvas, y up, (x, y) its lower-left corner.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
inline Color Lerp(const Color& a, const Color& b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
  return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}

// The reference canvas every layout number is written in.
inline constexpr float kCanvasWidth = 1920;
inline constexpr float kCanvasHeight = 1080;

}  // namespace rt
