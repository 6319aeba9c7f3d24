// The plain list a frame is drawn from, built from the object tree: pictures with their tint
// and the alpha of every fade group above them, text rows, weather effects. Backends only
// consume it, so a test can check what would be drawn without pixels.
#pragma once

#include <vector>

#include "runtime/assets_types.h"
#include "runtime/math.h"
#include "runtime/object.h"

namespace rt {

class Text;
class WeatherEffect;

struct DrawItem {
  enum class Kind { Picture, Text, Weather } kind = Kind::Picture;
  Rect rect;             // canvas rectangle, origin at the centre, y up
  Color color;           // tint with the inherited alpha multiplied in
  const PictureData* picture = nullptr;  // null: a plain rectangle
  const Text* text = nullptr;
  const WeatherEffect* weather = nullptr;
  const Object* object = nullptr;
};

struct DrawList {
  std::vector<DrawItem> items;
  void Clear() { items.clear(); }
};

// Appends the drawables of the active subtrees of `roots`, in child order.
void BuildDrawList(const std::vector<Object*>& roots, DrawList& out);

}  // namespace rt
