// The two building blocks every layout of the game scene is made of: a tinted rectangle and a
// line of text.
#pragma once

#include <functional>
#include <string>

#include "runtime/components.h"
#include "runtime/object.h"

namespace scenes {

// What a finger and an eye need, in canvas units. The canvas is laid out for a 6" 16:9 phone,
// whose screen is 6 x 25.4 x 9 / sqrt(16^2 + 9^2) = 74.7 mm high for the canvas's 1080 units:
// 1080 / 74.7 = 14.45 units a millimetre. A control a finger presses is at least 7 mm both
// ways, 7 x 14.45 = 101.2, so 102 units; a label's type is at least 2 mm, 2 x 14.45 = 28.9,
// so 29 units of font size. A taller phone shows the canvas smaller (it fits the height), which
// is why nothing is laid out at the bare minimum where there is room.
inline constexpr float kMinTouch = 102;
inline constexpr int kMinLabel = 29;

inline rt::Object& Box(rt::Object& parent, const char* name, rt::Vec3 pos, rt::Vec2 size, rt::Color color) {
  rt::Object& o = parent.AddChild(name);
  o.position = pos;
  o.size = size;
  o.Add<rt::Image>().color = color;
  return o;
}

// Marks a picture of the whole stage (background, curtain, dimmer) as one that covers the
// whole window, bars included, on screens of other proportions than the canvas.
inline rt::Object& FillScreen(rt::Object& o) {
  if (auto* img = o.Get<rt::Image>()) img->fillsScreen = true;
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
// The dialogue box, slightly see-through over the stage.
inline constexpr rt::Color kDialoguePanel{0.05f, 0.06f, 0.11f, 0.93f};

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
