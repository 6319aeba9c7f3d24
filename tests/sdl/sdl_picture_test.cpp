// Pictures from files in the window: a JPEG or a PNG of any kind decodes straight into the
// renderer's ARGB with the pixels SDL_image gives, a picture as wide or as tall as the canvas
// keeps a texture of the window's size, is decoded again larger when the window grows, and a
// canvas-sized screenshot shows it whole.
#include <png.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <vector>

#include "runtime/sdl/sdl_picture.h"
#include "tests/sdl/sdl_test.h"

// jpeglib.h wants the size types declared first.
#include <jpeglib.h>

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

// A PNG of every colour type and depth libpng writes: a pattern of edges and gradients, alpha
// included where the type has it, a transparent palette entry or colour (tRNS) when asked.
struct PngKind {
  const char* name;
  int colour, depth;
  bool interlaced = false;
  bool trns = false;
};

void WritePng(const std::filesystem::path& path, const PngKind& k, int w, int h) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), k.depth, k.colour,
               k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  const int levels = 1 << std::min(k.depth, 8);
  if (k.colour == PNG_COLOR_TYPE_PALETTE) {
    std::vector<png_color> palette(static_cast<std::size_t>(levels));
    for (int i = 0; i < levels; ++i)
      palette[static_cast<std::size_t>(i)] = png_color{static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11),
                                                       static_cast<png_byte>(i * 5)};
    png_set_PLTE(png, info, palette.data(), levels);
    if (k.trns) {
      // One clear entry and one half clear, the rest opaque.
      std::vector<png_byte> alpha(static_cast<std::size_t>(std::min(levels, 3)), 255);
      alpha[1] = 0;
      if (alpha.size() > 2) alpha[2] = 128;
      png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
    }
  } else if (k.trns) {
    png_color_16 key{};
    key.gray = key.red = key.green = key.blue = 0;
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  if (k.depth == 16) png_set_swap(png);  // the rows below hold 16-bit samples in this machine's order
  const int channels = png_get_channels(png, info);
  const int passes = png_set_interlace_handling(png);
  std::vector<png_uint_16> samples(static_cast<std::size_t>(w * channels));
  std::vector<png_byte> row(png_get_rowbytes(png, info));
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < channels; ++c) {
          const int v = (x * (c + 3) + y * (7 - c) + (x / 4 + y / 4) * 29 * (c + 1)) % 65536;
          samples[static_cast<std::size_t>(x * channels + c)] = static_cast<png_uint_16>(
              k.depth == 16 ? v * 131 % 65536 : v % levels);
        }
      std::fill(row.begin(), row.end(), 0);
      for (int i = 0; i < w * channels; ++i) {
        const unsigned v = samples[static_cast<std::size_t>(i)];
        if (k.depth == 16) std::memcpy(&row[static_cast<std::size_t>(i) * 2], &samples[static_cast<std::size_t>(i)], 2);
        else if (k.depth == 8) row[static_cast<std::size_t>(i)] = static_cast<png_byte>(v);
        else row[static_cast<std::size_t>(i * k.depth / 8)] |= static_cast<png_byte>(v << (8 - k.depth - i * k.depth % 8));
      }
      png_write_row(png, row.data());
    }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

// A progressive JPEG of a pattern (FFmpeg writes baseline ones only).
void WriteProgressiveJpeg(const std::filesystem::path& path, int w, int h) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  jpeg_stdio_dest(&c, f);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k)
        row[static_cast<std::size_t>(x * 3 + k)] = static_cast<JSAMPLE>((x * (k + 1) + y * (3 - k) + (x / 40 + y / 40) * 97) % 256);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);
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

TEST_F(SdlPictureTest, APngOfAnyKindDecodesToThePixelsSdlImageGives) {
  const PngKind kinds[] = {
      {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8},         {"rgb8", PNG_COLOR_TYPE_RGB, 8},
      {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16},       {"rgb16", PNG_COLOR_TYPE_RGB, 16},
      {"grey1", PNG_COLOR_TYPE_GRAY, 1},              {"grey2", PNG_COLOR_TYPE_GRAY, 2},
      {"grey4", PNG_COLOR_TYPE_GRAY, 4},              {"grey8", PNG_COLOR_TYPE_GRAY, 8},
      {"grey16", PNG_COLOR_TYPE_GRAY, 16},            {"greyalpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
      {"greyalpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {"palette1", PNG_COLOR_TYPE_PALETTE, 1},
      {"palette2", PNG_COLOR_TYPE_PALETTE, 2},        {"palette4", PNG_COLOR_TYPE_PALETTE, 4},
      {"palette8", PNG_COLOR_TYPE_PALETTE, 8},        {"palette8-trns", PNG_COLOR_TYPE_PALETTE, 8, false, true},
      {"palette2-trns", PNG_COLOR_TYPE_PALETTE, 2, false, true},
      {"rgb8-trns", PNG_COLOR_TYPE_RGB, 8, false, true},
      {"rgba8-interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
      {"palette4-interlaced", PNG_COLOR_TYPE_PALETTE, 4, true, true},
      {"grey2-interlaced", PNG_COLOR_TYPE_GRAY, 2, true},
      {"rgb16-interlaced", PNG_COLOR_TYPE_RGB, 16, true},
  };
  for (const PngKind& k : kinds) {
    const auto path = dir / (std::string(k.name) + ".png");
    WritePng(path, k, 37, 23);
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << k.name << ": " << IMG_GetError();
    SDL_Surface* want = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    int w = 0, h = 0;
    auto px = Decode(path, 1, w, h);
    ASSERT_TRUE(px && px->surface) << k.name;
    EXPECT_EQ(w, 37) << k.name;
    EXPECT_EQ(h, 23) << k.name;
    ASSERT_EQ(px->surface->w, want->w) << k.name;
    ASSERT_EQ(px->surface->h, want->h) << k.name;
    int differ = 0;
    for (int y = 0; y < want->h; ++y)
      for (int x = 0; x < want->w; ++x) {
        const auto got = static_cast<const Uint32*>(px->surface->pixels)[y * px->surface->pitch / 4 + x];
        const auto exp = static_cast<const Uint32*>(want->pixels)[y * want->pitch / 4 + x];
        if (got != exp && differ++ < 3) ADD_FAILURE() << k.name << " at " << x << "," << y << ": " << std::hex << got
                                                      << " instead of " << exp;
      }
    EXPECT_EQ(differ, 0) << k.name;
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

TEST_F(SdlPictureTest, OnlyPicturesAsWideOrAsTallAsTheCanvasAreFittedToASmallerWindow) {
  struct Case {
    int w, h;
    float fit;
    int fw, fh;
  };
  for (const Case& c : {Case{1920, 1080, 0.5f, 960, 540}, Case{1920, 1080, 2.0f / 3, 1280, 720},
                        Case{2880, 1080, 0.5f, 1440, 540}, Case{800, 1600, 2.0f / 3, 533, 1067},
                        Case{1920, 1000, 0.5f, 960, 500}, Case{1500, 520, 0.5f, 1500, 520},
                        Case{800, 1079, 0.5f, 800, 1079}, Case{1920, 1080, 0.97f, 1920, 1080},
                        Case{800, 1600, 0.97f, 800, 1600}, Case{1920, 1080, 1, 1920, 1080}}) {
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

// Decoded fitted, a picture is filtered down as its rows come: the same pixels as the picture
// decoded whole (or, for a JPEG, at its decoder's eighth) and then stretched by SDL.
TEST_F(SdlPictureTest, AFittedPictureIsTheWholePictureFilteredDown) {
  const auto same = [](SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
      if (std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch, static_cast<Uint8*>(b->pixels) + y * b->pitch,
                      static_cast<std::size_t>(a->w) * 4) != 0)
        return false;
    return true;
  };
  // Source, the fit it is decoded at, and the fit that gives the reference before SDL's stretch.
  struct Case {
    std::filesystem::path path;
    float fit, referenceFit;
  };
  std::vector<Case> cases;
  // 2/3 of 1920x1080 is 1280x720, from its decoder's six eighths (1440x810, what 3/4 gives).
  cases.push_back({Pattern(dir, "fit.jpg", 1920, 1080), 2.0f / 3, 0.75f});
  // The transition picture: 2160x810 from its six eighths, filtered to 1920x720.
  cases.push_back({Pattern(dir, "wide.jpg", 2880, 1080), 2.0f / 3, 0.75f});
  {
    // Cut short: what could be read, filtered down the same.
    std::ifstream in(dir / "fit.jpg", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(dir / "cut.jpg", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    cases.push_back({dir / "cut.jpg", 2.0f / 3, 0.75f});
  }
  WriteProgressiveJpeg(dir / "progressive.jpg", 1920, 1080);
  cases.push_back({dir / "progressive.jpg", 2.0f / 3, 0.75f});
  // Four eighths (960x540) and a filter down to 900x506.
  cases.push_back({dir / "progressive.jpg", 900.0f / 1920, 0.5f});
  const PngKind kinds[] = {
      {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8},   {"rgb16", PNG_COLOR_TYPE_RGB, 16},
      {"grey4", PNG_COLOR_TYPE_GRAY, 4},        {"greyalpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
      {"palette8-trns", PNG_COLOR_TYPE_PALETTE, 8, false, true},
      {"rgb8-trns", PNG_COLOR_TYPE_RGB, 8, false, true},
      {"rgba8-interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
  };
  for (const PngKind& k : kinds) {
    // As tall as the canvas: fitted.
    const auto path = dir / (std::string(k.name) + "-tall.png");
    WritePng(path, k, 301, 1080);
    cases.push_back({path, 2.0f / 3, 1});
  }
  for (const Case& c : cases) {
    int w = 0, h = 0, rw = 0, rh = 0;
    auto px = Decode(c.path, c.fit, w, h);
    auto ref = Decode(c.path, c.referenceFit, rw, rh);
    ASSERT_TRUE(px && ref) << c.path;
    const SDL_Point want = rt::sdl::FittedSize(w, h, c.fit);
    ASSERT_EQ(px->surface->w, want.x) << c.path;
    ASSERT_EQ(px->surface->h, want.y) << c.path;
    SDL_Surface* stretched = SDL_CreateRGBSurfaceWithFormat(0, want.x, want.y, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(SDL_SoftStretchLinear(ref->surface, nullptr, stretched, nullptr), 0);
    EXPECT_TRUE(same(px->surface, stretched)) << c.path;
    EXPECT_EQ(px->opaque, ref->opaque) << c.path;
    SDL_FreeSurface(stretched);
  }
  // A PNG cut short fails fitted as it does whole, with the same reason.
  {
    std::ifstream in(dir / "rgba8-tall.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(dir / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  std::string fittedError, wholeError;
  int w = 0, h = 0;
  EXPECT_EQ(rt::sdl::DecodePictureFile((dir / "cut.png").string(), 2.0f / 3, imageMu, w, h, fittedError), nullptr);
  EXPECT_EQ(rt::sdl::DecodePictureFile((dir / "cut.png").string(), 1, imageMu, w, h, wholeError), nullptr);
  EXPECT_FALSE(fittedError.empty());
  EXPECT_EQ(fittedError, wholeError);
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

TEST_F(SdlFittedPictureTest, StageAndBodyPicturesKeepWindowSizedTexturesAndShowWholeInAScreenshot) {
  Pattern(dir, "stage.jpg", 1920, 1080);
  // A character's body, taller than the canvas, with clear pixels around it.
  WritePng(dir / "body.png", PngKind{"body", PNG_COLOR_TYPE_RGB_ALPHA, 8}, 800, 1600);
  engine->assets().SetWaitForDecodes(true);
  rt::Image* stage = nullptr;
  rt::Image* body = nullptr;
  Load([&](rt::Scene& s) {
    Backdrop(s, rt::Color::Black());
    stage = &Box(s.root(), "Stage", {0, 0}, {rt::kCanvasWidth, rt::kCanvasHeight}).Add<rt::Image>();
    stage->fillsScreen = true;
    body = &Box(s.root(), "Body", {300, -300}, {800, 1600}).Add<rt::Image>();
  });
  auto handle = engine->assets().LoadPictureOnNeed("stage.jpg");
  auto bodyHandle = engine->assets().LoadPictureOnNeed("body.png");
  Step();
  ASSERT_TRUE(handle.Succeeded());
  ASSERT_TRUE(bodyHandle.Succeeded());
  stage->picture = handle.Result();
  body->picture = bodyHandle.Result();
  Step(3);
  ASSERT_TRUE(stage->picture->inTexture);
  ASSERT_TRUE(body->picture->inTexture);
  EXPECT_EQ(stage->picture->width, 1920);
  EXPECT_EQ(stage->picture->height, 1080);
  EXPECT_EQ(body->picture->width, 800);
  EXPECT_EQ(body->picture->height, 1600);
  constexpr std::size_t kWhole = std::size_t{1920} * 1080 * 4 + std::size_t{800} * 1600 * 4;
  EXPECT_EQ(platform->pictureTextureBytes(), std::size_t{960} * 540 * 4 + std::size_t{400} * 800 * 4);
  const auto fitted = Capture();
  // Made as large as the canvas, the window draws them larger: they are decoded again at that
  // size, and the screenshot is the same to the byte.
  platform->SetWindowSize(1920, 1080);
  for (int i = 0; i < 20 && platform->pictureTextureBytes() != kWhole; ++i) Step();
  EXPECT_EQ(platform->pictureTextureBytes(), kWhole);
  const auto whole = Capture();
  ASSERT_EQ(fitted.pixels.size(), whole.pixels.size());
  EXPECT_TRUE(fitted.pixels == whole.pixels) << "the canvas screenshot differs from the picture drawn whole";
}

}  // namespace

namespace {

TEST_F(SdlFittedPictureTest, ASeriesLoadedOnNeedDecodesOnlyThePictureShownAtTheWindowsSize) {
  for (const char* name : {"s~1.jpg", "s~2.jpg", "s~3.jpg"}) Pattern(dir, name, 1920, 1080);
  std::ofstream(dir / "labels.json") << R"({"Series": ["s~1.jpg", "s~2.jpg", "s~3.jpg"]})";
  engine->assets().SetWaitForDecodes(true);
  rt::Image* viewer = nullptr;
  Load([&](rt::Scene& s) {
    Backdrop(s, rt::Color::Black());
    viewer = &Box(s.root(), "Viewer", {0, 0}, {rt::kCanvasWidth, rt::kCanvasHeight}).Add<rt::Image>();
  });
  auto series = engine->assets().LoadPicturesByLabel("Series", true);
  Step(2);
  ASSERT_TRUE(series.IsDone());
  const auto pictures = series.Result();
  ASSERT_EQ(pictures.size(), 3u);
  for (const auto& p : pictures) EXPECT_FALSE(p->pixels || p->inTexture) << p->address << ": decoded before shown";
  viewer->picture = pictures[0];
  Step(3);
  EXPECT_TRUE(pictures[0]->inTexture);
  EXPECT_FALSE(pictures[1]->pixels || pictures[1]->inTexture);
  EXPECT_EQ(platform->pictureTextureBytes(), std::size_t{960} * 540 * 4) << "one picture, at the window's size";
  // The next one shows once decoded; the first stays within the budget of pictures off screen.
  viewer->picture = pictures[1];
  Step(3);
  EXPECT_TRUE(pictures[1]->inTexture);
  EXPECT_EQ(platform->pictureTextureBytes(), std::size_t{960} * 540 * 4 * 2);
  // A series loaded whole, as before, holds every picture decoded at once.
  auto whole = engine->assets().LoadPicturesByLabel("Series");
  Step(2);
  ASSERT_TRUE(whole.IsDone());
  EXPECT_TRUE(whole.Result().at(2) == pictures[2]) << "one picture per address, whichever way it was loaded";
}

}  // namespace
