#include "runtime/draw_list.h"

#include <algorithm>

#include "runtime/components.h"

namespace rt {

namespace {

Rect FitAspect(const Rect& r, const PictureData& p) {
  if (p.width <= 0 || p.height <= 0 || r.w <= 0 || r.h <= 0) return r;
  const float scale = std::min(r.w / static_cast<float>(p.width), r.h / static_cast<float>(p.height));
  const float w = static_cast<float>(p.width) * scale, h = static_cast<float>(p.height) * scale;
  return Rect{r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h};
}

struct Walker {
  DrawList& out;
  std::uint64_t frame;
  double dt;
  const Input* input;
  void Walk(const Object& o, float cx, float cy, float alpha);
};

enum class Look { Normal, Hover, Pressed, Disabled };

Look LookOf(const Object& o, const Rect& rect, const Input* input) {
  const Button* b = o.Get<Button>();
  if (!b) return Look::Normal;
  if (!b->interactable) return b->disabledLook ? Look::Disabled : Look::Normal;
  if (!input) return Look::Normal;
  // Pressed while the finger that took it is still over it; sliding off shows it will not click.
  if (input->pressedButton() == &o && input->pointerDown() && rect.Contains(input->pointer())) return Look::Pressed;
  if (input->hoveredButton() == &o && !input->pointerDown()) return Look::Hover;
  return Look::Normal;
}

Color Shade(Color c, Look look) {
  if (look != Look::Pressed && look != Look::Hover) return c;
  const float k = look == Look::Pressed ? kPressedShift : kHoverShift;
  if (0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b < 0.4f) {
    c.r += (1 - c.r) * k, c.g += (1 - c.g) * k, c.b += (1 - c.b) * k;
  } else {
    c.r *= 1 - k, c.g *= 1 - k, c.b *= 1 - k;
  }
  return c;
}

void Walker::Walk(const Object& o, float cx, float cy, float alpha) {
  if (!o.activeSelf()) return;
  const float x = cx + o.position.x, y = cy + o.position.y;
  for (std::size_t i = 0; i < o.componentCount(); ++i)
    if (auto* g = dynamic_cast<const FadeGroup*>(o.component(i))) alpha *= g->alpha;
  if (alpha <= 0) return;  // nothing below a transparent group can show
  const Rect rect{x - o.size.x / 2, y - o.size.y / 2, o.size.x, o.size.y};
  const Look look = LookOf(o, rect, input);
  // A disabled button fades with everything on it, its caption included.
  if (look == Look::Disabled) alpha *= kDisabledAlpha;
  for (std::size_t i = 0; i < o.componentCount(); ++i) {
    const Component* c = o.component(i);
    if (auto* img = dynamic_cast<const Image*>(c)) {
      if (!img->enabled) continue;
      Color col = Shade(img->color, look);
      col.a *= alpha;
      if (col.a <= 0) continue;
      DrawItem d;
      d.kind = DrawItem::Kind::Picture;
      d.picture = img->picture;
      d.rect = img->preserveAspect && img->picture ? FitAspect(rect, *img->picture) : rect;
      d.color = col;
      d.fillsScreen = img->fillsScreen;
      d.object = o.ref();
      out.items.push_back(std::move(d));
    } else if (auto* t = dynamic_cast<const Text*>(c)) {
      if (!t->enabled || t->text.empty()) continue;
      Color col = t->color;
      col.a *= alpha;
      DrawItem d;
      d.kind = DrawItem::Kind::Text;
      d.text = t->SharedLayout();
      d.alignment = t->alignment;
      d.bold = t->bold;
      d.onLight = 0.2126f * t->color.r + 0.7152f * t->color.g + 0.0722f * t->color.b < 0.35f;
      // Tagged colours keep the element's fade but not its own alpha.
      d.tagFade = t->color.a > 0 ? col.a / t->color.a : 0;
      d.rect = rect;
      d.color = col;
      d.object = o.ref();
      out.items.push_back(std::move(d));
    } else if (auto* w = dynamic_cast<const WeatherEffect*>(c)) {
      DrawItem d;
      d.kind = DrawItem::Kind::Weather;
      // The particles follow the effect object as far as it says when the stage moves it.
      d.weather = w->Advance(frame, dt, Vec2{x * w->cameraFollow, y * w->cameraFollow});
      d.rect = Rect{-kCanvasWidth / 2, -kCanvasHeight / 2, kCanvasWidth, kCanvasHeight};
      d.color = w->tint;
      d.color.a *= alpha;
      d.object = o.ref();
      out.items.push_back(std::move(d));
    }
  }
  for (auto& ch : o.children()) Walk(*ch, x, y, alpha);
}

}  // namespace

void BuildDrawList(const std::vector<Object*>& roots, DrawList& out, std::uint64_t frame, double dt,
                   const Input* input) {
  Walker walker{out, frame, dt, input};
  for (const Object* r : roots)
    if (r) walker.Walk(*r, 0, 0, 1);
}

}  // namespace rt
