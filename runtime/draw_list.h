// The plain list a frame is drawn from, built from the object tree: pictures with their tint
// and the alpha of every fade group above them, laid-out text rows, weather particles.
// Backends only consume it, so a test can check what would be drawn without pixels. An item
// owns or shares everything it draws (the picture, the text's rows, the particles), so the
// renderer never reaches back into game objects and a list kept past its frame (a screenshot
// drawn again) stays whole after the objects it was built from are gone.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/assets_types.h"
#include "runtime/components.h"
#include "runtime/math.h"
#include "runtime/object.h"

namespace rt {

struct DrawItem {
  enum class Kind { Picture, Text, Weather } kind = Kind::Picture;
  Rect rect;    // canvas rectangle, origin at the centre, y up
  Color color;  // tint with the inherited alpha multiplied in
  Picture picture;  // null: a plain rectangle
  // The picture's version when the list was made: the picture is shared with later lists, so
  // only this tells a frame whose pixels changed (a video frame, a decode arriving) from the last.
  std::uint64_t pictureVersion = 0;
  // Text: the rows as laid out at the element's width, placed in `rect` by `alignment`.
  std::shared_ptr<const TextLayout> text;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
  float tagFade = 1;  // what the alpha of colours set by tags is multiplied by
  std::shared_ptr<const WeatherFrame> weather;
  // Where the item came from, for inspection; empty once that object is destroyed.
  ObjectRef object;
};

struct DrawList {
  std::vector<DrawItem> items;
  void Clear() { items.clear(); }
};

// Appends the drawables of the active subtrees of `roots`, in child order. Weather fields move
// on to frame `frame` by `dt`. Pictures decoded on need that this frame would draw but that have
// no pixels yet are added to `wanted`, when given.
void BuildDrawList(const std::vector<Object*>& roots, DrawList& out, std::uint64_t frame, double dt,
                   std::vector<Picture>* wanted = nullptr);

// The canvas area where two lists draw differently. False when they draw the same picture (the
// frame need not be drawn again). The area is the whole canvas when the lists differ in their
// number of items or their kinds, or when weather moves; otherwise it covers, for each item that
// changed, what it painted before and what it paints now.
bool Damage(const DrawList& before, const DrawList& after, Rect& area);
// What an item can paint, in canvas units, a little generously (a text's rows may spill out of
// its rectangle).
Rect PaintedArea(const DrawItem& item);

}  // namespace rt
