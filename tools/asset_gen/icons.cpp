// Small and functional pictures: emotion icons, letter frames, wipe panels, the objection
// banner, name tags, and the plain card for an address of no known kind. Also the dispatch
// from an address to its drawing.
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "tools/asset_gen/address_list.h"
#include "tools/asset_gen/pictures.h"

namespace asset_gen {

namespace {

// The frames of an icon pop in, overshoot and settle.
float PopScale(int frame) {
  // Six steps that repeat: frame 2 is the overshoot at 1.1, frame 4 dips to 0.96, and frame 8 is
  // again 8 % 6 = 2, so 1.1.
  static const float scales[] = {0.55f, 0.85f, 1.1f, 1.0f, 0.96f, 1.0f};
  return scales[frame % 6];
}

void SmallLabel(Canvas& c, Fonts& f, const std::string& text, float cx, float y, int size) {
  TextStyle ts{size, false, {1, 1, 1, 1}, {0.1f, 0.1f, 0.15f, 0.9f}, 2};
  c.Text(f, text, cx, y, ts, float(c.width()) - 8);
}

// Picks the Korean words for a letter by case-sensitive substring, in table order, so a key that
// holds two of the words gets the earlier entry. With no match the text after the first underscore
// is shown, "a_b_c" giving "b_c", or the whole key when it has none.
std::string LetterWords(const std::string& key) {
  static const std::pair<const char*, const char*> words[] = {
      {"hello", "안녕!"},    {"sorry", "미안해…"}, {"thank", "고마워"}, {"love", "좋아해"},
      {"bye", "잘 가"},      {"congrat", "축하해!"}, {"fighting", "화이팅!"}, {"happy", "행복해"},
  };
  for (const auto& [word, korean] : words)
    if (Contains(key, word)) return korean;
  const auto underscore = key.find('_');
  return underscore == std::string::npos ? key : key.substr(underscore + 1);
}

}  // namespace

// The folder is cut off before the dot is looked for, so a dot in a folder name does no harm. Only
// the last extension goes: "x.y/pic.01.png" gives "pic.01".
std::string StemOf(const std::string& address) {
  const auto slash = address.rfind('/');
  std::string name = slash == std::string::npos ? address : address.substr(slash + 1);
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// "Assets/Images/Letter/a.png" gives "Letter". An address outside that prefix, or a file lying
// directly in Assets/Images, gives an empty string, which DrawPlaceholder matches to no folder and
// so draws as the generic card.
std::string ImageFolderOf(const std::string& address) {
  const std::string prefix = "Assets/Images/";
  if (address.rfind(prefix, 0) != 0) return {};
  const auto end = address.find('/', prefix.size());
  return end == std::string::npos ? std::string() : address.substr(prefix.size(), end - prefix.size());
}

bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// Draws one frame of an icon: the base name of the series selects the shape, and the frame number
// drives its size through PopScale and, for some shapes, its movement too. The full stem is still
// what the label shows, so the frames can be told apart on screen.
Canvas DrawEmoticon(const std::string& stem, int /*seriesCount*/, Fonts& f) {
  Canvas c(kEmoticonSize, kEmoticonSize);
  std::string kind = stem;
  int frame = 0;
  char sep = 0;
  std::string base;
  if (SplitSeries(stem, base, frame, sep)) kind = base;
  // The centre sits 8 pixels above the middle to leave room for the label at the bottom.
  const float s = PopScale(frame), cx = kEmoticonSize / 2.0f, cy = kEmoticonSize / 2.0f - 8;
  const Color white{1, 1, 1, 1}, ink = Rgb(40, 40, 50);
  if (kind == "mad") {
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f}) {
        // The angle points from each corner back to the centre, so the four arcs bulge inwards.
        // Each is drawn wide in white and then narrower in red, which leaves a white outline.
        const float ax = cx + sx * 26 * s, ay = cy + sy * 26 * s, towards = std::atan2(-sy, -sx);
        c.Arc(ax, ay, 22 * s, towards - 0.95f, towards + 0.95f, 17 * s, white);
        c.Arc(ax, ay, 22 * s, towards - 0.95f, towards + 0.95f, 10 * s, Rgb(230, 40, 50));
      }
  } else if (kind == "question" || kind == "point") {
    const bool q = kind == "question";
    TextStyle ts{int(120 * s), true, q ? Rgb(60, 120, 235) : Rgb(240, 80, 40), {1, 1, 1, 1}, 6};
    c.Text(f, q ? "?" : "!", cx, cy - 68 * s, ts);
  } else if (kind == "nothing") {
    c.Ellipse(cx, cy, 66 * s, 46 * s, ink);
    c.Ellipse(cx, cy, 62 * s, 42 * s, white);
    c.Polygon({{cx - 30 * s, cy + 30 * s}, {cx - 6 * s, cy + 36 * s}, {cx - 40 * s, cy + 62 * s}}, white);
    // Frames 0 and 1 show one dot, 2 and 3 show two, and from frame 4 on there are three.
    const int dots = 1 + std::min(2, frame / 2);
    for (int i = 0; i < dots; ++i) c.Circle(cx - 28 * s + i * 28 * s, cy + 2, 8 * s, ink);
  } else if (kind == "sweatSplash") {
    // The drop falls 5 pixels a frame, so frame 3 is 15 pixels lower than frame 0. The larger,
    // darker shapes are drawn first and stay visible as its outline.
    const float dy = frame * 5.0f;
    const Color drop = Rgb(120, 190, 250);
    c.Circle(cx, cy + 18 * s + dy, 30 * s, drop.Darker(0.25f));
    c.Polygon({{cx - 28 * s, cy + 8 * s + dy}, {cx + 28 * s, cy + 8 * s + dy}, {cx, cy - 48 * s + dy}}, drop.Darker(0.25f));
    c.Circle(cx, cy + 18 * s + dy, 26 * s, drop);
    c.Polygon({{cx - 24 * s, cy + 10 * s + dy}, {cx + 24 * s, cy + 10 * s + dy}, {cx, cy - 42 * s + dy}}, drop);
    c.Ellipse(cx - 9 * s, cy + 12 * s + dy, 6 * s, 10 * s, {1, 1, 1, 0.8f});
  } else if (kind == "heart") {
    c.Heart(cx, cy + 6, 118 * s, Rgb(200, 40, 80));
    c.Heart(cx, cy + 6, 104 * s, Rgb(255, 105, 150));
    c.Circle(cx - 20 * s, cy - 10 * s, 8 * s, {1, 1, 1, 0.8f});
  } else if (kind == "effectline") {
    for (int i = 0; i < 9; ++i) {
      // Nine rays fan over the upper half, from 1.1 to 1.9 times pi, since y grows downwards. Even
      // ones reach 74 and odd ones 62 before scaling.
      const float a = 3.14159f * (1.1f + i * 0.1f), r0 = 36 * s, r1 = (i % 2 ? 62 : 74) * s;
      c.Capsule({cx + r0 * std::cos(a), cy + 30 + r0 * std::sin(a)}, {cx + r1 * std::cos(a), cy + 30 + r1 * std::sin(a)}, 4.5f * s, ink);
    }
  } else {
    // "complex" and any icon of no known kind: a tangle of lines.
    Rng rng(stem);
    // The stem with its frame number goes into the generator, so each frame of a series is given a
    // seed of its own.
    for (int i = 0; i < 9; ++i)
      c.Ring(cx + rng.Uniform(-28, 28) * s, cy + rng.Uniform(-22, 22) * s, rng.Uniform(12, 26) * s, 4 * s, ink.WithAlpha(0.85f));
  }
  SmallLabel(c, f, stem, cx, kEmoticonSize - 22, 13);
  return c;
}

Canvas DrawLetterFrame(const std::string& stem, int count, Fonts& f) {
  Canvas c(900, 300);
  std::string key = stem;
  int frame = 0;
  char sep = 0;
  SplitSeries(stem, key, frame, sep);
  // The share of the words revealed so far: frame 1 of 4 gives 2/4 = 0.5, and the last frame gives
  // 1. Taking the larger of count and frame + 1 keeps it at 1 or below when the count is too
  // small, and never divides by zero for a count of 0.
  const float fraction = float(frame + 1) / float(std::max(count, frame + 1));
  TextStyle ts{150, true, Rgb(60, 40, 110), {1, 1, 1, 0.95f}, 6};
  c.TextReveal(f, LetterWords(key), 450, 40, ts, fraction);
  TextStyle small{18, false, {1, 1, 1, 1}, {0.1f, 0.1f, 0.2f, 0.9f}, 2, Align::Right};
  c.Text(f, stem, 890, 268, small);
  return c;
}

Canvas DrawTransitionPanel(const std::string& stem, Fonts& f) {
  // Wider than the screen with soft ends: at rest in the middle the solid part covers the
  // whole 1920-wide stage, and a slide of 4500 takes it fully off either side.
  const int w = 2880, h = kScreenH, feather = 480;
  Canvas c(w, h);
  const bool event = Contains(stem, "event");
  const Color core = event ? Rgb(255, 248, 240) : Rgb(22, 26, 48);
  const Color stripe = event ? Rgb(255, 190, 210, 0.35f) : Rgb(80, 90, 150, 0.3f);
  // The soft ends fade to the core colour at alpha 0, not to transparent black, so the edge does
  // not darken on its way out. The solid part between them is 2880 - 2 * 480 = 1920 wide.
  c.HorizontalGradient(0, 0, feather, h, core.WithAlpha(0), core);
  c.Rect(feather, 0, w - 2 * feather, h, core);
  c.HorizontalGradient(w - feather, 0, feather, h, core, core.WithAlpha(0));
  // Each stripe is 60 wide and leans 200 to the right towards the top. They start 200 early, at x
  // = 280, so that the slant leaves no bare corner at the upper left of the solid part.
  for (float x = feather - 200; x < w - feather; x += 160)
    c.Polygon({{x, float(h)}, {x + 60, float(h)}, {x + 260, 0}, {x + 200, 0}}, stripe);
  TextStyle ts{28, false, event ? Rgb(160, 120, 130, 0.8f) : Rgb(160, 170, 210, 0.8f), {0, 0, 0, 0}, 0};
  c.Text(f, stem, w / 2.0f, h - 60.0f, ts);
  return c;
}

Canvas DrawEffectBanner(const std::string& stem, Fonts& f) {
  Canvas c(1400, 560);
  const float cx = 700, cy = 280;
  auto burst = [&](float rx, float ry, Color col) {
    std::vector<Vec> pts;
    // The 36 points lie 10 degrees apart, and each odd one is pulled in to 0.78 of the radius,
    // which makes 18 spikes.
    for (int i = 0; i < 36; ++i) {
      const float a = i * 3.14159265f / 18, k = i % 2 ? 0.78f : 1.0f;
      pts.push_back({cx + rx * k * std::cos(a), cy + ry * k * std::sin(a)});
    }
    c.Polygon(pts, col);
  };
  // The red burst goes first and is larger, so a red rim remains around the pale one. Its radii of
  // 690 and 270 just fit the half size of 700 by 280.
  burst(690, 270, Rgb(200, 20, 30));
  burst(660, 250, Rgb(255, 250, 240));
  const std::string words = Contains(stem, "igiari") ? "이의 있음!" : stem;
  TextStyle ts{150, true, Rgb(215, 25, 40), Rgb(40, 10, 10, 0.95f), 6};
  c.Text(f, words, cx, cy - 95, ts, 1000);
  SmallLabel(c, f, stem, cx, 500, 20);
  return c;
}

Canvas DrawNameTag(const std::string& stem, Fonts& f) {
  Canvas c(440, 110);
  // The name starts after the first underscore: "a_Beom" gives "Beom". A name that is neither a
  // heroine's nor this one gets a grey tag showing the name as it stands.
  const auto underscore = stem.find('_');
  const std::string who = underscore == std::string::npos ? stem : stem.substr(underscore + 1);
  const Heroine* h = FindHeroine(who);
  const Color base = h ? Hsl(h->hue, 0.6f, 0.5f) : (who == "Beom" ? Rgb(50, 70, 130) : Rgb(90, 90, 100));
  c.VerticalGradient(0, 0, 440, 110, {0, 0, 0, 0}, {0, 0, 0, 0});
  c.RoundRect(4, 6, 432, 100, 34, {0, 0, 0, 0.3f});
  c.RoundRect(0, 0, 432, 100, 34, base);
  c.RoundRect(6, 6, 420, 44, 22, {1, 1, 1, 0.18f});
  c.RoundRectFrame(0, 0, 432, 100, 34, 4, {1, 1, 1, 0.9f});
  const std::string name = h ? h->fullName : (who == "Beom" ? "최범" : who);
  TextStyle ts{54, true, {1, 1, 1, 1}, base.Darker(0.5f), 3};
  c.Text(f, name, 216, 18, ts, 380);
  return c;
}

Canvas DrawGeneric(const std::string& address, Fonts& f) {
  Canvas c(512, 512);
  // The hue, 0 to 359, comes from the address, so cards for different addresses can usually be
  // told apart by colour.
  const float hue = float(HashName(address) % 360);
  c.RoundRect(0, 0, 512, 512, 40, Hsl(hue, 0.45f, 0.55f));
  c.VerticalGradient(16, 16, 480, 480, Hsl(hue, 0.5f, 0.66f), Hsl(hue, 0.5f, 0.46f));
  c.RoundRectFrame(0, 0, 512, 512, 40, 10, {1, 1, 1, 0.85f});
  const auto slash = address.rfind('/');
  LabelBlock(c, f, 256, 170, StemOf(address), 52, {"임시 그림", slash == std::string::npos ? "" : address.substr(0, slash)}, 24, 440);
  return c;
}

// Names the folders whose drawings use the length of their series; main redraws these when a list
// file is newer than the picture. DrawEmoticon is also passed the count but ignores it, so its
// folder is not here. A drawing that starts to use the count has to be added, or its old frames
// would be kept after the list changes.
bool DependsOnSeries(const std::string& address) {
  const std::string folder = ImageFolderOf(address);
  return folder == "Letter" || folder == "Album";
}

// Chooses the drawing by the folder under Assets/Images. A character address that fits neither
// layout, or names an unknown heroine or part, falls through the later tests as well and ends at
// DrawGeneric.
Canvas DrawPlaceholder(const std::string& address, int seriesCount, Fonts& f) {
  const std::string folder = ImageFolderOf(address), stem = StemOf(address);
  if (folder == "Characters") {
    std::vector<std::string> parts;
    std::stringstream ss(address);
    for (std::string p; std::getline(ss, p, '/');) parts.push_back(p);
    // Assets/Images/Characters/<who>/<Body|Face>/<file> or Assets/Images/Characters/Extra/<file>
    if (parts.size() == 5 && parts[3] == "Extra") return DrawExtra(stem, f);
    if (parts.size() == 6)
      if (const Heroine* h = FindHeroine(parts[3])) {
        if (parts[4] == "Body") return DrawHeroineBody(stem, *h, f);
        if (parts[4] == "Face") return DrawHeroineFace(stem, *h, f);
      }
  }
  if (folder == "Background") return DrawBackground(stem, f);
  if (folder == "EventScene") return DrawEventPicture(stem, f);
  if (folder == "SD_Scene") return DrawSdPicture(stem, f);
  if (folder == "Album") return DrawAlbumPicture(stem, seriesCount, f);
  if (folder == "Object") return DrawObjectPicture(stem, f);
  if (folder == "Emoticon") return DrawEmoticon(stem, seriesCount, f);
  if (folder == "Letter") return DrawLetterFrame(stem, seriesCount, f);
  if (folder == "Transition") return DrawTransitionPanel(stem, f);
  if (folder == "Effect") return DrawEffectBanner(stem, f);
  if (folder == "NameTag") return DrawNameTag(stem, f);
  if (folder == "Shell") return DrawShellPicture(address, f);
  return DrawGeneric(address, f);
}

}  // namespace asset_gen
