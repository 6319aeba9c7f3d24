// The real game scene in windows of a 16:9 monitor, a 19.5:9 phone and a 4:3 tablet, each with
// a simulated notch or gesture bar: the stage's pictures fill the bars, nothing else is drawn
// outside the canvas, every control stays inside the safe area, a five-line line stays inside
// its box, and a pressed button looks pressed. `SDL_TEST_SHOTS=DIR` keeps what the window shows.
#include <algorithm>
#include <string>
#include <vector>

#include "app/scenes/scenes.h"
#include "runtime/scene.h"
#include "script/dialogue_manager.h"
#include "tests/sdl/sdl_test.h"

namespace {

using testing_support::Near;
using testing_support::Rgb;
using testing_support::ToRgb;

struct Screen {
  const char* name;
  int width, height;
  rt::SafeArea safe;
  friend void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }
};

const Screen kScreens[] = {
    {"monitor_1920x1080", 1920, 1080, {0, 0, 60, 0}},
    {"phone_2340x1080", 2340, 1080, {0, 0, 49, 94}},
    {"tablet_1280x960", 1280, 960, {40, 30, 40, 0}},
};

const char* const kFiveLines =
    "첫째 줄: 오늘은 아침부터 비가 내렸다.\n둘째 줄: 지유는 우산을 쓰고 먼저 와 있었다.\n"
    "셋째 줄: 나를 보자 손을 흔들며 웃었다.\n넷째 줄: 우리는 말없이 교문까지 걸었다.\n"
    "다섯째 줄: 그 길이 오늘따라 짧게 느껴졌다.";

class ScreenShapeTest : public testing_support::SdlTest, public ::testing::WithParamInterface<Screen> {
 protected:
  ScreenShapeTest() {
    windowWidth = GetParam().width;
    windowHeight = GetParam().height;
  }

  void SetUp() override {
    SdlTest::SetUp();
    if (HasFatalFailure()) return;
    engine->assets().SetRoot(GAME_CONTENT_DIR);
    engine->files().SetResourceDir(std::filesystem::path(GAME_CONTENT_DIR) / "Resources");
    engine->files().SetDataDir(dir / "data");
    std::filesystem::create_directories(dir / "data");
    ASSERT_TRUE(engine->prefs().Open((dir / "data" / "prefs.sqlite3").string()));
    platform->SetSafeArea(GetParam().safe);
    scenes::RegisterScenes(*engine);
    engine->LoadSceneNow(rt::kSceneGame);
    // Until the loading cover has gone and the first line shows.
    for (int i = 0; i < 900 && !(Shown("DialogueBox") && !Shown("FadeBoxForLoading")); ++i) {
      Step();
      SDL_Delay(2);
    }
    ASSERT_FALSE(Shown("FadeBoxForLoading")) << "the game scene never finished loading";
    // And until every picture has arrived and the first line waits for its tap, so the frames
    // the tests compare differ only by what they do.
    const DialogueManager* story = DialogueManager::FindInstance();
    ASSERT_NE(story, nullptr);
    for (int i = 0; i < 900 && (engine->assets().pendingCount() > 0 || !story->WaitsForTap()); ++i) {
      Step();
      SDL_Delay(2);
    }
    Step(60);
  }

  rt::Object* Find(const char* name) {
    for (rt::Object* r : engine->roots())
      if (rt::Object* o = r ? r->Find(name) : nullptr) return o;
    return nullptr;
  }
  bool Shown(const char* name) {
    rt::Object* o = Find(name);
    return o && o->activeInHierarchy();
  }

  rt::sdl::CanvasImage Window() {
    rt::sdl::CanvasImage img;
    EXPECT_TRUE(platform->CaptureWindow(img));
    return img;
  }
  void KeepWindow(const std::string& what) {
    const char* where = getenv("SDL_TEST_SHOTS");
    if (where && *where)
      platform->SaveWindowScreenshot((std::filesystem::path(where) / (std::string(GetParam().name) + "_" + what + ".png")).string());
  }

  // The canvas in window pixels (the test windows have no high-density scaling).
  SDL_Rect CanvasRect() const {
    const rt::Vec2 a = platform->CanvasToWindow({-rt::kCanvasWidth / 2, rt::kCanvasHeight / 2});
    const rt::Vec2 b = platform->CanvasToWindow({rt::kCanvasWidth / 2, -rt::kCanvasHeight / 2});
    return SDL_Rect{static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)),
                    static_cast<int>(std::lround(b.x - a.x)), static_cast<int>(std::lround(b.y - a.y))};
  }
  SDL_Rect SafeRect() const {
    const rt::SafeArea& s = GetParam().safe;
    return SDL_Rect{s.left, s.top, windowWidth - s.left - s.right, windowHeight - s.top - s.bottom};
  }
  // A canvas rectangle in window pixels.
  SDL_Rect ToWindow(const rt::Rect& r) const {
    const rt::Vec2 a = platform->CanvasToWindow({r.x, r.y + r.h}), b = platform->CanvasToWindow({r.x + r.w, r.y});
    return SDL_Rect{static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
                    static_cast<int>(std::ceil(b.x - a.x)), static_cast<int>(std::ceil(b.y - a.y))};
  }
  static bool Inside(const SDL_Rect& in, const SDL_Rect& out, int slack = 1) {
    return in.x >= out.x - slack && in.y >= out.y - slack && in.x + in.w <= out.x + out.w + slack &&
           in.y + in.h <= out.y + out.h + slack;
  }
  static bool InRect(const SDL_Rect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

};

TEST_P(ScreenShapeTest, PicturesFillTheBarsAndEverythingElseStaysOnTheCanvasInsideTheSafeArea) {
  KeepWindow("game");
  const SDL_Rect canvas = CanvasRect(), safe = SafeRect();
  ASSERT_TRUE(Inside(canvas, safe)) << "the canvas runs under the notch or the gesture bar";
  ASSERT_TRUE(canvas.w < windowWidth || canvas.h < windowHeight) << "this screen has no bars to fill";

  // With everything drawn, the bars show the stage; drawn again without the stage's pictures,
  // they are black: nothing else reaches outside the canvas.
  const auto full = Window();
  const rt::DrawList list = engine->BuildDrawListNow();
  rt::DrawList rest;
  for (const rt::DrawItem& d : list.items)
    if (!d.fillsScreen) rest.items.push_back(d);
  platform->Render(rest);
  const auto without = Window();
  // The canvas's edge pixels are shared by both (edges round to whole pixels).
  const SDL_Rect edge{canvas.x - 1, canvas.y - 1, canvas.w + 2, canvas.h + 2};
  int barPixels = 0, barsLit = 0, strays = 0;
  std::string firstStray;
  for (int y = 0; y < windowHeight; y += 3)
    for (int x = 0; x < windowWidth; x += 3) {
      if (InRect(edge, x, y)) continue;
      ++barPixels;
      if (!Near(ToRgb(full.At(x, y)), Rgb{0, 0, 0}, 6)) ++barsLit;
      if (!Near(ToRgb(without.At(x, y)), Rgb{0, 0, 0}, 0) && strays++ == 0)
        firstStray = std::to_string(x) + "," + std::to_string(y);
    }
  ASSERT_GT(barPixels, 0);
  EXPECT_GT(barsLit, barPixels * 9 / 10) << "the bars are not filled by the stage";
  EXPECT_EQ(strays, 0) << "something other than the stage's pictures is drawn outside the canvas, first at "
                        << firstStray;

  // Every control drawn on screen (not slid away or faded out) lies inside the safe area.
  int controls = 0;
  for (const rt::DrawItem& d : list.items) {
    rt::Object* o = d.object.get();
    if (!o || d.kind != rt::DrawItem::Kind::Picture || d.color.a <= 0.01f || !o->Get<rt::Button>() ||
        !o->Get<rt::Button>()->Pressable() || o->size.x >= rt::kCanvasWidth)
      continue;
    const SDL_Rect r = ToWindow(o->WorldRect());
    if (!SDL_HasIntersection(&r, &canvas)) continue;
    ++controls;
    EXPECT_TRUE(Inside(r, safe)) << o->name << " leaves the safe area";
  }
  EXPECT_GE(controls, 5) << "the side buttons are not on screen";
  rt::Object* box = Find("DialogueBox");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(Inside(ToWindow(box->WorldRect()), safe)) << "the text box sits on the gesture bar";
}

TEST_P(ScreenShapeTest, AFiveLineLineShrinksIntoItsBox) {
  rt::Object* textObject = Find("DialogueText");
  ASSERT_NE(textObject, nullptr);
  rt::Text* text = textObject->Get<rt::Text>();
  text->text = kFiveLines;
  Step(2);
  const rt::TextLayout& layout = text->Layout();
  ASSERT_EQ(layout.rows.size(), 5u);
  EXPECT_LE(layout.height, textObject->size.y) << "font size " << text->fontSize;
  KeepWindow("five_lines");
  // The last row is drawn, inside the box and above the safe area's foot.
  const rt::Rect r = textObject->WorldRect();
  const float lastRowTop = r.y + r.h - layout.rows.back().top;
  const SDL_Rect row = ToWindow(rt::Rect{r.x, lastRowTop - layout.rows.back().height, layout.rows.back().width,
                                          layout.rows.back().height});
  EXPECT_TRUE(Inside(row, ToWindow(Find("DialogueBox")->WorldRect())));
  EXPECT_TRUE(Inside(row, SafeRect()));
  const auto img = Window();
  int lit = 0;
  for (int y = row.y; y < row.y + row.h; ++y)
    for (int x = row.x; x < row.x + row.w; x += 2)
      if (ToRgb(img.At(x, y)).r > 200 && ToRgb(img.At(x, y)).b > 200) ++lit;
  EXPECT_GT(lit, 50) << "the fifth row is not drawn";
}

TEST_P(ScreenShapeTest, APressedButtonLooksPressedUntilReleased) {
  rt::Object* button = Find("SettingButton");
  ASSERT_NE(button, nullptr);
  const rt::Rect r = button->WorldRect();
  // A point of the button's plate clear of its caption and accent stripe.
  const rt::Vec2 plate{r.x + r.w * 0.82f, r.y + r.h * 0.15f};
  const rt::Vec2 at = platform->CanvasToWindow(plate);
  const int px = static_cast<int>(at.x), py = static_cast<int>(at.y);
  const Rgb normal = ToRgb(Window().At(px, py));
  engine->input().Push(rt::PointerEvent{rt::PointerEvent::Kind::Down, button->WorldCenter()});
  Step();
  KeepWindow("pressed");
  const Rgb pressed = ToRgb(Window().At(px, py));
  EXPECT_FALSE(Near(normal, pressed, 6)) << normal << " vs " << pressed;
  // Sliding off and letting go elsewhere neither clicks nor leaves it looking pressed.
  engine->input().Push(rt::PointerEvent{rt::PointerEvent::Kind::Up, {0, 0}});
  Step();
  EXPECT_TRUE(Near(ToRgb(Window().At(px, py)), normal, 2));
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenShapeTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& i) { return std::string(i.param.name); });

}  // namespace
