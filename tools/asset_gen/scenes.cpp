// Places: the backgrounds, drawn as simple scenes a player recognises at once, by the words
// of their file names ("bg_classroom_evening" is a classroom at dusk).
#include <algorithm>
#include <cctype>
#include <cmath>

#include "tools/asset_gen/pictures.h"

namespace asset_gen {

namespace {

// DrawScene picks one of these from kPlaces, IsOutdoor decides whether it gets an indoor tint, and
// DrawPlace paints it. Outdoor and Indoor have no word in the table: they stand in when a name
// matches none. A new value needs a table row, a case in DrawPlace and, if it lies under the sky,
// a place in IsOutdoor.
enum class Place { Gate, Classroom, Academy, Hallway, Rooftop, Street, Room, Living, Nurse, Park, Cafe, Library, Gym,
                   Cafeteria, Station, Beach, Festival, Store, Outdoor, Indoor };
// Day is what a name without a time word gets, and the colour functions below reach it through
// their default branch.
enum class Time { Day, Morning, Evening, Night };

// `word` is searched for as a substring of the lowercased stem, so it must itself be lowercase or
// it can never match. `korean` becomes the label on the picture.
struct PlaceWord {
  const char* word;
  const char* korean;
  Place place;
};

// Longer words first: "school_gate" must win over "school", "my_room" over "room".
const PlaceWord kPlaces[] = {
    {"school_gate", "교문", Place::Gate},      {"gate", "교문", Place::Gate},
    {"classroom", "교실", Place::Classroom},   {"academy", "학원", Place::Academy},
    {"hallway", "복도", Place::Hallway},       {"corridor", "복도", Place::Hallway},
    {"rooftop", "옥상", Place::Rooftop},       {"roof", "옥상", Place::Rooftop},
    {"convenience", "편의점", Place::Store},   {"store", "편의점", Place::Store},
    {"street", "거리", Place::Street},         {"road", "거리", Place::Street},
    {"my_room", "내 방", Place::Room},         {"living", "거실", Place::Living},
    {"nurse", "보건실", Place::Nurse},         {"room", "방", Place::Room},
    {"park", "공원", Place::Park},             {"cafeteria", "급식실", Place::Cafeteria},
    {"cafe", "카페", Place::Cafe},             {"library", "도서관", Place::Library},
    {"gym", "체육관", Place::Gym},             {"station", "역", Place::Station},
    {"beach", "바닷가", Place::Beach},         {"sea", "바다", Place::Beach},
    {"festival", "축제", Place::Festival},     {"school", "학교", Place::Gate},
    {"home", "집", Place::Living},             {"house", "집", Place::Living},
};

// The cast matters because tolower is undefined for a negative char, which the bytes of non-ASCII
// names can be.
std::string Lower(std::string s) {
  for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// Places listed here get their time of day from Sky alone. Any place left out is treated as
// indoors and receives the night or evening tint at the end of DrawScene.
bool IsOutdoor(Place p) {
  return p == Place::Gate || p == Place::Rooftop || p == Place::Street || p == Place::Park || p == Place::Station ||
         p == Place::Beach || p == Place::Festival || p == Place::Outdoor;
}

// Together with SkyBottom this also colours the view through the indoor windows, so a change here
// shows in rooms as well as in open skies.
Color SkyTop(Time t) {
  switch (t) {
    case Time::Night: return Rgb(12, 16, 48);
    case Time::Evening: return Rgb(70, 60, 140);
    case Time::Morning: return Rgb(120, 180, 235);
    default: return Rgb(80, 150, 230);
  }
}
Color SkyBottom(Time t) {
  switch (t) {
    case Time::Night: return Rgb(40, 50, 100);
    case Time::Evening: return Rgb(250, 150, 90);
    case Time::Morning: return Rgb(250, 230, 200);
    default: return Rgb(190, 225, 250);
  }
}

// `bottom` is the horizon: the gradient ends there and the caller paints the ground below it. Call
// this first in a scene, since it covers everything above the horizon. Night takes other random
// draws than the rest of the day, so the details drawn after it differ as well.
void Sky(Canvas& c, float bottom, Time t, Rng& rng) {
  c.VerticalGradient(0, 0, float(c.width()), bottom, SkyTop(t), SkyBottom(t));
  if (t == Time::Night) {
    for (int i = 0; i < 70; ++i) c.Circle(rng.Uniform(0, float(c.width())), rng.Uniform(0, bottom * 0.8f), rng.Uniform(1.2f, 3), {1, 1, 0.9f, rng.Uniform(0.4f, 1)});
    c.Circle(1600, 150, 62, Rgb(250, 245, 215));
    // The smaller disc is filled with a colour close to the sky around it and shifted 25 right and
    // 15 up, so it hides most of the moon. It has to follow the moon, and both follow the stars so
    // that none shines through.
    c.Circle(1625, 135, 56, SkyTop(t).Mix(SkyBottom(t), 0.15f));  // a crescent
  } else {
    // The evening sun hangs low: with a horizon at 720 its centre is at 630 and, with radius 70,
    // its lower edge at 700, just clear of the ground. At other hours it stays at a fixed height.
    const float sunY = t == Time::Evening ? bottom - 90 : 150;
    c.Circle(t == Time::Evening ? 1450.0f : 1650.0f, sunY, 70, t == Time::Evening ? Rgb(255, 200, 120) : Rgb(255, 250, 220));
    for (int i = 0; i < 4; ++i) {
      const float x = rng.Uniform(100, 1800), y = rng.Uniform(60, bottom * 0.5f), w = rng.Uniform(120, 220);
      // Three overlapping puffs make one cloud, with the middle one raised by 18.
      for (int k = 0; k < 3; ++k) c.Ellipse(x + k * w * 0.35f, y - (k == 1 ? 18 : 0), w * 0.35f, 34, {1, 1, 1, 1});
    }
  }
}

// At night the glass is yellow, as if lit from within. Morning, day and evening share one pale
// blue.
Color WindowGlass(Time t) { return t == Time::Night ? Rgb(250, 215, 120) : Rgb(170, 215, 245); }

// (x, y) is the top left corner of the first pane, and each next one lies w + gap or h + gap
// further. A column or row count of zero draws nothing, which lets callers compute the counts from
// a building's size.
void Windows(Canvas& c, float x, float y, int cols, int rows, float w, float h, float gap, Time t, Rng& rng) {
  for (int r = 0; r < rows; ++r)
    for (int k = 0; k < cols; ++k) {
      Color g = WindowGlass(t);
      // About one pane in four stays dark at night. The time is tested first, so by day no random
      // number is used up here.
      if (t == Time::Night && rng.Int(0, 3) == 0) g = Rgb(50, 60, 90);
      c.Rect(x + k * (w + gap), y + r * (h + gap), w, h, g);
    }
}

// `ground` is the foot of the trunk and everything else scales with `size`. The crown tops out at
// 1.6 times the size: ground 760 and size 260 reach up to 344. The trunk goes first so that the
// leaves hide its upper end.
void Tree(Canvas& c, float x, float ground, float size, Color leaf) {
  c.Rect(x - size * 0.08f, ground - size * 0.9f, size * 0.16f, size * 0.9f, Rgb(110, 80, 55));
  c.Circle(x, ground - size * 1.1f, size * 0.5f, leaf);
  c.Circle(x - size * 0.35f, ground - size * 0.85f, size * 0.35f, leaf.Darker(0.1f));
  c.Circle(x + size * 0.35f, ground - size * 0.85f, size * 0.38f, leaf.Lighter(0.08f));
}

// (x, y) is the corner of the desk top, which is 160 * s wide, and the legs end 110 * s below it.
// They start inside the top's thickness and are drawn first, so no gap shows.
void Desk(Canvas& c, float x, float y, float s) {
  c.Rect(x + 8 * s, y + 20 * s, 8 * s, 90 * s, Rgb(90, 90, 95));
  c.Rect(x + 144 * s, y + 20 * s, 8 * s, 90 * s, Rgb(90, 90, 95));
  c.RoundRect(x, y, 160 * s, 26 * s, 5 * s, Rgb(196, 150, 100));
}

void Shelf(Canvas& c, float x, float y, float w, float h, int rows, Rng& rng, bool books) {
  c.Rect(x, y, w, h, Rgb(120, 82, 50));
  // Ten units of frame stay above the first row and ten below the last. In the library, a height
  // of 700 with 5 rows gives 136 per row.
  const float rowH = (h - 20) / rows;
  for (int r = 0; r < rows; ++r) {
    const float ry = y + 10 + r * rowH;
    c.Rect(x + 10, ry, w - 20, rowH - 10, Rgb(70, 45, 30));
    // Items stand side by side until the row is nearly full. Each is drawn 3 narrower than its
    // step, which leaves a dark gap, and its height is measured up from the row's floor so that
    // uneven items share one base line.
    for (float bx = x + 14; bx < x + w - 30;) {
      const float bw = books ? rng.Uniform(14, 30) : rng.Uniform(36, 60);
      const float bh = books ? rng.Uniform(rowH * 0.6f, rowH - 14) : rng.Uniform(rowH * 0.35f, rowH * 0.6f);
      c.Rect(bx, ry + rowH - 10 - bh, bw - 3, bh, Hsl(rng.Uniform(0, 360), 0.5f, 0.5f));
      bx += bw;
    }
  }
}

// Bedroom, living room and nurse's office share the wall, floor and window, and differ in colours
// and furniture. The coordinates assume a canvas of 1920 by 1080, as they do throughout DrawPlace.
void RoomInterior(Canvas& c, Place p, Time t, Rng& rng) {
  const Color wall = p == Place::Nurse ? Rgb(238, 242, 240) : (p == Place::Living ? Rgb(236, 222, 200) : Rgb(220, 228, 240));
  c.VerticalGradient(0, 0, 1920, 800, wall, wall.Darker(0.08f));
  c.VerticalGradient(0, 800, 1920, 280, Rgb(170, 120, 80), Rgb(130, 88, 56));
  c.Rect(1150, 150, 560, 440, Rgb(250, 250, 250));
  // The sky sits 20 inside the white frame on each side, and the bar after it splits the pane at
  // its middle, x 1430. The curtains come last to cover the frame's left and right edges.
  c.VerticalGradient(1170, 170, 520, 400, SkyTop(t), SkyBottom(t));
  c.Rect(1425, 170, 10, 400, Rgb(250, 250, 250));
  const Color curtain = p == Place::Nurse ? Rgb(190, 225, 215) : Hsl(rng.Uniform(0, 360), 0.45f, 0.7f);
  c.Rect(1110, 130, 90, 500, curtain);
  c.Rect(1660, 130, 90, 500, curtain);
  if (p == Place::Living) {
    c.RoundRect(120, 600, 760, 260, 40, Rgb(120, 130, 170));
    // The arm rests overlap the ends of the seat, so they must be drawn after it.
    c.RoundRect(90, 540, 120, 320, 40, Rgb(105, 115, 155));
    c.RoundRect(790, 540, 120, 320, 40, Rgb(105, 115, 155));
    c.Rect(1250, 640, 420, 250, Rgb(40, 40, 46));
    c.Rect(1270, 660, 380, 200, Rgb(70, 90, 120));
  } else {
    c.Rect(100, 660, 720, 240, p == Place::Nurse ? Rgb(250, 250, 252) : Hsl(rng.Uniform(0, 360), 0.35f, 0.62f));
    c.RoundRect(130, 620, 200, 70, 30, Rgb(252, 252, 252));
    c.Rect(80, 560, 40, 380, Rgb(150, 110, 80));
    if (p == Place::Nurse) {
      c.Rect(840, 60, 1000, 10, Rgb(160, 160, 170));
      c.Rect(880, 300, 90, 90, Rgb(255, 255, 255));
      // Two crossing bars form the green cross. Both are centred on (925, 345), the middle of the
      // white square behind them.
      c.Rect(910, 310, 30, 70, Rgb(60, 170, 100));
      c.Rect(890, 330, 70, 30, Rgb(60, 170, 100));
    } else {
      c.Rect(1280, 680, 520, 30, Rgb(160, 115, 75));
      c.Rect(1300, 710, 24, 200, Rgb(140, 100, 65));
      c.Rect(1756, 710, 24, 200, Rgb(140, 100, 65));
      c.Rect(500, 180, 260, 340, Hsl(rng.Uniform(0, 360), 0.5f, 0.6f));  // a poster
      c.Circle(630, 320, 80, {1, 1, 1, 0.6f});
    }
  }
}

// Each case paints from far to near, because later shapes cover earlier ones, and its sky or wall
// and ground bands together fill the whole 1920 by 1080 area. Keep that when changing a horizon:
// if one band shrinks, the next must start higher. The switch has no default, so a place without a
// case would leave the canvas as it was.
void DrawPlace(Canvas& c, Place p, Time t, Rng& rng) {
  switch (p) {
    case Place::Gate:
      Sky(c, 720, t, rng);
      c.Rect(360, 260, 1200, 460, Rgb(226, 214, 192));
      c.Rect(340, 240, 1240, 30, Rgb(180, 160, 140));
      // Twelve columns with a step of 95 end at x 1515 and four rows with a step of 85 at y 645,
      // both inside the building, which ends at 1560 and 720.
      Windows(c, 400, 330, 12, 4, 70, 60, 25, t, rng);
      c.Circle(960, 300, 30, Rgb(250, 250, 250));
      c.VerticalGradient(0, 720, 1920, 360, Rgb(200, 185, 160), Rgb(160, 145, 120));
      for (float x : {250.0f, 1580.0f}) c.Rect(x, 500, 90, 420, Rgb(150, 150, 155));
      Tree(c, 120, 760, 260, Rgb(80, 150, 80));
      Tree(c, 1800, 760, 280, Rgb(70, 140, 75));
      break;
    case Place::Classroom:
    case Place::Academy: {
      const bool academy = p == Place::Academy;
      c.VerticalGradient(0, 0, 1920, 760, Rgb(236, 230, 212), Rgb(220, 212, 192));
      c.VerticalGradient(0, 760, 1920, 320, Rgb(180, 135, 90), Rgb(140, 100, 64));
      c.Rect(240, 160, 1040, 420, Rgb(130, 95, 60));
      // The academy differs from the classroom in its white board with blue strokes and in its
      // ceiling lamps; the rest is shared.
      c.Rect(260, 180, 1000, 380, academy ? Rgb(248, 248, 250) : Rgb(46, 92, 70));
      for (int i = 0; i < 3; ++i) c.Capsule({320.0f + i * 40, 260.0f + i * 60}, {700.0f + i * 60, 250.0f + i * 60}, 3, academy ? Rgb(60, 90, 200) : Rgb(240, 240, 230, 0.8f));
      c.Rect(1380, 110, 480, 520, Rgb(245, 245, 245));
      c.VerticalGradient(1400, 130, 440, 480, SkyTop(t), SkyBottom(t));
      c.Rect(1615, 130, 10, 480, Rgb(245, 245, 245));
      if (academy)
        for (float x : {400.0f, 960.0f, 1500.0f}) c.Rect(x, 20, 260, 22, Rgb(255, 255, 240));
      for (int row = 0; row < 3; ++row) {
        // Nearer rows are larger and lower: row 0 has scale 1 at y 760, row 2 scale 1.7 at y 980.
        // Drawing them back to front lets a near desk cover a far one. The legs of the last row
        // run to 1167, past the lower edge, which makes it look close.
        const float s = 1.0f + row * 0.35f, y = 760 + row * 110;
        for (int k = 0; k < 5; ++k) Desk(c, 140 + k * 360 - row * 40, y, s);
      }
      break;
    }
    case Place::Hallway:
      c.Rect(0, 0, 1920, 1080, Rgb(228, 226, 216));
      // Floor, ceiling and both side walls all end at the corners of the far wall, x 760 to 1160
      // and y 340 to 620. Moving the far wall means changing all four polygons and its own
      // rectangle.
      c.Polygon({{0, 1080}, {1920, 1080}, {1160, 620}, {760, 620}}, Rgb(170, 182, 170));
      c.Polygon({{0, 0}, {1920, 0}, {1160, 340}, {760, 340}}, Rgb(246, 246, 242));
      c.Polygon({{0, 0}, {760, 340}, {760, 620}, {0, 1080}}, Rgb(214, 210, 198));
      for (int i = 0; i < 4; ++i) {
        const float x0 = 60.0f + i * 170, x1 = x0 + 110;
        // How far along the left wall each window edge lies, 0 at the viewer and 1 at the far
        // wall. The top sinks and the bottom rises with it, so the near edge of the first window
        // is about 420 tall and that of the last, at 0.75, is 252.5.
        const float k0 = x0 / 760, k1 = x1 / 760;
        c.Polygon({{x0, 200 + k0 * 190}, {x1, 200 + k1 * 190}, {x1, 640 - k1 * 60}, {x0, 640 - k0 * 60}}, WindowGlass(t));
      }
      c.Polygon({{1920, 0}, {1160, 340}, {1160, 620}, {1920, 1080}}, Rgb(205, 200, 186));
      for (int i = 0; i < 3; ++i) {
        const float x0 = 1250.0f + i * 200;
        // x - 1160 is the distance from the far wall's corner, so a door grows towards the viewer:
        // its left edge is 358.5 tall at x 1250 and 618.5 at x 1650.
        c.Polygon({{x0, 400 - (x0 - 1160) * 0.2f}, {x0 + 90, 400 - (x0 + 90 - 1160) * 0.2f}, {x0 + 90, 700 + (x0 + 90 - 1160) * 0.45f}, {x0, 700 + (x0 - 1160) * 0.45f}},
                  Rgb(150, 120, 90));
      }
      c.Rect(760, 340, 400, 280, Rgb(222, 220, 210));
      c.Rect(860, 380, 200, 150, WindowGlass(t));
      for (int i = 0; i < 4; ++i) c.Rect(900 - i * 60.0f, 60.0f + i * 60, 120 + i * 120.0f, 10 + i * 4.0f, Rgb(255, 255, 235));
      break;
    case Place::Rooftop:
      Sky(c, 780, t, rng);
      // The loop has no step of its own: x moves on by each random width plus a gap of 4. The
      // houses rise from the horizon at 780.
      for (float x = 0; x < 1920;) {
        const float w = rng.Uniform(60, 160), h = rng.Uniform(40, 170);
        c.Rect(x, 780 - h, w, h, Rgb(130, 150, 180, 0.8f));
        x += w + 4;
      }
      c.VerticalGradient(0, 780, 1920, 300, Rgb(180, 180, 178), Rgb(140, 140, 138));
      // The fence reaches 30 below the horizon, so it has to follow the roof floor to look planted
      // in it. The tank comes after it and stands in front.
      for (float x = 0; x < 1920; x += 60) c.Rect(x, 540, 6, 270, Rgb(90, 110, 100));
      c.Rect(0, 540, 1920, 12, Rgb(80, 100, 90));
      c.Rect(0, 680, 1920, 8, Rgb(80, 100, 90));
      c.Rect(1500, 430, 260, 300, Rgb(200, 205, 210));
      c.Ellipse(1630, 430, 130, 30, Rgb(225, 228, 232));
      break;
    case Place::Street:
      Sky(c, 700, t, rng);
      // Starting left of the canvas keeps the first house from leaving a strip of sky at the edge.
      for (float x = -20; x < 1940;) {
        const float w = rng.Uniform(180, 320), h = rng.Uniform(260, 560);
        c.Rect(x, 700 - h, w - 10, h, Hsl(rng.Uniform(180, 260), 0.12f, rng.Uniform(0.45f, 0.7f)));
        // The counts come from the house size, so the windows stay within its walls. A width of
        // 250 gives int(210 / 55) = 3 columns, and a height of 400 gives int(340 / 70) = 4 rows,
        // the last ending 260 below the roof.
        Windows(c, x + 20, 720 - h, int((w - 40) / 55), int((h - 60) / 70), 35, 45, 20, t, rng);
        x += w;
      }
      c.Rect(0, 700, 1920, 100, Rgb(200, 196, 186));
      c.Rect(0, 800, 1920, 280, Rgb(70, 72, 78));
      for (float x = 40; x < 1920; x += 220) c.Rect(x, 930, 120, 14, Rgb(240, 240, 230));
      for (float x : {300.0f, 960.0f, 1620.0f}) {
        c.Rect(x - 7, 380, 14, 330, Rgb(60, 64, 70));
        // The translucent halo goes under the bulb so that the bulb keeps its full brightness.
        if (t == Time::Night) c.Circle(x, 380, 70, Rgb(255, 230, 150, 0.35f));
        c.Circle(x, 380, 22, Rgb(255, 240, 180));
      }
      break;
    case Place::Room:
    case Place::Living:
    case Place::Nurse: RoomInterior(c, p, t, rng); break;
    case Place::Park:
      Sky(c, 620, t, rng);
      c.VerticalGradient(0, 620, 1920, 460, Rgb(120, 185, 95), Rgb(70, 140, 60));
      // The path widens from 280 at the horizon to 1080 at the lower edge, which gives the flat
      // lawn its depth.
      c.Polygon({{820, 620}, {1100, 620}, {1500, 1080}, {420, 1080}}, Rgb(220, 200, 160));
      for (float x : {120.0f, 420.0f, 1550.0f, 1820.0f}) Tree(c, x, 700, rng.Uniform(220, 300), Rgb(70, 150, 70));
      c.Rect(1150, 800, 300, 30, Rgb(150, 100, 60));
      c.Rect(1150, 740, 300, 24, Rgb(150, 100, 60));
      c.Rect(1170, 830, 16, 70, Rgb(70, 70, 70));
      c.Rect(1414, 830, 16, 70, Rgb(70, 70, 70));
      break;
    case Place::Cafe:
      c.VerticalGradient(0, 0, 1920, 700, Rgb(150, 105, 75), Rgb(120, 82, 58));
      c.Rect(0, 700, 1920, 380, Rgb(90, 60, 42));
      // This strip covers the seam between wall and counter at y 700.
      c.Rect(0, 680, 1920, 40, Rgb(200, 160, 110));
      c.Rect(700, 140, 520, 320, Rgb(40, 40, 40));
      for (int i = 0; i < 5; ++i) c.Capsule({750, 200.0f + i * 50}, {1000.0f + (i % 2) * 120, 200.0f + i * 50}, 4, Rgb(240, 240, 230));
      for (float x : {300.0f, 1500.0f, 1750.0f}) {
        c.Rect(x - 2, 0, 4, 160, Rgb(40, 30, 20));
        c.Arc(x, 200, 50, 3.14159f, 6.28318f, 40, Rgb(60, 50, 40));
        c.Circle(x, 210, 18, Rgb(255, 230, 160));
      }
      Shelf(c, 80, 300, 420, 300, 2, rng, false);
      break;
    case Place::Library:
      c.Rect(0, 0, 1920, 1080, Rgb(232, 222, 200));
      // The shelves start every 480 and are 420 wide, so the last one ends exactly at 1920. They
      // stand on 820, where the floor begins.
      for (int i = 0; i < 4; ++i) Shelf(c, 60.0f + i * 480, 120, 420, 700, 5, rng, true);
      c.VerticalGradient(0, 820, 1920, 260, Rgb(150, 110, 78), Rgb(120, 86, 60));
      c.Rect(500, 860, 920, 40, Rgb(170, 125, 85));
      break;
    case Place::Gym:
      c.Rect(0, 0, 1920, 700, Rgb(225, 220, 205));
      Windows(c, 60, 60, 10, 1, 150, 120, 36, t, rng);
      c.VerticalGradient(0, 700, 1920, 380, Rgb(215, 165, 105), Rgb(185, 135, 80));
      c.Arc(960, 1080, 260, 3.14159f, 6.28318f, 8, {1, 1, 1, 0.9f});
      c.Rect(0, 820, 1920, 8, {1, 1, 1, 0.9f});
      c.Rect(840, 260, 240, 160, Rgb(250, 250, 250));
      c.RoundRectFrame(840, 260, 240, 160, 4, 8, Rgb(200, 60, 40));
      c.Ring(960, 450, 46, 8, Rgb(230, 90, 30));
      break;
    case Place::Cafeteria:
      c.Rect(0, 0, 1920, 720, Rgb(235, 236, 230));
      // The lowest tile row starts at 700 and would reach 780. The floor painted afterwards from
      // 720 cuts it off.
      for (float x = 0; x < 1920; x += 80)
        for (float y = 380; y < 720; y += 80) c.RoundRectFrame(x, y, 80, 80, 0, 2, Rgb(200, 205, 200));
      c.Rect(0, 300, 1920, 80, Rgb(190, 200, 205));
      c.VerticalGradient(0, 720, 1920, 360, Rgb(200, 200, 195), Rgb(170, 170, 165));
      // The nearer table is 200 wider and 150 lower, and its trays shift left with it.
      for (int row = 0; row < 2; ++row) {
        c.Rect(200.0f - row * 100, 760.0f + row * 150, 1520.0f + row * 200, 50, Rgb(240, 240, 240));
        for (int k = 0; k < 6; ++k) c.RoundRect(260.0f - row * 100 + k * 250, 745.0f + row * 150, 120, 30, 8, Rgb(160, 190, 210));
      }
      break;
    case Place::Station:
      Sky(c, 560, t, rng);
      c.Rect(0, 0, 1920, 170, Rgb(70, 76, 88));
      // The platform bands that follow cover the lower ends of these pillars.
      for (float x = 120; x < 1920; x += 420) c.Rect(x, 170, 30, 560, Rgb(90, 96, 108));
      c.Rect(0, 560, 1920, 180, Rgb(160, 160, 165));
      c.Rect(0, 720, 1920, 180, Rgb(190, 190, 192));
      c.Rect(0, 880, 1920, 18, Rgb(240, 200, 40));
      c.Rect(0, 898, 1920, 182, Rgb(80, 70, 62));
      for (float y : {960.0f, 1030.0f}) c.Rect(0, y, 1920, 10, Rgb(170, 170, 175));
      break;
    case Place::Beach:
      Sky(c, 560, t, rng);
      c.VerticalGradient(0, 560, 1920, 220, Rgb(60, 140, 200), Rgb(100, 190, 220));
      for (float y = 600; y < 780; y += 45) c.Arc(rng.Uniform(200, 1700), y, 60, 3.5f, 5.9f, 4, {1, 1, 1, 0.7f});
      c.VerticalGradient(0, 780, 1920, 300, Rgb(240, 220, 170), Rgb(220, 195, 140));
      c.Rect(1396, 520, 8, 420, Rgb(240, 240, 240));
      {
        std::vector<Vec> canopy;
        // The angle runs from pi to two pi, where the sine is zero or negative. As y grows
        // downward, the points arch from (1170, 600) over (1400, 490) to (1630, 600), and the
        // polygon closes along the flat lower edge. The pole is drawn earlier so that its top
        // disappears behind the canopy.
        for (int i = 0; i <= 24; ++i) canopy.push_back({1400 + 230 * std::cos(3.14159f * (1 + i / 24.0f)), 600 + 110 * std::sin(3.14159f * (1 + i / 24.0f))});
        c.Polygon(canopy, Rgb(230, 80, 80));
      }
      break;
    case Place::Festival:
      // The sky is night here whatever `t` says, so the fireworks have a dark ground to show
      // against.
      Sky(c, 800, Time::Night, rng);
      for (int i = 0; i < 3; ++i) {
        const float fx = 400.0f + i * 560, fy = 200.0f + (i % 2) * 80;
        const Color fc = Hsl(rng.Uniform(0, 360), 0.9f, 0.65f);
        for (int k = 0; k < 16; ++k) {
          const float a = k * 6.28318f / 16;
          c.Capsule({fx + 30 * std::cos(a), fy + 30 * std::sin(a)}, {fx + 120 * std::cos(a), fy + 120 * std::sin(a)}, 4, fc);
        }
      }
      c.Rect(0, 800, 1920, 280, Rgb(60, 50, 50));
      for (int k = 0; k < 4; ++k) {
        const float x = 60.0f + k * 480;
        c.Rect(x, 560, 400, 260, Rgb(120, 80, 60));
        // Five stripes of 80 make up the stall's width of 400 and hide its upper edge.
        for (int s = 0; s < 5; ++s) c.Rect(x + s * 80, 520, 80, 70, s % 2 ? Rgb(250, 250, 250) : Rgb(220, 60, 60));
      }
      for (float x = 40; x < 1920; x += 90) c.Circle(x, 470 + 25 * std::sin(x / 180), 18, Hsl(x, 0.85f, 0.6f));
      break;
    case Place::Store:
      c.Rect(0, 0, 1920, 760, Rgb(245, 246, 248));
      c.Rect(0, 0, 1920, 90, Rgb(60, 150, 90));
      for (int i = 0; i < 3; ++i) Shelf(c, 80.0f + i * 420, 220, 380, 560, 4, rng, false);
      c.Rect(1380, 160, 460, 640, Rgb(200, 210, 220));
      for (int i = 0; i < 3; ++i) c.Rect(1400.0f + i * 148, 180, 130, 600, Rgb(170, 210, 235, 0.8f));
      // The floor comes last because the shelves and the cooler doors run down to 780; it trims
      // them at 760.
      c.VerticalGradient(0, 760, 1920, 320, Rgb(225, 225, 228), Rgb(200, 200, 204));
      break;
    case Place::Outdoor:
      Sky(c, 640, t, rng);
      c.VerticalGradient(0, 640, 1920, 440, Rgb(150, 190, 110), Rgb(100, 150, 80));
      for (int i = 0; i < 3; ++i) c.Ellipse(rng.Uniform(0, 1920), 660, rng.Uniform(300, 600), rng.Uniform(80, 160), Rgb(110, 160, 100, 0.8f));
      // One tree is kept to each side, which leaves the middle of the picture open.
      Tree(c, rng.Uniform(100, 500), 760, 240, Rgb(80, 150, 80));
      Tree(c, rng.Uniform(1400, 1800), 760, 260, Rgb(70, 140, 75));
      break;
    case Place::Indoor:
      c.VerticalGradient(0, 0, 1920, 760, Hsl(rng.Uniform(0, 360), 0.2f, 0.82f), Hsl(rng.Uniform(0, 360), 0.2f, 0.74f));
      c.VerticalGradient(0, 760, 1920, 320, Rgb(160, 130, 100), Rgb(120, 95, 70));
      c.Rect(1300, 200, 420, 320, WindowGlass(t));
      c.Rect(300, 300, 220, 460, Rgb(150, 110, 80));
      c.Circle(490, 540, 10, Rgb(230, 200, 90));
      break;
  }
}

}  // namespace

// The stem is matched in lowercase, so "BG_Classroom" works like "bg_classroom". The place is
// painted first, the indoor tint goes over it, and the returned text is left for the caller to
// draw.
std::string DrawScene(Canvas& c, const std::string& stem) {
  const std::string s = Lower(stem);
  Place place = Place::Outdoor;
  std::string name;
  // The first hit ends the search, so the order of the table settles overlaps: "bg_cafeteria" also
  // contains "cafe" but becomes the cafeteria.
  for (const PlaceWord& w : kPlaces)
    if (s.find(w.word) != std::string::npos) {
      place = w.place;
      name = w.korean;
      break;
    }
  Time t = Time::Day;
  std::string when;
  // If a name holds several time words, night wins over evening and evening over morning.
  if (Contains(s, "night")) {
    t = Time::Night;
    when = "밤";
  } else if (Contains(s, "evening") || Contains(s, "sunset") || Contains(s, "dusk")) {
    t = Time::Evening;
    when = "저녁";
  } else if (Contains(s, "morning")) {
    t = Time::Morning;
    when = "아침";
  }
  // This guess applies only when no place word matched. The name stays empty, so the caller still
  // learns that the place is unknown.
  if (name.empty() && (Contains(s, "_in") || Contains(s, "inside"))) place = Place::Indoor;
  // The generator takes the stem as written, not the lowercase copy.
  Rng rng(stem);
  DrawPlace(c, place, t, rng);
  // Indoors the time of day shows in the light as well as through the window.
  if (!IsOutdoor(place) && t == Time::Night) c.Rect(0, 0, 1920, 1080, Rgb(20, 24, 70, 0.38f));
  // A thin orange veil over the finished room. Morning and day get none, and outdoors the sky
  // already carries the colour.
  if (!IsOutdoor(place) && t == Time::Evening) c.Rect(0, 0, 1920, 1080, Rgb(255, 140, 60, 0.16f));
  // A time word alone is not returned: an unknown place gives "" even at night.
  if (name.empty()) return {};
  return when.empty() ? name : name + " (" + when + ")";
}

Canvas DrawBackground(const std::string& stem, Fonts& f) {
  Canvas c(kScreenW, kScreenH, {0, 0, 0, 1});
  // The curtain and the empty background: a plain black picture, no label, because every
  // fade of the stage shows it.
  if (stem == "RectBox") return c;
  // A known place puts its Korean name in large type with the stem under it. For an unknown one
  // the stem itself becomes the title, so the file can still be identified.
  const std::string place = DrawScene(c, stem);
  // Top left, where people on the stage least often stand.
  // Top centre, below the game's top bar, so the date and the status panel never cover it.
  LabelBlock(c, f, 960, 120, place.empty() ? stem : place, 110, {place.empty() ? "배경" : stem}, 38, 640);
  return c;
}

}  // namespace asset_gen
