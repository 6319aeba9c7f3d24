// The window's events as the engine sees them: mouse and touch as the pointer in canvas units,
// the topmost button getting the press, Escape and a right click as the back key, the wheel,
// the safe area, focus and minimising as pause
// and resume, closing as quit, F11 and Alt+Enter for fullscreen, the never-sleep setting.
#include "tests/sdl/sdl_test.h"

namespace {

using testing_support::SdlTest;

// Records what the engine tells behaviours.
class Lifecycle : public rt::Behaviour {
 public:
  std::vector<std::string> events;
  bool backSeen = false;
  void Update() override { backSeen = backSeen || rt::E().input().backKeyDown(); }
  void OnApplicationPause(bool paused) override { events.push_back(paused ? "pause" : "resume"); }
  void OnApplicationQuit() override { events.push_back("quit"); }
};

class SdlInputTest : public SdlTest {
 protected:
  int underClicks = 0, overClicks = 0;
  Lifecycle* life = nullptr;

  void SetUp() override {
    SdlTest::SetUp();
    Load([&](rt::Scene& s) {
      life = &s.root().AddChild("Life").Add<Lifecycle>();
      Box(s.root(), "Under", {0, 0}, {400, 400}).Add<rt::Button>().AddListener([&] { ++underClicks; });
      Box(s.root(), "Over", {0, 0}, {200, 200}).Add<rt::Button>().AddListener([&] { ++overClicks; });
      auto& hidden = Box(s.root(), "Hidden", {0, 0}, {1920, 1080});
      hidden.Add<rt::Button>().AddListener([&] { ADD_FAILURE() << "an inactive button took the press"; });
      hidden.SetActive(false);
    });
    Step();
  }

  void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = 0;
    SDL_PushEvent(&e);
  }
  void Finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 7;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  void Key(SDL_Keycode k, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  void WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
  }
  bool Pump() {
    const bool open = platform->PumpEvents(*engine);
    Step();
    return open;
  }
};

TEST_F(SdlInputTest, AClickGoesToTheTopmostActiveButtonUnderThePointer) {
  // A 960x540 window shows the canvas at half size: its centre is the canvas origin.
  Mouse(SDL_MOUSEBUTTONDOWN, 480, 270);
  Mouse(SDL_MOUSEBUTTONUP, 480, 270);
  ASSERT_TRUE(Pump());
  EXPECT_EQ(overClicks, 1);
  EXPECT_EQ(underClicks, 0);
  // 160 canvas units left of the centre: outside "Over", inside "Under".
  Mouse(SDL_MOUSEBUTTONDOWN, 400, 270);
  Mouse(SDL_MOUSEBUTTONUP, 400, 270);
  ASSERT_TRUE(Pump());
  EXPECT_EQ(overClicks, 1);
  EXPECT_EQ(underClicks, 1);
}

TEST_F(SdlInputTest, PressAndReleaseArriveInCanvasCoordinates) {
  Mouse(SDL_MOUSEBUTTONDOWN, 960, 0);
  ASSERT_TRUE(Pump());
  EXPECT_TRUE(engine->input().pointerDown());
  EXPECT_NEAR(engine->input().pointer().x, 960, 1);
  EXPECT_NEAR(engine->input().pointer().y, 540, 1);
  Mouse(SDL_MOUSEBUTTONUP, 0, 540);
  ASSERT_TRUE(Pump());
  EXPECT_FALSE(engine->input().pointerDown());
  EXPECT_NEAR(engine->input().pointer().x, -960, 1);
  EXPECT_NEAR(engine->input().pointer().y, -540, 1);
}

TEST_F(SdlInputTest, ATouchIsThePointerToo) {
  Finger(SDL_FINGERDOWN, 0.5f, 0.5f);
  Finger(SDL_FINGERUP, 0.5f, 0.5f);
  ASSERT_TRUE(Pump());
  EXPECT_EQ(overClicks, 1);
}

TEST_F(SdlInputTest, EscapeAndARightClickAreTheBackKey) {
  for (const char* how : {"escape", "right click"}) {
    life->backSeen = false;
    if (std::string(how) == "escape") {
      Key(SDLK_ESCAPE);
    } else {
      SDL_Event e{};
      e.type = SDL_MOUSEBUTTONDOWN;
      e.button.button = SDL_BUTTON_RIGHT;
      e.button.x = 480;
      e.button.y = 270;
      SDL_PushEvent(&e);
    }
    ASSERT_TRUE(Pump());
    EXPECT_TRUE(life->backSeen) << how;
    EXPECT_EQ(overClicks + underClicks, 0) << how << " pressed a button";
  }
}

TEST_F(SdlInputTest, AMouseHoversOverTheTopmostButtonUntilItLeavesTheWindow) {
  auto motion = [](int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  };
  motion(480, 270);
  ASSERT_TRUE(Pump());
  ASSERT_NE(engine->input().hoveredButton(), nullptr);
  EXPECT_EQ(engine->input().hoveredButton()->name, "Over");
  EXPECT_FALSE(engine->input().pointerDown()) << "hovering presses nothing";
  WindowEvent(SDL_WINDOWEVENT_LEAVE);
  ASSERT_TRUE(Pump());
  EXPECT_EQ(engine->input().hoveredButton(), nullptr);
  EXPECT_EQ(overClicks + underClicks, 0);
}

TEST_F(SdlInputTest, TheWheelArrivesAsNotchesAtTheMouse) {
  SDL_WarpMouseInWindow(nullptr, 480, 270);
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = 2;
  e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // natural scrolling: the notches turn round
  SDL_PushEvent(&e);
  ASSERT_TRUE(platform->PumpEvents(*engine));
  engine->input().Dispatch(engine->roots());
  EXPECT_EQ(engine->input().wheel(), -2);
  Step();
  EXPECT_EQ(engine->input().wheel(), 0) << "a frame's notches are that frame's only";
}

TEST_F(SdlInputTest, WithASafeAreaTheCanvasSitsInsideItAndTakesItsTaps) {
  // 960x540 less a 60-pixel notch at the left and a 54-pixel bar below: 900x486 is left, the
  // canvas at 0.45 scale, centred on the safe area's middle (510, 243).
  platform->SetSafeArea(rt::SafeArea{0, 0, 54, 60});
  const rt::Vec2 origin = platform->WindowToCanvas(510, 243);
  EXPECT_NEAR(origin.x, 0, 1);
  EXPECT_NEAR(origin.y, 0, 1);
  const rt::Vec2 corner = platform->CanvasToWindow({-960, -540});
  EXPECT_NEAR(corner.x, 510 - 960 * 0.45f, 1);
  EXPECT_NEAR(corner.y, 243 + 540 * 0.45f, 1);
  Mouse(SDL_MOUSEBUTTONDOWN, 510, 243);
  Mouse(SDL_MOUSEBUTTONUP, 510, 243);
  ASSERT_TRUE(Pump());
  EXPECT_EQ(overClicks, 1);
}

TEST_F(SdlInputTest, LosingFocusOrMinimisingPausesAndComingBackResumes) {
  WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  ASSERT_TRUE(Pump());
  WindowEvent(SDL_WINDOWEVENT_RESTORED);
  WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(Pump());
  EXPECT_EQ(life->events, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(SdlInputTest, ClosingTheWindowSendsQuit) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  EXPECT_FALSE(platform->PumpEvents(*engine));
  EXPECT_EQ(life->events, (std::vector<std::string>{"quit"}));
  EXPECT_TRUE(engine->quitRequested());
}

TEST_F(SdlInputTest, F11AndAltEnterToggleFullscreen) {
  ASSERT_FALSE(platform->fullscreen());
  Key(SDLK_F11);
  ASSERT_TRUE(Pump());
  EXPECT_TRUE(platform->fullscreen());
  Key(SDLK_RETURN, KMOD_LALT);
  ASSERT_TRUE(Pump());
  EXPECT_FALSE(platform->fullscreen());
}

// A shown window holds the screen saver off while the game asks it to; a hidden one (a
// screenshot run, a check) leaves it as it is, and SDL asks the session bus nothing for it.
TEST_F(SdlInputTest, NeverSleepKeepsTheScreenSaverOffInAShownWindowOnly) {
  platform->SetNeverSleep(true);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "hidden";
  platform->SetNeverSleep(false);
  rt::sdl::SdlPlatform shown;
  rt::sdl::WindowOptions wo;
  wo.width = 320;
  wo.height = 180;
  wo.paceFrames = false;
  ASSERT_TRUE(shown.Open(wo));
  shown.SetNeverSleep(true);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled()) << "shown";
  shown.SetNeverSleep(false);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "shown";
}

TEST_F(SdlInputTest, FrameSecondsAreRealAndClamped) {
  platform->FrameSeconds();
  SDL_Delay(20);
  const double s = platform->FrameSeconds();
  EXPECT_GE(s, 0.015);
  EXPECT_LE(s, 0.1);
  SDL_Delay(150);
  EXPECT_DOUBLE_EQ(platform->FrameSeconds(), 0.1);
}

}  // namespace
