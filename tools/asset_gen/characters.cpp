// People: the heroines' bodies and faces, the extras, and the small figures of the SD scenes.
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "tools/asset_gen/pictures.h"

namespace asset_gen {

namespace {

// Measurements and colours that DrawFigure turns into a body, in canvas pixels. Skin and legs have
// a colour from the start; hair and clothes must be set by the caller. The half widths are
// measured from cx, the middle of the hips.
struct FigureSpec {
  float cx = kBodyW / 2.0f;
  Vec head{kBodyW / 2.0f, 200};
  float headR = 112;
  float lean = 0;  // how far the shoulders sit to the side of the hips
  Color skin = Skin(), hair, top, sleeve, forearm, bottom, legs = Skin();
  bool skirt = true;
  bool coat = false;  // a long open coat over everything (the school nurse)
  enum Hair { Short, Bob, Medium, Long, Spiky, Bun } hairStyle = Medium;
  enum Arms { Down, WaveAndHip, Cane } arms = Down;
  float shoulderHalf = 150, waistHalf = 110, hipHalf = 128;
};

// The height from which the body is measured, so moving the head moves shoulders, waist and hem
// along. With the default head it is 200 + 112 + 50 = 362.
float ShoulderY(const FigureSpec& s) { return s.head.y + s.headR + 50; }

// Must run before the rest of the body, which then covers the middle of the hair. Short and spiky
// hair have nothing behind.
void DrawHairBack(Canvas& c, const FigureSpec& s) {
  const float r = s.headR, hx = s.head.x, hy = s.head.y;
  switch (s.hairStyle) {
    case FigureSpec::Long: c.RoundRect(hx - r - 26, hy - 20, 2 * r + 52, r + 420, 90, s.hair); break;
    case FigureSpec::Medium: c.RoundRect(hx - r - 20, hy - 20, 2 * r + 40, r + 200, 80, s.hair); break;
    case FigureSpec::Bob: c.Ellipse(hx, hy + 14, r + 24, r + 16, s.hair); break;
    // The bun's lower edge reaches a little into the head circle, which is painted later, so no
    // gap opens between them.
    case FigureSpec::Bun: c.Circle(hx, hy - r - 18, r * 0.42f, s.hair); break;
    default: break;
  }
}

// Runs after the head so that the hair lies on the forehead. Spiky hair replaces cap, bangs and
// side locks altogether.
void DrawHairFront(Canvas& c, const FigureSpec& s) {
  const float r = s.headR, hx = s.head.x, hy = s.head.y;
  if (s.hairStyle == FigureSpec::Spiky) {
    std::vector<Vec> spikes;
    for (int i = 0; i <= 8; ++i) {
      // Angles from pi to two pi run over the top of the head, because y grows downwards. Nine
      // points alternate between 1.02 and 1.32 of the radius, giving four spikes; the polygon
      // closes in a straight line across the forehead.
      const float a = 3.14159f + i * 3.14159f / 8;
      const float rad = (i % 2 == 0 ? 1.02f : 1.32f) * r;
      spikes.push_back({hx + rad * std::cos(a), hy - 0.25f * r + rad * std::sin(a)});
    }
    c.Polygon(spikes, s.hair);
    return;
  }
  // The cap reaches from 1.1 r above the head's centre to 0.1 r above it. DrawPortrait repeats
  // these proportions and those of the bangs, so a change here belongs there too.
  c.Ellipse(hx, hy - 0.60f * r, 1.07f * r, 0.50f * r, s.hair);
  // Bangs: a few locks over the forehead.
  for (float dx : {-0.62f, -0.12f, 0.40f})
    c.Polygon({{hx + (dx - 0.30f) * r, hy - 0.42f * r}, {hx + (dx + 0.28f) * r, hy - 0.42f * r}, {hx + dx * r, hy - 0.08f * r}},
              s.hair);
  if (s.hairStyle == FigureSpec::Long || s.hairStyle == FigureSpec::Medium) {
    // How far the side locks hang below the head's centre, in radii: about 190 pixels for long
    // hair and 129 for medium at a radius of 112.
    const float len = s.hairStyle == FigureSpec::Long ? 1.7f : 1.15f;
    c.Capsule({hx - 1.0f * r, hy - 0.25f * r}, {hx - 1.05f * r, hy + len * r}, 24, s.hair);
    c.Capsule({hx + 1.0f * r, hy - 0.25f * r}, {hx + 1.05f * r, hy + len * r}, 24, s.hair);
  }
}

// Painted from the shoulder outwards: the forearm overlaps the sleeve at the elbow, and the hand,
// slightly larger, covers the forearm's round end.
void DrawArm(Canvas& c, Vec shoulder, Vec elbow, Vec hand, Color sleeve, Color forearm, Color skin) {
  c.Capsule(shoulder, elbow, 34, sleeve);
  c.Capsule(elbow, hand, 30, forearm);
  c.Circle(hand.x, hand.y, 31, skin);
}

// The body without face, in drawing order: hair behind, legs, skirt or trousers, arms, torso,
// neck, head, hair in front.
void DrawFigure(Canvas& c, const FigureSpec& s) {
  // The lean shifts shoulder points, while hips, hem and feet stay on cx. That tilts the torso
  // without moving the stance.
  const float cx = s.cx, sy = ShoulderY(s), L = s.lean;
  DrawHairBack(c, s);
  if (s.skirt) {
    // The legs start 50 pixels above the hem at sy + 690, so the skirt hides their upper ends.
    // They run past the bottom of the canvas, which cuts off the round lower ends.
    for (float side : {-1.0f, 1.0f}) c.Capsule({cx + side * 58, sy + 640}, {cx + side * 64, kBodyH + 60}, 38, s.legs);
    c.Polygon({{cx - s.hipHalf, sy + 400}, {cx + s.hipHalf, sy + 400}, {cx + s.hipHalf + 75, sy + 690}, {cx - s.hipHalf - 75, sy + 690}},
              s.bottom);
  } else {
    // Trousers begin at the hip line, sy + 430, where the torso painted later covers their round
    // tops.
    for (float side : {-1.0f, 1.0f}) c.Capsule({cx + side * 62, sy + 430}, {cx + side * 72, kBodyH + 60}, 56, s.bottom);
  }
  // The coat goes over the legs and skirt but under the arms. It has the colour of the top, so
  // torso and coat merge into one garment.
  if (s.coat)
    c.Polygon({{cx - s.shoulderHalf + L, sy + 20}, {cx + s.shoulderHalf + L, sy + 20}, {cx + s.hipHalf + 95, sy + 780},
               {cx - s.hipHalf - 95, sy + 780}},
              s.top);

  // Arms start 12 pixels inside the shoulder edge, so the torso drawn afterwards covers the joint.
  Vec ls{cx - s.shoulderHalf + 12 + L, sy + 35}, rs{cx + s.shoulderHalf - 12 + L, sy + 35};
  auto arm = [&](Vec sh, Vec el, Vec ha) { DrawArm(c, sh, el, ha, s.sleeve, s.forearm, s.skin); };
  if (s.arms == FigureSpec::WaveAndHip) {
    // A raised hand beside the face and the other on the hip: the "b" pose reads at a glance.
    arm(ls, {cx - 250, sy + 170}, {cx - 232, sy - 45});
    arm(rs, {cx + 238, sy + 250}, {cx + 122, sy + 385});
  } else {
    // Elbows follow the lean but hands do not, so a leaning figure bends its arms slightly. The
    // cane starts at the right hand and leaves the canvas at the bottom.
    arm(ls, {cx - s.shoulderHalf - 30 + L, sy + 290}, {cx - s.shoulderHalf - 20, sy + 510});
    const Vec hand{cx + s.shoulderHalf + 20, sy + 510};
    arm(rs, {cx + s.shoulderHalf + 30 + L, sy + 290}, hand);
    if (s.arms == FigureSpec::Cane) c.Capsule(hand, {hand.x + 30, kBodyH + 40}, 11, Rgb(110, 78, 50));
  }
  c.Polygon({{cx - s.shoulderHalf + L, sy + 20},
             {cx - s.shoulderHalf + 40 + L, sy - 5},
             {cx + s.shoulderHalf - 40 + L, sy - 5},
             {cx + s.shoulderHalf + L, sy + 20},
             {cx + s.waistHalf, sy + 340},
             {cx + s.hipHalf, sy + 430},
             {cx - s.hipHalf, sy + 430},
             {cx - s.waistHalf, sy + 340}},
            s.top);
  // The neck starts inside the head and ends halfway between the head's x and the leaning
  // shoulders' centre, which joins the two when they are not in line. The head circle then covers
  // its upper end.
  c.Capsule({s.head.x, s.head.y + s.headR - 20}, {(s.head.x + cx + L) / 2, sy + 4}, 30, s.skin);
  c.Circle(s.head.x, s.head.y, s.headR, s.skin);
  DrawHairFront(c, s);
}

// The lens offsets, 40 to the side and 8 down, are those of the eyes in DrawFace, so both need the
// same centre and scale. The bridge ends at 15, where a lens of radius 25 begins.
void DrawGlasses(Canvas& c, float cx, float cy, float scale) {
  const Color frame = Rgb(40, 40, 48);
  c.Ring(cx - 40 * scale, cy + 8 * scale, 25 * scale, 5 * scale, frame);
  c.Ring(cx + 40 * scale, cy + 8 * scale, 25 * scale, 5 * scale, frame);
  c.Capsule({cx - 15 * scale, cy + 4 * scale}, {cx + 15 * scale, cy + 4 * scale}, 2.5f * scale, frame);
}

// A mark of her own in the hair, so the three read apart even in grey.
void DrawHairMark(Canvas& c, const Heroine& h, float hx, float hy, float r, Color accent) {
  // Sizes in pixels are designed for a head of radius 112; k stretches them, to about 2.4 for the
  // event pictures' 270.
  const float k = r / 112.0f;
  if (h.code == "jy") {
    c.Polygon({{hx + 0.78f * r, hy - 0.78f * r}, {hx + 0.40f * r, hy - 1.08f * r}, {hx + 0.44f * r, hy - 0.52f * r}}, accent);
    c.Polygon({{hx + 0.78f * r, hy - 0.78f * r}, {hx + 1.16f * r, hy - 1.02f * r}, {hx + 1.08f * r, hy - 0.48f * r}}, accent);
    c.Circle(hx + 0.78f * r, hy - 0.78f * r, 12 * k, accent.Darker(0.25f));
  } else if (h.code == "rl") {
    c.Star(hx - 0.72f * r, hy - 0.62f * r, 30 * k, 13 * k, 5, Rgb(255, 214, 70));
  } else {
    // The fallback for other codes: a band over the top of the head, from 1.12 pi to 1.88 pi.
    c.Arc(hx, hy, r * 0.98f, 3.14159f * 1.12f, 3.14159f * 1.88f, 16 * k, accent);
  }
}

// Reads what follows the first occurrence of word: "body12b" gives 12 and 'b', "body3" gives 3 and
// 'a'. On failure number and letter are left untouched, so callers set their defaults beforehand.
bool ParseNumberAndLetter(const std::string& stem, const std::string& word, int& number, char& letter) {
  const auto at = stem.find(word);
  if (at == std::string::npos) return false;
  std::size_t i = at + word.size();
  const std::size_t digits = i;
  while (i < stem.size() && std::isdigit(static_cast<unsigned char>(stem[i]))) ++i;
  // The word without a number counts as not found; later occurrences are not tried.
  if (i == digits) return false;
  number = std::atoi(stem.substr(digits, i - digits).c_str());
  // Whatever character follows the digits is taken as the letter, and 'a' stands in at the end of
  // the stem.
  letter = i < stem.size() ? stem[i] : 'a';
  return true;
}

}  // namespace

// Bodies, portraits and small figures share this tone, so hands, neck and head match.
Color Skin() { return Rgb(250, 222, 200); }
Color Ink() { return Rgb(58, 36, 34); }

// Draws the features but no head, so the caller paints skin first where it is wanted. Scale 1
// belongs to a head of radius 112. lookX is in unscaled units and moves the irises sideways;
// negative values look to the left of the picture.
void DrawFace(Canvas& c, float cx, float cy, float s, Expression::Kind kind, float lookX, Color iris) {
  using E = Expression;
  const Color ink = Ink(), white{1, 1, 1, 1}, mouthIn = Rgb(170, 60, 70), blush = Rgb(255, 120, 140, 0.45f);
  // Lines for eyes, mouth and brows. At scale 1 they lie 8 and 55 below the centre and 26 above
  // it.
  const float ey = cy + 8 * s, my = cy + 55 * s, by = cy - 26 * s;
  const float pi = 3.14159265f;
  // An open eye built from white to highlight, each layer on the last. ry is the half height of
  // the white, and the iris takes 4 less, so ry must stay above 4. The pupil moves with the iris,
  // and the highlight too; the white and lid stay put.
  auto roundEye = [&](float ex, float ry, float pupil) {
    c.Ellipse(ex, ey, 17 * s, ry * s, white);
    c.Ellipse(ex + lookX * s, ey + 2 * s, 12 * s, (ry - 4) * s, iris);
    c.Ellipse(ex + lookX * s, ey + 3 * s, pupil * s, pupil * 1.3f * s, ink);
    c.Circle(ex + (lookX - 4) * s, ey - 5 * s, 3.5f * s, white);
    c.Arc(ex, ey, 18 * s, pi * 1.08f, pi * 1.92f, 5 * s, ink);  // upper lid
  };
  // Offsets for the inner and outer ends of both brows; positive is lower. Angry passes 10 and
  // -10, which pulls the inner ends down, and sad does the reverse with -10 and 6.
  auto brows = [&](float innerDy, float outerDy) {
    for (float side : {-1.0f, 1.0f})
      c.Capsule({cx + side * 22 * s, by + innerDy * s}, {cx + side * 58 * s, by + outerDy * s}, 3.5f * s, ink);
  };
  switch (kind) {
    case E::Neutral:
      brows(0, 0);
      for (float side : {-1.0f, 1.0f}) roundEye(cx + side * 40 * s, 21, 6);
      // Angles between 0 and pi lie on the lower half of a circle, so this arc curves up at its
      // ends. Arcs between pi and two pi, as in the angry and sad mouths, turn them down.
      c.Arc(cx, my - 12 * s, 16 * s, pi * 0.25f, pi * 0.75f, 4 * s, ink);
      break;
    case E::Smile:
      brows(-4, -2);
      // Laughing eyes are upper arcs alone, with no white or iris, so lookX has no effect on this
      // face.
      for (float side : {-1.0f, 1.0f}) c.Arc(cx + side * 40 * s, ey + 6 * s, 16 * s, pi * 1.1f, pi * 1.9f, 6 * s, ink);
      c.Polygon({{cx - 24 * s, my - 6 * s}, {cx + 24 * s, my - 6 * s}, {cx + 16 * s, my + 10 * s}, {cx, my + 16 * s}, {cx - 16 * s, my + 10 * s}},
                mouthIn);
      c.Ellipse(cx - 62 * s, cy + 36 * s, 16 * s, 9 * s, blush);
      c.Ellipse(cx + 62 * s, cy + 36 * s, 16 * s, 9 * s, blush);
      break;
    case E::Angry:
      brows(10, -10);
      for (float side : {-1.0f, 1.0f}) {
        c.Ellipse(cx + side * 40 * s, ey + 3 * s, 16 * s, 12 * s, white);
        c.Ellipse(cx + side * 40 * s + lookX * s, ey + 4 * s, 8 * s, 9 * s, ink);
        // The lid slopes down towards the nose, in line with the brow, and goes over the white to
        // narrow the eye.
        c.Capsule({cx + side * 22 * s, ey - 6 * s}, {cx + side * 58 * s, ey - 14 * s}, 4 * s, ink);
      }
      c.Arc(cx, my + 14 * s, 17 * s, pi * 1.2f, pi * 1.8f, 4.5f * s, ink);
      break;
    case E::Sad:
      brows(-10, 6);
      for (float side : {-1.0f, 1.0f}) {
        c.Ellipse(cx + side * 40 * s, ey + 5 * s, 16 * s, 13 * s, white);
        c.Ellipse(cx + side * 40 * s + lookX * s, ey + 8 * s, 10 * s, 10 * s, iris);
        c.Capsule({cx + side * 24 * s, ey - 4 * s}, {cx + side * 56 * s, ey + 2 * s}, 4 * s, ink);
      }
      c.Arc(cx, my + 10 * s, 13 * s, pi * 1.25f, pi * 1.75f, 4 * s, ink);
      // The tear is a disc with a triangle on top whose point touches the lower part of the eye;
      // both share one colour so that they read as one drop.
      c.Circle(cx + 46 * s, ey + 30 * s, 6 * s, Rgb(120, 190, 255, 0.9f));
      c.Polygon({{cx + 40.5f * s, ey + 28 * s}, {cx + 51.5f * s, ey + 28 * s}, {cx + 46 * s, ey + 16 * s}}, Rgb(120, 190, 255, 0.9f));
      break;
    case E::Surprised:
      brows(-14, -12);
      for (float side : {-1.0f, 1.0f}) roundEye(cx + side * 40 * s, 25, 4);
      c.Ellipse(cx, my + 2 * s, 11 * s, 15 * s, mouthIn);
      break;
    case E::Shy:
      brows(-6, 2);
      for (float side : {-1.0f, 1.0f}) roundEye(cx + side * 40 * s, 19, 5);
      for (float side : {-1.0f, 1.0f}) {
        c.Ellipse(cx + side * 62 * s, cy + 36 * s, 22 * s, 12 * s, blush.WithAlpha(0.65f));
        // Three short slanted strokes on each cheek, 9 units apart, go over the blush.
        for (int k = -1; k <= 1; ++k)
          c.Capsule({cx + side * (56 + 9 * k) * s, cy + 30 * s}, {cx + side * (52 + 9 * k) * s, cy + 42 * s}, 1.6f * s, Rgb(220, 80, 100));
      }
      // Three joined strokes that rise, fall and rise again make a wavering mouth.
      c.Capsule({cx - 14 * s, my}, {cx - 5 * s, my - 5 * s}, 3 * s, ink);
      c.Capsule({cx - 5 * s, my - 5 * s}, {cx + 5 * s, my}, 3 * s, ink);
      c.Capsule({cx + 5 * s, my}, {cx + 14 * s, my - 5 * s}, 3 * s, ink);
      break;
    case E::EyesClosed:
      brows(-2, 0);
      // Lower arcs, the opposite of the smile's eyes, read as lids that are shut.
      for (float side : {-1.0f, 1.0f}) c.Arc(cx + side * 40 * s, ey - 6 * s, 16 * s, pi * 0.15f, pi * 0.85f, 5 * s, ink);
      c.Arc(cx, my - 14 * s, 18 * s, pi * 0.2f, pi * 0.8f, 4.5f * s, ink);
      c.Ellipse(cx - 62 * s, cy + 36 * s, 16 * s, 9 * s, blush);
      c.Ellipse(cx + 62 * s, cy + 36 * s, 16 * s, 9 * s, blush);
      break;
    case E::Pout:
      // The one face that is not symmetrical: the left eye is open, the right is two strokes
      // meeting at the inner corner.
      brows(6, -4);
      roundEye(cx - 40 * s, 15, 5);
      c.Capsule({cx + 26 * s, ey}, {cx + 54 * s, ey - 8 * s}, 4 * s, ink);  // a squint
      c.Capsule({cx + 26 * s, ey}, {cx + 54 * s, ey + 8 * s}, 4 * s, ink);
      c.Ellipse(cx + 6 * s, my, 8 * s, 6 * s, mouthIn);
      c.Circle(cx - 62 * s, cy + 34 * s, 15 * s, blush.WithAlpha(0.55f));
      break;
  }
}

// Stacks a title and its lines downwards from top. The optional dark band is centred on cx and
// reaches 24 pixels beyond maxWidth on each side.
void LabelBlock(Canvas& c, Fonts& f, float cx, float top, const std::string& title, int titleSize,
                const std::vector<std::string>& lines, int lineSize, float maxWidth, bool band) {
  const int th = c.LineHeight(f, titleSize, true), lh = c.LineHeight(f, lineSize, false);
  // The extra 24 is split by starting the band 12 pixels above the text, leaving 12 below the last
  // line.
  const float height = th + lh * float(lines.size()) + 24;
  if (band) c.RoundRect(cx - maxWidth / 2 - 24, top - 12, maxWidth + 48, height, 24, {0, 0, 0, 0.42f});
  // The final value grows with the letters but never falls below 2: a title of 54 gets 54 / 14 = 3
  // in whole numbers.
  TextStyle ts{titleSize, true, {1, 1, 1, 1}, {0.05f, 0.05f, 0.1f, 0.9f}, std::max(2, titleSize / 14)};
  c.Text(f, title, cx, top, ts, maxWidth);
  float y = top + th;
  for (const std::string& line : lines) {
    TextStyle ls{lineSize, false, {1, 1, 1, 0.95f}, {0.05f, 0.05f, 0.1f, 0.85f}, std::max(2, lineSize / 12)};
    c.Text(f, line, cx, y, ls, maxWidth);
    y += lh;
  }
}

// Draws a heroine in the clothes and pose her stem names, "body2b" being outfit 2 in the second
// pose. The head is left without a face; DrawHeroineFace makes that as a picture of its own.
Canvas DrawHeroineBody(const std::string& stem, const Heroine& h, Fonts& f) {
  int clothes = 1;
  char letter = 'a';
  ParseNumberAndLetter(stem, "body", clothes, letter);
  // Anything but 'a' selects the second pose.
  const int pose = letter == 'a' ? 0 : 1;
  const Outfit& o = OutfitFor(clothes);
  Canvas c(kBodyW, kBodyH);

  FigureSpec s;
  const Vec off = h.faceOffset[pose];
  // The face offset is counted from the canvas centre with y upwards, hence the minus. The head
  // radius stays at 112, which matches the scale of 1 used by DrawHeroineFace.
  s.head = {kBodyW / 2.0f + off.x, kBodyH / 2.0f - off.y};
  // In the second pose the hips move 8 pixels left and the shoulders another 22, as a weight
  // shift.
  s.cx = kBodyW / 2.0f + (pose ? -8.0f : 0.0f);
  s.lean = pose ? -22.0f : 0.0f;
  s.hair = h.hair;
  // The code is tested before longHair, so "hn" gets the longest style whatever that flag says.
  s.hairStyle = h.code == "hn" ? FigureSpec::Long : (h.longHair ? FigureSpec::Medium : FigureSpec::Bob);
  s.arms = pose ? FigureSpec::WaveAndHip : FigureSpec::Down;
  const Color main = Hsl(h.hue, o.saturation, o.lightness), shirt = Rgb(246, 246, 250);
  const Color accent = Hsl(h.hue, 0.85f, 0.55f);
  // Outfits set just what differs. Legs keep the skin colour except with the blazer, and the
  // tracksuit turns the skirt into trousers.
  switch (o.kind) {
    case Outfit::Blazer: s.top = s.sleeve = s.forearm = main; s.bottom = main.Darker(0.25f); s.legs = Rgb(50, 50, 70); break;
    case Outfit::Shirt: s.top = s.sleeve = shirt; s.forearm = Skin(); s.bottom = main; break;
    case Outfit::Dress: s.top = s.bottom = main; s.sleeve = main.Lighter(0.2f); s.forearm = Skin(); break;
    case Outfit::Tracksuit: s.top = s.sleeve = s.forearm = s.bottom = main; s.skirt = false; break;
  }
  DrawFigure(c, s);

  // Chest details follow 0.6 of the lean, between the fixed hips and the fully shifted shoulders:
  // -13.2 pixels for a lean of -22.
  const float sy = ShoulderY(s), cx = s.cx + s.lean * 0.6f;
  // These details are painted on the finished figure, so they must come after DrawFigure. Lines on
  // the trousers use s.cx instead, since the legs do not lean.
  if (o.kind == Outfit::Blazer) {
    c.Polygon({{cx - 48, sy - 4}, {cx + 48, sy - 4}, {cx, sy + 150}}, shirt);
    for (float dy : {250.0f, 310.0f}) c.Circle(cx, sy + dy, 9, main.Lighter(0.45f));
    for (float side : {-1.0f, 1.0f}) c.Capsule({cx + side * 120, sy + 360}, {cx + side * 150, sy + 660}, 4, main.Lighter(0.3f));
  } else if (o.kind == Outfit::Dress) {
    c.RoundRect(cx - 112, sy + 330, 224, 26, 10, main.Darker(0.35f));
    c.Ellipse(cx, sy + 6, 62, 22, main.Lighter(0.55f));
  } else if (o.kind == Outfit::Tracksuit) {
    c.Capsule({cx, sy}, {cx + 6, sy + 420}, 4, shirt);
    for (float side : {-1.0f, 1.0f}) c.Capsule({s.cx + side * 62, sy + 460}, {s.cx + side * 72, kBodyH}, 6, shirt);
  }
  if (o.kind != Outfit::Tracksuit) {  // the uniforms' and the dress's ribbon
    // Drawn after the shirt's opening so that the ribbon lies on top of it.
    c.Polygon({{cx, sy + 22}, {cx - 40, sy + 2}, {cx - 40, sy + 44}}, accent);
    c.Polygon({{cx, sy + 22}, {cx + 40, sy + 2}, {cx + 40, sy + 44}}, accent);
    c.Circle(cx, sy + 22, 11, accent.Darker(0.2f));
  }
  DrawHairMark(c, h, s.head.x, s.head.y, s.headR, accent);

  // The label sits on the chest without a band, and its width of 300 equals that of the shoulders.
  LabelBlock(c, f, cx, sy + 78, h.name, 76,
             {std::string("포즈 ") + (pose ? "b" : "a") + " · 의상 " + std::to_string(clothes) + " " + o.label, stem}, 34, 300, false);
  return c;
}

// Draws just features on a square canvas, centred, at the scale of the body's head. A stem without
// a readable number falls back to expression 1, letter 'a'.
Canvas DrawHeroineFace(const std::string& stem, const Heroine& h, Fonts& f) {
  int number = 1;
  char letter = 'a';
  ParseNumberAndLetter(stem, "face", number, letter);
  const Expression& e = ExpressionFor(number);
  Canvas c(kFaceSize, kFaceSize);
  const float centre = kFaceSize / 2.0f;
  // The other poses turn the head a little, so the eyes look aside.
  DrawFace(c, centre, centre, 1.0f, e.kind, letter == 'a' ? 0.0f : -5.0f, Hsl(h.hue, 0.55f, 0.42f));
  TextStyle ts{17, true, {1, 1, 1, 1}, {0.1f, 0.05f, 0.1f, 0.9f}, 2};
  // The caption starts 6 pixels below where a chin of radius 112 would end.
  c.Text(f, std::to_string(number) + std::string(1, letter) + " " + e.label, centre, centre + 112 + 6, ts, 200);
  return c;
}

// Draws a minor character from the table of extras, complete with face. Age, sex and role decide
// build, hair and clothes, and the number spreads the colours.
Canvas DrawExtra(const std::string& stem, Fonts& f) {
  int number = 0;
  char unused = 0;
  ParseNumberAndLetter(stem, "extra", number, unused);
  // Numbers in stems count from one, so this check guards the index number - 1. A stem with no
  // number leaves 0 and counts as unknown; it becomes a plain adult named after the stem.
  const bool known = number >= 1 && number <= int(Extras().size());
  const Extra e = known ? Extras()[number - 1] : Extra{stem, false, Extra::Adult, false, false, false};
  Canvas c(kBodyW, kBodyH);
  Rng rng(stem);

  FigureSpec s;
  // Steps of 47 degrees keep neighbouring numbers apart in colour and wrap round: number 8 gives
  // 376 - 360 = 16.
  const float hue = std::fmod(number * 47.0f, 360.0f);
  // Larger means shorter, as it lowers the head and the body hangs from it: shoulders are at 362
  // for adults, 392 for students and 432 for elders.
  const float tall = e.age == Extra::Elder ? 70.0f : (e.age == Extra::Student ? 30.0f : 0.0f);
  s.head = {kBodyW / 2.0f, 200 + tall};
  s.skirt = e.female;
  if (!e.female) s.shoulderHalf = 165, s.waistHalf = 132, s.hipHalf = 130;
  // The order is the priority: a delinquent gets spikes at any age, then elders are handled, and
  // odd and even numbers vary the other women's hair.
  s.hairStyle = e.delinquent ? FigureSpec::Spiky
                : e.age == Extra::Elder ? (e.female ? FigureSpec::Bun : FigureSpec::Short)
                : e.female ? (number % 2 ? FigureSpec::Long : FigureSpec::Bob)
                           : FigureSpec::Short;
  s.hair = e.age == Extra::Elder ? Rgb(215, 215, 220) : (e.delinquent ? Rgb(190, 130, 60) : Hsl(hue, 0.12f, 0.2f));
  const Color cloth = Hsl(hue, 0.14f, e.delinquent ? 0.24f : (e.teacher ? 0.40f : 0.50f));
  s.top = s.sleeve = s.forearm = cloth;
  s.bottom = cloth.Darker(0.3f);
  if (e.female && !e.teacher) s.legs = Skin().Darker(0.05f);
  // The coat depends on this word in the name, not on a flag. It replaces the top and sleeves with
  // near white, while the skirt or trousers keep the colour set above.
  if (e.name.find("양호") != std::string::npos) {
    s.coat = true;
    s.top = s.sleeve = s.forearm = Rgb(245, 247, 250);
  }
  if (e.age == Extra::Elder) {
    s.arms = FigureSpec::Cane;
    s.lean = 18;
  }
  DrawFigure(c, s);
  const float sy = ShoulderY(s), cx = s.cx + s.lean * 0.6f;
  if (e.teacher && !e.female) c.Polygon({{cx - 12, sy}, {cx + 12, sy}, {cx + 16, sy + 200}, {cx, sy + 225}, {cx - 16, sy + 200}}, Hsl(hue + 180, 0.5f, 0.45f));
  if (e.delinquent) c.Polygon({{cx - 55, sy - 4}, {cx + 55, sy - 4}, {cx + 20, sy + 300}, {cx - 20, sy + 300}}, Rgb(170, 40, 50));
  // The head still has radius 112, so 0.9 gives slightly smaller features. The glasses below must
  // use the same scale to sit on the eyes.
  DrawFace(c, s.head.x, s.head.y, 0.9f, e.delinquent ? Expression::Angry : Expression::Neutral, 0, Rgb(70, 60, 60));
  if (e.glasses) DrawGlasses(c, s.head.x, s.head.y, 0.9f);

  // The caption shows the number counted from zero, so "extra3" reads as 2; the stem below it
  // keeps the original.
  LabelBlock(c, f, cx, sy + 80, e.name, 72, {known ? "엑스트라 " + std::to_string(number - 1) + "번" : "엑스트라", stem}, 34, 320, false);
  return c;
}

// A head and shoulders at any radius, painted from back to front: back hair, clothes, neck, head,
// front hair, face. The clothes run past the canvas bottom, so the bust has no lower edge.
void DrawPortrait(Canvas& c, const Heroine& h, float cx, float cy, float r, Expression::Kind face, Color outfit) {
  const float k = r / 112.0f;
  if (h.longHair) c.RoundRect(cx - r * 1.25f, cy - r * 0.2f, r * 2.5f, r * (h.code == "hn" ? 3.2f : 2.1f), r * 0.7f, h.hair);
  else c.Ellipse(cx, cy + r * 0.12f, r * 1.22f, r * 1.14f, h.hair);
  // For the event pictures' head at y 520 with radius 270 this comes to about 866.
  const float shoulders = cy + r * 1.28f;
  c.Polygon({{cx - r * 2.3f, float(c.height()) + 10}, {cx - r * 1.45f, shoulders}, {cx + r * 1.45f, shoulders}, {cx + r * 2.3f, float(c.height()) + 10}},
            outfit);
  c.Polygon({{cx - r * 0.42f, shoulders - 4}, {cx + r * 0.42f, shoulders - 4}, {cx, shoulders + r * 0.9f}}, Rgb(246, 246, 250));
  c.Capsule({cx, cy + r * 0.8f}, {cx, shoulders}, r * 0.28f, Skin());
  c.Circle(cx, cy, r, Skin());
  c.Ellipse(cx, cy - 0.60f * r, 1.07f * r, 0.50f * r, h.hair);
  for (float dx : {-0.62f, -0.12f, 0.40f})
    c.Polygon({{cx + (dx - 0.30f) * r, cy - 0.42f * r}, {cx + (dx + 0.28f) * r, cy - 0.42f * r}, {cx + dx * r, cy - 0.08f * r}}, h.hair);
  if (h.longHair)
    for (float side : {-1.0f, 1.0f}) c.Capsule({cx + side * r, cy - 0.25f * r}, {cx + side * 1.06f * r, cy + 1.5f * r}, 24 * k, h.hair);
  DrawHairMark(c, h, cx, cy, r, Hsl(h.hue, 0.85f, 0.55f));
  DrawFace(c, cx, cy, k, face, 0, Hsl(h.hue, 0.55f, 0.42f));
}

// groundY is where the figure stands and height includes the head. The head's radius is 0.3 of the
// height, so a figure of 560 has a head 336 pixels across.
void DrawChibi(Canvas& c, float cx, float groundY, float height, Color outfit, Color hair, Expression::Kind face,
               bool longHair, bool armsUp) {
  const float r = height * 0.30f;
  const float hy = groundY - height + r;
  // The body starts 0.8 r below the head's centre, inside the head circle, which is painted later
  // and hides the seam.
  const float bodyTop = hy + r * 0.8f, bodyBottom = groundY - height * 0.12f;
  for (float side : {-1.0f, 1.0f}) c.Capsule({cx + side * r * 0.28f, bodyBottom - 4}, {cx + side * r * 0.32f, groundY - r * 0.08f}, r * 0.14f, outfit.Darker(0.4f));
  for (float side : {-1.0f, 1.0f}) {
    const Vec sh{cx + side * r * 0.45f, bodyTop + r * 0.2f};
    // Raised hands end beside the head, slightly above its centre; lowered ones stop just above
    // the hem.
    const Vec hand = armsUp ? Vec{cx + side * r * 1.05f, hy - r * 0.1f} : Vec{cx + side * r * 0.85f, bodyBottom - r * 0.2f};
    c.Capsule(sh, hand, r * 0.13f, outfit);
    c.Circle(hand.x, hand.y, r * 0.14f, Skin());
  }
  c.Polygon({{cx - r * 0.5f, bodyTop}, {cx + r * 0.5f, bodyTop}, {cx + r * 0.72f, bodyBottom}, {cx - r * 0.72f, bodyBottom}}, outfit);
  // Painted after the body and before the head, so long hair falls over the shoulders but stays
  // behind the face.
  if (longHair) c.RoundRect(cx - r * 1.08f, hy - r * 0.2f, r * 2.16f, r * 1.7f, r * 0.6f, hair);
  c.Circle(cx, hy, r, Skin());
  c.Ellipse(cx, hy - r * 0.5f, r * 1.06f, r * 0.58f, hair);
  // The face sits a little below the head's centre, leaving room for the hair. Its scale is 168 /
  // 112 * 0.95 = 1.425 for a figure of 560.
  DrawFace(c, cx, hy + r * 0.12f, r / 112.0f * 0.95f, face, 0, hair.Lighter(0.2f));
}

}  // namespace asset_gen
