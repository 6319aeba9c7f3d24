// Pictures from files in the window: a JPEG decodes straight into the renderer's ARGB with the
// pixels SDL_image gives, a picture as large as the canvas keeps a texture of the window's size,
// is decoded again larger when the window grows, and a canvas-sized screenshot shows it whole.
#include <fstream>
#include <mutex>

#include "runtime/sdl/sdl_picture.h"
#include "tests/sdl/sdl_test.h"

namespace {

using testing_support::RunCommand;
using testing_support::SdlTest;

// A test pattern of FFmpeg's at a size, as a JPEG: colours and edges, not one colour.
std::filesystem::path Pattern(const std::filesystem::path& dir, const std::string& name, int w, int h) {
  const auto path = dir / name;
  const std::string cmd = "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=" + std::to_string(w) + "x" +
                          std::to_string(h) + " -frames:v 1 -q:v 3 '" + path.string() + "'";
  EXPECT_EQ(RunCommand(cmd), 0) << cmd;
  return path;
}

class SdlPictureTest : public SdlTest {
 protected:
  std::mutex imageMu;
  std::shared_ptr<rt::sdl::SurfacePixels> Decode(const std::filesystem::path& path, float fit, int& w, int& h) {
    std::string error;
    auto px = rt::sdl::DecodePictureFile(path.string(), fit, imageMu, w, h, error);
    EXPECT_TRUE(px) << path << ": " << error;
    return px;
  }
};

TEST_F(SdlPictureTest, AJpegDecodesToThePixelsSdlImageGives) {
  const auto big = Pattern(dir, "big.jpg", 1920, 1080);
  const auto odd = Pattern(dir, "odd.jpg", 37, 23);
  // Cut short: what could be read shows, the rest as the decoder fills it.
  std::ifstream in(big, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::ofstream(dir / "cut.jpg", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  for (const auto& path : {big, odd, dir / "cut.jpg"}) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << path;
    SDL_Surface* want = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    int w = 0, h = 0;
    auto px = Decode(path, 1, w, h);
    ASSERT_TRUE(px && px->surface);
    EXPECT_EQ(w, want->w);
    EXPECT_EQ(h, want->h);
    ASSERT_EQ(px->surface->w, want->w) << path;
    ASSERT_EQ(px->surface->h, want->h) << path;
    bool same = true;
    for (int y = 0; y < want->h && same; ++y)
      same = std::memcmp(static_cast<Uint8*>(px->surface->pixels) + y * px->surface->pitch,
                         static_cast<Uint8*>(want->pixels) + y * want->pitch, static_cast<std::size_t>(want->w) * 4) == 0;
    EXPECT_TRUE(same) << path;
    EXPECT_TRUE(px->opaque);
    SDL_FreeSurface(want);
  }
}

TEST_F(SdlPictureTest, BadPictureFilesFailWithAReason) {
  std::ofstream(dir / "fake.jpg", std::ios::binary) << "\xFF\xD8\xFF\xE0 not really a JPEG";
  std::ofstream(dir / "text.png") << "not a picture";
  for (const char* name : {"fake.jpg", "text.png", "nowhere.jpg"}) {
    int w = 0, h = 0;
    std::string error;
    EXPECT_EQ(rt::sdl::DecodePictureFile((dir / name).string(), 1, imageMu, w, h, error), nullptr) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
}

TEST_F(SdlPictureTest, OnlyPicturesAsLargeAsTheCanvasAreFittedToASmallerWindow) {
  struct Case {
    int w, h;
    float fit;
    int fw, fh;
  };
  for (const Case& c : {Case{1920, 1080, 0.5f, 960, 540}, Case{1920, 1080, 2.0f / 3, 1280, 720},
                        Case{2880, 1080, 0.5f, 1440, 540}, Case{800, 1600, 0.5f, 800, 1600},
                        Case{1920, 1000, 0.5f, 1920, 1000}, Case{1920, 1080, 0.97f, 1920, 1080},
                        Case{1920, 1080, 1, 1920, 1080}}) {
    const SDL_Point p = rt::sdl::FittedSize(c.w, c.h, c.fit);
    EXPECT_EQ(p.x, c.fw) << c.w << "x" << c.h << " at " << c.fit;
    EXPECT_EQ(p.y, c.fh) << c.w << "x" << c.h << " at " << c.fit;
  }
  // A JPEG (scaled by its decoder, then filtered) and a PNG come out at the fitted size and keep
  // their own size as the picture's.
  const auto jpeg = Pattern(dir, "fit.jpg", 1920, 1080);
  const auto png = dir / "fit.png";
  ASSERT_EQ(RunCommand("ffmpeg -loglevel error -y -i '" + jpeg.string() + "' '" + png.string() + "'"), 0);
  for (const auto& path : {jpeg, png}) {
    int w = 0, h = 0;
    auto px = Decode(path, 2.0f / 3, w, h);
    ASSERT_TRUE(px && px->surface);
    EXPECT_EQ(px->surface->w, 1280) << path;
    EXPECT_EQ(px->surface->h, 720) << path;
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    EXPECT_EQ(px->file, path.string());
  }
}

// Under OpenGL (the default renderer; the software renderer keeps every picture whole for its
// scaled copies), in a window half the canvas's size.
class SdlFittedPictureTest : public SdlPictureTest {
 protected:
  void SetUp() override {
    renderer = "opengl";
    SdlPictureTest::SetUp();
  }
};

TEST_F(SdlFittedPictureTest, AStagePictureKeepsAWindowSizedTextureAndShowsWholeInAScreenshot) {
  Pattern(dir, "stage.jpg", 1920, 1080);
  engine->assets().SetWaitForDecodes(true);
  rt::Image* stage = nullptr;
  Load([&](rt::Scene& s) {
    Backdrop(s, rt::Color::Black());
    stage = &Box(s.root(), "Stage", {0, 0}, {rt::kCanvasWidth, rt::kCanvasHeight}).Add<rt::Image>();
    stage->fillsScreen = true;
  });
  auto handle = engine->assets().LoadPictureOnNeed("stage.jpg");
  Step();
  ASSERT_TRUE(handle.Succeeded());
  stage->picture = handle.Result();
  Step(3);
  ASSERT_TRUE(stage->picture->inTexture);
  EXPECT_EQ(stage->picture->width, 1920);
  EXPECT_EQ(stage->picture->height, 1080);
  EXPECT_EQ(platform->pictureTextureBytes(), std::size_t{960} * 540 * 4);
  const auto fitted = Capture();
  // Made as large as the canvas, the window draws it larger: it is decoded again at that size,
  // and the screenshot is the same to the byte.
  platform->SetWindowSize(1920, 1080);
  for (int i = 0; i < 20 && platform->pictureTextureBytes() != std::size_t{1920} * 1080 * 4; ++i) Step();
  EXPECT_EQ(platform->pictureTextureBytes(), std::size_t{1920} * 1080 * 4);
  const auto whole = Capture();
  ASSERT_EQ(fitted.pixels.size(), whole.pixels.size());
  EXPECT_TRUE(fitted.pixels == whole.pixels) << "the canvas screenshot differs from the picture drawn whole";
}

}  // namespace
