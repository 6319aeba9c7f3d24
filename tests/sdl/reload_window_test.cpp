// The writers' reload in the window: F5 asks for it, and a picture written over on disk is drawn
// anew by the renderer under the handle the stage already holds.
#include <chrono>
#include <thread>

#include "app/content_reload.h"
#include "tests/sdl/sdl_test.h"

namespace {

using testing_support::Near;
using testing_support::Rgb;
using testing_support::SdlTest;

class ReloadWindowTest : public SdlTest {};

TEST_F(ReloadWindowTest, F5AsksForTheReloadOncePerPress) {
  const auto key = [](SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
  };
  Load([](rt::Scene&) {});
  EXPECT_FALSE(platform->TakeReloadKey());
  key(SDLK_F4);
  ASSERT_TRUE(platform->PumpEvents(*engine));
  EXPECT_FALSE(platform->TakeReloadKey());
  key(SDLK_F5);
  ASSERT_TRUE(platform->PumpEvents(*engine));
  EXPECT_TRUE(platform->TakeReloadKey());
  EXPECT_FALSE(platform->TakeReloadKey());
}

TEST_F(ReloadWindowTest, AWatchedPictureWrittenOverIsDrawnAnewUnderTheSameHandle) {
  struct Case {
    const char* what;
    int w, h;
    const char* file;
  };
  // The renderer updates a texture of the same size in place and makes a new one for another.
  for (const Case c : {Case{"the same size", 64, 32, "a.png"}, Case{"another size", 16, 16, "b.png"}}) {
    SCOPED_TRACE(c.what);
    WritePicture(c.file, 64, 32, 0xFFC8285A);
    app::ContentReloader reloader(*engine);
    std::string why;
    ASSERT_TRUE(reloader.Watch(why)) << why;
    engine->inputHook = [&] { reloader.Update(); };
    auto load = engine->assets().LoadPicture(c.file);
    Load([&](rt::Scene& s) {
      Backdrop(s, rt::Color::Black());
      Box(s.root(), "Picture", {0, 0}, {400, 200}).Add<rt::Image>();
    });
    for (int i = 0; i < 300 && !load.IsDone(); ++i) Step();
    ASSERT_TRUE(load.Succeeded());
    const rt::Picture held = load.Result();
    engine->Find("Picture")->Get<rt::Image>()->picture = held;
    // A window decodes a picture when it is first drawn.
    const auto shown = [&](Rgb want) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!Near(At(Capture(), 0, 0), want) && std::chrono::steady_clock::now() < until) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      return Near(At(Capture(), 0, 0), want);
    };
    ASSERT_TRUE(shown(Rgb{200, 40, 90})) << At(Capture(), 0, 0);

    // Written beside and renamed over, as many programs save.
    WritePicture("new.png", c.w, c.h, 0xFF2050C0);
    std::filesystem::rename(dir / "new.png", dir / c.file);
    EXPECT_TRUE(shown(Rgb{32, 80, 192})) << At(Capture(), 0, 0);
    EXPECT_EQ(held->width, c.w);
    EXPECT_EQ(engine->Find("Picture")->Get<rt::Image>()->picture, held);
    engine->inputHook = nullptr;
  }
}

}  // namespace
