// What the window draws from the object tree: pictures and their tint, fades, child order,
// skipped objects, Korean rich text inside its preferred rectangle, letterboxing, textures, and
// a kept frame drawn again after its objects are gone.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <tuple>

#include "runtime/sdl/sdl_canvas.h"
#include "runtime/utf8.h"
#include "tests/sdl/full_scene.h"
#include "tests/sdl/sdl_test.h"

namespace {

using testing_support::Near;
using testing_support::Rgb;
using testing_support::SdlTest;
using testing_support::ToRgb;

// An inclusive bounding box of the pixels added, with their number. It starts inside out, minimum
// at 1 << 30 and maximum at -1, so the first Add sets all four edges. With nothing added the edges
// mean nothing, and count is 0.
struct Bounds {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  int count = 0;
  void Add(int x, int y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
    ++count;
  }
};

// Canvas pixels (x right, y down from the upper-left corner) of a canvas rectangle.
struct PixelRect {
  // x0 and y0 belong to the rectangle, x1 and y1 lie just past it. A margin widens it by that many
  // pixels on every side.
  int x0, y0, x1, y1;
  bool Contains(int x, int y, int margin = 0) const {
    return x >= x0 - margin && x < x1 + margin && y >= y0 - margin && y < y1 + margin;
  }
};
// Canvas rectangles have their origin at the canvas centre, y up, and x, y at their lower-left
// corner, so the upper pixel edge comes from r.y + r.h. A 400x200 box centred on (-500, 250) is
// the rect {-700, 150, 400, 200} and becomes x 260 to 660, y 190 to 390. Near edges are cut down
// and far edges rounded up, so a pixel partly covered still counts as inside.
PixelRect ToPixels(const rt::Rect& r) {
  return PixelRect{static_cast<int>(r.x + rt::kCanvasWidth / 2), static_cast<int>(rt::kCanvasHeight / 2 - (r.y + r.h)),
                   static_cast<int>(std::ceil(r.x + r.w + rt::kCanvasWidth / 2)),
                   static_cast<int>(std::ceil(rt::kCanvasHeight / 2 - r.y))};
}

// The rectangle the text's preferred size covers, placed by its upper-left anchor. The preferred
// width is that of the unwrapped text; a wrapped text is as wide as its element at most.
rt::Rect PreferredRect(const rt::Object& o) {
  const auto* t = o.Get<rt::Text>();
  const rt::Rect r = o.WorldRect();
  const float w = std::min(t->PreferredWidth(), r.w);
  // The y of a Rect is its lower edge, so the text's height is taken off the element's top edge to
  // make the rectangle hang from there.
  return rt::Rect{r.x, r.y + r.h - t->PreferredHeight(), w, t->PreferredHeight()};
}

// By hue: tag colour names draw in shades lifted for the dark interface.
bool IsRed(Rgb c) { return c.r > 180 && c.g < c.r * 0.6 && c.b < c.r * 0.6; }
// The other channels are compared with green itself, not with a fixed limit, because a glyph's
// soft edge over black dims all channels together and keeps its hue. (0, 100, 59) passes and (0,
// 100, 60) does not; an edge pixel with green at 90 or less counts as no colour.
bool IsGreen(Rgb c) { return c.g > 90 && c.r < c.g * 0.6 && c.b < c.g * 0.6; }
// Counts as bare black backdrop: up to 7 in each channel, so the faintest rim of a smoothed glyph
// is not taken for ink.
bool IsDark(Rgb c) { return c.r < 8 && c.g < 8 && c.b < 8; }

class SdlRenderTest : public SdlTest {};

class SdlWideWindowTest : public SdlTest {
 protected:
  // Set in the constructor because GoogleTest runs it before SetUp, so the base fixture finds the
  // size in place. At 2:1 the window is wider than the 16:9 canvas, which puts the bars at the
  // sides.
  SdlWideWindowTest() {
    windowWidth = 1000;
    windowHeight = 500;
  }
};

TEST_F(SdlRenderTest, DrawsADecodedPictureInItsColourAndTint) {
  rt::PictureData pic;
  std::string error;
  // The colour is ARGB: C8, 28 and 5A are the 200, 40 and 90 expected below.
  ASSERT_TRUE(platform->DecodePicture(WritePicture("pic.png", 64, 32, 0xFFC8285A).string(), pic, error)) << error;
  EXPECT_EQ(pic.width, 64);
  EXPECT_EQ(pic.height, 32);
  auto shared = std::make_shared<rt::PictureData>(std::move(pic));
  Load([&](rt::Scene& s) {
    Backdrop(s, rt::Color::Black());
    Box(s.root(), "Picture", {-500, 250}, {400, 200}).Add<rt::Image>().picture = shared;
    auto& tinted = Box(s.root(), "Tinted", {500, 250}, {400, 200}).Add<rt::Image>();
    tinted.picture = shared;
    // The tint multiplies channel by channel: red stays 200, while green 40 and blue 90 are halved
    // to 20 and 45.
    tinted.color = rt::Color{1, 0.5f, 0.5f, 1};
  });
  Step();
  const auto img = Capture();
  EXPECT_TRUE(Near(At(img, -500, 250), Rgb{200, 40, 90})) << At(img, -500, 250);
  // The box spans x -700 to -300 and y 150 to 350, so this point is 10 units in from its
  // upper-left corner, and the next one, at y 370, is 20 units above its top edge.
  EXPECT_TRUE(Near(At(img, -690, 340), Rgb{200, 40, 90})) << "the picture fills its rectangle";
  EXPECT_TRUE(IsDark(At(img, -500, 370))) << "nothing above the rectangle";
  EXPECT_TRUE(Near(At(img, 500, 250), Rgb{200, 20, 45})) << At(img, 500, 250);
}

// A picture of one colour keeps a single pixel for its texture, yet draws stretched, tinted and
// half faded pixel for pixel as a picture of that colour kept whole (one that differs in its
// last pixel only), away from that pixel; with either renderer.
class SdlOneColourTest : public SdlTest, public testing::WithParamInterface<const char*> {
 protected:
  SdlOneColourTest() { renderer = GetParam(); }
  // ASSERT macros need a function that returns void, so a failed decode is recorded with EXPECT
  // and the picture is returned all the same; the test itself stops at its check of the pixels.
  rt::Picture Decode(const std::filesystem::path& p) {
    auto pic = std::make_shared<rt::PictureData>();
    std::string error;
    EXPECT_TRUE(platform->DecodePicture(p.string(), *pic, error)) << error;
    return pic;
  }
};

TEST_P(SdlOneColourTest, DrawsAsWholeFromOnePixel) {
  const auto plainFile = WritePicture("plain.png", 300, 200, 0xFF3C78B4);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0xFF3C78B4);
  // The bottom-right pixel of 300x200. One white pixel is enough to keep this picture from being
  // of one colour, and in the corner it is easy to leave out of the comparison.
  const SDL_Rect last{299, 199, 1, 1};
  SDL_FillRect(s, &last, 0xFFFFFFFF);
  IMG_SavePNG(s, (dir / "odd.png").c_str());
  SDL_FreeSurface(s);
  const rt::Picture plain = Decode(plainFile), odd = Decode(dir / "odd.png");
  ASSERT_TRUE(rt::sdl::PixelsOf(*plain) && rt::sdl::PixelsOf(*odd));
  EXPECT_EQ(rt::sdl::PixelsOf(*plain)->surface->w, 1);
  EXPECT_EQ(rt::sdl::PixelsOf(*odd)->surface->w, 300);
  EXPECT_EQ(plain->width, 300) << "the picture keeps its own size";
  EXPECT_EQ(plain->height, 200);
  Load([&](rt::Scene& sc) {
    Backdrop(sc, rt::Color{0.9f, 0.3f, 0.1f, 1});
    // Both boxes have the same size and height and lie 900 units apart, so each pixel of one has
    // its partner exactly 900 pixels to the right.
    for (auto [name, pic, x] : {std::tuple{"Plain", plain, -450.0f}, std::tuple{"Odd", odd, 450.0f}}) {
      auto& img = Box(sc.root(), name, {x, 0}, {700, 500}).Add<rt::Image>();
      img.picture = pic;
      img.color = rt::Color{1, 0.8f, 0.6f, 0.5f};
    }
  });
  Step(3);
  const auto img = Capture();
  int differing = 0;
  // The left box covers pixels x 160 to 860 and y 290 to 790. The loop stops at 800 and 760
  // because the odd white pixel, stretched to more than two pixels each way, sits in the
  // lower-right corner and filtering may spread it a little further.
  for (int y = 300; y < 760; ++y)
    for (int x = 160; x < 800; ++x) differing += img.At(x, y) != img.At(x + 900, y);
  EXPECT_EQ(differing, 0);
  // Two boxes drawn equally wrong would also match, so this makes sure that tint and fade took
  // effect. Tinted, the colour is (60, 96, 108); half faded over the orange backdrop it comes to
  // about (145, 86, 67).
  EXPECT_FALSE(Near(At(img, -450, 0), Rgb{60, 120, 180})) << "drawn tinted and faded";
}

INSTANTIATE_TEST_SUITE_P(Renderers, SdlOneColourTest, testing::Values("software", "opengl"));

// A figure in wide clear margins keeps only its visible box (and a clear pixel round it) in its
// texture, yet draws as the same figure kept whole does (its twin, kept whole by faint corners),
// away from those corners: stretched by odd factors, tinted and half faded, at the picture's own
// size and fitted to the window, in what the window shows and in a canvas-sized screenshot.
class SdlClearMarginTest : public SdlTest {
 protected:
  SdlClearMarginTest() { renderer = "opengl"; }
  // A soft-edged, shaded ellipse in the middle third of a w x h picture; `faint` also colours its
  // corners all but clear.
  std::filesystem::path WriteFigure(const std::string& name, int w, int h, bool faint) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double dx = (x - w / 2.0) / (w / 6.0), dy = (y - h * 0.55) / (h / 3.0), d = std::sqrt(dx * dx + dy * dy);
        const int a = std::clamp(static_cast<int>((1.15 - d) * 6 * 255), 0, 255);
        Uint32 p = static_cast<Uint32>(a) << 24 | static_cast<Uint32>(40 + x * 200 / w) << 16 |
                   static_cast<Uint32>(220 - y * 180 / h) << 8 | static_cast<Uint32>((x * 7 + y * 3) % 256);
        if (faint && (x < 4 || x >= w - 4) && (y < 4 || y >= h - 4)) p = 0x08FFFFFF;
        static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = p;
      }
    const auto path = dir / name;
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
  }
  rt::Picture Decode(const std::filesystem::path& p, bool fit) {
    auto pic = std::make_shared<rt::PictureData>();
    pic->fitToWindow = fit;
    std::string error;
    EXPECT_TRUE(platform->DecodePicture(p.string(), *pic, error)) << error;
    return pic;
  }
  // The largest difference in a colour channel between the left and the right half, the faint
  // corners' surroundings left out (`corners`, in image pixels).
  static int LargestDifference(const rt::sdl::CanvasImage& img, const std::vector<std::pair<int, int>>& corners,
                               int margin) {
    int most = 0;
    const int half = img.width / 2;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < half; ++x) {
        if (std::any_of(corners.begin(), corners.end(), [&](auto c) {
              return x >= c.first - margin && x < c.first + margin && y >= c.second - margin && y < c.second + margin;
            }))
          continue;
        const Rgb a = ToRgb(img.At(x, y)), b = ToRgb(img.At(x + half, y));
        most = std::max({most, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      }
    return most;
  }
};

TEST_F(SdlClearMarginTest, AFigureKeptAsItsVisibleBoxDrawsAsTheWholePicture) {
  const rt::Picture small = Decode(WriteFigure("small.png", 300, 420, false), false);
  const rt::Picture smallTwin = Decode(WriteFigure("small_twin.png", 300, 420, true), false);
  const rt::Picture body = Decode(WriteFigure("body.png", 600, 1200, false), true);
  const rt::Picture bodyTwin = Decode(WriteFigure("body_twin.png", 600, 1200, true), true);
  const auto* box = rt::sdl::PixelsOf(*small);
  ASSERT_TRUE(box && box->surface && rt::sdl::PixelsOf(*body) && rt::sdl::PixelsOf(*smallTwin));
  EXPECT_LT(box->surface->w, 150) << "only the visible box is kept";
  EXPECT_LT(rt::sdl::PixelsOf(*body)->surface->w, 150) << "fitted to the window, then cut to its box";
  EXPECT_EQ(rt::sdl::PixelsOf(*smallTwin)->surface->w, 300) << "the twin is kept whole";
  EXPECT_EQ(body->width, 600) << "the picture keeps its own size";
  // Each pair sits half the canvas apart, a whole number of pixels in the window and the canvas.
  struct Place {
    rt::Picture pic, twin;
    rt::Vec2 at, size;
    rt::Color tint;
  };
  const std::vector<Place> places{
      {small, smallTwin, {-800, 200}, {300, 420}, rt::Color{1, 1, 1, 1}},
      {small, smallTwin, {-560, 150}, {333, 517}, rt::Color{1, 0.7f, 0.4f, 0.5f}},
      {small, smallTwin, {-700, -330}, {171, 229}, rt::Color{1, 1, 1, 1}},
      {body, bodyTwin, {-250, 0}, {470, 940}, rt::Color{1, 1, 1, 1}},
      {body, bodyTwin, {-230, -100}, {377, 755}, rt::Color{0.8f, 1, 1, 0.6f}},
  };
  Load([&](rt::Scene& sc) {
    Backdrop(sc, rt::Color{0.2f, 0.35f, 0.5f, 1});
    int i = 0;
    for (const Place& p : places)
      for (auto [pic, dx] : {std::pair{p.pic, 0.0f}, std::pair{p.twin, 960.0f}}) {
        auto& img = Box(sc.root(), "Figure" + std::to_string(i++), {p.at.x + dx, p.at.y}, p.size).Add<rt::Image>();
        img.picture = pic;
        img.color = p.tint;
      }
  });
  Step(3);
  // The faint corners of each place, in canvas pixels.
  std::vector<std::pair<int, int>> corners;
  for (const Place& p : places)
    for (float sx : {-0.5f, 0.5f})
      for (float sy : {-0.5f, 0.5f})
        corners.emplace_back(static_cast<int>(p.at.x + sx * p.size.x + rt::kCanvasWidth / 2),
                             static_cast<int>(rt::kCanvasHeight / 2 - p.at.y - sy * p.size.y));
  rt::sdl::CanvasImage shown;
  ASSERT_TRUE(platform->CapturePresented(shown));
  std::vector<std::pair<int, int>> shownCorners;
  for (auto [x, y] : corners) shownCorners.emplace_back(x / 2, y / 2);
  // The box's texture coordinates are computed from other numbers than the whole's, so the
  // filter's weights may round a level apart; anything more is a picture out of place.
  EXPECT_LE(LargestDifference(shown, shownCorners, 12), 1) << "in the window";
  EXPECT_LE(LargestDifference(Capture(), corners, 24), 1) << "in a canvas-sized screenshot";
}

TEST_F(SdlRenderTest, DecodesJpegPictures) {
  rt::PictureData pic;
  std::string error;
  ASSERT_TRUE(platform->DecodePicture(WritePicture("pic.jpg", 40, 40, 0xFF1EA0DC, true).string(), pic, error))
      << error;
  auto shared = std::make_shared<rt::PictureData>(std::move(pic));
  Load([&](rt::Scene& s) { Box(s.root(), "Jpeg", {0, 0}, {200, 200}).Add<rt::Image>().picture = shared; });
  Step();
  // JPEG is lossy, so the colour, 1E A0 DC in the file, may come back up to 8 off in a channel.
  EXPECT_TRUE(Near(At(Capture(), 0, 0), Rgb{30, 160, 220}, 8)) << At(Capture(), 0, 0);
}

TEST_F(SdlRenderTest, ReportsAFileThatIsNotAPicture) {
  // The name ends in .png but the bytes are plain text, so the failure has to come from the
  // content and not from a missing file.
  std::ofstream(dir / "bad.png") << "not a picture";
  rt::PictureData pic;
  std::string error;
  EXPECT_FALSE(platform->DecodePicture((dir / "bad.png").string(), pic, error));
  EXPECT_FALSE(error.empty());
}

TEST_F(SdlRenderTest, MultipliesAlphaDownThroughFadeGroups) {
  auto red = [] {
    std::vector<std::uint32_t> px(16 * 16, 0xFFFF0000);
    return rt::sdl::SdlPlatform::MakePicture(16, 16, px.data());
  }();
  Load([&](rt::Scene& s) {
    Backdrop(s, rt::Color{0, 0, 1, 1});
    auto& fade = Box(s.root(), "Fade", {-400, 0}, {300, 300});
    fade.Add<rt::FadeGroup>().alpha = 0.5f;
    Box(fade, "Red", {0, 0}, {300, 300}).Add<rt::Image>().picture = red;
    auto& outer = Box(s.root(), "Outer", {400, 0}, {300, 300});
    // Nested groups multiply: 0.5 * 0.5 leaves the red at 0.25, which over blue gives 255 * 0.25 =
    // 64 red and 191 blue. The single group on the left gives 128 and 127.
    outer.Add<rt::FadeGroup>().alpha = 0.5f;
    auto& inner = Box(outer, "Inner", {0, 0}, {300, 300});
    inner.Add<rt::FadeGroup>().alpha = 0.5f;
    Box(inner, "Red", {0, 0}, {300, 300}).Add<rt::Image>().picture = red;
  });
  Step();
  const auto img = Capture();
  EXPECT_TRUE(Near(At(img, -400, 0), Rgb{128, 0, 127})) << At(img, -400, 0);
  EXPECT_TRUE(Near(At(img, 400, 0), Rgb{64, 0, 191})) << At(img, 400, 0);
  EXPECT_TRUE(Near(At(img, 0, 0), Rgb{0, 0, 255})) << At(img, 0, 0);
}

TEST_F(SdlRenderTest, DrawsChildrenOverParentsAndSkipsInactiveAndDisabled) {
  Load([&](rt::Scene& s) {
    Backdrop(s, rt::Color::Black());
    auto& parent = Box(s.root(), "Parent", {0, 0}, {400, 400});
    Plain(parent, rt::Color{0, 1, 0, 1});
    Plain(Box(parent, "Child", {0, 0}, {200, 200}), rt::Color{1, 1, 0, 1});
    // This box and the disabled one come after Parent and lie over its centre, so if either were
    // drawn it would cover the yellow expected there. Magenta is used for nothing else in the
    // scene, which lets the count below search the whole canvas for it.
    auto& off = Box(s.root(), "Inactive", {0, 0}, {100, 100});
    Plain(off, rt::Color{1, 0, 1, 1});
    off.SetActive(false);
    Plain(Box(s.root(), "Disabled", {0, 0}, {100, 100}), rt::Color{1, 0, 1, 1}).enabled = false;
  });
  Step();
  const auto img = Capture();
  EXPECT_TRUE(Near(At(img, 0, 0), Rgb{255, 255, 0})) << At(img, 0, 0);
  // Inside Parent, which reaches 200 units from the centre, but outside Child, which reaches 100.
  EXPECT_TRUE(Near(At(img, 150, 150), Rgb{0, 255, 0})) << At(img, 150, 150);
  int magenta = 0;
  for (auto p : img.pixels)
    if (Near(ToRgb(p), Rgb{255, 0, 255})) ++magenta;
  EXPECT_EQ(magenta, 0);
}

TEST_F(SdlRenderTest, DrawsRedAndGreenKoreanTextInsideItsPreferredRectangle) {
  rt::Object* words = nullptr;
  Load([&](rt::Scene& s) {
    Backdrop(s, rt::Color::Black());
    words = &Box(s.root(), "Words", {200, -250}, {1100, 200});
    auto& t = words->Add<rt::Text>();
    t.fontSize = 64;
    t.text = "<color=red>빨간 글씨</color> <color=green>초록 글씨</color>";
  });
  Step();
  const auto img = Capture();
  const rt::Rect pref = PreferredRect(*words);
  ASSERT_GT(pref.w, 400);
  // A width below the element's 1100 means that PreferredRect did not clamp it, so the text fits
  // unwrapped and the single row expected next follows.
  ASSERT_LT(pref.w, 1100);
  EXPECT_EQ(words->Get<rt::Text>()->Layout().rows.size(), 1u);
  const PixelRect in = ToPixels(pref);
  Bounds red, green;
  int outside = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const Rgb c = ToRgb(img.At(x, y));
      if (IsDark(c)) continue;
      // One pixel of margin allows for the smoothed edge of a glyph that touches the rectangle's
      // border.
      if (!in.Contains(x, y, 1)) ++outside;
      if (IsRed(c)) red.Add(x, y);
      if (IsGreen(c)) green.Add(x, y);
    }
  EXPECT_EQ(outside, 0) << "every text pixel lies inside the preferred rectangle";
  EXPECT_GT(red.count, 200);
  EXPECT_GT(green.count, 200);
  EXPECT_LT(red.x1, green.x0) << "red words come first";
  EXPECT_GT(red.x0, in.x0 - 1);
  EXPECT_LT(green.x1, in.x1 + 1);
  // The row is filled across: the last glyph ends near the preferred width.
  EXPECT_GT(green.x1, in.x1 - 40);
}

TEST_F(SdlRenderTest, WrapsKoreanTextIntoTwoRowsAtANarrowWidth) {
  rt::Object* words = nullptr;
  Load([&](rt::Scene& s) {
    Backdrop(s, rt::Color::Black());
    words = &Box(s.root(), "Narrow", {0, 0}, {330, 400});
    auto& t = words->Add<rt::Text>();
    t.fontSize = 60;
    t.color = rt::Color{1, 0, 0, 1};
    // There are no spaces, so the row can break only between two syllables.
    t.text = "가나다라마바사아자";
  });
  Step();
  const auto& layout = words->Get<rt::Text>()->Layout();
  ASSERT_EQ(layout.rows.size(), 2u);
  const auto img = Capture();
  const rt::Rect pref = PreferredRect(*words);
  const PixelRect in = ToPixels(pref);
  // The pixel row where the second text row begins: the top of the preferred rectangle plus the
  // height of the first row. Red pixels above it count for the first row, the others for the
  // second.
  const int split = in.y0 + static_cast<int>(layout.rows[0].height);
  int top = 0, bottom = 0, outside = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const Rgb c = ToRgb(img.At(x, y));
      if (IsDark(c)) continue;
      if (!in.Contains(x, y, 1)) ++outside;
      if (IsRed(c)) ++(y < split ? top : bottom);
    }
  EXPECT_GT(top, 300);
  EXPECT_GT(bottom, 300);
  EXPECT_EQ(outside, 0);
  EXPECT_LE(layout.width, 330);
  EXPECT_GT(words->Get<rt::Text>()->PreferredWidth(), 330) << "unwrapped, it would not fit";
}

TEST_F(SdlRenderTest, AlignsRowsByTheTextAnchor) {
  rt::Object* words = nullptr;
  Load([&](rt::Scene& s) {
    Backdrop(s, rt::Color::Black());
    words = &Box(s.root(), "Centred", {0, 0}, {1000, 400});
    auto& t = words->Add<rt::Text>();
    t.fontSize = 60;
    t.alignment = rt::TextAnchor::MiddleCenter;
    t.text = "가운데";
  });
  Step();
  const auto img = Capture();
  Bounds ink;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (!IsDark(ToRgb(img.At(x, y)))) ink.Add(x, y);
  ASSERT_GT(ink.count, 100);
  // The element is centred on the canvas, so the ink's middle should be near pixel (960, 540). The
  // vertical tolerance is wider because glyphs need not fill their row's height evenly above and
  // below.
  EXPECT_NEAR((ink.x0 + ink.x1) / 2.0, 960, 6);
  EXPECT_NEAR((ink.y0 + ink.y1) / 2.0, 540, 14);
}

TEST_F(SdlWideWindowTest, LetterboxesTheCanvasIntoAWideWindow) {
  Load([&](rt::Scene& s) { Backdrop(s, rt::Color::White()); });
  Step();
  rt::sdl::CanvasImage win;
  ASSERT_TRUE(platform->CaptureWindow(win));
  ASSERT_EQ(win.width, 1000);
  ASSERT_EQ(win.height, 500);
  // 1920x1080 scaled to 500 high is 889 wide: bars of 55 pixels left and right.
  EXPECT_TRUE(IsDark(ToRgb(win.At(20, 250))));
  EXPECT_TRUE(IsDark(ToRgb(win.At(980, 250))));
  EXPECT_TRUE(Near(ToRgb(win.At(500, 250)), Rgb{255, 255, 255}));
  // Just inside the left bar and two pixels from the top: the canvas starts at about x 55.6 and
  // fills the full height, with no bar above it.
  EXPECT_TRUE(Near(ToRgb(win.At(60, 2)), Rgb{255, 255, 255}));
  const rt::Vec2 centre = platform->WindowToCanvas(500, 250);
  EXPECT_NEAR(centre.x, 0, 1);
  EXPECT_NEAR(centre.y, 0, 1);
  // The canvas's upper-left corner in window pixels: 500 - 1920 * 0.463 / 2 is about 55.6, at y 0.
  // It must map to (-960, 540), the corner in canvas units.
  const rt::Vec2 corner = platform->WindowToCanvas(1000 / 2.0f - 1920 * (500 / 1080.0f) / 2, 0);
  EXPECT_NEAR(corner.x, -960, 1);
  EXPECT_NEAR(corner.y, 540, 1);
}

TEST_F(SdlRenderTest, FreesAPictureTextureWhenTheLastHolderLetsGo) {
  rt::Image* image = nullptr;
  Load([&](rt::Scene& s) {
    std::vector<std::uint32_t> px(8 * 8, 0xFF808080);
    image = &Box(s.root(), "Pic", {0, 0}, {100, 100}).Add<rt::Image>();
    image->picture = rt::sdl::SdlPlatform::MakePicture(8, 8, px.data());
  });
  Step();
  EXPECT_EQ(platform->pictureTextureCount(), 1u);
  image->picture.reset();
  // The last frame's draw list holds the picture too, so resetting the image is not enough. This
  // frame builds a list without it, and then the texture can go.
  Step();
  EXPECT_EQ(platform->pictureTextureCount(), 0u);
}

TEST_F(SdlRenderTest, TypingALineMakesOneGlyphTexturePerNewCharacter) {
  rt::Text* text = nullptr;
  Load([&](rt::Scene& s) {
    auto& o = Box(s.root(), "Typing", {0, 0}, {1600, 300});
    text = &o.Add<rt::Text>();
    text->fontSize = 48;
  });
  const std::u32string line = U"오늘은 정말 긴 하루였다";
  std::string shown;
  // Counting starts from whatever the cache holds already, so the loop measures growth from one
  // character to the next.
  std::size_t glyphs = platform->glyphTextureCount();
  for (char32_t c : line) {
    rt::AppendUtf8(shown, c);
    text->text = shown;
    Step();
    const std::size_t now = platform->glyphTextureCount();
    // The whole line is set again at each step, so a bound of one new texture shows that the
    // glyphs already typed are reused. A space may add none.
    EXPECT_LE(now, glyphs + 1) << "after " << shown;
    glyphs = now;
  }
  // The line has ten different syllables besides its spaces, and each needs a glyph of its own.
  EXPECT_GE(glyphs, 10u);
}

// A screenshot draws the last frame's list again. The list holds what it draws (the picture,
// the text's rows, the weather's particles), so it still draws the same picture after every
// object it was built from is gone.
TEST_F(SdlRenderTest, AListKeptPastItsFrameDrawsTheSameAfterItsObjectsAreGone) {
  // A window decodes a picture when it is first drawn; the frames here wait for it as a
  // screenshot run's do, whatever the machine's speed.
  engine->assets().SetWaitForDecodes(true);
  WritePicture("kept.png", 32, 32, 0xFF2878C8);
  auto handle = engine->assets().LoadPicture("kept.png");
  // Loading goes on beside the frames, so each turn steps the engine and then sleeps a little. The
  // limit of 300 turns makes a load that never finishes fail at the check below instead of hanging
  // the test.
  for (int i = 0; i < 300 && !handle.IsDone(); ++i) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(handle.Succeeded()) << handle.error();
  Load([&](rt::Scene& s) {
    Backdrop(s, rt::Color::Black());
    Box(s.root(), "Picture", {-500, 250}, {400, 200}).Add<rt::Image>().picture = handle.Result();
    auto& t = Box(s.root(), "Words", {0, -250}, {1400, 200}).Add<rt::Text>();
    t.fontSize = 64;
    t.text = "<color=red>남은 글씨</color> 그대로";
    Box(s.root(), "Weather", {0, 0}, {rt::kCanvasWidth, rt::kCanvasHeight}).Add<rt::WeatherEffect>() =
        testing_support::WeatherPreset(rt::WeatherKind::Snow);
  });
  // Gives up the test's own hold on the picture. Otherwise the texture count at the end could not
  // show that the kept list is what keeps the picture alive.
  handle.Release();
  Step(3);
  const auto before = Capture();
  EXPECT_TRUE(Near(At(before, -500, 250), Rgb{40, 120, 200})) << At(before, -500, 250);

  Load([](rt::Scene&) {});  // every object of the frame destroyed, nothing drawn since
  ASSERT_EQ(engine->Find("Words"), nullptr);
  // The items no longer lead to an object, so the capture that follows has to draw from what the
  // list itself holds.
  for (const auto& item : engine->drawList().items) EXPECT_FALSE(item.object);
  // There must be no Step between the Load and this capture: a new frame would replace the kept
  // list with one built from the empty scene.
  const auto after = Capture();
  ASSERT_EQ(after.pixels.size(), before.pixels.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < after.pixels.size(); ++i) differing += after.pixels[i] != before.pixels[i];
  EXPECT_EQ(differing, 0u);
  EXPECT_TRUE(platform->SaveScreenshot((dir / "shot.png").string()));
  EXPECT_EQ(platform->pictureTextureCount(), 1u) << "the kept list still holds its picture";
}

}  // namespace

namespace {

// The checks that matter most, on each renderer SDL may pick: the software one, and OpenGL,
// which under Xvfb is Mesa's software rasteriser and is what SDL picks first when it is there.
class EachRenderer : public SdlTest, public ::testing::WithParamInterface<const char*> {
 protected:
  EachRenderer() { renderer = GetParam(); }
  void SetUp() override {
    SdlTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so without this check
    // the next line would ask a platform that may not have opened for its renderer.
    if (HasFatalFailure()) return;
    // SDL may settle on another renderer than the one asked for. The test is then skipped, since a
    // pass would say nothing about the renderer it is named after.
    if (std::string(platform->rendererName()) != GetParam()) GTEST_SKIP() << "no " << GetParam() << " renderer here";
  }
};

TEST_P(EachRenderer, DrawsPicturesFadesAndColouredText) {
  std::vector<std::uint32_t> px(16 * 16, 0xFFC8285A);
  auto pic = rt::sdl::SdlPlatform::MakePicture(16, 16, px.data());
  rt::Object* words = nullptr;
  Load([&](rt::Scene& s) {
    Backdrop(s, rt::Color::Black());
    Box(s.root(), "Picture", {-500, 250}, {400, 200}).Add<rt::Image>().picture = pic;
    auto& fade = Box(s.root(), "Fade", {500, 250}, {300, 200});
    fade.Add<rt::FadeGroup>().alpha = 0.5f;
    Plain(Box(fade, "White", {0, 0}, {300, 200}), rt::Color::White());
    words = &Box(s.root(), "Words", {0, -250}, {1400, 200});
    auto& t = words->Add<rt::Text>();
    t.fontSize = 64;
    t.text = "<color=red>빨간 글씨</color> <color=green>초록 글씨</color>";
  });
  Step(2);
  const auto img = Capture();
  EXPECT_TRUE(Near(At(img, -500, 250), Rgb{200, 40, 90})) << At(img, -500, 250);
  // White at half alpha over black: 255 * 0.5 rounds to 128 in each channel.
  EXPECT_TRUE(Near(At(img, 500, 250), Rgb{128, 128, 128})) << At(img, 500, 250);
  const PixelRect in = ToPixels(PreferredRect(*words));
  int red = 0, green = 0, outside = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const Rgb c = ToRgb(img.At(x, y));
      // The picture and the faded box end at pixel row 390 and are not black, so rows above 700
      // are left out and the counts see the text alone.
      if (y < 700 || IsDark(c)) continue;
      if (!in.Contains(x, y, 1)) ++outside;
      red += IsRed(c);
      green += IsGreen(c);
    }
  EXPECT_GT(red, 200);
  EXPECT_GT(green, 200);
  EXPECT_EQ(outside, 0);
}

// The last argument names each test after its renderer instead of a number. GoogleTest allows only
// letters, digits and underscores in such names, which a new value in this list must keep to.
INSTANTIATE_TEST_SUITE_P(Renderers, EachRenderer, ::testing::Values("software", "opengl"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
