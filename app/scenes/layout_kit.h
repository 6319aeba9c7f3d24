// The two building blocks every layout of the game scene is made of: a tinted rectangle and a
// line of text.
#pragma once

#include <functional>
#include <string>

#include "runtime/components.h"
#include "runtime/object.h"

namespace scenes {

inline rt::Object& Box(rt::Object& parent, const char* name, rt::Vec3 pos, rt::Vec2 size, rt::Color color) {
  rt::Object& o = parent.AddChild(name);
  o.position = pos;
  o.size = size;
  o.Add<rt::Image>().color = color;
  return o;
}

inline rt::Text& AddText(rt::Object& parent, const char* name, const std::string& text, int fontSize, rt::Vec3 pos,
                         rt::Vec2 size, rt::TextAnchor alignment, rt::Color color, bool bold, bool wrap) {
  rt::Object& o = parent.AddChild(name);
  o.position = pos;
  o.size = size;
  auto& t = o.Add<rt::Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.alignment = alignment;
  t.color = color;
  t.bold = bold;
  t.wrap = wrap;
  return t;
}

// The interface's palette: a night-blue interface with one warm accent.
inline constexpr rt::Color kUiText{0.97f, 0.97f, 0.99f, 1};
inline constexpr rt::Color kPanelSolid{0.08f, 0.09f, 0.15f, 1};
inline constexpr rt::Color kHeader{0.12f, 0.13f, 0.21f, 1};
inline constexpr rt::Color kAccent{0.95f, 0.52f, 0.66f, 1};
inline constexpr rt::Color kSubtle{0.72f, 0.75f, 0.86f, 1};

// A tinted button with a bold centred caption as its first child.
inline rt::Button& CaptionButton(rt::Object& parent, const char* name, const char* caption, rt::Vec3 pos,
                                 rt::Vec2 size, rt::Color color, std::function<void()> onClick, int fontSize = 32) {
  rt::Object& o = Box(parent, name, pos, size, color);
  auto& b = o.Add<rt::Button>();
  b.AddListener(std::move(onClick));
  AddText(o, "Caption", caption, fontSize, {0, 0, 0}, size, rt::TextAnchor::MiddleCenter, kUiText, true, true);
  return b;
}

}  // namespace scenes
