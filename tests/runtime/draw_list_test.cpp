// Where two frames' draw lists differ: what the window redraws, and whether it draws at all.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "runtime/draw_list.h"
#include "runtime/rich_text.h"

namespace {

// Canvas coordinates put the origin at the centre, so the left and bottom edges are negative
// halves of the canvas size.
const rt::Rect kWhole{-rt::kCanvasWidth / 2, -rt::kCanvasHeight / 2, rt::kCanvasWidth, rt::kCanvasHeight};

// Edges may coincide, so a rectangle covers itself. The tests use this in both directions: the
// damage must cover a change, and must not cover the whole canvas when the change is small.
bool Covers(const rt::Rect& outer, const rt::Rect& inner) {
  return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
         outer.y + outer.h >= inner.y + inner.h;
}

// Each call builds a separate layout object. Two calls with the same text and width therefore give
// different pointers with equal content, and a comparison by pointer alone would report a change.
std::shared_ptr<const rt::TextLayout> Layout(const char* text, float width) {
  rt::FixedFontMetrics m;
  return std::make_shared<const rt::TextLayout>(rt::LayoutText(rt::ParseRichText(text, 40), width, m, false, 1));
}

// The cases below edit items by index: 0 is the backdrop, 1 the marker, 2 the text.
rt::DrawList Frame() {
  rt::DrawList l;
  rt::DrawItem back;
  back.rect = kWhole;
  // Static, so lists from separate calls hold the same picture pointer and an untouched frame can
  // compare equal.
  static const rt::Picture backdrop = std::make_shared<rt::PictureData>();
  back.picture = backdrop;
  l.items.push_back(back);
  rt::DrawItem marker;
  marker.rect = {800, -450, 40, 40};
  marker.color = rt::Color::White(0.5f);
  l.items.push_back(marker);
  rt::DrawItem line;
  line.kind = rt::DrawItem::Kind::Text;
  line.rect = {-600, -400, 200, 40};
  line.text = Layout("한 줄이 상자보다 길게 이어진다", 200);
  l.items.push_back(line);
  return l;
}

TEST(DrawListDamage, CoversWhatChangedAndOnlyThat) {
  const rt::DrawList before = Frame();
  rt::Rect area;
  EXPECT_FALSE(rt::Damage(before, Frame(), area)) << "the same picture drawn again";

  // `mustCover` is a lower bound on the damage. For the moved marker it runs from the new left
  // edge, 0, to the old right edge, 800 + 40 = 840.
  const struct {
    const char* what;
    std::function<void(rt::DrawList&)> change;
    rt::Rect mustCover;
    bool whole;
  } cases[] = {
      {"the marker's alpha", [](rt::DrawList& l) { l.items[1].color.a = 0.6f; }, {800, -450, 40, 40}, false},
      {"the marker moved",
       [](rt::DrawList& l) { l.items[1].rect.x = 0; },
       {0, -450, 840, 40},  // where it was and where it is
       false},
      {"the text typed on: its rows spill below its rectangle",
       [](rt::DrawList& l) { l.items[2].text = Layout("한 줄이 상자보다 길게 이어진다 더", 200); },
       {-600, -400 - 3 * 40, 200, 40 + 3 * 40},
       false},
      // The picture object is shared by both lists: only the version each list saw tells them apart.
      {"the picture's pixels changed",
       [](rt::DrawList& l) { l.items[0].pictureVersion = ++l.items[0].picture->version; },
       kWhole,
       false},
      {"an item more", [](rt::DrawList& l) { l.items.push_back(l.items[1]); }, {800, -450, 40, 40}, false},
      // Unseen, the blinking marker leaves the list: the items after it move up a place.
      {"an item gone from the middle",
       [](rt::DrawList& l) { l.items.erase(l.items.begin() + 1); },
       {800, -450, 40, 40},
       false},
      {"a picture shown that fills the screen",
       [](rt::DrawList& l) {
         l.items.insert(l.items.begin() + 1, l.items[1]);
         // The inserted copy keeps the marker's 40 by 40 rectangle, so the whole-canvas result has
         // to come from this flag and not from the item's size.
         l.items[1].fillsScreen = true;
       },
       kWhole, true},
      {"an item of another kind",
       [](rt::DrawList& l) {
         l.items[1].kind = rt::DrawItem::Kind::Text;
         l.items[1].text = Layout("가", 0);
       },
       kWhole, true},
  };
  for (const auto& c : cases) {
    rt::DrawList after = Frame();
    // `before` and `after` share one picture object, and the picture case raises its version. The
    // value is kept here and put back at the end of the pass, so each case starts from the same
    // state.
    const auto version = before.items[0].picture->version;
    c.change(after);
    ASSERT_TRUE(rt::Damage(before, after, area)) << c.what;
    EXPECT_TRUE(Covers(area, c.mustCover)) << c.what;
    if (c.whole) {
      EXPECT_TRUE(Covers(area, kWhole)) << c.what;
    } else if (!Covers(c.mustCover, kWhole)) {
      // The picture case skips this check because its required area is already the whole canvas.
      EXPECT_FALSE(Covers(area, kWhole)) << c.what << ": no more than it needs";
    }
    before.items[0].picture->version = version;
  }
}

TEST(DrawListDamage, ALayoutMadeAnewThatReadsTheSameIsNoChange) {
  const rt::DrawList before = Frame();
  rt::DrawList after = Frame();
  after.items[2].text = Layout("한 줄이 상자보다 길게 이어진다", 200);
  rt::Rect area;
  EXPECT_FALSE(rt::Damage(before, after, area));
}

TEST(DrawListDamage, WeatherMovesEveryFrame) {
  rt::DrawList a;
  rt::DrawItem w;
  w.kind = rt::DrawItem::Kind::Weather;
  w.rect = kWhole;
  a.items.push_back(w);
  rt::Rect area;
  // The list is compared with itself, so no field can differ and the weather kind alone must cause
  // the damage.
  EXPECT_TRUE(rt::Damage(a, a, area));
  EXPECT_TRUE(Covers(area, kWhole));
}

}  // namespace
