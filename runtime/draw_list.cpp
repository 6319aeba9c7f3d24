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
  std::vector<Picture>* wanted;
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
      if (const Picture& p = img->picture; wanted && p && p->onNeed && !p->pixels && !p->inTexture && !p->decoding)
        wanted->push_back(p);
      DrawItem d;
      d.kind = DrawItem::Kind::Picture;
      d.picture = img->picture;
      d.pictureVersion = img->picture ? img->picture->version : 0;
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
                   const Input* input, std::vector<Picture>* wanted) {
  Walker walker{out, frame, dt, input, wanted};
  for (const Object* r : roots)
    if (r) walker.Walk(*r, 0, 0, 1);
}

namespace {

const Rect kWholeCanvas{-kCanvasWidth / 2, -kCanvasHeight / 2, kCanvasWidth, kCanvasHeight};

Rect Union(const Rect& a, const Rect& b) {
  if (a.w <= 0 || a.h <= 0) return b;
  if (b.w <= 0 || b.h <= 0) return a;
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

bool SameGlyphs(const TextLayout& a, const TextLayout& b) {
  if (a.rows.size() != b.rows.size() || a.height != b.height) return false;
  for (std::size_t i = 0; i < a.rows.size(); ++i) {
    const TextRow& x = a.rows[i];
    const TextRow& y = b.rows[i];
    if (x.glyphs.size() != y.glyphs.size() || x.top != y.top || x.ascent != y.ascent || x.width != y.width)
      return false;
    for (std::size_t k = 0; k < x.glyphs.size(); ++k) {
      const PlacedGlyph& g = x.glyphs[k];
      const PlacedGlyph& h = y.glyphs[k];
      if (g.cp != h.cp || g.x != h.x || g.size != h.size || g.hasColor != h.hasColor || !(g.color == h.color))
        return false;
    }
  }
  return true;
}

bool SameItem(const DrawItem& a, const DrawItem& b) {
  if (a.kind != b.kind || !(a.rect == b.rect) || !(a.color == b.color) || a.fillsScreen != b.fillsScreen ||
      a.onLight != b.onLight)
    return false;
  switch (a.kind) {
    case DrawItem::Kind::Picture:
      // The same picture object with the same pixels: a decode arriving or a video frame bumps it.
      return a.picture == b.picture && a.pictureVersion == b.pictureVersion;
    case DrawItem::Kind::Text:
      if (a.alignment != b.alignment || a.bold != b.bold || a.tagFade != b.tagFade) return false;
      // A layout is shared while its text, width and font stay; a new one may still read the same.
      if (a.text == b.text) return true;
      return a.text && b.text && SameGlyphs(*a.text, *b.text);
    case DrawItem::Kind::Weather: return false;  // the particles move every frame
  }
  return false;
}

}  // namespace

Rect PaintedArea(const DrawItem& d) {
  if (d.kind == DrawItem::Kind::Weather) return kWholeCanvas;
  if (d.kind != DrawItem::Kind::Text || !d.text) return d.rect;
  // Rows are placed from the rectangle's top, middle or bottom and may be wider or taller than
  // it; glyphs reach a little past their advance and below their row.
  float widest = 0, biggest = 0;
  for (const TextRow& row : d.text->rows) {
    widest = std::max(widest, row.width);
    for (const PlacedGlyph& g : row.glyphs) biggest = std::max(biggest, static_cast<float>(g.size));
  }
  const float w = std::max(d.rect.w, widest), h = std::max(d.rect.h, d.text->height);
  const Rect spread{d.rect.x + (d.rect.w - w) / 2 - (w - d.rect.w) / 2 - biggest,
                    d.rect.y + d.rect.h - 2 * h - biggest, 2 * w - d.rect.w + 2 * biggest, 3 * h + 2 * biggest};
  return Union(d.rect, spread);
}

namespace {

// Lists of different lengths: an item shown or hidden (a blinking marker going unseen, a
// button appearing). The items before the first difference and after the last one draw the
// same in both, in the same order, so only what lies between them can paint differently.
Rect DamageBetween(const std::vector<DrawItem>& a, const std::vector<DrawItem>& b) {
  const std::size_t shorter = std::min(a.size(), b.size());
  std::size_t head = 0, tail = 0;
  while (head < shorter && SameItem(a[head], b[head])) ++head;
  while (tail < shorter - head && SameItem(a[a.size() - 1 - tail], b[b.size() - 1 - tail])) ++tail;
  Rect area;
  for (const auto* list : {&a, &b})
    for (std::size_t i = head; i + tail < list->size(); ++i) {
      const DrawItem& d = (*list)[i];
      // A picture that fills the screen paints the bars beside the canvas too.
      if (d.fillsScreen) return kWholeCanvas;
      area = Union(area, PaintedArea(d));
    }
  return area;
}

}  // namespace

bool Damage(const DrawList& before, const DrawList& after, Rect& area) {
  area = Rect{};
  if (before.items.size() != after.items.size()) {
    area = DamageBetween(before.items, after.items);
    return true;
  }
  bool changed = false;
  for (std::size_t i = 0; i < after.items.size(); ++i) {
    const DrawItem& a = before.items[i];
    const DrawItem& b = after.items[i];
    if (SameItem(a, b)) continue;
    // A picture that fills the screen paints the bars beside the canvas too.
    if (a.kind != b.kind || a.kind == DrawItem::Kind::Weather || a.fillsScreen || b.fillsScreen) {
      area = kWholeCanvas;
      return true;
    }
    changed = true;
    area = Union(area, Union(PaintedArea(a), PaintedArea(b)));
  }
  return changed;
}

}  // namespace rt
