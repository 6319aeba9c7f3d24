// The special pictures: event pictures, SD scenes, the album's series, and objects.
#include <cmath>
#include <sstream>

#include "tools/asset_gen/pictures.h"

namespace asset_gen {

namespace {

// Splits a stem at underscores, so "ev_jyep14" gives "ev" and "jyep14". An empty stem gives an
// empty list, and a doubled underscore gives an empty part between its neighbours.
std::vector<std::string> Tokens(const std::string& stem) {
  std::vector<std::string> out;
  std::stringstream ss(stem);
  for (std::string t; std::getline(ss, t, '_');) out.push_back(t);
  return out;
}

// The heroine an event picture is of: a name part that starts with her code ("jyep14", "hn").
const Heroine* EventHeroine(const std::string& stem) {
  // Parts are tried from left to right, and for each part the heroines in table order, so the
  // leftmost part that starts with a code decides. A code in the middle of a part does not count.
  for (const std::string& t : Tokens(stem))
    for (const Heroine& h : Heroines())
      if (t.rfind(h.code, 0) == 0) return &h;
  // Null is an ordinary answer: DrawEventPicture then paints a place instead of a person.
  return nullptr;
}

// The defaults matter: MoodOf returns an empty brace list when no word fits, which yields a
// neutral face and no marks.
struct Mood {
  Expression::Kind face = Expression::Neutral;
  enum Extra { None, Hearts, Sparkles, Tears, Lines, Gloom } extra = None;
};

// Turns words in the stem into a face and the marks around it. The tests run from top to bottom
// and the first hit wins, so a stem with both "kiss" and "smile" gets closed eyes and hearts, not
// the smile with sparkles.
Mood MoodOf(const std::string& stem) {
  using E = Expression;
  if (Contains(stem, "kiss")) return {E::EyesClosed, Mood::Hearts};
  if (Contains(stem, "sad") || Contains(stem, "cry")) return {E::Sad, Mood::Tears};
  if (Contains(stem, "surprise")) return {E::Surprised, Mood::Lines};
  if (Contains(stem, "hate") || Contains(stem, "angry")) return {E::Angry, Mood::Gloom};
  if (Contains(stem, "laugh") || Contains(stem, "haha")) return {E::EyesClosed, Mood::Sparkles};
  if (Contains(stem, "smile") || Contains(stem, "happy") || Contains(stem, "cheerful")) return {E::Smile, Mood::Sparkles};
  if (Contains(stem, "shy")) return {E::Shy, Mood::Hearts};
  return {};
}

// Scatters soft discs over the whole canvas. Alpha stays between 0.08 and 0.25, so overlapping
// discs brighten the gradient below without hiding it.
void Bokeh(Canvas& c, Rng& rng, Color tint, int count) {
  for (int i = 0; i < count; ++i)
    c.Circle(rng.Uniform(0, float(c.width())), rng.Uniform(0, float(c.height())), rng.Uniform(30, 110), tint.WithAlpha(rng.Uniform(0.08f, 0.25f)));
}

// Here cx, cy and r are the portrait's head circle. Hearts, sparkles and rays are placed around
// it, while tears and gloom ignore it and spread over the canvas.
void MoodMarks(Canvas& c, Mood::Extra extra, float cx, float cy, float r, Rng& rng) {
  switch (extra) {
    case Mood::Hearts:
      for (int i = 0; i < 9; ++i) {
        // The distance starts at 1.4 r and the height is squashed by 0.8, so even straight above
        // the head a heart's centre is 1.12 r away: 302 pixels for a head of 270.
        const float a = rng.Uniform(0, 6.283f), d = rng.Uniform(r * 1.4f, r * 2.6f);
        c.Heart(cx + d * std::cos(a), cy + d * std::sin(a) * 0.8f, rng.Uniform(40, 90), Rgb(255, 110, 150, 0.85f));
      }
      break;
    case Mood::Sparkles:
      for (int i = 0; i < 12; ++i) {
        const float a = rng.Uniform(0, 6.283f), d = rng.Uniform(r * 1.4f, r * 2.8f), s = rng.Uniform(18, 42);
        c.Star(cx + d * std::cos(a), cy + d * std::sin(a) * 0.8f, s, s * 0.3f, 4, Rgb(255, 245, 190, 0.95f));
      }
      break;
    case Mood::Tears:
      // Rain-like streaks rather than drops on the face; each runs 60 pixels down and 12 to the
      // left.
      for (int i = 0; i < 40; ++i) {
        const float x = rng.Uniform(0, float(c.width())), y = rng.Uniform(0, float(c.height()));
        c.Capsule({x, y}, {x - 12, y + 60}, 2.5f, Rgb(200, 220, 255, 0.35f));
      }
      break;
    case Mood::Lines:
      for (int i = 0; i < 28; ++i) {
        // The 28 rays are evenly spaced, with no randomness. They begin at 1.6 r and end at 3.4 r,
        // which is 432 to 918 pixels for a head of 270, leaving a clear ring round the face.
        const float a = i * 6.283f / 28;
        c.Capsule({cx + r * 1.6f * std::cos(a), cy + r * 1.6f * std::sin(a)}, {cx + r * 3.4f * std::cos(a), cy + r * 3.4f * std::sin(a)}, 5,
                  Rgb(255, 255, 255, 0.7f));
      }
      break;
    case Mood::Gloom: c.Rect(0, 0, float(c.width()), float(c.height()), Rgb(40, 20, 60, 0.25f)); break;
    case Mood::None: break;
  }
}

// The caption line for a picture that has a place in the album. Slots count from zero but are
// shown from one, so slot 4 reads as 5. A negative slot gives an empty string, which callers test
// for to leave the line out.
std::string SlotLine(const std::string& picture) {
  const int slot = AlbumSlotOf(picture);
  return slot < 0 ? std::string() : "앨범 " + std::to_string(slot + 1) + "번 칸";
}

// Joins a word sought in the stem to the caption shown and to a case number in ObjectIcon. Several
// words may share an icon.
struct ObjectKind {
  const char* word;
  const char* korean;
  int icon;
};
// DrawObjectPicture takes the first word that fits, so a longer word must stand before one it
// contains: with "letter" ahead of "love_letter", love letters would get the plain caption.
const ObjectKind kObjects[] = {
    {"love_letter", "러브레터", 0}, {"letter", "편지", 0},   {"exam", "시험지", 1},  {"test", "시험지", 1},
    {"sheet", "종이", 1},           {"report", "성적표", 5}, {"phone", "휴대폰", 2}, {"gift", "선물", 3},
    {"present", "선물", 3},         {"photo", "사진", 4},    {"picture", "사진", 4}, {"book", "책", 6},
    {"ticket", "티켓", 7},          {"cake", "케이크", 8},   {"flower", "꽃", 9},
};

// Paints one icon centred on cx, cy. The numbers are those of kObjects, so a new icon needs a case
// here and a row there. The generator is used just for the uneven text lines of the exam sheet.
void ObjectIcon(Canvas& c, int icon, float cx, float cy, Color accent, Rng& rng) {
  const Color ink = Rgb(70, 60, 60), paper = Rgb(255, 253, 246);
  switch (icon) {
    case 0:
      c.RoundRect(cx - 200, cy - 130, 400, 260, 12, Rgb(250, 236, 220));
      // The flap goes over the envelope and the heart over the flap's tip, like a seal.
      c.Polygon({{cx - 200, cy - 126}, {cx + 200, cy - 126}, {cx, cy + 30}}, Rgb(238, 214, 196));
      c.Heart(cx, cy + 24, 70, Rgb(220, 50, 80));
      break;
    // Exam sheet and report share the paper. The exam gets lines of random length and a red ring
    // for the mark; the report gets full-width lines crossed by four uprights, which makes a
    // table.
    case 1:
    case 5:
      c.Rect(cx - 160, cy - 180, 320, 360, paper);
      c.RoundRectFrame(cx - 160, cy - 180, 320, 360, 0, 4, Rgb(180, 180, 180));
      for (int i = 0; i < 8; ++i) c.Rect(cx - 130, cy - 130 + i * 38.0f, icon == 5 ? 260.0f : rng.Uniform(120, 260), 6, Rgb(120, 130, 160));
      if (icon == 1) c.Ring(cx + 90, cy - 120, 50, 10, Rgb(230, 40, 40));
      else
        for (int i = 0; i < 4; ++i) c.Rect(cx - 130 + i * 66.0f, cy - 150, 4, 300, Rgb(150, 150, 170));
      break;
    case 2:
      c.RoundRect(cx - 100, cy - 190, 200, 380, 30, Rgb(40, 40, 50));
      c.RoundRect(cx - 84, cy - 160, 168, 300, 10, accent.Lighter(0.4f));
      // The middle bubble is moved 40 pixels to the right, so the three read as a conversation.
      for (int i = 0; i < 3; ++i) c.RoundRect(cx - 70 + (i % 2) * 40.0f, cy - 130 + i * 70.0f, 100, 44, 16, {1, 1, 1, 0.9f});
      break;
    case 3:
      c.Rect(cx - 170, cy - 80, 340, 240, accent);
      c.Rect(cx - 190, cy - 130, 380, 70, accent.Lighter(0.15f));
      // The ribbon is painted after box and lid and spans both, from the lid's top at cy - 130 to
      // the box's bottom at cy + 160.
      c.Rect(cx - 20, cy - 130, 40, 290, Rgb(250, 220, 90));
      c.Ellipse(cx - 50, cy - 150, 50, 28, Rgb(250, 220, 90));
      c.Ellipse(cx + 50, cy - 150, 50, 28, Rgb(250, 220, 90));
      break;
    case 4:
      c.Rect(cx - 200, cy - 150, 400, 300, paper);
      c.VerticalGradient(cx - 180, cy - 130, 360, 220, Rgb(120, 180, 240), Rgb(220, 240, 250));
      // Both hills stand on cy + 90, exactly where the sky gradient ends (cy - 130 + 220), so no
      // gap shows between them.
      c.Polygon({{cx - 180, cy + 90}, {cx - 60, cy - 40}, {cx + 40, cy + 90}}, Rgb(90, 150, 90));
      c.Polygon({{cx - 20, cy + 90}, {cx + 90, cy - 10}, {cx + 180, cy + 90}}, Rgb(70, 130, 80));
      break;
    case 6:
      c.RoundRect(cx - 180, cy - 140, 360, 280, 10, accent.Darker(0.2f));
      c.Rect(cx - 4, cy - 140, 8, 280, ink);
      break;
    case 7:
      c.RoundRect(cx - 220, cy - 90, 440, 180, 16, accent);
      // Seven paper-coloured dots, 24 apart from cy - 80 to cy + 64, form the tear-off line.
      for (float y = cy - 80; y < cy + 80; y += 24) c.Circle(cx + 120, y, 5, paper);
      break;
    case 8:
      c.Rect(cx - 160, cy - 40, 320, 160, Rgb(250, 235, 220));
      c.Rect(cx - 160, cy - 60, 320, 40, Rgb(255, 255, 255));
      for (int i = 0; i < 5; ++i) c.Circle(cx - 120 + i * 60.0f, cy - 70, 16, Rgb(230, 50, 70));
      break;
    case 9:
      c.Capsule({cx, cy + 170}, {cx, cy - 20}, 8, Rgb(70, 150, 70));
      for (int i = 0; i < 6; ++i) {
        // The step is about a sixth of a full turn, so six petals close the ring. The yellow
        // centre comes last to cover where they meet.
        const float a = i * 1.047f;
        c.Circle(cx + 60 * std::cos(a), cy - 80 + 60 * std::sin(a), 48, accent.Lighter(0.25f));
      }
      c.Circle(cx, cy - 80, 40, Rgb(250, 210, 80));
      break;
    // Reached by the -1 that DrawObjectPicture passes when no word fits.
    default: c.Star(cx, cy, 160, 70, 5, accent); break;
  }
}

}  // namespace

// Paints a heroine's portrait in the mood the stem names, or a scene when no heroine is found. The
// variant, counted from zero, tells the pictures of one series apart.
Canvas DrawEventPicture(const std::string& stem, Fonts& f, int variant) {
  Canvas c(kScreenW, kScreenH, {0, 0, 0, 1});
  Rng rng(stem + "#" + std::to_string(variant));
  const Heroine* h = EventHeroine(stem);
  std::string who = "이벤트 CG";
  if (h) {
    const Mood mood = MoodOf(stem);
    // The variant turns just the upper colour, by 25 degrees a step; the lower one stays on her
    // own hue.
    c.VerticalGradient(0, 0, kScreenW, kScreenH, Hsl(h->hue + variant * 25.0f, 0.55f, 0.78f), Hsl(h->hue, 0.45f, 0.45f));
    Bokeh(c, rng, {1, 1, 1, 1}, 26);
    // Each variant moves the head 140 pixels left: 1120, 980, 840.
    const float cx = 1120.0f - variant * 140, cy = 520, r = 270;
    // Veil and rays go behind the portrait, since on top they would dim or cross the face. The
    // other marks are drawn after it, in front.
    if (mood.extra == Mood::Gloom || mood.extra == Mood::Lines) MoodMarks(c, mood.extra, cx, cy, r, rng);
    DrawPortrait(c, *h, cx, cy, r, mood.face, Hsl(h->hue, 0.45f, 0.30f));
    if (mood.extra != Mood::Gloom && mood.extra != Mood::Lines) MoodMarks(c, mood.extra, cx, cy, r, rng);
    who = "이벤트 CG · " + h->fullName;
  } else {
    // Here the stem alone chooses the picture; mood and variant play no part.
    DrawScene(c, stem);
    c.RoundRectFrame(30, 30, kScreenW - 60, kScreenH - 60, 30, 14, {1, 1, 1, 0.8f});
  }
  std::vector<std::string> lines{stem};
  if (const std::string slot = SlotLine(stem); !slot.empty()) lines.push_back(slot);
  LabelBlock(c, f, 380, 60, who, 54, lines, 38, 620);
  return c;
}

// Draws a white-framed card with two small figures. With opaque false the area round the card
// stays transparent; album pages ask for a filled background.
Canvas DrawSdPicture(const std::string& stem, Fonts& f, bool opaque, int variant) {
  Canvas c(kScreenW, kScreenH, opaque ? Color{0.08f, 0.08f, 0.12f, 1} : Color{0, 0, 0, 0});
  Rng rng(stem + "#" + std::to_string(variant));
  // Taken from the stem without the variant, so a series keeps its colours.
  const float hue = float(HashName(stem) % 360);
  const float x = 260, y = 110, w = 1400, h = 860;
  c.RoundRect(x + 14, y + 18, w, h, 40, {0, 0, 0, 0.35f});
  c.RoundRect(x, y, w, h, 40, {1, 1, 1, 1});
  // The inset of 18 leaves the white frame. The gradient's square corner lies about 31 pixels from
  // the centre of the card's corner arc, inside its radius of 40, so it does not poke out.
  c.VerticalGradient(x + 18, y + 18, w - 36, h - 36, Hsl(hue, 0.6f, 0.86f), Hsl(hue + 40, 0.55f, 0.72f));
  c.Ellipse(960, y + h - 130, 560, 70, Hsl(hue + 40, 0.4f, 0.6f, 0.7f));
  for (int i = 0; i < 10; ++i) {
    const float px = rng.Uniform(x + 80, x + w - 80), py = rng.Uniform(y + 200, y + 520);
    if (i % 2) c.Heart(px, py, rng.Uniform(30, 60), Hsl(rng.Uniform(0, 360), 0.8f, 0.7f, 0.8f));
    else c.Star(px, py, rng.Uniform(18, 34), 8, 5, {1, 1, 1, 0.85f});
  }
  // Two little people: a boy in the school's navy and someone in the picture's own colour.
  const Expression::Kind faces[] = {Expression::Smile, Expression::Surprised, Expression::Shy, Expression::EyesClosed, Expression::Angry};
  // The variant steps through the five faces and moves the two figures apart. The second figure's
  // index uses the hash divided by 7, so its face does not simply follow the first. At variant 0
  // the second has its arms up, at variant 1 the first.
  DrawChibi(c, 760 - variant * 40.0f, y + h - 110, 560, Rgb(50, 60, 100), Rgb(40, 35, 35), faces[(HashName(stem) + variant) % 5], false,
            variant % 2 == 1);
  DrawChibi(c, 1180 + variant * 30.0f, y + h - 110, 520, Hsl(hue + 180, 0.55f, 0.55f), Hsl(hue + 30, 0.4f, 0.3f),
            faces[(HashName(stem) / 7 + variant + 1) % 5], true, variant % 2 == 0);
  std::vector<std::string> lines{stem};
  if (const std::string slot = SlotLine(stem); !slot.empty()) lines.push_back(slot);
  LabelBlock(c, f, 960, y + 50, "SD 장면", 60, lines, 38, 800);
  return c;
}

// A stem may end in a tilde and a page number: "name~3" draws picture "name" as variant 2 and is
// titled page 3. Without a tilde it is page 1.
Canvas DrawAlbumPicture(const std::string& stem, int count, Fonts& f) {
  const auto tilde = stem.rfind('~');
  const std::string picture = tilde == std::string::npos ? stem : stem.substr(0, tilde);
  const int k = tilde == std::string::npos ? 1 : std::atoi(stem.c_str() + tilde + 1);
  const bool sd = picture.rfind("escg", 0) == 0 || picture.rfind("sd", 0) == 0;
  Canvas c = sd ? DrawSdPicture(picture, f, true, k - 1) : DrawEventPicture(picture, f, k - 1);
  const int slot = AlbumSlotOf(picture);
  // The total never falls below the page itself: page 3 with a count of 2 reads "3 / 3".
  const std::string title = (slot >= 0 ? "앨범 " + std::to_string(slot + 1) : std::string("앨범")) + "  ·  " +
                            std::to_string(k) + " / " + std::to_string(std::max(count, k));
  // Added over the finished picture, low on the right, away from the label the picture already
  // carries near its top. The line keeps the full stem, tilde included.
  LabelBlock(c, f, kScreenW - 380, kScreenH - 190, title, 52, {stem}, 34, 620);
  return c;
}

// Shows a framed card with the icon and caption of the first fitting word; otherwise a star and a
// general caption. The accent colour comes from the stem's hash.
Canvas DrawObjectPicture(const std::string& stem, Fonts& f) {
  Canvas c(kScreenW, kScreenH);
  Rng rng(stem);
  std::string name = "물건";
  int icon = -1;
  for (const ObjectKind& k : kObjects)
    if (Contains(stem, k.word)) {
      name = k.korean;
      icon = k.icon;
      break;
    }
  const Color accent = Hsl(float(HashName(stem) % 360), 0.6f, 0.55f);
  const float x = 510, y = 190, w = 900, h = 700;
  c.RoundRect(x + 12, y + 16, w, h, 36, {0, 0, 0, 0.35f});
  c.RoundRect(x, y, w, h, 36, Rgb(252, 248, 238));
  c.RoundRectFrame(x + 14, y + 14, w - 28, h - 28, 26, 10, Rgb(196, 160, 100));
  // The icon is centred at y = 480. The tallest, the phone, ends at 670, just above the label's
  // band, which starts at 678.
  ObjectIcon(c, icon, 960, y + 290, accent, rng);
  LabelBlock(c, f, 960, y + h - 200, name, 76, {stem}, 36, 700);
  return c;
}

}  // namespace asset_gen
