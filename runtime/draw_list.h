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
#include "runtime/input.h"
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
  // Dark ink, so a light ground: named tag colours take their shades for light grounds.
  bool onLight = false;
  float tagFade = 1;  // what the alpha of colours set by tags is multiplied by
  // Covers the whole window on screens of other proportions (a stage picture); see Image.
  bool fillsScreen = false;
  std::shared_ptr<const WeatherFrame> weather;
  // Where the item came from, for inspection; empty once that object is destroyed.
  ObjectRef object;
};

struct DrawList {
  std::vector<DrawItem> items;
  void Clear() { items.clear(); }
};

// How a button's picture looks in each state. Pressed and hovered, a dark plate lightens and a
// light one darkens, by more when pressed; while it cannot be pressed, it and its caption fade.
// A state, not an animation: the look changes the frame the state does and stays.
inline constexpr float kPressedShift = 0.28f;
inline constexpr float kHoverShift = 0.12f;
inline constexpr float kDisabledAlpha = 0.45f;

// Appends the drawables of the active subtrees of `roots`, in child order. Weather fields move
// on to frame `frame` by `dt`. With `input`, buttons show their pressed and hover looks.
// Pictures decoded on need that this frame would draw but that have no pixels yet are added to
// `wanted`, when given.
void BuildDrawList(const std::vector<Object*>& roots, DrawList& out, std::uint64_t frame, double dt,
                   const Input* input = nullptr, std::vector<Picture>* wanted = nullptr);

// The canvas area where two lists draw differently. False when they draw the same picture (the
// frame need not be drawn again). The area is the whole canvas when items at the same place
// differ in their kinds, or when weather moves; otherwise it covers, for each item that changed,
// what it painted before and what it paints now. Lists of different lengths differ by what lies
// between their first and last differing items: that is covered, in both lists.
bool Damage(const DrawList& before, const DrawList& after, Rect& area);
// What an item can paint, in canvas units, a little generously (a text's rows may spill out of
// its rectangle).
Rect PaintedArea(const DrawItem& item);

}  // namespace rt
