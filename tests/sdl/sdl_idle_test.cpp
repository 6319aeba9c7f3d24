// What a waiting window costs: frames are presented only when the picture changes, a small
// change redraws its rectangle to the same pixels a whole frame has, the loop sleeps until its
// next timer, pictures preset by a layout decode when first drawn and go again when unseen, the
// glyph cache keeps to its budget, and a screenshot run's loads land on the same frame always.
#include <SDL_ttf.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "runtime/routine.h"
#include "runtime/utf8.h"
#include "runtime/sdl/sdl_text.h"
#include "tests/sdl/sdl_test.h"

namespace {

using testing_support::Near;
using testing_support::Rgb;
using testing_support::SdlTest;

class SdlIdleTest : public SdlTest {
 protected:
  // Steps until `done` or about `seconds` of real time; loader threads need real time.
  bool StepUntil(const std::function<bool()>& done, double seconds = 5) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // A picture whose every pixel differs, so a misplaced or missing redraw shows.
  rt::Picture Gradient(int w, int h) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        px[static_cast<std::size_t>(y) * w + x] = 0xFF000000u | (x * 255 / w) << 16 | (y * 255 / h) << 8 | 0x40;
    return rt::sdl::SdlPlatform::MakePicture(w, h, px.data());
  }
};

TEST_F(SdlIdleTest, PresentsAFrameOnlyWhenThePictureChanges) {
  rt::Image* box = nullptr;
  rt::Text* words = nullptr;
  Load([&](rt::Scene& s) {
    Backdrop(s, rt::Color::Black());
    box = &Plain(Box(s.root(), "Box", {0, 0}, {200, 200}), rt::Color::White());
    words = &Box(s.root(), "Words", {0, -300}, {1200, 120}).Add<rt::Text>();
    words->fontSize = 48;
    words->text = "그대로";
  });
  Step(5);
  EXPECT_EQ(platform->framesRendered(), 1u) << "the first frame, then nothing new";
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"tint", [&] { box->color = rt::Color::Black(0.5f); }},
      {"position", [&] { box->object().position.x = 300; }},
      {"text", [&] { words->text = "바뀐 글"; }},
      {"hidden", [&] { box->enabled = false; }},
  };
  std::uint64_t frames = 1;
  for (const auto& c : changes) {
    c.change();
    Step(4);
    EXPECT_EQ(platform->framesRendered(), ++frames) << c.what;
  }
  Step(3);
  EXPECT_EQ(platform->framesRendered(), frames);
}

// Renderers differ in what they keep between presents; on each, frames drawn in part leave
// the window as a whole frame would.
class EachRendererIdle : public SdlIdleTest, public ::testing::WithParamInterface<const char*> {
 protected:
  EachRendererIdle() { renderer = GetParam(); }
  void SetUp() override {
    SdlIdleTest::SetUp();
    if (HasFatalFailure()) return;
    if (std::string(platform->rendererName()) != GetParam()) GTEST_SKIP() << "no " << GetParam() << " renderer here";
  }
};

TEST_P(EachRendererIdle, SmallChangesLeaveThePixelsAWholeFrameHas) {
  rt::Image* marker = nullptr;
  rt::Text* line = nullptr;
  rt::Object* card = nullptr;
  const auto backdrop = Gradient(64, 36);
  Load([&](rt::Scene& s) {
    Box(s.root(), "Backdrop", {0, 0}, {rt::kCanvasWidth, rt::kCanvasHeight}).Add<rt::Image>().picture = backdrop;
    card = &Box(s.root(), "Card", {-600, 200}, {150, 150});
    card->Add<rt::Image>().picture = Gradient(8, 8);
    // Narrower and lower than its rows: they spill out of the element's rectangle.
    line = &Box(s.root(), "Line", {-200, -300}, {260, 30}).Add<rt::Text>();
    line->fontSize = 56;
    marker = &Plain(Box(s.root(), "Marker", {800, -450}, {40, 40}), rt::Color::White());
  });
  Step();
  const std::u32string typed = U"한 글자씩 나오는 줄";
  std::string shown;
  for (std::size_t i = 0; i < 24; ++i) {
    marker->color.a = 0.9f * static_cast<float>(i % 7) / 6;  // the "next" marker's blink
    if (i < typed.size()) {
      rt::AppendUtf8(shown, typed[i]);
      line->text = shown;
    }
    if (i == 12) card->position.x = -500;  // a picture moving: old and new places both redrawn
    Step();
    rt::sdl::CanvasImage presented, whole;
    ASSERT_TRUE(platform->CapturePresented(presented));
    ASSERT_TRUE(platform->CaptureWindow(whole));
    ASSERT_EQ(presented.pixels.size(), whole.pixels.size());
    std::size_t differing = 0;
    for (std::size_t k = 0; k < whole.pixels.size(); ++k) differing += presented.pixels[k] != whole.pixels[k];
    ASSERT_EQ(differing, 0u) << "frame " << i;
  }
  EXPECT_EQ(platform->framesRendered(), 25u);
}

INSTANTIATE_TEST_SUITE_P(Renderers, EachRendererIdle, ::testing::Values("software", "opengl"),
                         [](const auto& info) { return std::string(info.param); });

// The window's own loop: on a still picture it sleeps through a timer's wait and the step after
// it sees the time slept, so the timer ends on time in a few steps instead of sixty a second.
TEST_F(SdlIdleTest, TheLoopSleepsUntilATimerAndTheTimerSeesTheTimeSlept) {
  engine.reset();
  platform.reset();
  platform = std::make_unique<rt::sdl::SdlPlatform>();
  rt::sdl::WindowOptions wo;
  wo.hidden = true;
  wo.width = 480;
  wo.height = 270;
  ASSERT_TRUE(platform->Open(wo));
  engine = std::make_unique<rt::Engine>(*platform);
  engine->RegisterScene(kTestScene, "idle", [this](rt::Scene& s) {
    if (build) build(s);
  });
  bool rang = false;
  Load([&](rt::Scene& s) {
    Backdrop(s, rt::Color::Black());
    rt::StartRoutine(s.root().AddChild("Timer"), [](bool& done) -> rt::Routine {
      co_await rt::Seconds(0.6);
      done = true;
    }(rang));
  });
  int steps = 0;
  double gameTime = 0;
  const auto start = std::chrono::steady_clock::now();
  while (!rang && steps < 200) {
    ASSERT_TRUE(platform->PumpEvents(*engine));
    const double dt = platform->FrameSeconds();
    gameTime += dt;
    engine->Step(dt);
    ++steps;
  }
  const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(rang);
  EXPECT_GE(gameTime, 0.6 - 1e-6);
  EXPECT_GE(real, 0.55) << "the timer must not end early";
  // Sleeping at most half a second at a time: the first frame, a nap or two, the timer's step.
  EXPECT_LE(steps, 8);
}

TEST_F(SdlIdleTest, APictureOnNeedDecodesWhenFirstDrawnAndGoesWhenUnseenForAWhile) {
  WritePicture("face.png", 40, 40, 0xFF3C8CDC);
  WritePicture("other.png", 40, 40, 0xFFDC3C3C);
  auto handle = engine->assets().LoadPictureOnNeed("face.png");
  auto otherHandle = engine->assets().LoadPictureOnNeed("other.png");
  rt::Object* face = nullptr;
  Load([&](rt::Scene& s) {
    Backdrop(s, rt::Color::Black());
    face = &Box(s.root(), "Face", {0, 0}, {300, 300});
    face->Add<rt::Image>();
    face->SetActive(false);
  });
  ASSERT_TRUE(StepUntil([&] { return handle.IsDone() && otherHandle.IsDone(); }));
  ASSERT_TRUE(handle.Succeeded());
  const rt::Picture pic = handle.Result();
  face->Get<rt::Image>()->picture = pic;
  Step(10);
  EXPECT_FALSE(pic->pixels) << "not drawn, not decoded";
  EXPECT_EQ(platform->pictureTextureCount(), 0u);

  face->SetActive(true);
  ASSERT_TRUE(StepUntil([&] { return platform->pictureTextureCount() == 1; }));
  Step();
  EXPECT_TRUE(Near(At(Capture(), 0, 0), Rgb{60, 140, 220})) << At(Capture(), 0, 0);

  // A change to a picture still decoding shows the old one meanwhile, never a hole.
  face->Get<rt::Image>()->picture = otherHandle.Result();
  Step();
  EXPECT_TRUE(Near(At(Capture(), 0, 0), Rgb{60, 140, 220})) << At(Capture(), 0, 0);
  ASSERT_TRUE(StepUntil([&] { return Near(At(Capture(), 0, 0), Rgb{220, 60, 60}); }));

  // Unseen for longer than the renderer keeps such pictures: texture and pixels go.
  face->Get<rt::Image>()->picture = pic;
  Step(2);
  platform->SetUnseenPictureSeconds(0.05);
  face->SetActive(false);
  Step();
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  face->position.x = 1;  // something must be drawn for the renderer to look
  Backdrop(*engine->activeScene(), rt::Color::Black(0.5f));
  Step();
  EXPECT_EQ(platform->pictureTextureCount(), 0u);
  EXPECT_FALSE(pic->pixels);
  EXPECT_FALSE(pic->inTexture);
  // Drawn again, decoded again.
  face->SetActive(true);
  platform->SetUnseenPictureSeconds(10);
  ASSERT_TRUE(StepUntil([&] { return Near(At(Capture(), 1, 0), Rgb{30, 70, 110}, 6); }));
}

TEST_F(SdlIdleTest, PicturesOffScreenPastTheirBudgetGiveBackTheirTexturesDrawnLongestAgoFirst) {
  const char* names[] = {"a.png", "b.png", "c.png"};
  std::vector<rt::AssetHandle<rt::Picture>> handles;
  for (const char* n : names) {
    WritePicture(n, 40, 40, 0xFF3C8CDC);
    handles.push_back(engine->assets().LoadPictureOnNeed(n));
  }
  std::vector<rt::Object*> boxes;
  Load([&](rt::Scene& s) {
    Backdrop(s, rt::Color::Black());
    for (int i = 0; i < 3; ++i) boxes.push_back(&Box(s.root(), names[i], {-400.0f + 400 * i, 0}, {300, 300}));
  });
  ASSERT_TRUE(StepUntil([&] { return handles[0].IsDone() && handles[1].IsDone() && handles[2].IsDone(); }));
  for (std::size_t i = 0; i < 3; ++i) boxes[i]->Add<rt::Image>().picture = handles[i].Result();
  ASSERT_TRUE(StepUntil([&] { return platform->pictureTextureCount() == 3; }));
  // Room off screen for one of these pictures and a half; the hold itself is long.
  platform->SetUnseenPictureBytes(40 * 40 * 4 * 3 / 2);
  boxes[0]->SetActive(false);
  Step(2);
  EXPECT_EQ(platform->pictureTextureCount(), 3u) << "one picture off screen fits";
  boxes[1]->SetActive(false);
  Step(2);
  EXPECT_EQ(platform->pictureTextureCount(), 2u);
  // The software renderer keeps the decoded pixels beside the texture; they go with it.
  const auto held = [&](std::size_t i) { return handles[i].Result()->inTexture || handles[i].Result()->pixels; };
  EXPECT_FALSE(held(0)) << "off screen longest, it goes first";
  EXPECT_TRUE(held(1));
  EXPECT_TRUE(held(2)) << "on screen, it stays whatever the budget";
  // Shown again, it is decoded again.
  boxes[0]->SetActive(true);
  ASSERT_TRUE(StepUntil([&] { return held(0) && platform->pictureTextureCount() == 3; }));
}

// Pictures decoded on need that lie long enough under a picture painting the whole window opaque
// (the background and a body under an event picture) give their textures back without being
// decoded again meanwhile, and the frame that shows them again has them, drawn as before. What
// leaves a pixel of the window showing covers nothing.
class SdlCoveredTest : public SdlIdleTest {
 protected:
  SdlCoveredTest() { renderer = "opengl"; }
  void WriteFile(const std::string& name, int w, int h, bool clearMargins) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool clear = clearMargins && (x < w / 4 || x >= w * 3 / 4);
        static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
            (clear ? 0u : 0xFF000000u) | static_cast<Uint32>(x * 255 / w) << 16 | static_cast<Uint32>(y * 255 / h) << 8 | 0x50;
      }
    IMG_SavePNG(s, (dir / name).c_str());
    SDL_FreeSurface(s);
  }
};

TEST_F(SdlCoveredTest, PicturesUnderAnOpaqueCoverGiveBackTheirTexturesAndAreBackWhenShown) {
  WriteFile("bg.png", 1920, 1080, false);
  WriteFile("body.png", 600, 1200, true);
  auto bg = engine->assets().LoadPictureOnNeed("bg.png");
  auto body = engine->assets().LoadPictureOnNeed("body.png");
  rt::Object* cover = nullptr;
  Load([&](rt::Scene& s) {
    Backdrop(s, rt::Color::Black());
    Box(s.root(), "Background", {0, 0}, {rt::kCanvasWidth, rt::kCanvasHeight}).Add<rt::Image>().fillsScreen = true;
    Box(s.root(), "Body", {200, 0}, {540, 1080}).Add<rt::Image>();
    cover = &Box(s.root(), "Cover", {0, 0}, {rt::kCanvasWidth, rt::kCanvasHeight});
    auto& img = cover->Add<rt::Image>();
    img.picture = Gradient(64, 36);
    img.fillsScreen = true;
    cover->SetActive(false);
  });
  ASSERT_TRUE(StepUntil([&] { return bg.IsDone() && body.IsDone(); }));
  rt::Object& root = engine->activeScene()->root();
  root.Find("Background")->Get<rt::Image>()->picture = bg.Result();
  root.Find("Body")->Get<rt::Image>()->picture = body.Result();
  ASSERT_TRUE(StepUntil([&] { return platform->pictureTextureCount() == 2; }));
  Step();
  rt::sdl::CanvasImage before;
  ASSERT_TRUE(platform->CapturePresented(before));
  platform->SetCoveredPictureSeconds(0);

  // Nearly covering: everything stays.
  rt::Image& top = *cover->Get<rt::Image>();
  const struct {
    const char* what;
    rt::Color color;
    rt::Vec2 size;
  } nearly[] = {
      {"a cover not quite opaque", rt::Color{1, 1, 1, 0.99f}, {rt::kCanvasWidth, rt::kCanvasHeight}},
      {"a cover a pixel short", rt::Color::White(), {rt::kCanvasWidth - 4, rt::kCanvasHeight}},
  };
  cover->SetActive(true);
  for (const auto& n : nearly) {
    top.color = n.color;
    cover->size = n.size;
    Step(3);
    EXPECT_EQ(platform->pictureTextureCount(), 3u) << n.what;
  }

  top.color = rt::Color::White();
  cover->size = {rt::kCanvasWidth, rt::kCanvasHeight};
  Step(3);
  EXPECT_EQ(platform->pictureTextureCount(), 1u) << "only the cover keeps its texture";
  for (const auto& h : {bg.Result(), body.Result()}) {
    EXPECT_FALSE(h->pixels);
    EXPECT_FALSE(h->decoding) << "not decoded again while covered";
  }
  Step(10);
  EXPECT_EQ(platform->pictureTextureCount(), 1u);

  cover->SetActive(false);
  Step();
  EXPECT_EQ(platform->pictureTextureCount(), 3u) << "back on the frame that shows them";
  rt::sdl::CanvasImage after;
  ASSERT_TRUE(platform->CapturePresented(after));
  EXPECT_TRUE(before.pixels == after.pixels) << "drawn as before";
  EXPECT_FALSE(log->Contains("그림을 풀 수 없습니다"));
}

// A figure and the line that brings it on in the same frame reach the window together: frames
// that would show the line without the figure still decoding are not presented.
TEST_F(SdlIdleTest, AFrameWaitingForAPictureDecodedOnNeedIsPresentedWhenThePictureIsIn) {
  WritePicture("figure.png", 300, 300, 0xFF3C8CDC);
  auto handle = engine->assets().LoadPictureOnNeed("figure.png");
  rt::Object* figure = nullptr;
  rt::Object* line = nullptr;
  Load([&](rt::Scene& s) {
    Backdrop(s, rt::Color::Black());
    figure = &Box(s.root(), "Figure", {-400, 0}, {400, 400});
    figure->Add<rt::Image>();
    figure->SetActive(false);
    line = &Box(s.root(), "Line", {500, -300}, {300, 100});
    Plain(*line, rt::Color::White());
    line->SetActive(false);
  });
  ASSERT_TRUE(StepUntil([&] { return handle.IsDone(); }));
  ASSERT_TRUE(handle.Succeeded());
  Step(2);
  const auto presentedAt = [&](const rt::sdl::CanvasImage& img, float cx, float cy) {
    const int x = static_cast<int>((cx + rt::kCanvasWidth / 2) * static_cast<float>(img.width) / rt::kCanvasWidth);
    const int y = static_cast<int>((rt::kCanvasHeight / 2 - cy) * static_cast<float>(img.height) / rt::kCanvasHeight);
    return testing_support::ToRgb(img.At(x, y));
  };
  figure->Get<rt::Image>()->picture = handle.Result();
  figure->SetActive(true);
  line->SetActive(true);
  std::uint64_t presented = platform->framesRendered();
  bool figureShown = false;
  for (int i = 0; i < 400 && !figureShown; ++i) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (platform->framesRendered() == presented) continue;
    presented = platform->framesRendered();
    rt::sdl::CanvasImage img;
    ASSERT_TRUE(platform->CapturePresented(img));
    figureShown = Near(presentedAt(img, -400, 0), Rgb{60, 140, 220});
    const bool lineShown = Near(presentedAt(img, 500, -300), Rgb{255, 255, 255});
    ASSERT_EQ(figureShown, lineShown) << "frame " << i;
  }
  EXPECT_TRUE(figureShown);
}

TEST_F(SdlIdleTest, APictureOnNeedThatIsMissingOrBrokenIsLoggedAndLeavesItsPlaceEmpty) {
  std::ofstream(dir / "broken.png") << "not a picture";
  auto missing = engine->assets().LoadPictureOnNeed("nowhere.png");
  auto broken = engine->assets().LoadPictureOnNeed("broken.png");
  Load([&](rt::Scene& s) { Backdrop(s, rt::Color::Black()); });
  ASSERT_TRUE(StepUntil([&] { return missing.IsDone() && broken.IsDone(); }));
  EXPECT_FALSE(missing.Succeeded());
  EXPECT_TRUE(log->Contains("주소에 에셋이 없습니다: nowhere.png"));
  ASSERT_TRUE(broken.Succeeded()) << "undecoded until drawn";
  Box(engine->activeScene()->root(), "Broken", {0, 0}, {300, 300}).Add<rt::Image>().picture = broken.Result();
  ASSERT_TRUE(StepUntil([&] { return log->Contains("그림을 풀 수 없습니다: broken.png"); }));
  Step(5);
  EXPECT_TRUE(Near(At(Capture(), 0, 0), Rgb{0, 0, 0})) << "nothing drawn, not a white square";
  EXPECT_EQ(engine->assets().pendingCount(), 0u) << "not asked for again every frame";
}

TEST_F(SdlIdleTest, OneFaceAStyleAtEverySizeMeasuresAndDrawsAsAFaceOpenedAtThatSize) {
  rt::sdl::TtfFonts fonts(GAME_FONT, GAME_FONT_BOLD);
  ASSERT_TRUE(fonts.ok());
  // Sizes back and forth, as the layout (canvas sizes) and the window (its pixels) ask for them.
  const int sizes[] = {40, 27, 36, 24, 40, 16, 27, 36};
  const char32_t text[] = {U'가', U'힣', U'A', U'g', U'?'};
  for (const bool bold : {false, true})
    for (const int px : sizes) {
      TTF_Font* own = TTF_OpenFont(bold ? GAME_FONT_BOLD : GAME_FONT, px);
      ASSERT_NE(own, nullptr);
      // The face first opened keeps the library's own hinting, as it always had.
      if (bold || px != 36) TTF_SetFontHinting(own, TTF_HINTING_LIGHT);
      EXPECT_EQ(fonts.LineHeight(px), static_cast<float>(TTF_FontLineSkip(own))) << px;
      EXPECT_EQ(fonts.Ascent(px), static_cast<float>(TTF_FontAscent(own))) << px;
      for (const char32_t cp : text) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
        TTF_GlyphMetrics32(own, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv);
        EXPECT_EQ(fonts.Advance(cp, px, bold), static_cast<float>(adv)) << px << " " << static_cast<int>(cp);
        SDL_Surface* want = TTF_RenderGlyph32_Blended(own, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
        SDL_Surface* got =
            TTF_RenderGlyph32_Blended(fonts.Font(px, bold), static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
        ASSERT_TRUE(want && got);
        ASSERT_EQ(got->w, want->w) << px << " " << static_cast<int>(cp);
        ASSERT_EQ(got->h, want->h) << px << " " << static_cast<int>(cp);
        bool same = true;
        for (int y = 0; y < want->h && same; ++y)
          same = std::memcmp(static_cast<Uint8*>(got->pixels) + y * got->pitch,
                             static_cast<Uint8*>(want->pixels) + y * want->pitch, static_cast<std::size_t>(want->w) * 4) == 0;
        EXPECT_TRUE(same) << "size " << px << (bold ? " bold" : "") << ", code point " << static_cast<int>(cp);
        SDL_FreeSurface(want);
        SDL_FreeSurface(got);
      }
      TTF_CloseFont(own);
    }
}

TEST_F(SdlIdleTest, TheGlyphCacheKeepsToItsBudgetButNeverDropsTheFramesOwnGlyphs) {
  SDL_Window* w = SDL_CreateWindow("glyphs", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
  ASSERT_NE(w, nullptr);
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(r, nullptr);
  {
    rt::sdl::TtfFonts fonts(GAME_FONT, GAME_FONT_BOLD);
    ASSERT_TRUE(fonts.ok());
    rt::sdl::GlyphCache cache(fonts);
    // One page: the glyphs of a frame may take a page more, never less than they need.
    constexpr std::size_t kPage = rt::sdl::GlyphCache::kPageBytes;
    constexpr std::size_t kBudget = kPage;
    cache.SetBudget(kBudget);
    std::uint64_t frame = 0;
    // A glyph's pixels, as drawn from wherever the cache keeps it.
    const auto drawn = [&](const rt::sdl::Glyph& g) {
      SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, g.w, g.h);
      std::vector<std::uint32_t> px(static_cast<std::size_t>(g.w) * static_cast<std::size_t>(g.h));
      SDL_SetRenderTarget(r, target);
      SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
      SDL_RenderClear(r);
      const SDL_Rect dst{0, 0, g.w, g.h};
      SDL_RenderCopy(r, g.texture, &g.src, &dst);
      SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), g.w * 4);
      SDL_SetRenderTarget(r, nullptr);
      SDL_DestroyTexture(target);
      return px;
    };
    const auto first = drawn(cache.Get(r, U'힣', 48, false, frame));
    ASSERT_FALSE(first.empty());
    // A story's worth of distinct syllables, forty a frame, as a long day of lines would bring.
    for (char32_t cp = U'가'; cp < U'가' + 2000; ++cp) {
      if ((cp - U'가') % 40 == 0) {
        cache.Trim(frame);
        EXPECT_LE(cache.bytes(), kBudget + kPage) << "one frame's glyphs over at most";
        ++frame;
      }
      cache.Get(r, cp, 48, false, frame);
    }
    // The first glyph's place went to others long ago: asked for again, it is itself.
    EXPECT_EQ(drawn(cache.Get(r, U'힣', 48, false, frame)), first);
    // A glyph larger than a page has a texture of its own, and draws.
    const rt::sdl::Glyph& huge = cache.Get(r, U'힣', 700, false, frame);
    EXPECT_EQ(huge.page, -1);
    const auto hugePixels = drawn(huge);
    EXPECT_TRUE(std::any_of(hugePixels.begin(), hugePixels.end(), [](std::uint32_t p) { return (p & 0xFFFFFF) != 0; }));
    // A frame bigger than the budget keeps all of its glyphs.
    ++frame;
    for (char32_t cp = U'나'; cp < U'나' + 300; ++cp) cache.Get(r, cp, 48, false, frame);
    cache.Trim(frame);
    EXPECT_GE(cache.size(), 300u);
    EXPECT_GT(cache.bytes(), kBudget);
    ++frame;
    cache.Trim(frame);
    EXPECT_LE(cache.bytes(), kBudget);
  }
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
}

// A screenshot run waits at the start of each frame for the decodes in flight, so a load asked
// for on one frame lands on the next however slow the decoding is.
TEST_F(SdlIdleTest, WaitingForDecodesLandsEveryLoadOnTheNextFrame) {
  WritePicture("large.png", 3000, 3000, 0xFF336699);
  for (int i = 0; i < 4; ++i) WritePicture("frame_" + std::to_string(i) + ".png", 1500, 1500, 0xFF996633);
  std::ofstream(dir / "labels.json") << R"({"frames": ["frame_0.png", "frame_1.png", "frame_2.png", "frame_3.png"]})";
  engine->assets().SetWaitForDecodes(true);
  Load([&](rt::Scene& s) { Backdrop(s, rt::Color::Black()); });
  auto single = engine->assets().LoadPicture("large.png");
  auto label = engine->assets().LoadPicturesByLabel("frames");
  Step();
  EXPECT_TRUE(single.Succeeded());
  ASSERT_TRUE(label.Succeeded());
  EXPECT_EQ(label.Result().size(), 4u);
  // A picture decoded on need: asked for by the frame that draws it, in by the next.
  WritePicture("need.png", 3000, 3000, 0xFF669933);
  auto need = engine->assets().LoadPictureOnNeed("need.png");
  Step();
  ASSERT_TRUE(need.Succeeded());
  Box(engine->activeScene()->root(), "Need", {0, 0}, {400, 400}).Add<rt::Image>().picture = need.Result();
  Step();  // drawn: decode asked for
  Step();  // in
  EXPECT_TRUE(Near(At(Capture(), 0, 0), Rgb{102, 153, 51})) << At(Capture(), 0, 0);
}

}  // namespace
