// Pointer and back-key input. The backend queues events; the engine delivers them in the input
// phase of the frame: a press goes to the topmost pointer target under it, and a release over
// the same pressable button clicks it. A mouse also reports where it hovers and its wheel.
#pragma once

#include <vector>

#include "runtime/math.h"
#include "runtime/object.h"

namespace rt {

class Button;
class Slider;

struct PointerEvent {
  // Hover: a mouse moving with no button held. Wheel: `wheel` notches, positive away from the
  // player (towards older entries), at `position`.
  enum class Kind { Down, Move, Up, Hover, Wheel } kind;
  Vec2 position;  // canvas coordinates, origin at the centre, y up
  float wheel = 0;
};

class Input {
 public:
  void Push(const PointerEvent& e) { queue_.push_back(e); }
  void PushBackKey() { backQueued_ = true; }

  // True during the frame in which the back key was pressed.
  bool backKeyDown() const { return backDown_; }
  bool pointerDown() const { return down_; }
  Vec2 pointer() const { return pointer_; }
  // Wheel notches of this frame and where the mouse was when they came.
  float wheel() const { return wheel_; }
  Vec2 wheelPosition() const { return wheelAt_; }

  // The button a finger or the mouse holds down right now, and the one the mouse hovers over;
  // null when none. They drive the buttons' pressed and hover looks.
  const Object* pressedButton() const { return pressed_.get(); }
  const Object* hoveredButton() const { return hovered_.get(); }

  // Delivers the queued events against the given roots (drawn in order, later on top).
  void Dispatch(const std::vector<Object*>& roots);
  void EndFrame() {
    backDown_ = false;
    wheel_ = 0;
  }
  bool hasQueuedEvents() const { return !queue_.empty() || backQueued_; }

  // The topmost pointer target under a point: a button, a slider or a blocking picture.
  static Object* HitTest(const std::vector<Object*>& roots, Vec2 p);

 private:
  std::vector<PointerEvent> queue_;
  bool backQueued_ = false;
  bool backDown_ = false;
  bool down_ = false;
  Vec2 pointer_;
  float wheel_ = 0;
  Vec2 wheelAt_;
  ObjectRef pressed_;
  ObjectRef hovered_;
  ObjectRef dragging_;
};

}  // namespace rt
