// The two building blocks every layout of the game scene is made of: a tinted rectangle and a
// line of text.
#pragma once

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

}  // namespace scenes
