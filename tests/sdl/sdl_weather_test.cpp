// The four weathers as the window draws them: particles over the picture while the
// effect object is active, moving with the frame time, darkening what is behind, and nothing
// once the object is switched off.
#include "tests/sdl/full_scene.h"
#include "tests/sdl/sdl_test.h"

namespace {

using testing_support::Near;
using testing_support::Rgb;
using testing_support::SdlTest;
using testing_support::ToRgb;
using testing_support::WeatherPreset;

// A pixel counts when its channels add up to more than 60 of 765: (20, 20, 20) is still dark, (21,
// 20, 20) is lit.
int Lit(const rt::sdl::CanvasImage& img) {
  int n = 0;
  for (auto p : img.pixels) {
    const Rgb c = ToRgb(p);
    if (c.r + c.g + c.b > 60) ++n;
  }
  return n;
}

// Compares whole pixels without tolerance. The second picture must be at least as large as the
// first, whose size bounds the loop.
int Differing(const rt::sdl::CanvasImage& a, const rt::sdl::CanvasImage& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    if (a.pixels[i] != b.pixels[i]) ++n;
  return n;
}

class SdlWeatherTest : public SdlTest {
 protected:
  // Points into the scene loaded last; each LoadWeather sets it anew.
  rt::Object* effect = nullptr;
  void LoadWeather(rt::WeatherEffect settings, rt::Color backdrop = rt::Color::Black()) {
    // Settings and backdrop are captured by value because the fixture keeps this builder after
    // LoadWeather has returned.
    Load([&, settings, backdrop](rt::Scene& s) {
      // Added before the effect, so that the particles are drawn over it.
      Backdrop(s, backdrop);
      effect = &Box(s.root(), "Weather", {0, 0}, {rt::kCanvasWidth, rt::kCanvasHeight});
      effect->Add<rt::WeatherEffect>() = settings;
    });
  }
};

// The kind's value is the index, so the names must keep the order of the enum.
std::string WeatherName(const ::testing::TestParamInfo<rt::WeatherKind>& info) {
  static const char* const kNames[] = {"Snow", "Rain", "Shower", "Smoke"};
  return kNames[static_cast<int>(info.param)];
}

class EachWeather : public SdlWeatherTest, public ::testing::WithParamInterface<rt::WeatherKind> {};

TEST_P(EachWeather, DrawsMovingParticlesWhileActiveAndNothingWhenOff) {
  LoadWeather(WeatherPreset(GetParam()));
  // Thirty frames of 1/60 s give the particles half a second to appear.
  Step(30);
  const auto first = Capture();
  Keep("weather-" + std::to_string(static_cast<int>(GetParam())));
  EXPECT_GT(Lit(first), 2000) << "particles show over a black picture";
  Step(20);
  const auto later = Capture();
  EXPECT_GT(Differing(first, later), 1000) << "they move with the frame time";
  effect->SetActive(false);
  // The canvas changes only with a new frame. The count can then be exactly 0 because the backdrop
  // is black.
  Step();
  EXPECT_EQ(Lit(Capture()), 0);
}

INSTANTIATE_TEST_SUITE_P(Weathers, EachWeather,
                         ::testing::Values(rt::WeatherKind::Snow, rt::WeatherKind::Rain, rt::WeatherKind::Shower,
                                           rt::WeatherKind::Smoke),
                         WeatherName);

// With density 0 only the darkening is left: white at half strength is 127.5, and Near allows 3
// either way of 128.
TEST_F(SdlWeatherTest, DarkensThePictureBehind) {
  rt::WeatherEffect w = WeatherPreset(rt::WeatherKind::Rain);
  w.density = 0;
  w.darkening = 0.5f;
  LoadWeather(w, rt::Color::White());
  Step();
  EXPECT_TRUE(Near(At(Capture(), 0, 0), Rgb{128, 128, 128})) << At(Capture(), 0, 0);
}

TEST_F(SdlWeatherTest, DensityDecidesHowMuchFalls) {
  rt::WeatherEffect w = WeatherPreset(rt::WeatherKind::Snow);
  w.density = 0.2f;
  LoadWeather(w);
  Step(5);
  const int sparse = Lit(Capture());
  w.density = 1.5f;
  // The effect holds a copy of the settings, so the new density needs a fresh load.
  LoadWeather(w);
  Step(5);
  const int dense = Lit(Capture());
  EXPECT_GT(dense, sparse * 3);
}

// Over black, any green or blue must come from the particles. Faint red, up to 40, goes into
// neither count.
TEST_F(SdlWeatherTest, TintColoursTheParticles) {
  rt::WeatherEffect w = WeatherPreset(rt::WeatherKind::Snow);
  w.tint = rt::Color{1, 0, 0, 1};
  LoadWeather(w);
  Step(5);
  const auto img = Capture();
  int red = 0, other = 0;
  for (auto p : img.pixels) {
    const Rgb c = ToRgb(p);
    if (c.r > 40 && c.g == 0 && c.b == 0) ++red;
    else if (c.g > 10 || c.b > 10) ++other;
  }
  EXPECT_GT(red, 1000);
  EXPECT_EQ(other, 0);
}

TEST_F(SdlWeatherTest, AFullGameSceneWithWeatherDraws) {
  testing_support::FullScene scene;
  Load([&](rt::Scene& s) { scene = testing_support::BuildFullScene(s, rt::WeatherKind::Shower); });
  Step(10);
  const auto img = Capture();
  Keep("full-scene");
  EXPECT_EQ(scene.dialogue->Layout().rows.size(), 2u);
  // More than half of the canvas, 1,036,800 pixels, must be lit, which sparse particles over black
  // would not reach.
  EXPECT_GT(Lit(img), 1920 * 1080 / 2);
}

}  // namespace
