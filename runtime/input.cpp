/*
 * Turns queued pointer events and the back key into clicks, slider drags, hover state and a wheel
 * total. HitTest walks the object trees for the topmost target, and Dispatch keeps what a Down
 * found in pressed_ or dragging_ until the matching Up, which may come in a later call. EndFrame
 * has to run after the frame's readers, because the wheel total grows until it is cleared there.
 */
#include "runtime/input.h"

#include <functional>

#include "runtime/components.h"

namespace rt {

namespace {

// Walks in draw order; the last target containing the point is the topmost.
void Hit(Object& o, float cx, float cy, Vec2 p, Object*& best) {
  // Returning here drops the children too, so an inactive parent takes its whole subtree out of
  // the test.
  if (!o.activeSelf()) return;
  for (std::size_t i = 0; i < o.componentCount(); ++i)
    if (auto* g = dynamic_cast<FadeGroup*>(o.component(i)); g && !g->blocksRaycasts) return;
  const float x = cx + o.position.x, y = cy + o.position.y;
  // The position is the rectangle's centre: x = 10 with a width of 100 covers -40 to 60.
  const Rect r{x - o.size.x / 2, y - o.size.y / 2, o.size.x, o.size.y};
  if (r.Contains(p)) {
    bool target = o.Get<Button>() || o.Get<Slider>();
    if (auto* img = o.Get<Image>(); img && img->enabled && img->raycastTarget) target = true;
    if (target) best = &o;
  }
  // Children are tried even when the point misses the parent, since they may stick out of it.
  for (auto& c : o.children()) Hit(*c, x, y, p, best);
}

}  // namespace

Object* Input::HitTest(const std::vector<Object*>& roots, Vec2 p) {
  Object* best = nullptr;
  for (Object* r : roots)
    if (r) Hit(*r, 0, 0, p, best);
  return best;
}

void Input::Dispatch(const std::vector<Object*>& roots) {
  backDown_ = backQueued_;
  backQueued_ = false;
  // The batch is moved out first, so an event pushed by a callback waits for the next Dispatch and
  // cannot disturb this loop.
  auto events = std::move(queue_);
  queue_.clear();
  auto dragTo = [&](Vec2 p) {
    if (Object* o = dragging_.get()) {
      auto* s = o->Get<Slider>();
      const Rect r = o->WorldRect();
      // The width check guards the division. With values 0 to 10 and a track from -50 of width
      // 200, a pointer at 0 gives 0.25 and sets 2.5.
      if (s && s->interactable && r.w > 0) s->SetValue(Lerp(s->minValue, s->maxValue, Clamp01((p.x - r.x) / r.w)));
    }
  };
  for (const auto& e : events) {
    if (e.kind == PointerEvent::Kind::Wheel) {
      wheel_ += e.wheel;
      wheelAt_ = e.position;
      continue;
    }
    if (e.kind == PointerEvent::Kind::Hover) {
      if (!down_) pointer_ = e.position;
      Object* t = HitTest(roots, e.position);
      hovered_ = t && t->Get<Button>() ? t->ref() : ObjectRef();
      continue;
    }
    pointer_ = e.position;
    switch (e.kind) {
      case PointerEvent::Kind::Down: {
        down_ = true;
        pressed_ = ObjectRef();
        dragging_ = ObjectRef();
        if (Object* t = HitTest(roots, e.position)) {
          if (t->Get<Slider>()) {
            dragging_ = t->ref();
            dragTo(e.position);
          } else if (auto* b = t->Get<Button>(); b && b->Pressable()) {
            pressed_ = t->ref();
          } else if (b && !b->interactable && b->onPressWhileDisabled && t->activeInHierarchy()) {
            // A button that cannot be pressed says why when asked, so the player is not left
            // wondering; only its own lock counts, not a panel's fade.
            auto why = b->onPressWhileDisabled;
            // Called through the copy, which outlives a callback that replaces or destroys the
            // button's own.
            why();
          }
        }
        break;
      }
      case PointerEvent::Kind::Move:
        if (down_) dragTo(e.position);
        break;
      case PointerEvent::Kind::Up: {
        down_ = false;
        // The release position counts as a last drag step, so it must be applied before dragging_
        // is cleared.
        dragTo(e.position);
        dragging_ = ObjectRef();
        Object* pressed = pressed_.get();
        pressed_ = ObjectRef();
        // A click is a release over the button that took the press.
        if (pressed && HitTest(roots, e.position) == pressed)
          if (auto* b = pressed->Get<Button>()) b->Press();
        break;
      }
      case PointerEvent::Kind::Hover:
      case PointerEvent::Kind::Wheel: break;
    }
  }
}

}  // namespace rt
