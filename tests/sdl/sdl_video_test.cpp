// Video on FFmpeg: a two-second test pattern made by FFmpeg's command-line tool decodes onto a
// picture, paced to the clip's 25 frames a second, and plays onto a picture element.
#include <chrono>
#include <fstream>
#include <thread>

#include "runtime/sdl/sdl_canvas.h"
#include "runtime/sdl/sdl_video.h"
#include "runtime/video.h"
#include "tests/sdl/sdl_test.h"

namespace {

using testing_support::Rgb;
using testing_support::RunCommand;
using testing_support::SdlTest;
using testing_support::ToRgb;

class SdlVideoTest : public SdlTest {
 protected:
  std::filesystem::path clip;
  void SetUp() override {
    SdlTest::SetUp();
    clip = dir / "pattern.mp4";
    const std::string cmd = "ffmpeg -loglevel error -y -f lavfi -i testsrc=duration=2:size=320x240:rate=25 "
                            "-c:v mpeg4 -q:v 4 '" + clip.string() + "'";
    ASSERT_EQ(RunCommand(cmd), 0) << cmd;
  }
  static bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 500; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }
};

// Whether a library whose file name starts so is mapped into this process.
bool Mapped(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("/" + name) != std::string::npos) return true;
  return false;
}

// FFmpeg's hundred libraries cost a window's start-up dearly: an open window loads none of them,
// its first clip does.
TEST_F(SdlVideoTest, FfmpegIsLoadedForTheFirstClipNotWithTheWindow) {
  EXPECT_FALSE(Mapped("libavcodec.so")) << "the window loaded FFmpeg";
  EXPECT_FALSE(Mapped("libavformat.so"));
  auto v = platform->CreateVideoDecoder();
  EXPECT_FALSE(Mapped("libavformat.so")) << "loaded on the game thread, before any clip";
  v->Open(clip.string());
  ASSERT_TRUE(WaitFor([&] { return v->Prepared(); }));
  EXPECT_TRUE(Mapped("libavcodec.so"));
  EXPECT_TRUE(Mapped("libavformat.so"));
}

TEST_F(SdlVideoTest, PreparesAndShowsTheFirstFrame) {
  auto v = platform->CreateVideoDecoder();
  v->Open(clip.string());
  ASSERT_TRUE(WaitFor([&] { return v->Prepared(); }));
  EXPECT_FALSE(v->Failed());
  EXPECT_NEAR(v->Length(), 2.0, 0.05);
  EXPECT_EQ(v->Frame(), nullptr);
  v->Advance(0);
  auto frame = v->Frame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->width, 320);
  EXPECT_EQ(frame->height, 240);
  EXPECT_TRUE(frame->pixels);
}

TEST_F(SdlVideoTest, FramesArePacedToTheClipsRate) {
  auto v = platform->CreateVideoDecoder();
  v->Open(clip.string());
  ASSERT_TRUE(WaitFor([&] { return v->Prepared(); }));
  auto* ffmpeg = dynamic_cast<rt::sdl::FfmpegVideoDecoder*>(v.get());
  ASSERT_NE(ffmpeg, nullptr);
  // The game's frames come slower than decoding; a loaded test machine must not change that.
  auto advance = [&] {
    WaitFor([&] { return ffmpeg->Ahead(); });
    v->Advance(1.0 / 60);
  };
  v->Advance(0);
  v->Play();
  const auto picture = v->Frame();
  const std::uint64_t first = picture->version;
  // Half a second at 60 frames a second shows about 12 of the clip's 25 a second.
  for (int i = 0; i < 30; ++i) advance();
  EXPECT_NEAR(static_cast<double>(picture->version - first), 12, 2);
  EXPECT_NEAR(v->Time(), 0.5, 0.01);
  EXPECT_TRUE(v->Playing());
  for (int i = 0; i < 120 && v->Playing(); ++i) advance();
  EXPECT_FALSE(v->Playing());
  EXPECT_DOUBLE_EQ(v->Time(), v->Length());
  EXPECT_NEAR(static_cast<double>(picture->version - first), 49, 2) << "every frame of the clip was shown";
}

TEST_F(SdlVideoTest, StopGoesBackToTheStart) {
  auto v = platform->CreateVideoDecoder();
  v->Open(clip.string());
  ASSERT_TRUE(WaitFor([&] { return v->Prepared(); }));
  v->Play();
  for (int i = 0; i < 20; ++i) v->Advance(1.0 / 60);
  v->Stop();
  EXPECT_FALSE(v->Playing());
  EXPECT_EQ(v->Time(), 0);
  ASSERT_TRUE(WaitFor([&] { return v->Prepared(); }));
}

TEST_F(SdlVideoTest, AFileThatIsNoVideoFails) {
  std::ofstream(dir / "bad.mp4") << "not a video";
  auto v = platform->CreateVideoDecoder();
  v->Open((dir / "bad.mp4").string());
  EXPECT_TRUE(WaitFor([&] { return v->Failed(); }));
  EXPECT_FALSE(v->Prepared());
}

TEST_F(SdlVideoTest, PlaysOntoAPictureElement) {
  rt::VideoPlayer* player = nullptr;
  rt::Image* screen = nullptr;
  Load([&](rt::Scene& s) {
    Backdrop(s, rt::Color::Black());
    auto& o = Box(s.root(), "Screen", {0, 0}, {1920, 1080});
    screen = &o.Add<rt::Image>();
    player = &o.Add<rt::VideoPlayer>();
    player->address = "pattern.mp4";
    player->target = screen;
  });
  player->Prepare();
  player->Play();
  for (int i = 0; i < 300 && !player->isPlaying(); ++i) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(player->isPlaying());
  Step(10);
  ASSERT_TRUE(screen->picture);
  const auto img = Capture();
  // The test pattern's colour bars fill the picture: the canvas is far from black.
  int lit = 0;
  for (auto p : img.pixels) {
    const Rgb c = ToRgb(p);
    if (c.r + c.g + c.b > 150) ++lit;
  }
  EXPECT_GT(lit, 1920 * 1080 / 2);
  EXPECT_NEAR(player->length(), 2.0, 0.05);
}

// A full-HD clip in a window half the canvas's size, under OpenGL: its frames are decoded at the
// window's size into a pool of a few, and once it has played out only the frame on show is left.
class SdlFittedVideoTest : public SdlVideoTest {
 protected:
  void SetUp() override {
    renderer = "opengl";
    SdlTest::SetUp();
    clip = dir / "hd.mp4";
    const std::string cmd = "ffmpeg -loglevel error -y -f lavfi -i testsrc=duration=1:size=1920x1080:rate=25 "
                            "-c:v mpeg4 -q:v 8 '" + clip.string() + "'";
    ASSERT_EQ(RunCommand(cmd), 0) << cmd;
  }
};

TEST_F(SdlFittedVideoTest, FramesComeAtTheWindowsSizeFromAFewAndGoWhenTheClipIsPlayedOut) {
  auto v = platform->CreateVideoDecoder();
  auto* ffmpeg = dynamic_cast<rt::sdl::FfmpegVideoDecoder*>(v.get());
  ASSERT_NE(ffmpeg, nullptr);
  v->Open(clip.string());
  ASSERT_TRUE(WaitFor([&] { return v->Prepared(); }));
  v->Advance(0);
  v->Play();
  const auto picture = v->Frame();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width, 1920);
  EXPECT_EQ(picture->height, 1080);
  const auto* px = static_cast<const rt::sdl::SurfacePixels*>(picture->pixels.get());
  ASSERT_TRUE(px && px->surface);
  EXPECT_EQ(px->surface->w, 960);
  EXPECT_EQ(px->surface->h, 540);
  const std::uint64_t first = picture->version;
  std::size_t most = 0;
  for (int i = 0; i < 120 && v->Playing(); ++i) {
    WaitFor([&] { return ffmpeg->Ahead(); });
    most = std::max(most, ffmpeg->framesHeld());
    v->Advance(1.0 / 60);
  }
  EXPECT_FALSE(v->Playing());
  EXPECT_NEAR(static_cast<double>(picture->version - first), 24, 2) << "every frame of the clip was shown";
  EXPECT_LE(most, 4u) << "frames decoded ahead are bounded";
  // Played out: the decoder lets go of the clip and of FFmpeg, and of every frame but the last
  // one shown.
  EXPECT_TRUE(WaitFor([&] { return !ffmpeg->decoding(); }));
  EXPECT_EQ(ffmpeg->framesHeld(), 1u);
  EXPECT_TRUE(picture->pixels);
  EXPECT_FALSE(Mapped("libavformat.so")) << "FFmpeg stayed loaded after the clip";
  // Playing again opens it again, from its first frame.
  v->Play();
  ASSERT_TRUE(WaitFor([&] { return ffmpeg->Ahead(); }));
  v->Advance(0);
  EXPECT_TRUE(v->Playing());
  EXPECT_GT(picture->version, first + 20);
  EXPECT_TRUE(ffmpeg->decoding() || ffmpeg->Ahead());
  EXPECT_TRUE(Mapped("libavformat.so"));
  v->Stop();
  EXPECT_TRUE(WaitFor([&] { return !ffmpeg->decoding() && ffmpeg->framesHeld() <= 1; }));
}

}  // namespace
