// The pictures around the story: the studio logo and the caution card of the logo scene, the
// title's background, name and buttons, the loading screen, and the album's page art. Each is
// drawn at the size the scene shows it.
#include "tools/asset_gen/pictures.h"

namespace asset_gen {

namespace {

const Color kNight = Rgb(20, 23, 38);
const Color kAccentPink = Rgb(242, 133, 168);

Canvas Logo(Fonts& f) {
  Canvas c(900, 420);
  c.Circle(210, 210, 150, kAccentPink);
  c.Ring(210, 210, 150, 10, {1, 1, 1, 0.9f});
  c.Star(210, 200, 80, 34, 5, {1, 1, 1, 1});
  c.Text(f, "봄날 스튜디오", 410, 120, TextStyle{88, true, kNight, {}, 0, Align::Left}, 470);
  c.Text(f, "임시 로고", 410, 250, TextStyle{40, false, kNight.WithAlpha(0.7f), {}, 0, Align::Left}, 470);
  return c;
}

Canvas Caution(Fonts& f) {
  Canvas c(1500, 520);
  // The card is almost transparent, so its dark text depends on a light backdrop behind the
  // picture.
  c.RoundRect(0, 0, 1500, 520, 40, {1, 1, 1, 0.06f});
  c.Text(f, "알림", 750, 40, TextStyle{72, true, kNight}, 1400);
  const char* lines[] = {"이 게임에 등장하는 인물, 단체, 사건은 모두 허구입니다.",
                         "실제와 비슷한 점이 있더라도 우연의 일치입니다.", "이어폰을 끼고 즐기시는 것을 권합니다."};
  // The lines start at 190, 280 and 370, which keeps the third inside the height of 520. A fourth
  // would need a taller card.
  float y = 190;
  for (const char* line : lines) {
    c.Text(f, line, 750, y, TextStyle{46, false, kNight.WithAlpha(0.85f)}, 1400);
    y += 90;
  }
  return c;
}

Canvas TitleBackground(Fonts&) {
  Canvas c(kScreenW, kScreenH, {0, 0, 0, 1});
  DrawScene(c, "bg_school_gate_evening");
  // The veil thickens from 0.15 at the top to 0.65 at the bottom, so the scene stays visible above
  // and darkens below.
  c.VerticalGradient(0, 0, kScreenW, kScreenH, {0.05f, 0.05f, 0.15f, 0.15f}, {0.05f, 0.05f, 0.15f, 0.65f});
  return c;
}

Canvas TitleName(Fonts& f) {
  Canvas c(1300, 360);
  c.Text(f, "마지막 학년", 650, 20, TextStyle{190, true, {1, 1, 1, 1}, kNight, 8}, 1260);
  c.Text(f, "LAST YEAR", 650, 250, TextStyle{64, true, kAccentPink, kNight, 4}, 1260);
  return c;
}

// Pressing moves the face 8 down while the shadow stays put, so the visible shadow shrinks from 14
// to 6 and the button seems to sink. The shadow ends at 144, inside the canvas height of 150. Both
// states share one canvas size, so swapping them does not shift the button.
Canvas Button(Fonts& f, const std::string& caption, bool pressed) {
  Canvas c(560, 150);
  const float dy = pressed ? 8 : 0;
  c.RoundRect(6, 14, 548, 130, 65, {0, 0, 0, pressed ? 0.2f : 0.35f});
  const Color face = pressed ? kAccentPink.Darker(0.25f) : kAccentPink;
  c.RoundRect(0, dy, 548, 130, 65, face);
  c.RoundRect(12, dy + 10, 524, 50, 25, {1, 1, 1, pressed ? 0.08f : 0.22f});
  c.RoundRectFrame(0, dy, 548, 130, 65, 5, {1, 1, 1, 0.9f});
  c.Text(f, caption, 274, dy + 28, TextStyle{64, true, {1, 1, 1, 1}, face.Darker(0.5f), 3}, 500);
  return c;
}

Canvas Loading(Fonts& f) {
  Canvas c(kScreenW, kScreenH, {0, 0, 0, 1});
  DrawScene(c, "bg_classroom_night");
  // The scene must be drawn before this, as DrawScene covers the whole canvas. The black layer
  // dims it so that the title stands out.
  c.Rect(0, 0, kScreenW, kScreenH, {0, 0, 0, 0.55f});
  c.Text(f, "마지막 학년", 960, 380, TextStyle{120, true, {1, 1, 1, 0.9f}, kNight, 6}, 1400);
  return c;
}

Canvas LockedSlot(Fonts& f) {
  Canvas c(384, 216);
  c.RoundRect(0, 0, 384, 216, 18, kNight.Lighter(0.15f));
  c.RoundRectFrame(0, 0, 384, 216, 18, 4, {1, 1, 1, 0.35f});
  c.Text(f, "?", 192, 50, TextStyle{96, true, {1, 1, 1, 0.45f}}, 360);
  return c;
}

}  // namespace

// Only the stem decides, so the folder and the extension play no part in the match. A stem that is
// not listed falls through to the generic picture, which gets the full address.
Canvas DrawShellPicture(const std::string& address, Fonts& f) {
  const std::string stem = StemOf(address);
  if (stem == "logo") return Logo(f);
  if (stem == "caution") return Caution(f);
  if (stem == "title_background") return TitleBackground(f);
  if (stem == "title_name") return TitleName(f);
  if (stem == "button_start") return Button(f, "시작하기", false);
  if (stem == "button_start_pressed") return Button(f, "시작하기", true);
  if (stem == "button_continue") return Button(f, "이어하기", false);
  if (stem == "button_continue_pressed") return Button(f, "이어하기", true);
  if (stem == "loading") return Loading(f);
  if (stem == "album_locked") return LockedSlot(f);
  return DrawGeneric(address, f);
}

}  // namespace asset_gen
