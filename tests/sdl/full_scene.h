// A game scene as full as the story makes it, built from pictures made in code: background,
// three characters, the overlay layers, the dialogue box with 80 Hangul syllables, the status
// bar and buttons, and a weather effect. The render benchmark times it; a test looks at it.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/components.h"
#include "runtime/scene.h"
#include "runtime/sdl/sdl_platform.h"
#include "runtime/utf8.h"

namespace testing_support {

// Settings for the four weathers, as a layout might give them.
inline rt::WeatherEffect WeatherPreset(rt::WeatherKind kind) {
  // A field that a case does not set keeps the default of WeatherEffect, as streakLength does for
  // snow and smoke. A kind outside the four would return the defaults with only the kind set.
  rt::WeatherEffect w;
  w.kind = kind;
  switch (kind) {
    case rt::WeatherKind::Snow:
      w.tint = rt::Color{1, 1, 1, 0.9f};
      w.density = 0.9f;
      w.speed = 120;
      w.direction = 265;
      w.size = 1.2f;
      break;
    case rt::WeatherKind::Rain:
      w.tint = rt::Color{0.75f, 0.8f, 0.9f, 0.55f};
      w.density = 1.0f;
      w.speed = 1500;
      w.direction = 260;
      w.size = 0.8f;
      w.streakLength = 60;
      w.darkening = 0.1f;
      break;
    case rt::WeatherKind::Shower:
      w.tint = rt::Color{0.7f, 0.75f, 0.85f, 0.7f};
      w.density = 2.5f;
      w.speed = 2200;
      w.direction = 255;
      w.size = 1.0f;
      w.streakLength = 110;
      w.darkening = 0.3f;
      break;
    case rt::WeatherKind::Smoke:
      w.tint = rt::Color{0.85f, 0.85f, 0.85f, 0.5f};
      w.density = 0.1f;
      w.speed = 25;
      w.direction = 80;
      w.size = 1.3f;
      w.darkening = 0.05f;
      w.noise = true;
      break;
  }
  return w;
}

// Channels must lie in 0 to 255, since nothing is masked and a larger value would spill into its
// neighbour. Argb(230, 250, 230, 120) gives 0xE6FAE678. The casts come before the shifts because
// 255 << 24 does not fit a signed int.
inline std::uint32_t Argb(int a, int r, int g, int b) {
  return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
         static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

// An opaque sky-to-street gradient with a few bands, full canvas size.
inline rt::Picture MakeBackground() {
  const int w = 1920, h = 1080;
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float t = static_cast<float>(y) / h;
      // Cells of 160 by 270 pixels, 12 across and 4 down, alternate like a chessboard.
      const bool band = (x / 160 + y / 270) % 2 == 0;
      // The ranges stay within a byte even with the band's 20 taken off: green starts at 120 in
      // the top left corner, where the colour is (90, 120, 220).
      px[static_cast<std::size_t>(y) * w + x] =
          Argb(255, static_cast<int>(90 + 120 * t), static_cast<int>(140 + 60 * t) - (band ? 20 : 0), 220 - static_cast<int>(120 * t));
    }
  return rt::sdl::SdlPlatform::MakePicture(w, h, px.data());
}

// A figure with soft transparent edges: head and body as ellipses.
inline rt::Picture MakeCharacter(int r, int g, int b) {
  // The body ellipse reaches down to row 1020, so the picture's foot at 1000 cuts it flat.
  const int w = 640, h = 1000;
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h, 0);
  // Gives 1 at the centre, 0 on the rim and a negative value outside, measured as a share of the
  // radius and not in pixels.
  auto ellipse = [](float x, float y, float cx, float cy, float rx, float ry) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return 1 - std::sqrt(dx * dx + dy * dy);
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      // The larger of the two values joins head and body into one shape with no seam where they
      // overlap.
      const float inside = std::max(ellipse(fx, fy, 320, 180, 130, 150), ellipse(fx, fy, 320, 640, 260, 380));
      // Alpha climbs from 0 to full over the outer fortieth of the radius, about 3 pixels at the
      // side of the head and 6 at the side of the body. A value of 0.0125 gives 0.5, hence alpha
      // 127.
      const int a = static_cast<int>(std::clamp(inside * 40, 0.0f, 1.0f) * 255);
      // Pixels outside the figure keep the zero they were filled with. Row 330 is where the head
      // ends, and the blue below it is lowered by 40, so callers must pass a blue of at least 40.
      if (a > 0) px[static_cast<std::size_t>(y) * w + x] = Argb(a, r, g, b - (y > 330 ? 40 : 0));
    }
  return rt::sdl::SdlPlatform::MakePicture(w, h, px.data());
}

// The pixel size need not match the size on the canvas: the event layer uses 16 by 9 pixels for
// 1920 by 1080 units.
inline rt::Picture MakePanel(int w, int h, std::uint32_t argb) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h, argb);
  return rt::sdl::SdlPlatform::MakePicture(w, h, px.data());
}

// 80 syllables of a line of dialogue, with spaces where a writer would put them.
inline std::string EightySyllables() {
  // UTF-32 keeps each syllable in one element, so the loop counts syllables and never cuts one in
  // the middle of its UTF-8 bytes.
  const std::u32string syllables =
      U"오늘은아침부터비가내려서학교에가는길이평소보다훨씬길게느껴졌다지유는우산을쓰고먼저와서기다리고있었는데나를보자마자손을"
      U"흔들며웃었다우리는";
  std::string out;
  int n = 0;
  for (char32_t c : syllables) {
    if (n == 80) break;
    rt::AppendUtf8(out, c);
    ++n;
    // The spaces are not counted in n, so they fall after every sixth syllable.
    if (n % 6 == 0) out += ' ';
  }
  return out;
}

// Both pointers refer to things inside the scene's tree and own nothing. They must not be used
// after the scene drops those objects.
struct FullScene {
  rt::Text* dialogue = nullptr;
  rt::Object* weather = nullptr;
};

// Positions are centres, measured from the parent's centre with y upwards. The status bar at 490
// with a height of 100 therefore ends at 540, the top of the canvas.
inline rt::Object& Place(rt::Object& parent, const std::string& name, rt::Vec2 at, rt::Vec2 size) {
  rt::Object& o = parent.AddChild(name);
  o.position = {at.x, at.y, 0};
  o.size = size;
  return o;
}

inline FullScene BuildFullScene(rt::Scene& s, rt::WeatherKind weather = rt::WeatherKind::Rain) {
  FullScene out;
  rt::Object& root = s.root();
  auto picture = [](rt::Object& o, rt::Picture p, rt::Color c = rt::Color::White()) -> rt::Image& {
    auto& img = o.Add<rt::Image>();
    img.picture = std::move(p);
    img.color = c;
    return img;
  };
  rt::Object& stage = Place(root, "Stage", {0, 0}, {1920, 1080});
  // Opaque and as large as the canvas, so it has to come first: whatever was drawn before it would
  // be hidden.
  picture(Place(stage, "Background", {0, 0}, {1920, 1080}), MakeBackground());
  picture(Place(stage, "ObjectLayer", {600, 150}, {400, 300}), MakePanel(200, 150, Argb(230, 250, 230, 120)));
  const float xs[3] = {-560, 0, 560};
  const int colours[3][3] = {{240, 170, 190}, {170, 200, 240}, {200, 240, 170}};
  for (int i = 0; i < 3; ++i) {
    // At 640 wide and 560 apart, neighbours overlap by 80 units. A centre at -40 puts the foot of
    // the 1000 unit figure at -540, the bottom of the canvas.
    rt::Object& c = Place(stage, "Character" + std::to_string(i), {xs[i], -40}, {640, 1000});
    picture(c, MakeCharacter(colours[i][0], colours[i][1], colours[i][2]));
    // A child of the character, so it moves with it. 320 above the centre of the figure is row 180
    // of its picture, the middle of the head.
    picture(Place(c, "Face", {0, 320}, {260, 300}), MakePanel(8, 8, Argb(255, 250, 220, 200)), rt::Color{1, 1, 1, 0.9f});
  }
  rt::Object& sd = Place(stage, "SDLayer", {0, 100}, {900, 600});
  sd.Add<rt::FadeGroup>().alpha = 0.85f;
  picture(sd, MakePanel(450, 300, Argb(200, 255, 255, 255)));
  picture(Place(stage, "EventLayer", {0, 0}, {1920, 1080}), MakePanel(16, 9, Argb(60, 40, 20, 60)));

  rt::Object& weatherObject = Place(root, "Weather", {0, 0}, {1920, 1080});
  // Replaces the whole new component with the preset, so anything to be changed on it must be set
  // after this line.
  weatherObject.Add<rt::WeatherEffect>() = WeatherPreset(weather);
  out.weather = &weatherObject;

  rt::Object& ui = Place(root, "UI", {0, 0}, {1920, 1080});
  rt::Object& box = Place(ui, "DialogueBox", {0, -380}, {1800, 300});
  box.Add<rt::Image>().color = rt::Color{0.1f, 0.1f, 0.15f, 0.85f};
  rt::Object& name = Place(box, "NameTag", {-700, 170}, {300, 70});
  name.Add<rt::Image>().color = rt::Color{0.9f, 0.5f, 0.6f, 1};
  auto& nameText = Place(name, "Name", {0, 0}, {300, 70}).Add<rt::Text>();
  nameText.text = "김지유";
  nameText.fontSize = 44;
  nameText.alignment = rt::TextAnchor::MiddleCenter;
  auto& line = Place(box, "Line", {0, -10}, {1700, 240}).Add<rt::Text>();
  line.text = EightySyllables();
  line.fontSize = 44;
  out.dialogue = &line;
  rt::Object& bar = Place(ui, "StatusBar", {0, 490}, {1920, 100});
  bar.Add<rt::Image>().color = rt::Color{0.2f, 0.2f, 0.25f, 0.7f};
  auto& date = Place(bar, "Date", {-700, 0}, {400, 100}).Add<rt::Text>();
  // The colour tag covers only the weekday, so one text holds two colours.
  date.text = "3월 4일 <color=#F080A0>월요일</color>";
  date.fontSize = 48;
  date.alignment = rt::TextAnchor::MiddleLeft;
  const char* buttons[3] = {"설정", "스킵", "숨기기"};
  for (int i = 0; i < 3; ++i) {
    // The centres are at 360, 265 and 170. With a height of 76 that leaves 19 units between
    // buttons, and the right edge at 940 stays inside the canvas's 960.
    rt::Object& b = Place(ui, std::string("Button") + std::to_string(i), {840, 360 - 95.0f * i}, {200, 76});
    b.Add<rt::Image>().color = rt::Color{0.25f, 0.26f, 0.3f, 1};
    b.Add<rt::Button>();
    auto& t = Place(b, "Label", {0, 0}, {200, 76}).Add<rt::Text>();
    t.text = buttons[i];
    t.fontSize = 40;
    t.alignment = rt::TextAnchor::MiddleCenter;
  }
  return out;
}

}  // namespace testing_support
